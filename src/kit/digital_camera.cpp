#include "src/kit/digital_camera.h"

#include "src/kit/item_helpers.h"
#include "src/kit/player_hold.h"
#include "src/platform/ui_components.h"
#include "src/shared/game_modes.h"
#include "src/shared/gui_references.h"

namespace gh {


void ZUL_DigitalCamera::Reflect(ClassBuilder<ZUL_DigitalCamera>& c) {
  using T = ZUL_DigitalCamera;
  c.field<&T::CameraOn>("CameraOn").field<&T::FoleySound>("FoleySound").privateField<&T::audio_s>("audio_s")
      .field<&T::CameraUI>("CameraUI").privateField<&T::anim>("anim").privateField<&T::Player>("Player")
      .field<&T::sounds_volume>("sounds_volume").privateField<&T::foleying>("foleying")
      .field<&modes::canUse>("canUse").field<&T::HasCamera>("HasCamera").field<&T::UsingCamera>("UsingCamera")
      .privateField<&T::TakeCamera>("TakeCamera").privateField<&T::PutOutCamera>("PutOutCamera")
      .field<&T::normal>("normal").field<&T::zoom>("zoom").field<&T::smooth>("smooth")
      .field<&T::isZoomed>("isZoomed").field<&T::canZoom>("canZoom").field<&T::broken>("broken")
      .field<&T::BrokeIt>("BrokeIt")
      .method<&T::CameraUse>("CameraUse");
}

void ZUL_DigitalCamera::Start() {
  anim = engine().Find("CamHolder");
  Player = engine().Find("Player");
  if (GameObject* a = engine().Find("audio_Camera")) audio_s = a->GetComponent<AudioSource>();
  if (ZUL_GUIReferences* gui = engine().FindObjectOfType<ZUL_GUIReferences>(true))
    if (gui->CameraGUI) CameraUI = gui->CameraGUI;
  if (GameObject* ui = CameraUI.get()) uiGroup_ = ui->GetComponent<CanvasGroup>();
  cameraButton = engine().input().Button("DigitalCamera");
  modes::canUse = true;
}

void ZUL_DigitalCamera::CameraUse(bool use) {
  if (use) TakeCamera = true;
  else PutOutCamera = true;
}

bool ZUL_DigitalCamera::Blocked() const { return modes::PlayerInputHeld(); }

void ZUL_DigitalCamera::Update() {
  if (TakeCamera) {
    TakeCamera = false;
    StartSequence(RaiseSteps());
  }
  if (PutOutCamera) {
    PutOutCamera = false;
    StartSequence(LowerSteps());
  }
  if (!HasCamera) return;
  if (!Blocked() && modes::canUse && !foleying && engine().input().GetButtonUp(cameraButton)) {
    if (UsingCamera) PutOutCamera = true;
    else TakeCamera = true;
  }
  if (UsingCamera)
    if (CanvasGroup* group = uiGroup_.get()) group->SetAlpha(Blocked() ? 0 : 1);
}

void ZUL_DigitalCamera::PlayFoley() {
  if (GameObject* holder = anim.get())
    if (Animation* a = holder->GetComponent<Animation>(); a && a->State("CamFoley")) a->Play("CamFoley");
  foleying = true;
  if (!FoleySound.empty()) {
    const int pick = engine().random().Range(0, static_cast<int>(FoleySound.size()));
    PlayOn(audio_s, FoleySound[static_cast<std::size_t>(pick)], sounds_volume);
  }
}

Sequence ZUL_DigitalCamera::RaiseSteps() {
  // The view's zoom is the camera's while it is up.
  if (PlayerHold* hold = PlayerHold::Of(engine())) hold->Hold(HoldReason::Camera);
  PlayFoley();
  co_await Seconds(2.5);
  PlayOn(audio_s, CameraOn, sounds_volume);
  if (GameObject* ui = CameraUI.get()) ui->SetActive(true);
  if (CanvasGroup* group = uiGroup_.get()) group->SetAlpha(1);
  UsingCamera = true;
  modes::SetHands(modes::kCameraUp, true);
  foleying = false;
  canZoom = !broken;
}

Sequence ZUL_DigitalCamera::LowerSteps() {
  isZoomed = false;
  canZoom = false;
  if (PlayerHold* hold = PlayerHold::Of(engine())) hold->Release(HoldReason::Camera);
  PlayFoley();
  co_await Seconds(2.5);
  UsingCamera = false;
  modes::SetHands(modes::kCameraUp, false);
  foleying = false;
  if (GameObject* ui = CameraUI.get()) ui->SetActive(false);
}

void ZUL_DigitalCamera::OnDisable() {
  if (UsingCamera)
    if (GameObject* ui = CameraUI.get()) ui->SetActive(false);
  foleying = false;
}

void ZUL_DigitalCamera::OnDestroy() {
  // The next day's player starts with the camera down: its view may zoom.
  if (UsingCamera) modes::SetHands(modes::kCameraUp, false);
}

}  // namespace gh
