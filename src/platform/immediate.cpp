/*
 * Records the labels, buttons and textures drawn in one frame and works out which buttons were
 * clicked. Render starts a pass by resetting the count, tint and clicks, then reads the pointer
 * events; each draw call afterwards fills a slot through Next and passes it to Draw. Clicks
 * gathered by TakePointer are shared by the pass's buttons, while a held press carries over to
 * later passes.
 */
#include "src/platform/immediate.h"

#include <algorithm>

#include "src/platform/ui.h"

namespace gh {

namespace {

Color Tinted(Color a, Color b) { return {a.r * b.r, a.g * b.g, a.b * b.b, a.a * b.a}; }

}  // namespace

ImmediateInterface::ImmediateInterface(Engine& engine) : engine_(engine) {
  engine.services().immediate = this;
  engine.AddService(*this);
  records_.reserve(32);
  clicks_.reserve(8);
}

ImmediateInterface::~ImmediateInterface() {
  // Another instance may have taken the slot since; it is then left in place.
  if (engine_.services().immediate == this) engine_.services().immediate = nullptr;
  engine_.RemoveService(*this);
}

int ImmediateInterface::screenWidth() const {
  if (const Interface* ui = engine_.services().ui) return ui->screenWidth();
  return width_;
}

int ImmediateInterface::screenHeight() const {
  if (const Interface* ui = engine_.services().ui) return ui->screenHeight();
  return height_;
}

void ImmediateInterface::SetScreenSize(int width, int height) {
  width_ = std::max(width, 1);
  height_ = std::max(height, 1);
}

void ImmediateInterface::Render(Engine& engine) {
  count_ = 0;
  color_ = Color::white();
  clicks_.clear();
  // Must be set before TakePointer, which accepts events of this frame only.
  passFrame_ = engine.time().frameCount;
  TakePointer();
  BeginPass();
}

// The retained interface's events of this frame, turned to GUI coordinates. Read once per
// frame, whichever service ran first at the render point.
void ImmediateInterface::TakePointer() {
  const Interface* ui = engine_.services().ui;
  if (!ui || ui->eventsFrame() <= takenFrame_ || ui->eventsFrame() != passFrame_) return;
  takenFrame_ = ui->eventsFrame();
  float h = static_cast<float>(screenHeight());
  for (const PointerEvent& e : ui->frameEvents()) {
    // Flips y from bottom-up to top-down: at height 720, y 700 becomes 20.
    Vector2 p(e.position.x, h - e.position.y);
    if (e.kind == PointerEvent::Kind::Down) {
      pressed_ = true;
      pressAt_ = p;
    } else if (e.kind == PointerEvent::Kind::Up && pressed_) {
      pressed_ = false;
      clicks_.push_back({pressAt_, p});
    }
  }
}

GuiRecord& ImmediateInterface::Next(GuiRecord::Kind kind, UiRect rect, std::string_view text) {
  // Growing can move the slots, so a returned reference holds only until the next call.
  if (count_ == records_.size()) records_.emplace_back();
  GuiRecord& r = records_[count_++];
  r.kind = kind;
  r.rect = rect;
  r.text.assign(text);
  r.color = color_;
  r.fontSize = 0;
  r.alignment = TextAnchor::UpperLeft;
  r.clicked = false;
  return r;
}

void ImmediateInterface::Label(UiRect rect, std::string_view text, const GuiStyle& style) {
  GuiRecord& r = Next(GuiRecord::Kind::Label, rect, text);
  r.color = Tinted(style.textColor, color_);
  r.fontSize = style.fontSize > 0 ? style.fontSize : kDefaultFontSize;
  r.alignment = style.alignment;
  Draw(r);
}

bool ImmediateInterface::Button(UiRect rect, std::string_view text) {
  TakePointer();
  GuiRecord& r = Next(GuiRecord::Kind::Button, rect, text);
  r.fontSize = kDefaultFontSize;
  r.alignment = TextAnchor::MiddleCenter;
  // Press and release must both lie inside: pressing at x 10 and letting go at x 200 does not
  // click a button spanning 0 to 100.
  for (const Click& c : clicks_) r.clicked = r.clicked || (rect.Contains(c.down) && rect.Contains(c.up));
  Draw(r);
  return r.clicked;
}

void ImmediateInterface::DrawTexture(UiRect rect, std::string_view resource) {
  Draw(Next(GuiRecord::Kind::Texture, rect, resource));
}

}  // namespace gh
