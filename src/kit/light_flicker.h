#pragma once
// A light that flickers: its intensity jumps between a fraction of a base intensity and the
// whole of it, now and then dropping out entirely, at a set rate. It flickers while enabled
// and `flickering`; stopping (or disabling the component) puts the base intensity back. The
// base is taken from the light when a flicker starts; an owner that changes the light's level
// while it flickers (a dimming flashlight) sets the base instead of the light.

#include "src/platform/render.h"

namespace gh {

class ZUL_LightFlicker : public Component {
 public:
  Ref<Light> targetLight;    // the light on the same object when not set
  float baseIntensity = 0;   // the steady intensity, restored when the flicker stops
  float minIntensity = 0.25f;  // lowest level, as a fraction of the base
  float rate = 14;           // changes a second
  float dropoutChance = 0.12f;  // chance that a change blacks the light out
  bool flickering = true;    // flickers from its start when enabled
  float stopAfter = 0;       // seconds left of a flicker that ends by itself; 0: no end

  // Starts flickering (enabling the component) from the light's present intensity, unless it
  // already flickers.
  void StartFlicker();
  // Flickers for `seconds`, then stops by itself.
  void FlickerFor(float seconds);
  // Stops and puts the base intensity back on the light.
  void StopFlicker();
  // The steady level: written to the light at once when not flickering.
  void SetBaseIntensity(float intensity);
  bool IsFlickering() const { return live_; }

  void Awake() override;
  void OnEnable() override;
  void Update() override;
  void OnDisable() override;
  static void Reflect(ClassBuilder<ZUL_LightFlicker>& c);

 private:
  void Begin();
  void End();
  bool live_ = false;  // the base is taken and the light is being flickered
  float nextChange_ = 0;
};

}  // namespace gh
