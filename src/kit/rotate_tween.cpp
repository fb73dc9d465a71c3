/*
 * Blends an object's rotation between two fixed ends by the share of time that has passed.
 * RotateTo finds or adds the component and hands over to Begin, which captures both ends and
 * resets the clock; Update then advances the blend until it clears running.
 */
#include "src/kit/rotate_tween.h"

namespace gh {

void RotateTween::Reflect(ClassBuilder<RotateTween>& c) {
  c.field<&RotateTween::target>("target").field<&RotateTween::time>("time").field<&RotateTween::isLocal>("isLocal")
      .field<&RotateTween::running>("running");
}

RotateTween& RotateTween::RotateTo(GameObject& object, Vector3 eulerTarget, float seconds, bool local) {
  RotateTween* tween = object.GetComponent<RotateTween>();
  if (!tween) tween = &object.AddComponent<RotateTween>();
  tween->Begin(eulerTarget, seconds, local);
  return *tween;
}

void RotateTween::Begin(Vector3 eulerTarget, float seconds, bool local) {
  target = eulerTarget;
  time = seconds;
  isLocal = local;
  // Read in the same frame that Apply writes, so isLocal has to be set before this.
  from_ = isLocal ? transform().localRotation() : transform().rotation();
  to_ = Quaternion::Euler(target);
  elapsed_ = 0;
  running = true;
  if (!(time > 0)) {  // no duration: there at once
    Apply(to_);
    running = false;
  }
}

void RotateTween::Update() {
  if (!running) return;
  elapsed_ += engine().time().deltaTime();
  // Begin clears running for a time that is not positive, so its turns never divide by zero here;
  // 0.5 s into a 2 s turn gives 0.25.
  const float t = elapsed_ / time;
  if (t >= 1) {
    Apply(to_);
    running = false;
    return;
  }
  Apply(Quaternion::Slerp(from_, to_, t));
}

void RotateTween::Apply(Quaternion q) {
  if (isLocal) transform().SetLocalRotation(q);
  else transform().SetRotation(q);
}

}  // namespace gh
