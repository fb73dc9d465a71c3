/*
 * Drives a light's intensity from Update, between a Begin that saves the steady level and an End
 * that restores it. The flickering flag is the request and live_ the fact: Update keeps trying
 * Begin while the request stands, so a light assigned late is still picked up.
 */
#include "src/kit/light_flicker.h"

namespace gh {

void ZUL_LightFlicker::Reflect(ClassBuilder<ZUL_LightFlicker>& c) {
  using T = ZUL_LightFlicker;
  c.field<&T::targetLight>("targetLight").field<&T::baseIntensity>("baseIntensity")
      .field<&T::minIntensity>("minIntensity").field<&T::rate>("rate").field<&T::dropoutChance>("dropoutChance")
      .field<&T::flickering>("flickering").field<&T::stopAfter>("stopAfter")
      .method<&T::StartFlicker>("StartFlicker").method<&T::FlickerFor>("FlickerFor")
      .method<&T::StopFlicker>("StopFlicker").method<&T::SetBaseIntensity>("SetBaseIntensity")
      .method<&T::IsFlickering>("IsFlickering");
}

void ZUL_LightFlicker::Awake() {
  if (!targetLight) targetLight = gameObject().GetComponent<Light>();
}

void ZUL_LightFlicker::OnEnable() {
  if (flickering) Begin();
}

void ZUL_LightFlicker::OnDisable() { End(); }

void ZUL_LightFlicker::StartFlicker() {
  flickering = true;
  stopAfter = 0;
  if (!enabled()) SetEnabled(true);  // OnEnable begins it
  else Begin();
}

void ZUL_LightFlicker::FlickerFor(float seconds) {
  if (!(seconds > 0)) return;
  StartFlicker();
  // Set after StartFlicker, which zeroes stopAfter and would wipe the time.
  stopAfter = seconds;
}

void ZUL_LightFlicker::StopFlicker() {
  // Cleared as well as ending the flicker, or the next Update would begin it again.
  flickering = false;
  stopAfter = 0;
  End();
}

void ZUL_LightFlicker::SetBaseIntensity(float intensity) {
  baseIntensity = intensity;
  if (!live_)
    if (Light* l = targetLight.get()) l->intensity = intensity;
}

void ZUL_LightFlicker::Begin() {
  // A second Begin while live would save a flickered level, perhaps the 0 of a dropout, as the
  // steady one.
  if (live_ || !isActiveAndEnabled()) return;
  Light* l = targetLight.get();
  if (!l) return;
  live_ = true;
  baseIntensity = l->intensity;
  // Zero makes the first Update change the level at once.
  nextChange_ = 0;
}

void ZUL_LightFlicker::End() {
  if (!live_) return;
  live_ = false;
  if (Light* l = targetLight.get()) l->intensity = baseIntensity;
}

void ZUL_LightFlicker::Update() {
  if (!live_) {
    if (flickering) Begin();
    return;
  }
  Light* l = targetLight.get();
  if (!l) return;
  const float dt = engine().time().deltaTime();
  if (stopAfter > 0 && (stopAfter -= dt) <= 0) {
    StopFlicker();
    return;
  }
  // At rate 14 the next gap is 0.3/14 to 1.7/14, about 0.02 to 0.12 seconds.
  if ((nextChange_ -= dt) > 0) return;
  Random& random = engine().effectsRandom();
  // Uneven steps: a steady rate reads as a strobe, not as a bad contact.
  nextChange_ = rate > 0 ? random.Range(0.3f, 1.7f) / rate : 0.1f;
  // With a base of 2 and minIntensity 0.25, a change that is no dropout lands between 0.5 and 2.
  const float level = random.Value() < dropoutChance ? 0.0f : random.Range(mathf::Clamp01(minIntensity), 1.0f);
  l->intensity = baseIntensity * level;
}

}  // namespace gh
