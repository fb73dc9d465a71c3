#pragma once
// The immediate-mode pass: components draw from their OnGUI hook, every frame, with Label,
// Button and DrawTexture. GUI coordinates are pixels from the top-left corner of the screen,
// y down.
//
// A pass begins at the frame's render point and takes that frame's OnGUI hooks; what it drew
// stays readable (records()) until the next pass begins. Button answers from the pointer
// events the retained interface handled that frame (engine.services().ui): true on the frame
// a press that began inside the rectangle is released inside it. Every backend records the
// pass the same way; a backend adds its own drawing.

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "src/platform/engine.h"
#include "src/platform/ui_types.h"

namespace gh {

struct GuiStyle {
  int fontSize = 0;  // 0: the default size
  Color textColor = Color::white();
  TextAnchor alignment = TextAnchor::UpperLeft;
};

struct GuiRecord {
  enum class Kind : std::uint8_t { Label, Button, Texture };
  Kind kind = Kind::Label;
  UiRect rect;
  std::string text;  // Label and Button: the text; Texture: the resource name
  Color color;       // Label: the text colour; Button and Texture: the tint
  int fontSize = 0;
  TextAnchor alignment = TextAnchor::UpperLeft;
  bool clicked = false;  // Button: what it answered
};

class ImmediateInterface : public EngineService {
 public:
  static constexpr int kDefaultFontSize = 13;

  // Becomes the engine's immediate-mode service (engine.services().immediate) until
  // destroyed; it must not outlive the engine.
  explicit ImmediateInterface(Engine& engine);
  ~ImmediateInterface() override;
  ImmediateInterface(const ImmediateInterface&) = delete;
  ImmediateInterface& operator=(const ImmediateInterface&) = delete;

  void Label(UiRect rect, std::string_view text, const GuiStyle& style = {});
  bool Button(UiRect rect, std::string_view text);
  void DrawTexture(UiRect rect, std::string_view resource);
  // A tint over everything drawn after it in this pass (the text colour too); each pass
  // starts with white.
  Color color() const { return color_; }
  void SetColor(Color c) { color_ = c; }

  // The screen: the retained interface's when there is one, else the size set here.
  int screenWidth() const;
  int screenHeight() const;
  void SetScreenSize(int width, int height);

  std::span<const GuiRecord> records() const { return {records_.data(), count_}; }
  std::int64_t passFrame() const { return passFrame_; }

  void Render(Engine& engine) override;  // begins the frame's pass

 protected:
  Engine& engine() const { return engine_; }
  // Backends draw here; the record is complete (colour resolved, `clicked` answered).
  virtual void BeginPass() {}
  virtual void Draw(const GuiRecord&) {}

 private:
  GuiRecord& Next(GuiRecord::Kind kind, UiRect rect, std::string_view text);
  void TakePointer();

  struct Click {
    Vector2 down, up;
  };
  Engine& engine_;
  int width_ = 1280, height_ = 720;
  Color color_ = Color::white();
  std::vector<GuiRecord> records_;  // slots reused pass to pass: their strings keep capacity
  std::size_t count_ = 0;
  std::int64_t passFrame_ = -1;
  std::int64_t takenFrame_ = -1;  // the last frame whose pointer events were read
  std::vector<Click> clicks_;     // this pass's
  bool pressed_ = false;
  Vector2 pressAt_;
};

// Records only: for headless runs, tests and scripts.
class HeadlessImmediate final : public ImmediateInterface {
 public:
  using ImmediateInterface::ImmediateInterface;
};

}  // namespace gh
