#include "src/devtools/screen_shot_script.h"

#include <filesystem>

#include "src/common/format.h"
#include "src/platform/application.h"
#include "src/platform/render.h"

namespace gh {

const EnumInfo& EnumTraits<RotationAxes>::Info() {
  static const EnumInfo info{"RotationAxes", {{"MouseXAndY", 0}, {"MouseX", 1}, {"MouseY", 2}}};
  return info;
}

void ScreenShotScript::Reflect(ClassBuilder<ScreenShotScript>& c) {
  using S = ScreenShotScript;
  c.field<&S::ImagePrefix>("ImagePrefix")
      .privateField<&S::imageName>("imageName")
      .field<&S::resolutionX>("resolutionX")
      .field<&S::CurrentTime>("CurrentTime")
      .field<&S::TakingScreenShots>("TakingScreenShots")
      .field<&S::VideoRecordingFPS>("VideoRecordingFPS")
      .privateField<&S::StartRecording>("StartRecording")
      .privateField<&S::inScreenShot>("inScreenShot")
      .privateField<&S::paused>("paused")
      .field<&S::AllowMovement>("AllowMovement")
      .field<&S::axes>("axes")
      .field<&S::sensitivityX>("sensitivityX")
      .field<&S::sensitivityY>("sensitivityY")
      .privateField<&S::minimumX>("minimumX")
      .privateField<&S::maximumX>("maximumX")
      .privateField<&S::minimumY>("minimumY")
      .privateField<&S::maximumY>("maximumY")
      .privateField<&S::rotationY>("rotationY")
      .field<&S::MoveSpeed>("MoveSpeed")
      .field<&S::ZoomAmount>("ZoomAmount")
      .field<&S::MaxZoom>("MaxZoom")
      .field<&S::ZoomSpeed>("ZoomSpeed")
      .field<&S::LockCurser>("LockCurser")
      .method<&S::TakeScreenShot>("TakeScreenShot")
      .method<&S::MoveCamera>("MoveCamera");
}

void ScreenShotScript::Awake() {
  InputRig& input = engine().input();
  keyF_ = input.Key("f");
  keyI_ = input.Key("i");
  keyO_ = input.Key("o");
  keyP_ = input.Key("p");
  keyW_ = input.Key("w");
  keyS_ = input.Key("s");
  keyA_ = input.Key("a");
  keyD_ = input.Key("d");
  mouseX_ = input.Axis("Mouse X");
  mouseY_ = input.Axis("Mouse Y");
  wheel_ = input.Axis("Mouse ScrollWheel");
}

void ScreenShotScript::Start() {
  if (engine().hasStore()) imageName = engine().store().GetInt(kImageKey, 0);
}

void ScreenShotScript::HoldPointer() {
  if (Application* app = engine().services().application) {
    if (LockCurser) {
      app->SetPointerLocked(true);
      lockedPointer_ = true;
    } else if (lockedPointer_) {
      app->SetPointerLocked(false);
      lockedPointer_ = false;
    }
  }
}

void ScreenShotScript::Update() {
  // The pointer and keys are seen to here, once a frame: a physics step may run twice in a
  // frame (two images for one press) or not at all (a press missed, and none while paused).
  HoldPointer();
  ReadKeys();
  TakingScreenShots = StartRecording;
  if (AllowMovement) MoveCamera();
  if (engine().input().GetKeyUp(keyP_)) TogglePause();
  if (TakingScreenShots) Record();
  if (inScreenShot) {
    engine().Log("Out of Screen Shot");
    inScreenShot = false;
  }
}

void ScreenShotScript::ReadKeys() {
  const InputRig& input = engine().input();
  if (input.GetKeyUp(keyF_)) TakeScreenShot();
  if (input.GetKeyUp(keyI_) && !StartRecording) {
    StartRecording = true;
    CurrentTime = 0;  // the first image comes one frame period after the start
  }
  if (input.GetKeyUp(keyO_)) {
    StartRecording = false;
    engine().CancelInvoke(*this, "TakeScreenShot");
  }
}

void ScreenShotScript::Record() {
  CurrentTime += engine().time().deltaTime();
  engine().Log("Current time" + FormatFloat(CurrentTime));
  if (!(VideoRecordingFPS > 0)) return;
  const float period = 1.0f / VideoRecordingFPS;
  if (CurrentTime < period) return;
  // Keep what ran past the period so images come at the recording rate of game time; after
  // a stall longer than a period one image is taken, not a burst.
  CurrentTime -= period;
  if (CurrentTime >= period) CurrentTime = 0;
  engine().Invoke(*this, "TakeScreenShot", 0);
}

void ScreenShotScript::TogglePause() {
  Time& time = engine().time();
  if (paused) {
    paused = false;
    time.timeScale = scaleBeforePause_;
    engine().Log("Resume");
  } else {
    engine().Log("Pause");
    paused = true;
    scaleBeforePause_ = time.timeScale;
    time.timeScale = 0;
  }
}

void ScreenShotScript::OnDisable() {
  // A camera that goes away gives back the game's time and the pointer.
  if (paused) {
    paused = false;
    engine().time().timeScale = scaleBeforePause_;
  }
  if (lockedPointer_) {
    if (Application* app = engine().services().application) app->SetPointerLocked(false);
    lockedPointer_ = false;
  }
}

namespace {
// The prefix as a file name: separators become underscores, so every image stays in the folder.
std::string FileNameOf(const std::string& prefix, int number) {
  std::string name = prefix;
  for (char& ch : name)
    if (ch == '/' || ch == '\\') ch = '_';
  return name + std::to_string(number) + ".png";
}
}  // namespace

void ScreenShotScript::TakeScreenShot() {
  inScreenShot = true;
  engine().Log("Taking Screen Shot");
  const Services& services = engine().services();
  std::filesystem::path path;
  const int before = imageName;
  imageName += 1;
  if (services.application) {
    const std::filesystem::path& folder = services.application->persistentDataPath();
    std::error_code ec;
    while (std::filesystem::exists(folder / FileNameOf(ImagePrefix, imageName), ec)) ++imageName;
    path = folder / FileNameOf(ImagePrefix, imageName);
  }
  if (engine().hasStore()) engine().store().SetInt(kImageKey, imageName);
  engine().Log("Capturing Screen Shot");

  std::string error;
  if (!services.application) error = "no data folder to write to";
  else if (!services.renderer) error = "no renderer";
  else error = services.renderer->CaptureScreenshot(path.string(), mathf::Clamp(resolutionX, 1, kMaxSizeFactor));
  if (!error.empty()) {
    // Nothing was written: the number stays free for the next image.
    imageName = before;
    if (engine().hasStore()) engine().store().SetInt(kImageKey, imageName);
    if (!reportedNoCapture_) engine().LogWarning("Screenshot not taken: " + error);
    reportedNoCapture_ = true;
    return;
  }
  lastImage_ = path.string();
  engine().Log("Done Screen Shot Capture");
}

void ScreenShotScript::MoveCamera() {
  const InputRig& input = engine().input();
  Transform& t = transform();
  // Real time: the camera still flies while the game is paused, to frame a still scene.
  const float step = MoveSpeed * engine().time().unscaledDeltaTime;
  if (input.GetKey(keyW_)) t.Translate(t.forward() * step);
  if (input.GetKey(keyS_)) t.Translate(t.forward() * -step);
  if (input.GetKey(keyA_)) t.Translate(t.right() * -step);
  if (input.GetKey(keyD_)) t.Translate(t.right() * step);

  const float turnX = input.GetAxis(mouseX_) * sensitivityX;
  if (axes == RotationAxes::MouseX) {
    t.Rotate({0, turnX, 0});
  } else {
    rotationY = mathf::Clamp(rotationY + input.GetAxis(mouseY_) * sensitivityY, minimumY, maximumY);
    float yaw = t.localEulerAngles().y;
    if (axes == RotationAxes::MouseXAndY) yaw += turnX;
    t.SetLocalEulerAngles({-rotationY, yaw, 0});
  }

  const float s = input.GetAxis(wheel_);
  if (s != 0) {
    engine().Log("Zoom Value " + FormatFloat(s));
    // The camera moves by what the zoom changed, so at the limit it stops with the amount.
    const float before = ZoomAmount;
    ZoomAmount = mathf::Clamp(ZoomAmount + s, -MaxZoom, MaxZoom);
    t.Translate(t.forward() * ((ZoomAmount - before) * ZoomSpeed));
  }
}

}  // namespace gh
