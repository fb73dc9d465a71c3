#pragma once
// Turns its object with the look input. The player carries two: one on the body that turns
// about the vertical axis, one on the view ("MouseLook") that tilts up and down. The turn per
// unit of input scales with the main camera's field of view, so a zoomed view turns slower, and
// with the stored look sensitivity (its first-run value turns as the fields say).

#include "src/platform/engine.h"
#include "src/platform/input.h"

namespace gh {

class Camera;

class ZUL_MouseLook : public Component {
 public:
  enum class RotationAxes { MouseXAndY = 0, MouseX = 1, MouseY = 2 };

  RotationAxes axes = RotationAxes::MouseXAndY;
  float sensitivityX = 15;
  float sensitivityY = 15;
  float minimumX = -60;
  float maximumX = 60;
  float minimumY = -60;
  float maximumY = 60;
  float offsetY = 0;  // one-frame extra vertical turn, degrees; cleared after each frame
  float offsetX = 0;  // one-frame extra horizontal turn, degrees; cleared after each frame
  float rotationX = 0;
  float rotationY = 0;

  void Start() override;
  void Update() override;

  void SetRotation(float r) { rotationX = r; }
  // Degrees that one unit of "Mouse X" or "Mouse Y" turns the view by in a frame, as Update
  // applies it now (the stored sensitivity and the view's field of view scale it); 0 without a
  // camera.
  float DegreesPerUnitX() const { return DegreesPerUnit(sensitivityX); }
  float DegreesPerUnitY() const { return DegreesPerUnit(sensitivityY); }
  // Reads the stored look sensitivity again (the settings slider sends it on every change).
  void ApplyLookSensitivity();
  // Brings an angle below -360 or above 360 back by one turn, then clamps it to [min, max].
  static float ClampAngle(float angle, float min, float max);

  static void Reflect(ClassBuilder<ZUL_MouseLook>& c);

 private:
  Ref<GameObject> cmra;  // the object tagged "MainCamera"
  Quaternion originalRotation;

  float DegreesPerUnit(float sensitivity) const;

  // Cached at start: per-frame reads go through handles, never names.
  Ref<Camera> camera_;
  // The stored sensitivity over its first-run value: 1 turns as sensitivityX and Y say.
  float lookScale_ = 1;
  InputRig::Control mouseX_;
  InputRig::Control mouseY_;
};

using RotationAxes = ZUL_MouseLook::RotationAxes;

template <>
struct EnumTraits<ZUL_MouseLook::RotationAxes> {
  static const EnumInfo& Info();
};

}  // namespace gh
