#include "src/movement/mouse_look.h"

#include <algorithm>
#include <cstring>

#include "src/common/format.h"
#include "src/platform/physics.h"
#include "src/platform/render.h"
#include "src/shared/game_modes.h"
#include "src/shared/stored_settings.h"

namespace gh {

const EnumInfo& EnumTraits<ZUL_MouseLook::RotationAxes>::Info() {
  static const EnumInfo info{"RotationAxes", {{"MouseXAndY", 0}, {"MouseX", 1}, {"MouseY", 2}}};
  return info;
}

void ZUL_MouseLook::Reflect(ClassBuilder<ZUL_MouseLook>& c) {
  using L = ZUL_MouseLook;
  c.field<&L::axes>("axes")
      .field<&L::sensitivityX>("sensitivityX")
      .field<&L::sensitivityY>("sensitivityY")
      .field<&L::minimumX>("minimumX")
      .field<&L::maximumX>("maximumX")
      .field<&L::minimumY>("minimumY")
      .field<&L::maximumY>("maximumY")
      .field<&L::offsetY>("offsetY")
      .field<&L::offsetX>("offsetX")
      .field<&L::rotationX>("rotationX")
      .privateField<&L::cmra>("cmra")
      .field<&L::rotationY>("rotationY")
      .privateField<&L::originalRotation>("originalRotation")
      .privateField<&L::lookScale_>("lookScale")
      .method<&L::SetRotation>("SetRotation")
      .method<&L::ApplyLookSensitivity>("ApplyLookSensitivity")
      .method<&L::ClampAngle>("ClampAngle");
}

float ZUL_MouseLook::ClampAngle(float angle, float min, float max) {
  if (angle < -360) angle += 360;
  if (angle > 360) angle -= 360;
  return mathf::Clamp(angle, min, max);
}

float ZUL_MouseLook::DegreesPerUnit(float sensitivity) const {
  const Camera* cam = camera_.get();
  return cam ? lookScale_ * sensitivity / (axes == RotationAxes::MouseXAndY ? 30.0f : 60.0f) * cam->fieldOfView : 0.0f;
}

namespace {
// The first object tagged "MainCamera" that carries a camera, in `root`'s tree.
GameObject* FindMainCamera(GameObject& root) {
  if (root.CompareTag("MainCamera") && root.GetComponent<Camera>()) return &root;
  for (GameObject* child : root.children())
    if (GameObject* found = FindMainCamera(*child)) return found;
  return nullptr;
}

// The look holds still while an object is examined, and while the pause menu is up (its
// buttons are clicked with the same pointer that turns the view).
bool Frozen() { return modes::ExaminingObject || modes::GamePaused; }
}  // namespace

void ZUL_MouseLook::Start() {
  // The player's own camera first: while a day changes, another rig's camera may still exist.
  GameObject* cam = FindMainCamera(transform().root().gameObject());
  if (!cam) cam = engine().FindWithTag("MainCamera");
  cmra = cam;
  camera_ = cam ? cam->GetComponent<Camera>() : nullptr;
  if (auto* body = gameObject().GetComponent<Rigidbody>()) body->freezeRotation = true;
  originalRotation = transform().localRotation();
  mouseX_ = engine().input().Axis("Mouse X");
  mouseY_ = engine().input().Axis("Mouse Y");
  ApplyLookSensitivity();
}

void ZUL_MouseLook::ApplyLookSensitivity() {
  // The player's two look components read the same value: the one that turns about the
  // vertical reports a bad one, the view's tilt reads it quietly.
  lookScale_ = settings::LookScale(engine(), axes == RotationAxes::MouseY ? settings::Report::Quiet : settings::Report::Log);
}

void ZUL_MouseLook::Update() {
  if (Frozen()) return;  // the offsets wait for the freeze to end
  Camera* cam = camera_.get();
  if (!cam) return;
  const float fov = cam->fieldOfView;
  const InputRig& input = engine().input();
  const float dx = input.GetAxis(mouseX_) * lookScale_;
  const float dy = input.GetAxis(mouseY_) * lookScale_;
  switch (axes) {
    case RotationAxes::MouseX:
      rotationX += dx * sensitivityX / 60 * fov + offsetX;
      rotationX = ClampAngle(rotationX, minimumX, maximumX);
      transform().SetLocalRotation(originalRotation * Quaternion::AngleAxis(rotationX, Vector3::up()));
      break;
    case RotationAxes::MouseY:
      rotationY += dy * sensitivityY / 60 * fov + offsetY;
      rotationY = ClampAngle(rotationY, minimumY, maximumY);
      transform().SetLocalRotation(originalRotation * Quaternion::AngleAxis(rotationY, Vector3::left()));
      break;
    case RotationAxes::MouseXAndY: {
      rotationX += dx * sensitivityX / 30 * fov + offsetX;
      rotationY += dy * sensitivityY / 30 * fov + offsetY;
      // Built in a fixed buffer: this mode logs every frame and must not allocate.
      static constexpr std::string_view kPrefix = "X Rotation";
      char line[64];
      std::memcpy(line, kPrefix.data(), kPrefix.size());
      const std::string value = FormatFloat(rotationX);  // short: fits the string's own buffer
      const std::size_t n = std::min(value.size(), sizeof line - kPrefix.size());
      std::memcpy(line + kPrefix.size(), value.data(), n);
      engine().Log(std::string_view(line, kPrefix.size() + n));
      rotationX = ClampAngle(rotationX, minimumX, maximumX);
      rotationY = ClampAngle(rotationY, minimumY, maximumY);
      transform().SetLocalRotation(originalRotation * Quaternion::AngleAxis(rotationX, Vector3::up()) *
                                   Quaternion::AngleAxis(rotationY, Vector3::left()));
      break;
    }
  }
  offsetX = 0;
  offsetY = 0;
}

}  // namespace gh
