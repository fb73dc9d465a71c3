#pragma once
// Small per-frame motion components that give the first-person view its feel: the held item
// lags behind and tilts with the look input, the view rolls to peek around corners, a gun's
// kick settles, an examined object turns with the look input and flat sprites face the camera.
// Each works on the local position or rotation of the object it sits on, moving toward a target
// by the fraction frame time x speed every frame (Lerp for positions, Slerp for rotations, the
// fraction clamped to 1). The look input is the rig's axes "Mouse X" and "Mouse Y".

#include "src/common/math.h"
#include "src/platform/engine.h"
#include "src/platform/input.h"

namespace gh {

class Camera;

// On the holder of the hand-held items: offsets and turns the holder against the look input.
class SwayWeapon : public Component {
 public:
  float amount = 0.02f;         // position offset per unit of look input
  float maxAmount = 0.03f;      // largest offset on each axis
  float Smooth = 3;             // position smoothing speed
  float SmoothRotation = 2;     // rotation smoothing speed
  float tiltAngle = 25;         // degrees of turn per unit of look input

  void Awake() override;
  void Start() override;
  void Update() override;

  static void Reflect(ClassBuilder<SwayWeapon>& c);

 private:
  Vector3 def;  // rest local position, taken before the first frame
  InputRig::Control lookX_, lookY_;
};

// On a hand-held item's model: tilts it with the look input.
class TiltWeapon : public Component {
 public:
  float smooth = 4;
  float tiltAngle = 5;  // degrees per unit of look input

  void Awake() override;
  void Update() override;

  static void Reflect(ClassBuilder<TiltWeapon>& c);

 private:
  InputRig::Control lookX_, lookY_;
};

// On the player's view pivot: rolls the view right (X or "RightTrigger") or left (Z or
// "LeftTrigger"); right wins when both are asked. While examining, reading, watching a
// security camera, paused or with the inventory open the roll stays where it is.
class ZUL_Leaning : public Component {
 public:
  bool isLeaning = false;
  float smoothTime = 5;
  float angle = 10;  // degrees of roll

  void Awake() override;
  void Update() override;

  static void Reflect(ClassBuilder<ZUL_Leaning>& c);

 private:
  bool canLean = false;
  InputRig::Control rightTrigger_, leftTrigger_, keyRight_, keyLeft_;
};

// Settles a transform's local rotation back to rest after every frame's updates, so kicks and
// tilts written during the frame decay.
class ZUL_StabilizeKickback : public Component {
 public:
  float returnSpeed = 2;
  Ref<Transform> myTransform;  // the transform to settle (set per scene)

  void LateUpdate() override;

  static void Reflect(ClassBuilder<ZUL_StabilizeKickback>& c);
};

// On the player's view, enabled only while an object is examined: turns the examined object
// with the look input. The accumulated angles carry over from one examination to the next.
class ZUL_ExamineRotation : public Component {
 public:
  Ref<Transform> target;  // the examined object, set by the interaction raycaster
  float speedy = 0;
  float speedx = 0;

  void Awake() override;
  void Update() override;

  static void Reflect(ClassBuilder<ZUL_ExamineRotation>& c);

 private:
  float rootx = 0;
  float rooty = 0;
  InputRig::Control lookX_, lookY_;
};

// Turns a flat sprite about the vertical axis to face the camera of the object "Camera",
// while a "Player" exists.
class ZUL_Billboard : public Component {
 public:
  // Finds the player and its camera: on activation, before the first frame and on the
  // "GetPlayer" broadcast (never per frame: both are found by name).
  void GetPlayer();
  void OnEnable() override;
  void Start() override;
  void Update() override;

  static void Reflect(ClassBuilder<ZUL_Billboard>& c);

 private:
  Ref<Camera> cameraToLookAt;
  Ref<GameObject> player_;
};

}  // namespace gh
