/*
 * Shows developer read-outs through the immediate interface and copies input axes into reflected
 * fields. Frame times are smoothed and turned into text during Update, so OnGUI only draws a
 * finished buffer. The axis probe finds its controls in Awake, which has to run before Update
 * reads them.
 */
#include "src/devtools/overlays.h"

#include <algorithm>
#include <cstdio>

#include "src/platform/immediate.h"

namespace gh {

void FPSDisplay::Reflect(ClassBuilder<FPSDisplay>& c) {
  c.privateField<&FPSDisplay::deltaTime>("deltaTime").field<&FPSDisplay::textColor>("textColor");
}

void FPSDisplay::Update() {
  const float dt = engine().time().unscaledDeltaTime;
  if (!sampled_) {
    // Start from the first frame rather than creep up from nothing.
    deltaTime = dt;
    sampled_ = true;
    Format();
  } else {
    // Moves a tenth of the way to the new frame time: at 16 ms, a single 36 ms frame gives 18 ms.
    deltaTime += (dt - deltaTime) * 0.1f;
  }
  sinceText_ += dt;
  if (sinceText_ >= kRefreshSeconds) {
    sinceText_ = 0;
    Format();
  }
}

void FPSDisplay::Format() {
  const float fps = deltaTime > 0 ? 1.0f / deltaTime : 0.0f;
  const int n = std::snprintf(text_.data(), text_.size(), "%.1f ms (%.0f fps)", deltaTime * 1000.0f, fps);
  // snprintf returns the length it wanted, not what it stored, so this is capped at 47 of the 48
  // characters, leaving out the terminator.
  length_ = n < 0 ? 0 : std::min(static_cast<std::size_t>(n), text_.size() - 1);
}

void FPSDisplay::OnGUI() {
  ImmediateInterface* gui = engine().services().immediate;
  if (!gui || length_ == 0) return;
  const int w = gui->screenWidth(), h = gui->screenHeight();
  GuiStyle style;
  style.alignment = TextAnchor::UpperLeft;
  // Integer division rounds down: a height of 1080 gives size 21, and one below 50 gives 0.
  style.fontSize = h * 2 / 100;
  style.textColor = textColor;
  gui->Label({0, 0, static_cast<float>(w), static_cast<float>(h * 2 / 100)}, text(), style);
}

void ShowTexture::Reflect(ClassBuilder<ShowTexture>& c) {
  c.field<&ShowTexture::show>("show").field<&ShowTexture::textureToShow>("textureToShow");
}

void ShowTexture::OnGUI() {
  ImmediateInterface* gui = engine().services().immediate;
  if (!gui || !show || !textureToShow) return;
  gui->DrawTexture({0, 0, static_cast<float>(gui->screenWidth()), static_cast<float>(gui->screenHeight())},
                   textureToShow.name);
}

void MouseMoveTest::Reflect(ClassBuilder<MouseMoveTest>& c) {
  c.field<&MouseMoveTest::MouseX>("MouseX").field<&MouseMoveTest::MouseY>("MouseY");
}

void MouseMoveTest::Awake() {
  x_ = engine().input().Axis("Mouse X");
  y_ = engine().input().Axis("Mouse Y");
}

void MouseMoveTest::Update() {
  MouseX = engine().input().GetAxis(x_);
  MouseY = engine().input().GetAxis(y_);
}

void CameraInfo::Reflect(ClassBuilder<CameraInfo>& c) {
  c.field<&CameraInfo::currentDepthMode>("currentDepthMode")
      .field<&CameraInfo::currentRenderPath>("currentRenderPath")
      .field<&CameraInfo::recognizedPostFxCount>("recognizedPostFxCount");
}

}  // namespace gh
