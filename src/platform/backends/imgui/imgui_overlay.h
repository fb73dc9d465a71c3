#pragma once
// The interface drawn with Dear ImGui over the finished frame: the retained interface's draw
// list (rectangles, images as tinted rectangles, text) and the records of the immediate pass.
// Needs the renderer's OpenGL context to be current when made and when drawing.

#include <memory>

#include "src/platform/render.h"

struct ImGuiContext;

namespace gh {

class ImGuiOverlay final : public Overlay {
 public:
  ImGuiOverlay();
  ~ImGuiOverlay() override;
  ImGuiOverlay(const ImGuiOverlay&) = delete;
  ImGuiOverlay& operator=(const ImGuiOverlay&) = delete;
  void Draw(Engine& engine, int width, int height) override;

 private:
  ImGuiContext* context_ = nullptr;
};

}  // namespace gh
