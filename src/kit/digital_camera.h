#pragma once
// The hand-held video camera on the player: raised to the eyes and lowered again (each a
// 2.5-second handling move), by the inventory (CameraUse) or the "DigitalCamera" button.
// While up its screen overlay shows; zoom steps, night vision and the broken state build on it.

#include <string>
#include <string_view>
#include <vector>

#include "src/platform/animation.h"
#include "src/platform/audio.h"
#include "src/platform/render.h"

namespace gh {

class ZUL_MouseZoom;
class CanvasGroup;

class ZUL_DigitalCamera : public Component {
 public:
  ResourceRef CameraOn;
  std::vector<ResourceRef> FoleySound;
  Ref<GameObject> CameraUI;
  float sounds_volume = 1;
  bool HasCamera = false;
  bool UsingCamera = false;
  float normal = 60;
  float zoom = 30;
  float smooth = 5;
  bool isZoomed = false;
  bool canZoom = false;
  bool broken = false;
  bool BrokeIt = false;

  // true: raise the camera; false: lower it. Served by the next frame.
  void CameraUse(bool use);

  void Start() override;
  void Update() override;
  void OnDisable() override;
  void OnDestroy() override;

  static void Reflect(ClassBuilder<ZUL_DigitalCamera>& c);

 private:
  Sequence RaiseSteps();
  Sequence LowerSteps();
  void PlayFoley();
  bool Blocked() const;

  Ref<AudioSource> audio_s;
  Ref<GameObject> anim;
  Ref<GameObject> Player;
  bool foleying = false;
  bool TakeCamera = false;
  bool PutOutCamera = false;
  InputRig::Control cameraButton;
  Ref<CanvasGroup> uiGroup_;  // on CameraUI: the overlay hides while the kit is silenced
};

}  // namespace gh
