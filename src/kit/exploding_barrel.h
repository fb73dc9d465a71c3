#pragma once
// The exploding barrel: takes "ApplyDamage" (shots, blows) and "applyDamageExplosive" (another
// blast) until its health is gone, then burns for a short fuse and blows with the shared
// explosion, leaving its charred remains. It answers only those two of a blast's damage
// messages, so one blast counts once; barrels side by side go off one after another.

#include "src/kit/explosion.h"
#include "src/platform/audio.h"

namespace gh {

class ZUL_ExplodingBarrel : public Component {
 public:
  float health = 40;        // damage it takes before it goes
  float fuseTime = 0.25f;   // seconds it burns before it blows
  ExplosionSettings explosion;
  Ref<GameObject> fuseEffect;  // shown while it burns (flames at the lid)
  Ref<GameObject> remains;     // left where it stood (kept inactive until then)
  ResourceRef igniteSound;
  bool burning = false;
  bool exploded = false;

  void ApplyDamage(float amount);
  void applyDamageExplosive(float amount);
  // Blows at once.
  void Explode();

  void Awake() override;
  void Update() override;
  static void Reflect(ClassBuilder<ZUL_ExplodingBarrel>& c);

 private:
  void Damage(float amount);
  float fuseLeft_ = 0;
  ExplosionMessages messages_;
  ExplosionBuffer hits_{};
};

}  // namespace gh
