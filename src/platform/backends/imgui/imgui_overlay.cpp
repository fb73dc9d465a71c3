/*
 * Turns the retained interface's draw list, the immediate pass's records, the touch controls and
 * an open developer console into one ImGui frame. Draw does this in that order, so later sources
 * cover earlier ones, and brings every rectangle to ImGui's top-left origin on the way. Images go
 * through Sprite, whose cache serves both interfaces and whose 0 makes the caller fall back to a
 * filled rectangle. The object works in an ImGui context of its own: each method that switches to
 * it puts the caller's context back, so other ImGui users keep theirs.
 */
#include "src/platform/backends/imgui/imgui_overlay.h"

#include <imgui.h>
#include <imgui/backends/imgui_impl_opengl3.h>
#include <stb/stb_image.h>

#include <algorithm>
#include <cstdint>

#include "src/platform/backends/sdl_gl/gl_api.h"
#include "src/platform/dev_console.h"
#include "src/platform/immediate.h"
#include "src/platform/ui.h"

namespace gh {

namespace {

// Clamps before scaling, so a value above 1 cannot spill into the neighbouring channel's byte, and
// adds 0.5 to round: 0.5 gives 127.5 + 0.5 = 128.
ImU32 Pack(const Color& c) {
  auto ch = [](float v) { return static_cast<int>(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f); };
  return IM_COL32(ch(c.r), ch(c.g), ch(c.b), ch(c.a));
}

// Top-left pixel of text of `size` placed in `box` by its anchor.
ImVec2 Place(TextAnchor anchor, ImVec2 min, ImVec2 max, ImVec2 size) {
  // Relies on the anchors being numbered 0 to 8 in reading order: 5 gives column 2, row 1, so
  // right aligned and vertically centred.
  int a = static_cast<int>(anchor);
  int col = a % 3, row = a / 3;  // UpperLeft .. LowerRight, row by row
  float x = col == 0 ? min.x : col == 1 ? (min.x + max.x - size.x) * 0.5f : max.x - size.x;
  float y = row == 0 ? min.y : row == 1 ? (min.y + max.y - size.y) * 0.5f : max.y - size.y;
  return {x, y};
}

// Measures with the same wrap width it draws with, so the block Place positions is the block
// drawn. The anchor moves the block as a whole; wrapped lines inside it stay left aligned. What
// sticks out of the box is clipped.
void DrawText(ImDrawList* list, float fontSize, ImVec2 min, ImVec2 max, TextAnchor anchor, ImU32 color,
          const std::string& text) {
  ImFont* font = ImGui::GetFont();
  ImVec2 size = font->CalcTextSizeA(fontSize, FLT_MAX, max.x - min.x, text.c_str());
  ImVec4 clip(min.x, min.y, max.x, max.y);
  list->AddText(font, fontSize, Place(anchor, min, max, size), color, text.c_str(), nullptr, max.x - min.x, &clip);
}

}  // namespace

ImGuiOverlay::ImGuiOverlay() {
  ImGuiContext* previous = ImGui::GetCurrentContext();
  context_ = ImGui::CreateContext();
  ImGui::SetCurrentContext(context_);
  ImGuiIO& io = ImGui::GetIO();
  io.IniFilename = nullptr;  // nothing of ours to remember between runs
  io.Fonts->AddFontDefault();
  ImGui_ImplOpenGL3_Init(GH_GLSL_VERSION);
  ImGui::SetCurrentContext(previous);
}

// Returns the cached texture, or tries the extensions in order, so a .png wins over a .jpg of the
// same name. Names that are empty, start with '/' or contain ".." are not looked up: joining an
// absolute path would drop the resources folder.
unsigned ImGuiOverlay::Sprite(Engine& engine, const std::string& name) {
  if (auto it = sprites_.find(name); it != sprites_.end()) return it->second;
  GLuint tex = 0;
  if (name.find("..") == std::string::npos && !name.empty() && name.front() != '/') {
    for (const char* ext : {".png", ".jpg", ".tga"}) {
      std::string file = (engine.contentDir() / "resources" / (name + ext)).string();
      int w = 0, h = 0, n = 0;
      // Asks for four channels whatever the file holds, to match the GL_RGBA upload below.
      unsigned char* pixels = stbi_load(file.c_str(), &w, &h, &n, 4);
      if (!pixels) continue;
      glGenTextures(1, &tex);
      glBindTexture(GL_TEXTURE_2D, tex);
      // No mipmaps are made, and GL's default minifying filter needs them: without this line the
      // texture would be incomplete.
      glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
      glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
      glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, pixels);
      stbi_image_free(pixels);
      break;
    }
  }
  if (!tex) engine.LogWarning("No image for sprite '" + name + "'");
  // Stores 0 as well; otherwise a missing sprite would cost three file attempts and a warning on
  // every frame.
  sprites_.emplace(name, tex);  // a missing image is looked for once
  return tex;
}

ImGuiOverlay::~ImGuiOverlay() {
  for (auto& [name, tex] : sprites_)
    if (tex) glDeleteTextures(1, &tex);
  ImGuiContext* previous = ImGui::GetCurrentContext();
  // The backend shuts down for the current context, so ours must be current, and this must come
  // before the context is destroyed.
  ImGui::SetCurrentContext(context_);
  ImGui_ImplOpenGL3_Shutdown();
  ImGui::DestroyContext(context_);
  // If ours was the current one it is gone now and must not be set again.
  if (previous != context_) ImGui::SetCurrentContext(previous);
}

void ImGuiOverlay::Draw(Engine& engine, int width, int height) {
  ImGuiContext* previous = ImGui::GetCurrentContext();
  ImGui::SetCurrentContext(context_);
  ImGuiIO& io = ImGui::GetIO();
  // The interface lays itself out in window points. A dense screen (a phone, a browser with a
  // pixel ratio above 1) has more pixels than points: ImGui scales its drawing up to them.
  Interface* ui = engine.services().ui;
  // Without an interface, or before it has a size, points and pixels are taken as equal.
  const bool points = ui && ui->screenWidth() > 0 && ui->screenHeight() > 0;
  const float w = static_cast<float>(points ? ui->screenWidth() : width);
  const float h = static_cast<float>(points ? ui->screenHeight() : height);
  io.DisplaySize = ImVec2(w, h);
  // A 1170 pixel wide target for 390 points gives a scale of 3.
  io.DisplayFramebufferScale = ImVec2(static_cast<float>(width) / w, static_cast<float>(height) / h);
  // ImGui wants a time step above zero, which a frame with no elapsed time would not give.
  io.DeltaTime = std::max(engine.time().unscaledDeltaTime, 1e-4f);
  ImGui_ImplOpenGL3_NewFrame();
  ImGui::NewFrame();
  ImDrawList* list = ImGui::GetBackgroundDrawList();

  // The retained interface counts pixels from the bottom left; ImGui from the top left.
  if (ui) {
    for (const UiDrawItem& item : ui->drawList()) {
      // The top edge comes from y + height: with h 600, y 10 and height 20 the box runs from 570
      // to 590.
      ImVec2 min(item.rect.x, h - (item.rect.y + item.rect.height));
      ImVec2 max(item.rect.x + item.rect.width, h - item.rect.y);
      if (item.kind == UiDrawItem::Kind::Text) {
        DrawText(list, item.fontSize, min, max, item.alignment, Pack(item.color), item.text);
      } else if (unsigned tex = item.kind == UiDrawItem::Kind::Image ? Sprite(engine, item.text) : 0) {
        // The sprite's part shown, its v axis pointing down as the rectangle's does.
        list->AddImage(reinterpret_cast<ImTextureID>(static_cast<std::uintptr_t>(tex)), min, max,
                       ImVec2(item.uvMin.x, 1 - item.uvMax.y), ImVec2(item.uvMax.x, 1 - item.uvMin.y), Pack(item.color));
      } else {
        list->AddRectFilled(min, max, Pack(item.color));
      }
    }
  }
  if (ImmediateInterface* immediate = engine.services().immediate) {
    for (const GuiRecord& r : immediate->records()) {
      // These records already count from the top left, so nothing is flipped.
      ImVec2 min(r.rect.x, r.rect.y), max(r.rect.x + r.rect.width, r.rect.y + r.rect.height);
      float size = static_cast<float>(r.fontSize > 0 ? r.fontSize : ImmediateInterface::kDefaultFontSize);
      switch (r.kind) {
        case GuiRecord::Kind::Label: DrawText(list, size, min, max, r.alignment, Pack(r.color), r.text); break;
        case GuiRecord::Kind::Button:
          // The background fades with the text: a record alpha of 0.5 gives 0.425.
          list->AddRectFilled(min, max, Pack(Color(0.2f, 0.2f, 0.22f, 0.85f * r.color.a)));
          DrawText(list, size, min, max, TextAnchor::MiddleCenter, Pack(r.color), r.text);
          break;
        case GuiRecord::Kind::Texture:
          if (unsigned tex = Sprite(engine, r.text))
            list->AddImage(reinterpret_cast<ImTextureID>(static_cast<std::uintptr_t>(tex)), min, max, ImVec2(0, 0),
                           ImVec2(1, 1), Pack(r.color));
          else
            list->AddRectFilled(min, max, Pack(r.color));
          break;
      }
    }
  }
  for (const TouchControlShape& t : touch_) {
    // y1 is the upper edge, so it gives the smaller ImGui y: y0 0.1 and y1 0.3 at h 600 run from
    // 420 to 540.
    ImVec2 min(t.x0 * w, h - t.y1 * h), max(t.x1 * w, h - t.y0 * h);
    ImVec2 centre((min.x + max.x) * 0.5f, (min.y + max.y) * 0.5f);
    switch (t.kind) {
      case TouchControlShape::Kind::Stick: {
        float r = std::min(max.x - min.x, max.y - min.y) * 0.35f;
        list->AddCircleFilled(centre, r, IM_COL32(255, 255, 255, 40), 48);
        list->AddCircle(centre, r, IM_COL32(255, 255, 255, 120), 48, 3);
        list->AddCircleFilled(centre, r * 0.4f, IM_COL32(255, 255, 255, 110), 32);
        break;
      }
      case TouchControlShape::Kind::LookPad:
        list->AddRect(min, max, IM_COL32(255, 255, 255, 50), 12, 0, 2);
        break;
      case TouchControlShape::Kind::Button: {
        float r = std::min(max.x - min.x, max.y - min.y) * 0.5f;
        list->AddCircleFilled(centre, r, IM_COL32(20, 20, 20, 140), 40);
        list->AddCircle(centre, r, IM_COL32(255, 255, 255, 150), 40, 2);
        // The label on one line inside the circle: smaller than 15 points when it would not fit.
        const float fit = r * 1.8f, wide = ImGui::GetFont()->CalcTextSizeA(15, FLT_MAX, 0, t.label.c_str()).x;
        // With r 30 the limit is 54, so a label 90 wide at size 15 is drawn at 15 * 54 / 90 = 9.
        // The limit is below the box's width of 2r, which keeps the label from wrapping.
        DrawText(list, wide > fit ? 15 * fit / wide : 15, ImVec2(centre.x - r, centre.y - r),
                 ImVec2(centre.x + r, centre.y + r), TextAnchor::MiddleCenter, IM_COL32(255, 255, 255, 220), t.label);
        break;
      }
    }
  }
  // The console draws on the foreground list, which ImGui puts above the background list used so
  // far.
  if (console_ && console_->isOpen()) DrawConsole(w, h);
  ImGui::Render();
  ImGui_ImplOpenGL3_RenderDrawData(ImGui::GetDrawData());
  ImGui::SetCurrentContext(previous);
}

// Expects a started ImGui frame and a console that is set, as Draw checks. Lays out upwards from
// the panel's bottom edge: at height 720 that edge is 324 and the edit line starts at 300.
void ImGuiOverlay::DrawConsole(float width, float height) {
  // The top part of the screen: the latest lines above the edit line, newest at the bottom.
  constexpr float kSize = 16, kPad = 8;
  ImDrawList* list = ImGui::GetForegroundDrawList();
  ImFont* font = ImGui::GetFont();
  const float bottom = std::max(height * 0.45f, 6 * kSize);
  list->AddRectFilled(ImVec2(0, 0), ImVec2(width, bottom), IM_COL32(8, 8, 10, 225));
  list->AddLine(ImVec2(0, bottom), ImVec2(width, bottom), IM_COL32(170, 30, 30, 255), 2);
  const float inputY = bottom - kPad - kSize;
  const std::string& input = console_->input();
  list->AddText(font, kSize, ImVec2(kPad, inputY), IM_COL32(235, 235, 235, 255), "> ");
  const float promptW = font->CalcTextSizeA(kSize, FLT_MAX, 0, "> ").x;
  list->AddText(font, kSize, ImVec2(kPad + promptW, inputY), IM_COL32(235, 235, 235, 255), input.c_str(),
                input.c_str() + input.size());
  // The cursor is a byte offset into the input, held to its length; the width of the text before
  // it places the bar.
  const char* at = input.c_str() + std::min(console_->cursor(), input.size());
  const float cursorX = kPad + promptW + font->CalcTextSizeA(kSize, FLT_MAX, 0, input.c_str(), at).x;
  list->AddRectFilled(ImVec2(cursorX, inputY), ImVec2(cursorX + 2, inputY + kSize), IM_COL32(220, 60, 60, 255));
  float y = inputY - kPad;
  // Goes from the newest line upwards, 18 points each, until the panel is full: from y 292 at
  // height 720 that is 16 lines, the last at 4.
  for (std::size_t i = console_->lineCount(); i > 0 && y > kSize; --i) {
    const std::string& line = console_->line(i - 1);
    y -= kSize + 2;
    const bool failure = line.rfind("console:", 0) == 0 || line.rfind("Error: ", 0) == 0;
    const bool echo = line.rfind("> ", 0) == 0;
    const ImU32 color = failure ? IM_COL32(240, 110, 100, 255) : echo ? IM_COL32(150, 200, 255, 255) : IM_COL32(200, 200, 200, 255);
    // The wrap width of 0 keeps each entry on one row; the clip cuts a long one at the right edge.
    const ImVec4 clip(0, 0, width, bottom);
    list->AddText(font, kSize, ImVec2(kPad, y), color, line.c_str(), line.c_str() + line.size(), 0, &clip);
  }
}

}  // namespace gh
