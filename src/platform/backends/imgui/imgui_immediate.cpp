/*
 * Draws the immediate interface's records through a Dear ImGui context of its own. BeginPass opens
 * an ImGui frame, Draw adds shapes and text to its background list, and EndPass renders it and
 * counts the lists and vertices. open_ tracks whether a frame is open, so that NewFrame and Render
 * stay paired. The methods that use ImGui select context_ first, because the current context is
 * global.
 */
#include "src/platform/backends/imgui/imgui_immediate.h"

#include <imgui.h>

#include <algorithm>
#include <cfloat>

namespace gh {

namespace {

ImU32 ToColor(Color c) { return ImGui::ColorConvertFloat4ToU32(ImVec4(c.r, c.g, c.b, c.a)); }

// Where text of `size` starts inside `r` for an alignment.
ImVec2 Aligned(const UiRect& r, ImVec2 size, TextAnchor a) {
  // Reads the anchor as a cell in rows of three. In a rect at x 10 and 100 wide, text 40 wide
  // starts at 10, 40 or 70 for columns 0, 1 and 2.
  int column = static_cast<int>(a) % 3, row = static_cast<int>(a) / 3;
  float x = r.x + (r.width - size.x) * 0.5f * static_cast<float>(column);
  float y = r.y + (r.height - size.y) * 0.5f * static_cast<float>(row);
  return {x, y};
}

}  // namespace

ImGuiImmediate::ImGuiImmediate(Engine& engine, TextureLookup textures)
    : ImmediateInterface(engine), textures_(std::move(textures)) {
  ImGuiContext* previous = ImGui::GetCurrentContext();
  context_ = ImGui::CreateContext();
  ImGui::SetCurrentContext(context_);
  ImGuiIO& io = ImGui::GetIO();
  io.IniFilename = nullptr;  // no settings file written beside the game
  io.LogFilename = nullptr;
  io.Fonts->AddFontDefault();
  unsigned char* pixels = nullptr;
  int w = 0, h = 0;
  io.Fonts->GetTexDataAsRGBA32(&pixels, &w, &h);  // builds the atlas; the renderer uploads it
  // Gives the current context back to whoever had set one.
  ImGui::SetCurrentContext(previous ? previous : context_);
}

ImGuiImmediate::~ImGuiImmediate() {
  ImGui::SetCurrentContext(context_);
  // ImGui expects a frame that was begun to be ended; nothing is rendered here.
  if (open_) ImGui::EndFrame();
  ImGui::DestroyContext(context_);
}

void ImGuiImmediate::EndPass() {
  if (!open_) return;
  ImGui::SetCurrentContext(context_);
  ImGui::Render();
  open_ = false;
  const ImDrawData* data = ImGui::GetDrawData();
  lists_ = 0;
  vertices_ = 0;
  if (!data) return;
  for (int i = 0; i < data->CmdListsCount; ++i)
    if (data->CmdLists[i]->CmdBuffer.Size > 0 && data->CmdLists[i]->VtxBuffer.Size > 0) ++lists_;
  vertices_ = data->TotalVtxCount;
}

void ImGuiImmediate::BeginPass() {
  // Closes a pass left open, since NewFrame must not follow another without an end between them.
  EndPass();
  ImGui::SetCurrentContext(context_);
  ImGuiIO& io = ImGui::GetIO();
  io.DisplaySize = ImVec2(static_cast<float>(screenWidth()), static_cast<float>(screenHeight()));
  // ImGui requires a time step above zero, which a first or stalled frame may not have.
  io.DeltaTime = std::max(engine().time().unscaledDeltaTime, 1e-4f);
  ImGui::NewFrame();
  open_ = true;
}

void ImGuiImmediate::Draw(const GuiRecord& r) {
  if (!open_) return;  // drawn outside a pass: recorded only
  ImGui::SetCurrentContext(context_);
  ImDrawList* list = ImGui::GetBackgroundDrawList();
  ImVec2 min(r.rect.x, r.rect.y), max(r.rect.xMax(), r.rect.yMax());
  auto text = [&](Color c) {
    if (r.text.empty()) return;
    ImFont* font = ImGui::GetFont();
    float size = static_cast<float>(r.fontSize);
    const char* begin = r.text.data();
    const char* end = begin + r.text.size();
    ImVec2 extent = font->CalcTextSizeA(size, FLT_MAX, 0, begin, end);
    // Text larger than its rect is cut at the edges instead of spilling over.
    list->PushClipRect(min, max, true);
    list->AddText(font, size, Aligned(r.rect, extent, r.alignment), ToColor(c), begin, end);
    list->PopClipRect();
  };
  switch (r.kind) {
    case GuiRecord::Kind::Label:
      text(r.color);
      break;
    case GuiRecord::Kind::Button: {
      // A quarter of the record's colour, so the label in full colour stands out: white gives a
      // 0.25 grey.
      Color face(0.25f * r.color.r, 0.25f * r.color.g, 0.25f * r.color.b, 0.9f * r.color.a);
      list->AddRectFilled(min, max, ToColor(face), 3);
      text(r.color);
      break;
    }
    case GuiRecord::Kind::Texture:
      // Without a lookup, or when it returns null for the name in r.text, the rect is filled with
      // the plain colour.
      if (void* id = textures_ ? textures_(r.text) : nullptr) list->AddImage(id, min, max, ImVec2(0, 0), ImVec2(1, 1), ToColor(r.color));
      else list->AddRectFilled(min, max, ToColor(r.color));
      break;
  }
}

}  // namespace gh
