#pragma once
// The bombs the player arms: the clock bomb (kind `ClockBomb`), which blows `timeToExplode`
// seconds after each arming, and the timed bomb (kind `NormalBomb`), armed once, ticking ever
// faster with a blinking light until it blows. Both blow with the shared explosion.

#include "src/kit/explosion.h"
#include "src/platform/audio.h"
#include "src/platform/render.h"

namespace gh {

class ZUL_ClockBomb : public Component {
 public:
  int timeToExplode = 0;  // seconds from arming to the blast
  TemplateRef explosionParticle;
  float ExplosionRadius = 5;
  float ExplosionDamage = 100;
  float ShakeValue = 0;
  float ExplosionForce = 200;
  Ref<Light> armed_light;
  ResourceRef armedSound;
  Ref<AudioSource> asource;
  bool activated = false;  // while true the player cannot arm it; arming does not set it

  // Named message "attiva": arms it. Arming again before the blast restarts the sound and
  // starts another countdown; the first to end blows the bomb.
  void attiva();

  void Awake() override;
  static void Reflect(ClassBuilder<ZUL_ClockBomb>& c);

 private:
  Sequence ExplosionSequence();
  void Blow();
  bool exploded_ = false;  // two countdowns ending in one frame blow it once
  ExplosionMessages messages_;
  ExplosionBuffer hits_{};
};

class ZUL_TimedBomb : public Component {
 public:
  float timeToExplode = 10;
  float timeLeft = 0;          // seconds to the blast while armed
  float fastTicking = 3;       // the last seconds tick faster and faster
  ExplosionSettings explosion;
  ResourceRef armSound, tickSound;
  Ref<AudioSource> asource;    // its own when not set
  Ref<Light> blinkLight;       // lit for a moment at each tick
  float blinkTime = 0.08f;
  bool activated = false;      // armed
  bool exploded = false;

  // Named message "attiva": arms it, once.
  void attiva();
  // Blows at once (a countdown's end, or a script).
  void Explode();

  void Awake() override;
  void Start() override;
  void Update() override;
  static void Reflect(ClassBuilder<ZUL_TimedBomb>& c);

 private:
  float TickInterval() const;
  float nextTick_ = 0;
  float blinkLeft_ = 0;
  const AudioClip* tick_ = nullptr;  // bound at start: the tick plays many times
  ExplosionMessages messages_;
  ExplosionBuffer hits_{};
};

}  // namespace gh
