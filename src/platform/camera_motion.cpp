/*
 * Turns elapsed time into a height offset and a camera's field of view, the latter shaped by a
 * piecewise-linear curve. Starting a bob or a kick only sets state; repeated Step calls do the
 * moving and return at once while idle. Setup belongs before a kick, since it takes the rest view
 * from the camera and resets the level.
 */
#include "src/platform/camera_motion.h"

#include <algorithm>

namespace gh {

float MotionCurve::Evaluate(float t) const {
  if (keys.empty()) return mathf::Clamp01(t);
  if (t <= keys.front().x) return keys.front().y;
  if (t >= keys.back().x) return keys.back().y;
  for (std::size_t i = 1; i < keys.size(); ++i) {
    const Vector2 a = keys[i - 1], b = keys[i];
    if (t <= b.x) return b.x > a.x ? mathf::LerpUnclamped(a.y, b.y, (t - a.x) / (b.x - a.x)) : b.y;
  }
  return keys.back().y;
}

// ---------------------------------------------------------------------------------------------

void LandingBob::StartCycle() {
  phase_ = Phase::Down;
  elapsed_ = 0;
  offset = 0;
}

void LandingBob::Step(float dt) {
  if (phase_ == Phase::Idle) return;
  elapsed_ += dt;
  // A zero duration ends each half at once rather than dividing by it.
  // Steps that add up to the duration end the half even when the sum falls a hair short.
  float t = duration > 0 ? elapsed_ / duration : 1.0f;
  if (t > 1 - 1e-4f) t = 1;
  if (phase_ == Phase::Down) {
    offset = amount * t;
    if (t >= 1) {
      phase_ = Phase::Up;
      // Time past the end is dropped: with duration 0.2 and dt 0.03 this half ends on its seventh
      // step, at 0.21, and the next counts from 0.
      elapsed_ = 0;
    }
  } else {
    offset = amount * (1 - t);
    if (t >= 1) {
      offset = 0;
      phase_ = Phase::Idle;
    }
  }
}

// ---------------------------------------------------------------------------------------------

void FovKick::Reflect(StructBuilder<FovKick>& s) {
  s.field<&FovKick::camera>("camera")
      .field<&FovKick::originalFov>("originalFov")
      .field<&FovKick::increase>("increase")
      .field<&FovKick::timeToIncrease>("timeToIncrease")
      .field<&FovKick::timeToDecrease>("timeToDecrease")
      .field<&FovKick::curve>("curve");
}

void FovKick::Setup(Camera* cam) {
  camera = cam;
  if (cam) originalFov = cam->fieldOfView;
  phase_ = Phase::Idle;
  level_ = 0;
}

void FovKick::KickUp() { phase_ = Phase::Up; }
void FovKick::KickDown() { phase_ = Phase::Down; }

void FovKick::Step(float dt) {
  if (phase_ == Phase::Idle) return;
  if (phase_ == Phase::Up) {
    // Both directions move the same level_, so a reversal continues without a jump: from 0.4, a
    // timeToDecrease of 2 needs 0.8 seconds to reach rest.
    level_ = timeToIncrease > 0 ? std::min(level_ + dt / timeToIncrease, 1.0f) : 1.0f;
    if (level_ >= 1) phase_ = Phase::Idle;
  } else {
    level_ = timeToDecrease > 0 ? std::max(level_ - dt / timeToDecrease, 0.0f) : 0.0f;
    if (level_ <= 0) phase_ = Phase::Idle;
  }
  Apply();
}

void FovKick::Apply() {
  // At level 0 the rest view is written directly, because a curve need not start at 0.
  if (Camera* cam = camera.get()) cam->fieldOfView = level_ > 0 ? fieldOfView() : originalFov;
}

}  // namespace gh
