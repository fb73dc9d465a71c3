/*
 * Runs two countdown bombs that end in the same shared explosion and then destroy their own
 * object. The clock bomb waits in a sequence started by arming, while the timed bomb counts down
 * in Update and drives its ticks and light from the time left. Each intern the explosion's message
 * names on waking, before a blast needs them, and each keeps a flag that lets it blow only once.
 */
#include "src/kit/bombs.h"

#include <algorithm>

#include "src/kit/world_helpers.h"

namespace gh {

void ZUL_ClockBomb::Reflect(ClassBuilder<ZUL_ClockBomb>& c) {
  using T = ZUL_ClockBomb;
  c.field<&T::timeToExplode>("timeToExplode").field<&T::explosionParticle>("explosionParticle")
      .field<&T::ExplosionRadius>("ExplosionRadius").field<&T::ExplosionDamage>("ExplosionDamage")
      .field<&T::ShakeValue>("ShakeValue").field<&T::ExplosionForce>("ExplosionForce")
      .field<&T::armed_light>("armed_light").field<&T::armedSound>("armedSound").field<&T::asource>("asource")
      .field<&T::activated>("activated").method<&T::attiva>("attiva");
}

void ZUL_ClockBomb::Awake() { messages_.Intern(engine().registry()); }

void ZUL_ClockBomb::attiva() {
  StartSequence(ExplosionSequence());
  if (Light* l = armed_light.get()) l->SetEnabled(true);
  if (AudioSource* s = asource.get()) {
    s->clip = armedSound;
    s->Play();
  }
}

Sequence ZUL_ClockBomb::ExplosionSequence() {
  co_await Seconds(timeToExplode);
  Blow();
}

void ZUL_ClockBomb::Blow() {
  if (exploded_) return;
  exploded_ = true;
  ExplosionSettings s;
  s.radius = ExplosionRadius;
  s.damage = ExplosionDamage;
  s.force = ExplosionForce;
  // The upward push is fixed here; the other settings come from the bomb's own fields.
  s.upwardsModifier = 3;
  s.shake = ShakeValue;
  s.effect = explosionParticle;
  Transform& t = transform();
  Explode(engine(), t.position(), t.rotation(), s, messages_, hits_);
  engine().Destroy(gameObject());
}

// ---------------------------------------------------------------------------------------------

void ZUL_TimedBomb::Reflect(ClassBuilder<ZUL_TimedBomb>& c) {
  using T = ZUL_TimedBomb;
  c.field<&T::timeToExplode>("timeToExplode").field<&T::timeLeft>("timeLeft").field<&T::fastTicking>("fastTicking")
      .field<&T::explosion>("explosion").field<&T::armSound>("armSound").field<&T::tickSound>("tickSound")
      .field<&T::asource>("asource").field<&T::blinkLight>("blinkLight").field<&T::blinkTime>("blinkTime")
      .field<&T::activated>("activated").field<&T::exploded>("exploded")
      .method<&T::attiva>("attiva").method<&T::Explode>("Explode");
}

void ZUL_TimedBomb::Awake() { messages_.Intern(engine().registry()); }

void ZUL_TimedBomb::Start() {
  if (!asource) asource = &AddOwnSource(gameObject());
  if (Audio* audio = engine().services().audio; audio && !tickSound.name.empty()) tick_ = audio->Clip(tickSound.name);
  // A bomb loaded with activated already set keeps its light as it is and counts down from the
  // timeLeft it was given.
  if (Light* l = blinkLight.get(); l && !activated) l->SetEnabled(false);
}

void ZUL_TimedBomb::attiva() {
  if (activated || exploded) return;
  activated = true;
  timeLeft = timeToExplode;
  nextTick_ = 0;  // the first tick with the arming
  if (AudioSource* s = asource.get(); s && !armSound.name.empty()) s->PlayOneShot(armSound);
}

// A tick a second, then faster toward the end: down to a tenth of a second.
float ZUL_TimedBomb::TickInterval() const {
  if (fastTicking <= 0 || timeLeft >= fastTicking) return 1;
  // With fastTicking 3, 1.5 seconds left gives a tick every 0.5 s; 0.2 left would give 0.067 and
  // is held at 0.1. The check above also keeps a zero fastTicking out of the division.
  return std::max(0.1f, timeLeft / fastTicking);
}

void ZUL_TimedBomb::Update() {
  if (!activated || exploded) return;
  const float dt = engine().time().deltaTime();
  // Counts the current flash down and switches the light off once, in the frame where the time
  // runs out.
  if (blinkLeft_ > 0 && (blinkLeft_ -= dt) <= 0)
    if (Light* l = blinkLight.get()) l->SetEnabled(false);
  timeLeft -= dt;
  if (timeLeft <= 0) {
    timeLeft = 0;
    Explode();
    // The object is on its way out, so the last frame gets no tick.
    return;
  }
  if ((nextTick_ -= dt) <= 0) {
    // Adds to the remainder instead of replacing it, so late frames do not slow the rhythm: at
    // -0.02 with an interval of 1, the next tick is due in 0.98 s.
    nextTick_ += TickInterval();
    if (AudioSource* s = asource.get(); s && tick_) s->PlayOneShot(tick_);
    if (Light* l = blinkLight.get()) l->SetEnabled(true);
    blinkLeft_ = blinkTime;
  }
}

void ZUL_TimedBomb::Explode() {
  if (exploded) return;
  exploded = true;
  activated = true;
  Transform& t = transform();
  // The gh:: is needed: inside this class a bare Explode means the method itself.
  gh::Explode(engine(), t.position(), t.rotation(), explosion, messages_, hits_);
  engine().Destroy(gameObject());
}

}  // namespace gh
