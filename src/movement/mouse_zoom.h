#pragma once
// Narrows the field of view of the main and the weapons camera with the scroll wheel or the
// "EyeZoom" button. Sits on the player; gives way to the video camera and to a gun in hand
// (the hands' modes).

#include "src/platform/engine.h"
#include "src/platform/input.h"

namespace gh {

class Camera;

class ZUL_MouseZoom : public Component {
 public:
  float normal = 60;  // field of view when not zoomed, degrees
  float zoom = 30;    // field of view when zoomed, degrees
  float smooth = 5;   // rate of the field-of-view interpolation, per second
  bool isZoomed = false;
  bool canZoom = false;

  void OnEnable() override;
  void Start() override;
  void Update() override;

  // Named message "ZoomOut": drops the zoom and the right to zoom.
  void ZoomOut() { isZoomed = false; canZoom = false; }
  // The firegun zooms while it aims and gives the zoom back when it stops.
  void WeaponAimIn() { isZoomed = true; canZoom = false; }
  void WeaponAimOut() { isZoomed = false; canZoom = true; }
  // Named message: a new player exists; bind the cameras again.
  void GetPlayer();

  static void Reflect(ClassBuilder<ZUL_MouseZoom>& c);

 private:
  void Bind();

  Ref<Camera> main_camera;    // the camera of the object named "Camera"
  Ref<Camera> weapon_camera;  // the camera of the object named "WeaponsCamera"
  InputRig::Control scroll_;
  InputRig::Control eyeZoom_;
};

}  // namespace gh
