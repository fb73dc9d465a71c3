#pragma once
// A breakable object (crate, vase, bottle): breaks once, by damage ("ApplyDamage" from shots
// and blows, "applyDamageExplosive" from a blast, so one blast counts once) or by a hard hit
// (a collision whose relative speed exceeds its strength). Breaking hides the whole model and
// its colliders and leaves pieces: pre-placed inactive piece objects, or, when none are
// listed, shards made from primitives in the model's colour. The pieces fly apart and keep
// what speed the object had.
//
// On a knock-over object (`Dropable`, the hallway vase) the crash belongs to the Dropable: both
// hear the same collision, the breakable takes the Dropable's strength when its own is 0, and
// the Dropable's crash sound and alert are the break's. Broken by damage instead, it has the
// Dropable crash ("crushObject") so the sound and the alert are the same either way.

#include <string>
#include <vector>

#include "src/platform/audio.h"
#include "src/platform/render.h"

namespace gh {

class Dropable;

class ZUL_Breakable : public Component {
 public:
  float health = 20;        // damage it takes before it breaks
  float strength = 6;       // collision speed that breaks it; 0: that of a Dropable on it
  std::vector<Ref<GameObject>> pieces;  // kept inactive until the break
  int debrisCount = 8;      // shards made when no pieces are listed
  Vector3 debrisSize{0.09f, 0.05f, 0.07f};
  std::string debrisMesh = "Cube";
  bool debrisFromModel = true;  // shards take the model's material
  Material debrisMaterial;
  float debrisMass = 0.1f;
  float scatterSpeed = 2;   // how fast pieces fly apart
  float piecesLifetime = 0; // seconds the pieces stay; 0: for good
  float removeAfter = 3;    // the broken object goes after its sound; 0: it stays
  ResourceRef breakSound;
  float breakVolume = 1;
  bool alertOnBreak = true; // the clowns hear it break
  bool broken = false;

  void ApplyDamage(float amount);
  void applyDamageExplosive(float amount);
  void Break();

  void Awake() override;
  void Start() override;
  void OnCollisionEnter(const Collision& collision) override;
  static void Reflect(ClassBuilder<ZUL_Breakable>& c);

 private:
  void Damage(float amount);
  void BreakNow(bool byCollision);
  void Scatter(GameObject& piece, Vector3 center, Vector3 carried);
  void BindDropable();
  Ref<Dropable> dropable_;  // a Dropable on the same object, bound when it wakes or starts
  Ref<AudioSource> audio_;
};

}  // namespace gh
