#pragma once
// The hand-held video camera on the player: raised to the eyes and lowered again (each a
// 2.5-second handling move), by the inventory (CameraUse) or the "DigitalCamera" button.
// While up its screen overlay shows, it zooms in steps ("DigitalCameraZoom") and switches to
// night vision ("NightMode") on a charge of its own. The breaking zone breaks it for good:
// from then on it glitches whenever it is up and refuses to zoom.

#include <string>
#include <string_view>
#include <vector>

#include "src/platform/animation.h"
#include "src/platform/audio.h"
#include "src/platform/render.h"

namespace gh {

class CanvasGroup;
class Image;
class Slider;
class ZUL_GUIReferences;

class ZUL_DigitalCamera : public Component {
 public:
  ResourceRef CameraOn;
  std::vector<ResourceRef> FoleySound;
  Ref<GameObject> CameraUI;
  float sounds_volume = 1;
  bool HasCamera = false;
  bool UsingCamera = false;
  float normal = 60;  // field of view, degrees, not zoomed
  float zoom = 30;    // and zoomed
  float smooth = 5;   // rate of the field-of-view interpolation, per second
  bool isZoomed = false;
  bool canZoom = false;
  Ref<Camera> main_camera;     // "Camera"
  Ref<Camera> weapons_camera;  // "WeaponsCamera"
  ResourceRef brokenZoom, ZoomIn, ZoomOut;
  float lenght = 0.5f;  // seconds of a zoom step; also the zoom line's rate per second
  ResourceRef broke_sound;
  Ref<AudioSource> BrokenNoise;  // its object is active while the broken camera is up
  Ref<GameObject> brokenGUI;
  Ref<GlitchEffect> camera_effect;
  bool broken = false;
  bool BrokeIt = false;  // set by the breaking zone; the next frame breaks the camera
  bool nv_canUse = false;
  bool nv_Enabled = false;  // night vision is showing
  float nv_Life = 100;
  float nv_MaxLife = 100;
  float nv_SpeedIncrease = 0;  // charge per second while night vision does not show
  float nv_SpeedDecrease = 0;  // charge per second while it shows
  ResourceRef nv_on, nv_off, nv_batterydead;
  Ref<AudioSource> nv_audiosource;
  float nv_soundvolume = 1;
  ResourceRef DefaultProfile, NightModeProfile;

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
  void FieldOfView(float dt);
  void Break();
  void NightVisionImage();
  void ZoomStep();
  void NightVisionCharge(float dt);
  void SetProfile(const ResourceRef& profile);
  void ShowBroken(bool shown);
  void ReportMissingContent();

  Ref<AudioSource> audio_s;  // "audio_Camera"
  Ref<GameObject> anim;      // "CamHolder"
  Ref<GameObject> Player;
  bool foleying = false;
  bool TakeCamera = false;
  bool PutOutCamera = false;
  Ref<AudioSource> zoomAudioSource;  // "audio_CameraZoom"
  bool zooming = false;
  float zoomLeft_ = 0;  // seconds left of the running zoom step
  Ref<Slider> lineIndicator;
  bool nv_soundplayed = true;
  bool nv_batterysoundplayed = true;
  bool nv_turnOn = false;  // night vision is wanted
  Ref<Image> nv_LifeGUI;
  Ref<PostProcessVolume> postProcess;
  Ref<ZUL_GUIReferences> GUIreferences;

  InputRig::Control cameraButton_, zoomButton_, nightButton_;
  Ref<CanvasGroup> uiGroup_;      // on CameraUI: the overlay hides while the kit is silenced
  Ref<CanvasGroup> brokenGroup_;  // on brokenGUI
  Ref<Animation> foley_;          // on "CamHolder"
  AnimationClipHandle foleyClip_{"CamFoley"};
};

}  // namespace gh
