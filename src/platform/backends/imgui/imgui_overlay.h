#pragma once
// The interface drawn with Dear ImGui over the finished frame: the retained interface's draw
// list (rectangles, images as tinted rectangles, text) and the records of the immediate pass.
// Needs the renderer's OpenGL context to be current when made and when drawing.

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "src/platform/render.h"

struct ImGuiContext;

namespace gh {

class DevConsole;

// An on-screen touch control: its region in fractions of the screen from the bottom left.
struct TouchControlShape {
  enum class Kind { Button, Stick, LookPad };
  Kind kind = Kind::Button;
  float x0 = 0, y0 = 0, x1 = 0, y1 = 0;
  std::string label;
};

class ImGuiOverlay final : public Overlay {
 public:
  ImGuiOverlay();
  // The touch controls drawn over everything (none: not drawn).
  void SetTouchControls(std::vector<TouchControlShape> controls) { touch_ = std::move(controls); }
  // The developer console, drawn over the top of everything while it is open (none: never).
  void SetConsole(const DevConsole* console) { console_ = console; }
  ~ImGuiOverlay() override;
  ImGuiOverlay(const ImGuiOverlay&) = delete;
  ImGuiOverlay& operator=(const ImGuiOverlay&) = delete;
  void Draw(Engine& engine, int width, int height) override;

 private:
  // The GL texture of a sprite under content/resources/, loaded once (0: none, drawn as a
  // tinted rectangle).
  unsigned Sprite(Engine& engine, const std::string& name);
  void DrawConsole(float width, float height);

  ImGuiContext* context_ = nullptr;
  std::vector<TouchControlShape> touch_;
  const DevConsole* console_ = nullptr;
  std::map<std::string, unsigned, std::less<>> sprites_;
};

}  // namespace gh
