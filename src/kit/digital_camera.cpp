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
      .field<&T::isZoomed>("isZoomed").field<&T::canZoom>("canZoom")
      .field<&T::main_camera>("main_camera").field<&T::weapons_camera>("weapons_camera")
      .field<&T::brokenZoom>("brokenZoom").field<&T::ZoomIn>("ZoomIn").field<&T::ZoomOut>("ZoomOut")
      .privateField<&T::zoomAudioSource>("zoomAudioSource").privateField<&T::zooming>("zooming")
      .field<&T::lenght>("lenght").privateField<&T::lineIndicator>("lineIndicator")
      .field<&T::broke_sound>("broke_sound").field<&T::BrokenNoise>("BrokenNoise")
      .field<&T::brokenGUI>("brokenGUI").field<&T::camera_effect>("camera_effect")
      .field<&T::broken>("broken").field<&T::BrokeIt>("BrokeIt")
      .field<&T::nv_canUse>("nv_canUse").field<&T::nv_Enabled>("nv_Enabled")
      .field<&T::nv_Life>("nv_Life").field<&T::nv_MaxLife>("nv_MaxLife")
      .field<&T::nv_SpeedIncrease>("nv_SpeedIncrease").field<&T::nv_SpeedDecrease>("nv_SpeedDecrease")
      .field<&T::nv_on>("nv_on").field<&T::nv_off>("nv_off").field<&T::nv_batterydead>("nv_batterydead")
      .field<&T::nv_audiosource>("nv_audiosource")
      .privateField<&T::nv_soundplayed>("nv_soundplayed")
      .privateField<&T::nv_batterysoundplayed>("nv_batterysoundplayed")
      .field<&T::nv_soundvolume>("nv_soundvolume").privateField<&T::nv_turnOn>("nv_turnOn")
      .privateField<&T::nv_LifeGUI>("nv_LifeGUI")
      .field<&T::DefaultProfile>("DefaultProfile").field<&T::NightModeProfile>("NightModeProfile")
      .privateField<&T::postProcess>("postProcess").privateField<&T::GUIreferences>("GUIreferences")
      .method<&T::CameraUse>("CameraUse");
}

namespace {
AudioSource* SourceOf(Engine& engine, std::string_view name) {
  GameObject* o = engine.Find(name);
  return o ? o->GetComponent<AudioSource>() : nullptr;
}

Camera* CameraOf(Engine& engine, std::string_view name) {
  GameObject* o = engine.Find(name);
  return o ? o->GetComponent<Camera>() : nullptr;
}

void Activate(const Ref<GameObject>& object, bool on) {
  if (GameObject* o = object.get()) o->SetActive(on);
}

void SetAlpha(const Ref<CanvasGroup>& group, float alpha) {
  if (CanvasGroup* g = group.get()) g->SetAlpha(alpha);
}
}  // namespace

void ZUL_DigitalCamera::Start() {
  anim = engine().Find("CamHolder");
  Player = engine().Find("Player");
  audio_s = SourceOf(engine(), "audio_Camera");
  zoomAudioSource = SourceOf(engine(), "audio_CameraZoom");
  main_camera = CameraOf(engine(), "Camera");
  weapons_camera = CameraOf(engine(), "WeaponsCamera");
  postProcess = gameObject().GetComponentInChildren<PostProcessVolume>(true);
  GUIreferences = engine().FindObjectOfType<ZUL_GUIReferences>(true);
  if (ZUL_GUIReferences* gui = GUIreferences.get()) {
    if (gui->CameraGUI) CameraUI = gui->CameraGUI;
    lineIndicator = gui->DigitalCameraZoomLine;
    brokenGUI = gui->BrokenDigitalCameraGUI;
    nv_LifeGUI = gui->DigitalCameraNightVisionLife;
  }
  if (GameObject* ui = CameraUI.get()) uiGroup_ = ui->GetComponent<CanvasGroup>();
  if (GameObject* ui = brokenGUI.get()) brokenGroup_ = ui->GetComponent<CanvasGroup>();
  if (GameObject* holder = anim.get()) foley_ = holder->GetComponent<Animation>();
  InputRig& input = engine().input();
  cameraButton_ = input.Button("DigitalCamera");
  zoomButton_ = input.Button("DigitalCameraZoom");
  nightButton_ = input.Button("NightMode");
  modes::canUse = true;
  ReportMissingContent();
}

// What the content must give the camera; one line names every part that is missing. The
// camera still raises and lowers without them.
void ZUL_DigitalCamera::ReportMissingContent() {
  // A scene without a HUD (a test room) has no overlay to give; a HUD must give all of it.
  if (!GUIreferences) return;
  MissingParts parts;
  parts.Need(static_cast<bool>(CameraUI), "CameraUI (CameraGUI)");
  parts.Need(static_cast<bool>(lineIndicator), "lineIndicator (DigitalCameraZoomLine)");
  parts.Need(static_cast<bool>(brokenGUI), "brokenGUI (BrokenDigitalCameraGUI)");
  parts.Need(static_cast<bool>(nv_LifeGUI), "nv_LifeGUI (DigitalCameraNightVisionLife)");
  parts.Report(engine(), "Digital camera", gameObject());
}

void ZUL_DigitalCamera::CameraUse(bool use) {
  if (use) {
    // Raised from the inventory: the player owns the camera, so its button and its night
    // vision's charge work from now on.
    HasCamera = true;
    TakeCamera = true;
  } else {
    PutOutCamera = true;
  }
}

bool ZUL_DigitalCamera::Blocked() const { return modes::PlayerInputHeld(); }

void ZUL_DigitalCamera::Update() {
  const float dt = engine().time().deltaTime();
  FieldOfView(dt);
  if (zooming || foleying)
    if (Slider* line = lineIndicator.get()) line->SetValue(line->value() + (isZoomed ? lenght : -lenght) * dt);
  if (zooming && (zoomLeft_ -= dt) <= 0) zooming = false;
  if (BrokeIt) Break();
  if (TakeCamera) {
    TakeCamera = false;
    StartSequence(RaiseSteps());
  }
  if (PutOutCamera) {
    PutOutCamera = false;
    StartSequence(LowerSteps());
  }
  const InputRig& input = engine().input();
  if (HasCamera) {
    if (!Blocked() && modes::canUse && !foleying && input.GetButtonUp(cameraButton_)) {
      if (UsingCamera) PutOutCamera = true;
      else TakeCamera = true;
    }
    if (UsingCamera) {
      // The overlay (and a broken camera's overlay and glitch) make way for a note, an
      // examination, a monitor, the inventory or the pause.
      const float alpha = Blocked() ? 0.0f : 1.0f;
      SetAlpha(uiGroup_, alpha);
      if (broken) {
        SetAlpha(brokenGroup_, alpha);
        if (GlitchEffect* glitch = camera_effect.get()) glitch->SetEnabled(!Blocked());
      }
    }
  }
  NightVisionImage();
  if (UsingCamera && !Blocked() && nv_canUse && input.GetButtonUp(nightButton_)) {
    nv_soundplayed = false;
    nv_turnOn = !nv_Enabled;
  }
  if (UsingCamera && !Blocked() && !zooming && input.GetButtonDown(zoomButton_)) ZoomStep();
  NightVisionCharge(dt);
}

// Only while the camera is up: down, the view's own zoom has the fields of view, and two
// writers pulling toward different targets would leave the view stuck between them.
void ZUL_DigitalCamera::FieldOfView(float dt) {
  if (!UsingCamera) return;
  const float t = smooth * dt;
  float main = normal;
  if (Camera* c = main_camera.get()) main = c->fieldOfView = mathf::Lerp(c->fieldOfView, isZoomed ? zoom : normal, t);
  if (Camera* c = weapons_camera.get()) c->fieldOfView = mathf::Lerp(main, normal, t);
}

void ZUL_DigitalCamera::Break() {
  broken = true;
  BrokeIt = false;
  PlayOn(audio_s, broke_sound, sounds_volume);
  ShowBroken(true);
  if (isZoomed) {
    isZoomed = false;
    canZoom = false;
  }
}

// The broken overlay, the glitch on the weapons camera and the broken camera's noise.
void ZUL_DigitalCamera::ShowBroken(bool shown) {
  Activate(brokenGUI, shown);
  if (shown) SetAlpha(brokenGroup_, 1);
  if (GlitchEffect* glitch = camera_effect.get()) glitch->SetEnabled(shown);
  if (AudioSource* noise = BrokenNoise.get()) noise->gameObject().SetActive(shown);
}

void ZUL_DigitalCamera::SetProfile(const ResourceRef& profile) {
  // A profile the content leaves out keeps the volume's own.
  if (PostProcessVolume* volume = postProcess.get(); volume && profile && !(volume->profile == profile))
    volume->profile = profile;
}

void ZUL_DigitalCamera::NightVisionImage() {
  if (nv_turnOn) {
    if (!modes::UsingSecurityCam && !modes::ExaminingObject && UsingCamera) {
      SetProfile(NightModeProfile);
      nv_Enabled = true;
    }
    if (!nv_soundplayed) {
      PlayOn(nv_audiosource, nv_on);
      if (AudioSource* s = nv_audiosource.get()) s->volume = nv_soundvolume;
      nv_soundplayed = true;
    }
    return;
  }
  SetProfile(DefaultProfile);
  nv_Enabled = false;
  if (nv_soundplayed && nv_batterysoundplayed) return;
  if (AudioSource* s = nv_audiosource.get()) s->volume = nv_soundvolume;
  if (!nv_batterysoundplayed) {
    PlayOn(nv_audiosource, nv_batterydead);
    // The battery-dead sound stands for the switch-off too: one sound, not two.
    nv_batterysoundplayed = true;
    nv_soundplayed = true;
  } else {
    PlayOn(nv_audiosource, nv_off);
    nv_soundplayed = true;
  }
}

void ZUL_DigitalCamera::ZoomStep() {
  if (canZoom && !broken) {
    zooming = true;
    zoomLeft_ = lenght;
    PlayOn(zoomAudioSource, isZoomed ? ZoomOut : ZoomIn, 1);
    isZoomed = !isZoomed;
  } else if (broken) {
    PlayOn(zoomAudioSource, brokenZoom, canZoom ? 0.3f : 1.0f);
  }
}

void ZUL_DigitalCamera::NightVisionCharge(float dt) {
  if (nv_Life <= 0) {
    nv_Life = 0;
    // The want ends once, with one battery-dead sound; an empty charge that nobody wants
    // stays quiet.
    if (nv_turnOn) {
      nv_turnOn = false;
      nv_batterysoundplayed = false;
    }
  } else if (nv_Life >= nv_MaxLife) {
    nv_Life = nv_MaxLife;
  }
  // The charge display is full at the ceiling, whatever the ceiling is.
  if (Image* fill = nv_LifeGUI.get()) fill->SetFillAmount(nv_MaxLife > 0 ? nv_Life / nv_MaxLife : 0);
  if (modes::UsingSecurityCam || !HasCamera) return;
  if (nv_Enabled) nv_Life -= nv_SpeedDecrease * dt;
  else nv_Life += nv_SpeedIncrease * dt;
}

void ZUL_DigitalCamera::PlayFoley() {
  PlayArmsClip(foley_, foleyClip_, true);
  foleying = true;
  if (!FoleySound.empty()) {
    const int pick = engine().random().Range(0, static_cast<int>(FoleySound.size()));
    PlayOn(audio_s, FoleySound[static_cast<std::size_t>(pick)], sounds_volume);
  }
}

Sequence ZUL_DigitalCamera::RaiseSteps() {
  // The view's zoom is out and refused while the camera is up: the camera zooms on its own.
  if (PlayerHold* hold = PlayerHold::Of(engine())) hold->Hold(HoldReason::Camera);
  PlayFoley();
  co_await Seconds(2.5);
  PlayOn(audio_s, CameraOn, sounds_volume);
  Activate(CameraUI, true);
  SetAlpha(uiGroup_, 1);
  UsingCamera = true;
  modes::SetHands(modes::kCameraUp, true);
  foleying = false;
  if (broken) ShowBroken(true);
  canZoom = !broken;
  if (nv_Enabled) SetProfile(NightModeProfile);
}

Sequence ZUL_DigitalCamera::LowerSteps() {
  isZoomed = false;
  canZoom = false;
  // Gives the view its zoom back (out, and allowed again).
  if (PlayerHold* hold = PlayerHold::Of(engine())) hold->Release(HoldReason::Camera);
  PlayFoley();
  co_await Seconds(2.5);
  UsingCamera = false;
  modes::SetHands(modes::kCameraUp, false);
  foleying = false;
  Activate(CameraUI, false);
  if (broken) ShowBroken(false);
  if (nv_Enabled) {
    SetProfile(DefaultProfile);
    nv_Enabled = false;
  }
}

void ZUL_DigitalCamera::OnDisable() {
  SetProfile(DefaultProfile);
  if (UsingCamera) Activate(CameraUI, false);
  foleying = false;
}

void ZUL_DigitalCamera::OnDestroy() {
  // The next day's player starts with the camera down: its view may zoom.
  if (UsingCamera) modes::SetHands(modes::kCameraUp, false);
}

}  // namespace gh
