// The gamepad in menus: a focus moved with the d-pad, A as a click, B as back (see ui.h).
#include <algorithm>
#include <cmath>
#include <limits>

#include "src/platform/application.h"
#include "src/platform/ui.h"

namespace gh {

namespace {
enum PadKey { kUp, kDown, kLeft, kRight, kAccept, kBack };
constexpr Color kFocusColor{1.0f, 0.82f, 0.3f, 1};
constexpr float kFocusLine = 3;  // pixels
}  // namespace

bool Interface::Reachable(const Hit& own) const {
  if (!own.own || !own.handler.interactable || !own.blocks) return false;
  const Target t = Resolve(own.rect.center());
  return t.handler.control == own.handler.control && t.item == -1 && t.handler.interactable;
}

void Interface::MoveFocus(Vector2 direction) {
  const Hit* from = focus_ ? OwnHit(*focus_) : nullptr;
  if (from && !Reachable(*from)) from = nullptr;
  const Hit* best = nullptr;
  float bestScore = std::numeric_limits<float>::max();
  for (const Hit& h : hits_) {
    if (!h.own || (from && h.handler.control == from->handler.control) || !Reachable(h)) continue;
    const Vector2 c = h.rect.center();
    float score = 0;
    if (from) {
      // The nearest control that way, favouring those in line with the focus.
      const Vector2 d = c - from->rect.center();
      const float along = d.x * direction.x + d.y * direction.y;
      if (along <= 1) continue;
      const float across = std::fabs(d.x * direction.y - d.y * direction.x);
      score = along + 2 * across;
    } else {
      // No focus yet (or it went with its panel): the top-most control, then the left-most.
      score = -c.y * 10000 + c.x;
    }
    if (score < bestScore) {
      bestScore = score;
      best = &h;
    }
  }
  if (best) focus_ = best->handler.control;
}

void Interface::NavigateByPad() {
  const InputRig& input = engine_.input();
  bool pressed[std::size(InputRig::kPadMenuKeys)] = {};
  bool any = false;
  for (std::size_t i = 0; i < padKeys_.size(); ++i) any |= pressed[i] = input.GetKeyDown(padKeys_[i]);
  if (!any) return;
  // The pointer locked to the view is play, not a menu: the pad plays the game then.
  if (const Application* app = engine_.services().application; app && app->pointerLocked()) {
    padShown_ = false;
    return;
  }
  Walk(false);
  padShown_ = true;

  if (Dropdown* dd = open_.get()) {
    const int n = static_cast<int>(dd->options.size());
    if (listItem_ < 0 || listItem_ >= n) listItem_ = std::clamp(dd->value(), 0, std::max(n - 1, 0));
    if (pressed[kUp] && listItem_ > 0) --listItem_;
    if (pressed[kDown] && listItem_ + 1 < n) ++listItem_;
    if (pressed[kAccept] && n > 0) Choose(dd->gameObject(), listItem_);
    if (pressed[kBack]) {
      // A press beside the list closes it, as a pointer's would.
      PointerDown({0, 0});
      PointerUp({0, 0});
    }
    return;
  }
  listItem_ = -1;

  const Hit* own = focus_ ? OwnHit(*focus_) : nullptr;
  const bool focusOk = own && Reachable(*own);
  if (pressed[kBack]) {
    engine_.input().TapKey(InputRig::kBackKey);
    return;
  }
  if (!focusOk) {
    // The first press (or the first after the focus went) only finds a control to focus.
    focus_ = nullptr;
    MoveFocus({0, 0});
    return;
  }
  if (pressed[kAccept]) {
    if (auto* dd = dynamic_cast<Dropdown*>(focus_.get())) listItem_ = dd->value();
    Click(focus_->gameObject());
    return;
  }
  if (auto* slider = dynamic_cast<Slider*>(focus_.get()); slider && !slider->vertical() && (pressed[kLeft] || pressed[kRight])) {
    const float range = slider->maxValue() - slider->minValue();
    const float step = slider->wholeNumbers() ? 1.0f : range / 10;
    const float sign = (pressed[kRight] ? 1.0f : -1.0f) * (slider->reversed() ? -1.0f : 1.0f);
    const float lo = std::min(slider->minValue(), slider->maxValue());
    const float hi = std::max(slider->minValue(), slider->maxValue());
    Slide(slider->gameObject(), std::clamp(slider->value() + sign * step, lo, hi));
    return;
  }
  if (pressed[kUp]) MoveFocus({0, 1});
  else if (pressed[kDown]) MoveFocus({0, -1});
  else if (pressed[kLeft]) MoveFocus({-1, 0});
  else if (pressed[kRight]) MoveFocus({1, 0});
}

void Interface::DrawFocus() {
  if (!padShown_) return;
  if (const Application* app = engine_.services().application; app && app->pointerLocked()) return;
  UiRect r;
  std::uint64_t object = 0;
  if (Dropdown* dd = open_.get(); dd && openList_ && listItem_ >= 0) {
    const int n = static_cast<int>(dd->options.size());
    if (listItem_ >= n) return;
    r = ListEntryRect(openList_->rect, listItem_, n);
    object = dd->gameObject().id();
  } else {
    const Hit* own = focus_ ? OwnHit(*focus_) : nullptr;
    if (!own || !Reachable(*own)) return;
    r = own->rect;
    object = own->object ? own->object->id() : 0;
  }
  const float t = kFocusLine;
  const UiRect edges[] = {{r.x - t, r.y - t, r.width + 2 * t, t},
                          {r.x - t, r.y + r.height, r.width + 2 * t, t},
                          {r.x - t, r.y, t, r.height},
                          {r.x + r.width, r.y, t, r.height}};
  for (const UiRect& e : edges) {
    UiDrawItem& item = NextItem();
    item.kind = UiDrawItem::Kind::Rect;
    item.rect = e;
    item.color = kFocusColor;
    item.object = object;
  }
}

}  // namespace gh
