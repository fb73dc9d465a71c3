#pragma once
// The immediate-mode pass drawn with Dear ImGui. Each pass is one ImGui frame in a context of
// its own; the calls land on ImGui's background draw list, ready for a renderer backend to
// draw (the draw data of a pass is complete once the next pass begins, or after EndPass).
// Pointer answers come from the shared base, as on every backend, not from ImGui's input.

#include <functional>
#include <string_view>

#include "src/platform/immediate.h"

struct ImGuiContext;

namespace gh {

class ImGuiImmediate final : public ImmediateInterface {
 public:
  // The texture a resource name stands for, as the renderer's ImGui texture id; null draws a
  // plain tinted rectangle.
  using TextureLookup = std::function<void*(std::string_view resource)>;

  explicit ImGuiImmediate(Engine& engine, TextureLookup textures = {});
  ~ImGuiImmediate() override;

  // Ends the open ImGui frame, if any, so its draw data is complete.
  void EndPass();
  // Of the last ended frame: draw lists with commands, and their vertices.
  int drawListCount() const { return lists_; }
  int vertexCount() const { return vertices_; }

 protected:
  void BeginPass() override;
  void Draw(const GuiRecord& record) override;

 private:
  ImGuiContext* context_ = nullptr;
  TextureLookup textures_;
  bool open_ = false;
  int lists_ = 0;
  int vertices_ = 0;
};

}  // namespace gh
