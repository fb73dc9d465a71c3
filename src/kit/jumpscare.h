#pragma once
// Scares: the jumpscare trigger, and the camera shake that "Shake" drives.

#include <string>

#include "src/platform/audio.h"
#include "src/platform/render.h"

namespace gh {

// A trigger volume that fires once, when the player ("Player" tag) first enters it: the
// scream plays, a clown figure flashes up for `flashTime` (lit by its own light), and the
// player gets "Shake". `Fire` does the same from a script or an event.
class ZUL_Jumpscare : public Component {
 public:
  Ref<GameObject> figure;   // kept inactive but for the flash
  Ref<Light> figureLight;   // lit with the figure
  float flashTime = 0.45f;
  ResourceRef scareSound;
  float scareVolume = 1;
  Ref<AudioSource> asource;  // its own when not set
  float shakeValue = 0.7f;
  bool fired = false;

  void Fire();

  void Awake() override;
  void Start() override;
  void OnTriggerEnter(Collider& other) override;
  static void Reflect(ClassBuilder<ZUL_Jumpscare>& c);

 private:
  Sequence Flash();
  void ShowFigure(bool shown);
  MessageId shake_ = -1;
  Ref<GameObject> player_;
};

// Camera shake for what is hit by a blast or scared: "Shake" with an amount (1 is a hard
// jolt) adds to a trauma that dies away over `recovery` seconds; the target (the camera, or
// the holder above it) is jolted by trauma squared, on top of whatever else moves it.
class ZUL_CameraShake : public Component {
 public:
  Ref<Transform> target;     // its own transform when not set
  float maxOffset = 0.12f;   // metres at full trauma
  float maxAngle = 3;        // degrees at full trauma
  float frequency = 22;      // jolts a second
  float recovery = 1.2f;     // seconds from full trauma to rest
  float trauma = 0;          // 0..1

  void Shake(float amount);

  void Awake() override;
  void LateUpdate() override;
  void OnDisable() override;
  static void Reflect(ClassBuilder<ZUL_CameraShake>& c);

 private:
  void Undo();
  Vector3 offset_;
  Quaternion turn_ = Quaternion::identity();
  float phase_ = 0;
};

}  // namespace gh
