#pragma once
// Camera-motion utilities of the input rig's package: a landing bob that dips a camera after a
// landing, and a field-of-view kick that widens a camera's view while running. Both are plain
// records owned by a component; the owner advances them (the bob once per physics step, the
// kick once per frame) and stops them with its other timed work.

#include <string_view>
#include <vector>

#include "src/common/math.h"
#include "src/platform/reflection.h"
#include "src/platform/render.h"

namespace gh {

// A piecewise-linear curve through (time, value) keys sorted by time. Outside the keys it
// holds the end values; without keys it is the identity on [0, 1].
struct MotionCurve {
  static constexpr std::string_view kTypeName = "MotionCurve";
  std::vector<Vector2> keys;

  float Evaluate(float t) const;
  static void Reflect(StructBuilder<MotionCurve>& s) { s.field<&MotionCurve::keys>("keys"); }
};

// The landing bob. A cycle raises `offset` linearly from 0 to `amount` over `duration`
// seconds, lowers it back to 0 over the same time and leaves it at 0.
class LandingBob {
 public:
  static constexpr std::string_view kTypeName = "LandingBob";
  float duration = 0.2f;  // seconds of each half of the cycle
  float amount = 0.1f;    // deepest offset, metres
  float offset = 0;       // current offset; subtracted from the camera's height

  // Starts a cycle from the beginning (a running one is replaced).
  void StartCycle();
  // Advances a running cycle by one physics step of `dt` seconds.
  void Step(float dt);
  // Ends a running cycle; the offset stays where it was.
  void Stop() { phase_ = Phase::Idle; }
  bool running() const { return phase_ != Phase::Idle; }

  static void Reflect(StructBuilder<LandingBob>& s) {
    s.field<&LandingBob::duration>("duration").field<&LandingBob::amount>("amount").field<&LandingBob::offset>("offset");
  }

 private:
  enum class Phase { Idle, Down, Up };
  Phase phase_ = Phase::Idle;
  float elapsed_ = 0;
};

// The field-of-view kick. Kicking up moves the camera's field of view from `originalFov`
// toward `originalFov + increase` along `curve` over `timeToIncrease` seconds; kicking down
// returns it along the same curve over `timeToDecrease`. Without a camera it keeps its state
// only.
class FovKick {
 public:
  static constexpr std::string_view kTypeName = "FovKick";
  Ref<Camera> camera;
  float originalFov = 60;  // the camera's view at rest, taken by Setup
  float increase = 3;      // degrees added at the top of the kick
  float timeToIncrease = 1;
  float timeToDecrease = 1;
  MotionCurve curve;

  // Binds the camera and takes its current field of view as the rest value.
  void Setup(Camera* cam);
  void KickUp();    // from wherever the kick stands now
  void KickDown();
  // Advances a running kick by one frame of `dt` seconds and writes the camera's view.
  void Step(float dt);
  void Stop() { phase_ = Phase::Idle; }
  bool running() const { return phase_ != Phase::Idle; }
  // How far up the kick stands, 0 (rest) to 1 (top).
  float level() const { return level_; }
  float fieldOfView() const { return originalFov + curve.Evaluate(level_) * increase; }

  static void Reflect(StructBuilder<FovKick>& s);

 private:
  enum class Phase { Idle, Up, Down };
  void Apply();
  Phase phase_ = Phase::Idle;
  float level_ = 0;
};

}  // namespace gh
