#pragma once
// The free screenshot camera. Sits on a camera; F takes a still at `resolutionX` times the
// screen's size, I starts an image sequence at `VideoRecordingFPS` frames per second of game
// time and O stops it, P pauses and resumes the game. With AllowMovement the camera flies:
// W A S D along its own axes, the mouse turns it, the wheel moves it along its forward axis.
//
// Images are PNG files in the data folder, named ImagePrefix + number + ".png"; the number
// of the last image is the stored "ImageName", so numbering goes on across runs. A number
// whose file already exists is skipped, so no earlier image is ever overwritten. Without a
// window there is no frame to capture: that is said once and the camera carries on.

#include <string>

#include "src/platform/engine.h"
#include "src/platform/input.h"

namespace gh {

enum class RotationAxes { MouseXAndY = 0, MouseX = 1, MouseY = 2 };
template <>
struct EnumTraits<RotationAxes> {
  static const EnumInfo& Info();
};

class ScreenShotScript : public Component {
 public:
  static constexpr std::string_view kImageKey = "ImageName";
  static constexpr int kMaxSizeFactor = 8;  // the renderer draws at most this many times the screen

  std::string ImagePrefix = "Image ";
  int resolutionX = 4;           // size factor of a capture
  float CurrentTime = 0;         // game seconds gathered towards the next recorded frame
  bool TakingScreenShots = false;
  float VideoRecordingFPS = 12;
  bool AllowMovement = false;
  RotationAxes axes = RotationAxes::MouseXAndY;
  float sensitivityX = 15;
  float sensitivityY = 15;
  float MoveSpeed = 20;
  float ZoomAmount = 0;
  float MaxZoom = 1e8f;
  float ZoomSpeed = 10;
  bool LockCurser = false;

  // Writes the next image; also called by name while recording.
  void TakeScreenShot();
  void MoveCamera();
  // Where the last image went (empty before the first), for tools and tests.
  const std::string& lastImage() const { return lastImage_; }

  void Awake() override;
  void Start() override;
  void Update() override;
  void OnDisable() override;
  static void Reflect(ClassBuilder<ScreenShotScript>& c);

 private:
  void HoldPointer();
  void ReadKeys();
  void Record();
  void TogglePause();

  int imageName = 0;
  bool StartRecording = false;
  bool inScreenShot = false;
  bool paused = false;
  float minimumX = -360, maximumX = 360;  // yaw is not limited
  float minimumY = -60, maximumY = 60;
  float rotationY = 0;

  float scaleBeforePause_ = 1;  // P gives back the time scale it found
  bool lockedPointer_ = false;
  bool reportedNoCapture_ = false;
  std::string lastImage_;
  InputRig::Control keyF_, keyI_, keyO_, keyP_, keyW_, keyS_, keyA_, keyD_;
  InputRig::Control mouseX_, mouseY_, wheel_;
};

}  // namespace gh
