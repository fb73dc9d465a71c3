#pragma once
// Small developer components: the frame-time overlay, a full-screen texture overlay, a probe of
// the look axes and a holder of camera information for image-effect tools.

#include <array>

#include "src/platform/engine.h"
#include "src/platform/input.h"

namespace gh {

// Frame time and rate at the top left, smoothed over about ten frames of real time:
// "16.7 ms (60 fps)". The text is formatted a few times a second into a fixed buffer, so the
// overlay costs no allocation and little time per frame.
class FPSDisplay : public Component {
 public:
  static constexpr float kRefreshSeconds = 0.25f;
  Color textColor = Color(0, 0, 0.5f, 1);

  std::string_view text() const { return {text_.data(), length_}; }

  void Update() override;
  void OnGUI() override;
  static void Reflect(ClassBuilder<FPSDisplay>& c);

 private:
  void Format();

  float deltaTime = 0;
  float sinceText_ = 0;
  bool sampled_ = false;
  std::array<char, 48> text_{};
  std::size_t length_ = 0;
};

// Draws textureToShow (an image under content/resources/) over the whole screen while `show`.
class ShowTexture : public Component {
 public:
  bool show = false;
  ResourceRef textureToShow;

  void Start() override { show = true; }
  void OnGUI() override;
  static void Reflect(ClassBuilder<ShowTexture>& c);
};

// Copies the rig's "Mouse X" and "Mouse Y" axes every frame, to watch them from a script.
class MouseMoveTest : public Component {
 public:
  float MouseX = 0;
  float MouseY = 0;

  void Awake() override;
  void Update() override;
  static void Reflect(ClassBuilder<MouseMoveTest>& c);

 private:
  InputRig::Control x_, y_;
};

// Camera information kept for the image-effect tools; it does nothing while the game runs.
class CameraInfo : public Component {
 public:
  int currentDepthMode = 0;
  int currentRenderPath = 0;
  int recognizedPostFxCount = 0;
  static void Reflect(ClassBuilder<CameraInfo>& c);
};

}  // namespace gh
