/*
 * Each frame the object turns by a fraction of the remaining angle toward its target, and the
 * Euler angles of ignored axes are then put back from a reading taken before the turn.
 */
#include "src/clown/smooth_look_at.h"

namespace gh {

void SmoothLookAt::Reflect(ClassBuilder<SmoothLookAt>& c) {
  c.field<&SmoothLookAt::target>("target")
      .field<&SmoothLookAt::speed>("speed")
      .field<&SmoothLookAt::IgnoreX>("IgnoreX")
      .field<&SmoothLookAt::IgnoreY>("IgnoreY")
      .field<&SmoothLookAt::IgnoreZ>("IgnoreZ");
}

void SmoothLookAt::Update() {
  GameObject* t = target.get();
  if (!t) return;
  Transform& self = transform();
  const Vector3 before = self.eulerAngles();
  const Vector3 toTarget = t->transform().position() - self.position();
  if (toTarget.sqrMagnitude() == 0) return;  // standing on the target: no direction to face
  const Quaternion desired = Quaternion::LookRotation(toTarget, Vector3::up());
  // With speed 5 and a 0.02 s frame the factor is 0.1; capped at 1, a long frame ends exactly on
  // the target direction.
  const float factor = mathf::Clamp01(engine().time().deltaTime() * static_cast<float>(speed));
  const Quaternion turned = Quaternion::Slerp(self.rotation(), desired, factor);
  if (!IgnoreX && !IgnoreY && !IgnoreZ) {
    self.SetRotation(turned);
    return;
  }
  Vector3 e = turned.eulerAngles();
  if (IgnoreX) e.x = before.x;
  if (IgnoreY) e.y = before.y;
  if (IgnoreZ) e.z = before.z;
  self.SetEulerAngles(e);
}

}  // namespace gh
