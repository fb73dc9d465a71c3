/*
 * Turns the objects under the enabled canvases into draw items and hit targets, and pointer events
 * into presses, drags and clicks on their controls. One recursive walk does the first job: it
 * rebuilds hits_ each time and writes draw items only when asked to draw. Events wait in queue_
 * until Render, which walks again before handling each one, so a hit test sees what the previous
 * event changed. Click, Choose and Slide check their control with the same walk and then queue
 * ordinary pointer events. The one open drop-down is held in open_, and its list is added after
 * all canvases.
 */
#include "src/platform/ui.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "src/common/format.h"

namespace gh {

namespace {

Color Faded(Color c, float alpha) {
  c.a *= alpha;
  return c;
}

std::string Quoted(const GameObject& o) { return "'" + o.name() + "'"; }

}  // namespace

Interface::Interface(Engine& engine)
    : engine_(engine),
      classes_{Class<RectTransform>(engine), Class<CanvasGroup>(engine), Class<Selectable>(engine),
               Class<Dropdown>(engine),      Class<InputField>(engine),  Class<Graphic>(engine),
               Class<Image>(engine),         Class<Text>(engine),        Class<Canvas>(engine)} {
  engine.services().ui = this;
  engine.AddService(*this);
  // Canvases enabled before the service existed.
  std::vector<Canvas*> existing;
  engine.FindObjectsOfType<Canvas>(existing);
  for (Canvas* c : existing) AddCanvas(*c);
  // Drop-downs and input fields are also kept in labelled_, so that RefreshLabels can update their
  // labels without a walk over the canvases.
  std::vector<Selectable*> controls;
  engine.FindObjectsOfType<Selectable>(controls);
  for (Selectable* s : controls)
    if (As<Dropdown>(s, classes_.dropdown) || As<InputField>(s, classes_.field)) AddLabelled(*s);
  labelled_.reserve(16);
  queue_.reserve(16);
  frameEvents_.reserve(16);
  hits_.reserve(64);
  items_.reserve(64);
  for (std::size_t i = 0; i < padKeys_.size(); ++i) padKeys_[i] = engine.input().Key(InputRig::kPadMenuKeys[i]);
}

Interface::~Interface() {
  // Another interface may have taken the slot since, so it is cleared only if it still points
  // here.
  if (engine_.services().ui == this) engine_.services().ui = nullptr;
  engine_.RemoveService(*this);
}

void Interface::SetScreenSize(int width, int height) {
  // Kept at 1 or more, so a minimised window never hands the canvases a zero size to scale for.
  width_ = std::max(width, 1);
  height_ = std::max(height, 1);
}

void Interface::PointerDown(Vector2 position) { queue_.push_back({PointerEvent::Kind::Down, position, {}, 0}); }
void Interface::PointerMove(Vector2 position) {
  padShown_ = false;  // the mouse is back: the pad's focus hides until the pad is used again
  queue_.push_back({PointerEvent::Kind::Move, position, {}, 0});
}
void Interface::PointerUp(Vector2 position) { queue_.push_back({PointerEvent::Kind::Up, position, {}, 0}); }

// ---------------------------------------------------------------------------------------------
// Canvases

void Interface::AddCanvas(Canvas& canvas) {
  // A second entry for the same canvas would draw it twice and double its hit targets.
  for (const CanvasEntry& e : canvases_)
    if (e.canvas.get() == &canvas) return;
  canvases_.push_back({Ref<Canvas>(&canvas), 0});
  canvasesChanged_ = true;
}

void Interface::RemoveCanvas(Canvas& canvas) {
  std::erase_if(canvases_, [&](const CanvasEntry& e) { return e.canvas.get() == &canvas; });
  canvasesChanged_ = true;
}

void Interface::AddLabelled(Selectable& control) {
  for (const Ref<Selectable>& r : labelled_)
    if (r.get() == &control) return;
  labelled_.emplace_back(&control);
}

void Interface::RemoveLabelled(Selectable& control) {
  // Entries whose control is already gone are dropped in the same pass.
  std::erase_if(labelled_, [&](const Ref<Selectable>& r) { return !r || r.get() == &control; });
}

// Whether the walk reaches the control as its object's control: under an enabled canvas,
// with nothing on the way up being removed, and the first live selectable of its object.
bool Interface::Reached(const Selectable& control) const {
  const GameObject& own = control.gameObject();
  for (const auto& up : own.components())
    if (!up->destroyed() && As<Selectable>(up.get(), classes_.selectable)) {
      if (up.get() != &control) return false;
      break;
    }
  bool underCanvas = false;
  for (const GameObject* o = &own; o; o = o->parent()) {
    if (o->destroyed()) return false;
    // The climb goes on after a canvas is found, because a destroyed object further up still rules
    // the control out.
    if (!underCanvas)
      for (const auto& up : o->components())
        if (!up->destroyed() && up->enabled() && As<const Canvas>(up.get(), classes_.canvas)) underCanvas = true;
  }
  return underCanvas;
}

// What the walk does to game state when nothing draws: labels follow their controls.
void Interface::RefreshLabels() {
  for (const Ref<Selectable>& r : labelled_) {
    Selectable* s = r.get();
    if (!s || s->destroyed() || !s->isActiveAndEnabled() || !Reached(*s)) continue;
    if (auto* dd = As<Dropdown>(s, classes_.dropdown)) dd->RefreshShownValue();
    else if (auto* field = As<InputField>(s, classes_.field)) field->UpdateLabel();
  }
}

bool Interface::IsNested(const Canvas& canvas) {
  // Starts at the parent, so a canvas does not count as nested in itself.
  for (const GameObject* p = canvas.gameObject().parent(); p; p = p->parent())
    if (const Canvas* c = p->GetComponent<Canvas>(); c && c->enabled()) return true;
  return false;
}

void Interface::SortCanvases() {
  // Dead entries must go first: the walk and the comparison below both dereference the canvas.
  if (std::erase_if(canvases_, [](const CanvasEntry& e) { return !e.canvas; }) > 0) canvasesChanged_ = true;
  if (canvasesChanged_) {
    // Scene order, taken only when the set changes: one walk over the objects.
    std::uint64_t n = 0;
    engine_.ForEachObject([&](GameObject& o) {
      ++n;
      for (CanvasEntry& e : canvases_)
        if (&e.canvas->gameObject() == &o) e.order = n;
      return true;
    });
    canvasesChanged_ = false;
  }
  // sortingOrder is read afresh on each call, so changing it needs no canvasesChanged_. Equal
  // values fall back to scene order: of two canvases at 0 whose objects were visited 3rd and 8th,
  // the 3rd sorts first and so lies underneath.
  std::sort(canvases_.begin(), canvases_.end(), [](const CanvasEntry& a, const CanvasEntry& b) {
    int sa = a.canvas->sortingOrder, sb = b.canvas->sortingOrder;
    return sa != sb ? sa < sb : a.order < b.order;
  });
}

// ---------------------------------------------------------------------------------------------
// Layout, drawing and hit targets

void Interface::Place(const GameObject& o, const RectTransform* rt, UiRect& local, Mapping& map) {
  if (rt) local = rt->RectIn(local);
  // The object's scale works about its pivot and carries to everything below it.
  Vector3 s = o.transform().localScale();
  if (s.x == 1 && s.y == 1) return;
  // Without a RectTransform the object keeps its parent's rectangle and scales about the middle of
  // it.
  Vector2 pivot = rt ? rt->pivot : Vector2(0.5f, 0.5f);
  Vector2 pp(local.x + pivot.x * local.width, local.y + pivot.y * local.height);
  // The offset shifts so that the pivot point stays where it was. With offset 0, scale 1, pivot
  // point 100 and s 2, the offset becomes -100 and the scale 2: 100 still maps to 100, while 110
  // maps to 120. The offset has to be worked out before map.scale changes.
  map.offset = {map.offset.x + map.scale.x * pp.x * (1 - s.x), map.offset.y + map.scale.y * pp.y * (1 - s.y)};
  map.scale = {map.scale.x * s.x, map.scale.y * s.y};
}

UiRect Interface::ToScreen(const Mapping& map, const UiRect& local) {
  float x0 = map.offset.x + map.scale.x * local.x, x1 = map.offset.x + map.scale.x * local.xMax();
  float y0 = map.offset.y + map.scale.y * local.y, y1 = map.offset.y + map.scale.y * local.yMax();
  // A negative scale swaps the edges: 10 to 30 under scale -1 gives -10 and -30, which becomes x
  // -30 with width 20, so sizes never come out negative.
  if (x1 < x0) std::swap(x0, x1);
  if (y1 < y0) std::swap(y0, y1);
  return {x0, y0, x1 - x0, y1 - y0};
}

UiRect Interface::ListEntryRect(const UiRect& dropdown, int index, int count) {
  // Below the drop-down, or above it when the list would leave the bottom of the screen.
  float h = dropdown.height;
  // Y grows upwards. A drop-down at y 100, 30 high, with 3 options needs 90 below it and fits:
  // entry 0 sits at y 70 and entry 2 at y 10.
  if (dropdown.y - h * static_cast<float>(count) >= 0)
    return {dropdown.x, dropdown.y - h * static_cast<float>(index + 1), dropdown.width, h};
  // At y 50 the same list does not fit, so it stacks on the top edge at 80: entry 0 at y 140,
  // entry 2 at y 80. Entry 0 is the topmost either way.
  return {dropdown.x, dropdown.yMax() + h * static_cast<float>(count - 1 - index), dropdown.width, h};
}

// Items are reused from one drawing walk to the next, and count_ tells how many are in use. Finish
// filling an item before asking for another: growing items_ can move them, which ends earlier
// references.
UiDrawItem& Interface::NextItem() {
  if (count_ == items_.size()) items_.emplace_back();
  UiDrawItem& it = items_[count_++];
  std::string keep = std::move(it.text);  // its buffer serves again
  it = UiDrawItem{};
  keep.clear();
  it.text = std::move(keep);
  it.canvas = canvasIndex_;
  return it;
}

void Interface::EmitImage(const Image& image, const UiRect& screen, float alpha, std::uint64_t object) {
  Color color = Faded(image.color, alpha);
  bool filled = image.type == ImageType::Filled;
  // Nothing visible means no item, so the renderer gets no fully transparent or empty images.
  if (color.a <= 0 || (filled && image.fillAmount() <= 0)) return;
  UiDrawItem& it = NextItem();
  it.kind = image.sprite ? UiDrawItem::Kind::Image : UiDrawItem::Kind::Rect;
  it.rect = screen;
  it.color = color;
  it.text.assign(image.sprite.name);
  it.imageType = image.type;
  it.fillMethod = image.fillMethod;
  it.fillAmount = filled ? image.fillAmount() : 1;
  it.fillOrigin = image.fillOrigin;
  it.fillClockwise = image.fillClockwise;
  it.object = object;
  if (!filled) return;
  // Straight fills are cut here; radial ones are the renderer's.
  float f = image.fillAmount();
  if (image.fillMethod == FillMethod::Horizontal) {
    if (image.fillOrigin == 1) {
      // Origin 1 keeps the right end. With width 200 and f 0.25, x moves by 150, the width becomes
      // 50 and uvMin.x 0.75, so the quarter left shows its own part of the sprite, unsqueezed. The
      // shift needs the full width, so it comes before the cut below.
      it.rect.x += it.rect.width * (1 - f);
      it.uvMin.x = 1 - f;
    } else {
      it.uvMax.x = f;
    }
    it.rect.width *= f;
  } else if (image.fillMethod == FillMethod::Vertical) {
    if (image.fillOrigin == 1) {
      // As for the horizontal case, but keeping the top end.
      it.rect.y += it.rect.height * (1 - f);
      it.uvMin.y = 1 - f;
    } else {
      it.uvMax.y = f;
    }
    it.rect.height *= f;
  }
}

void Interface::EmitText(const Text& text, const UiRect& screen, float alpha, float scale, std::uint64_t object) {
  Color color = Faded(text.color, alpha);
  if (color.a <= 0 || text.text.empty()) return;
  UiDrawItem& it = NextItem();
  it.kind = UiDrawItem::Kind::Text;
  it.rect = screen;
  it.color = color;
  it.text.assign(text.text);
  // The font size is in canvas units; the scale, passed in as an absolute value, brings it to
  // screen size even under a flipped object.
  it.fontSize = static_cast<float>(text.fontSize) * scale;
  it.alignment = text.alignment;
  it.object = object;
}

void Interface::Walk(bool draw) {
  // Pointers that OwnHit or Resolve handed out point into hits_ and end here; look them up again
  // after a walk.
  hits_.clear();
  if (draw) {
    // Only a drawing walk restarts the list, so a walk made for hit testing leaves the last draw
    // items as they are.
    count_ = 0;
    drawPending_ = false;
  }
  // Set again only if this walk reaches the open drop-down while it can be used; EmitOpenList
  // closes the list otherwise.
  openList_.reset();
  canvasIndex_ = 0;
  SortCanvases();
  Vector2 screen(static_cast<float>(width_), static_cast<float>(height_));
  for (const CanvasEntry& e : canvases_) {
    Canvas* c = e.canvas.get();
    if (!c->isActiveAndEnabled() || IsNested(*c)) continue;  // a nested canvas draws with its root
    float k = c->ScaleFor(screen);
    // Layout runs in canvas units and the mapping brings it to pixels: at k 2 a 1920-pixel screen
    // is 960 units wide.
    Mapping map{{0, 0}, {k, k}};
    WalkObject(c->gameObject(), {0, 0, screen.x / k, screen.y / k}, map, Group{}, Handler{}, draw, true);
    ++canvasIndex_;
  }
  // Added after every canvas, so the list's hit targets come last and win over whatever lies under
  // them.
  EmitOpenList(draw);
  if (draw) DrawFocus();
}

// Group and handler are passed by value: what an object changes reaches its own subtree but not
// its siblings.
void Interface::WalkObject(GameObject& o, const UiRect& parentLocal, const Mapping& parent, Group group,
                           Handler handler, bool draw, bool root) {
  if (!o.activeInHierarchy() || o.destroyed()) return;
  RectTransform* rt = nullptr;
  CanvasGroup* cg = nullptr;
  Selectable* control = nullptr;
  // The first live component of each kind is the one that counts.
  for (const auto& up : o.components()) {
    Component* c = up.get();
    if (c->destroyed()) continue;
    if (!rt && (rt = As<RectTransform>(c, classes_.rect))) continue;
    if (!cg && (cg = As<CanvasGroup>(c, classes_.group))) continue;
    if (!control && (control = As<Selectable>(c, classes_.selectable))) continue;
  }

  UiRect local = parentLocal;
  Mapping map = parent;
  if (!root) Place(o, rt, local, map);  // a root canvas covers the screen
  UiRect screen = ToScreen(map, local);

  if (cg && cg->enabled()) {
    // Groups multiply on the way down: alpha 0.5 inside alpha 0.5 draws at 0.25. One that ignores
    // its parents starts over and draws at its own 0.5.
    if (cg->ignoreParentGroups) {
      group = {cg->alpha(), cg->interactable, cg->blocksRaycasts};
    } else {
      group.alpha *= cg->alpha();
      group.interactable = group.interactable && cg->interactable;
      group.blocks = group.blocks && cg->blocksRaycasts;
    }
  }
  if (control && control->enabled()) {
    // An enabled control takes over from the one above it, so a press on a button's label, a child
    // object, goes to the button. A disabled control leaves the inherited handler in place.
    handler = {control, group.interactable && control->interactable};
    // The control's whole rectangle is a target even without a graphic. The own flag lets OwnHit
    // find it, and item -1 means the control itself rather than a list entry.
    hits_.push_back({screen, handler, group.blocks, true, -1, &o});
    if (auto* dd = As<Dropdown>(control, classes_.dropdown)) {
      dd->RefreshShownValue();
      if (dd == open_.get() && handler.interactable) openList_ = OpenList{screen, group.alpha, canvasIndex_};
    } else if (auto* field = As<InputField>(control, classes_.field)) {
      field->UpdateLabel();
    }
  }

  for (const auto& up : o.components()) {
    Component* c = up.get();
    auto* graphic = As<Graphic>(c, classes_.graphic);
    if (!graphic || c->destroyed() || !c->enabled()) continue;
    if (draw) {
      if (auto* image = As<Image>(graphic, classes_.image)) EmitImage(*image, screen, group.alpha, o.id());
      else if (auto* text = As<Text>(graphic, classes_.text))
        EmitText(*text, screen, group.alpha, std::fabs(map.scale.y), o.id());
    }
    // With no control above it, the graphic carries an empty handler: it still blocks what lies
    // beneath, and a press on it does nothing.
    if (graphic->raycastTarget) hits_.push_back({screen, handler, group.blocks, false, -1, &o});
  }

  // Children follow their parent's graphics, so they are drawn over it and are hit before it.
  for (GameObject* child : o.children()) WalkObject(*child, local, map, group, handler, draw, false);
}

void Interface::EmitOpenList(bool draw) {
  Dropdown* dd = open_.get();
  if (!dd) return;
  if (!openList_ || !dd->expanded()) {
    // Hidden, removed, deactivated or made non-interactable: the list goes.
    dd->Hide();
    open_ = nullptr;
    return;
  }
  // The walk has moved canvasIndex_ on; the entries belong to the canvas of their drop-down.
  canvasIndex_ = openList_->canvas;
  const auto& options = dd->options;
  int n = static_cast<int>(options.size());
  Handler handler{dd, true};
  // A target over the whole screen goes in before the entries, so a press on an entry finds the
  // entry and a press anywhere else finds kBlocker.
  hits_.push_back({{0, 0, static_cast<float>(width_), static_cast<float>(height_)}, handler, true, false, kBlocker,
                   &dd->gameObject()});
  for (int i = 0; i < n; ++i) {
    UiRect r = ListEntryRect(openList_->rect, i, n);
    hits_.push_back({r, handler, true, false, i, &dd->gameObject()});
    if (!draw) continue;
    UiDrawItem& back = NextItem();
    back.kind = UiDrawItem::Kind::Rect;
    back.rect = r;
    back.color = Faded(i == dd->value() ? dd->selectedItemColor : dd->itemColor, openList_->alpha);
    back.object = dd->gameObject().id();
    // The background is complete by now, since this call may move it.
    UiDrawItem& label = NextItem();
    label.kind = UiDrawItem::Kind::Text;
    // The text stands in from the entry's left edge, as the caption does.
    const float inset = r.height * 0.3f;
    // An entry 40 high has an inset of 12 and a font size of 20. One narrower than both insets
    // gets width 0, not a negative one.
    label.rect = {r.x + inset, r.y, std::max(0.0f, r.width - 2 * inset), r.height};
    label.color = Faded(dd->itemTextColor, openList_->alpha);
    label.text.assign(options[static_cast<std::size_t>(i)]);
    label.fontSize = r.height * 0.5f;
    label.alignment = TextAnchor::MiddleLeft;
    label.object = dd->gameObject().id();
  }
}

// ---------------------------------------------------------------------------------------------
// Hit tests

Interface::Target Interface::Resolve(Vector2 p) const {
  // Searched from the end because later targets lie on top. Targets whose group does not block are
  // looked through.
  for (std::size_t i = hits_.size(); i-- > 0;) {
    const Hit& h = hits_[i];
    if (h.blocks && h.rect.Contains(p)) return {h.handler, h.item, &h};
  }
  return {};
}

// Answers from the last walk: null means that walk did not reach the control.
const Interface::Hit* Interface::OwnHit(const Selectable& control) const {
  for (const Hit& h : hits_)
    if (h.own && h.handler.control == &control) return &h;
  return nullptr;
}

Selectable* Interface::ControlAt(Vector2 position, bool* interactable) {
  Walk(false);
  Target t = Resolve(position);
  if (interactable) *interactable = t.handler.interactable;
  return t.handler.control;
}

std::optional<UiRect> Interface::ScreenRectOf(const GameObject& object) {
  if (!object.activeInHierarchy()) return std::nullopt;
  std::vector<const GameObject*> chain;
  const Canvas* root = nullptr;
  for (const GameObject* o = &object; o && !root; o = o->parent()) {
    chain.push_back(o);
    // A nested canvas does not end the climb, because its layout depends on the root above it.
    if (const Canvas* c = o->GetComponent<Canvas>(); c && c->isActiveAndEnabled() && !IsNested(*c)) root = c;
  }
  if (!root) return std::nullopt;
  float k = root->ScaleFor({static_cast<float>(width_), static_cast<float>(height_)});
  UiRect local{0, 0, static_cast<float>(width_) / k, static_cast<float>(height_) / k};
  Mapping map{{0, 0}, {k, k}};
  // The root is last in the chain and is skipped, since it fills the screen just as in Walk. For
  // object, panel, root, i runs 1 then 0, from the outside in. For the root itself the loop does
  // not run and the result is the whole screen.
  for (std::size_t i = chain.size() - 1; i-- > 0;) Place(*chain[i], chain[i]->GetComponent<RectTransform>(), local, map);
  return ToScreen(map, local);
}

Vector2 Interface::SliderPoint(const Slider& s, const UiRect& r, float value) {
  float range = s.maxValue() - s.minValue();
  // Equal ends would divide by zero, so such a slider has its handle at the start. From 0 to 10,
  // value 2.5 gives t 0.25, or 0.75 when reversed.
  float t = range == 0 ? 0 : std::clamp((value - s.minValue()) / range, 0.0f, 1.0f);
  if (s.reversed()) t = 1 - t;
  if (s.vertical()) return {r.x + r.width * 0.5f, r.y + r.height * t};
  return {r.x + r.width * t, r.y + r.height * 0.5f};
}

float Interface::SliderValueAt(const Slider& s, const UiRect& r, Vector2 p) {
  float extent = s.vertical() ? r.height : r.width;
  float along = s.vertical() ? p.y - r.y : p.x - r.x;
  // The inverse of SliderPoint. Clamping holds the value at an end when the pointer is dragged
  // past it, and a rectangle without extent gives the start.
  float t = extent > 0 ? std::clamp(along / extent, 0.0f, 1.0f) : 0;
  if (s.reversed()) t = 1 - t;
  return s.minValue() + (s.maxValue() - s.minValue()) * t;
}

// ---------------------------------------------------------------------------------------------
// Player-like operations

std::string Interface::Operable(GameObject& object, Selectable*& control, Vector2* at) {
  // Returns an empty string when a press at *at would reach the control, and otherwise the reason
  // it would not. The plain state checks come first, so the message names the nearest cause and
  // not a mere miss.
  control = object.GetComponent<Selectable>();
  if (!control) return Quoted(object) + " has no button, toggle, slider, drop-down or input field";
  if (!object.activeInHierarchy()) return Quoted(object) + " is not active";
  if (!control->enabled()) return "the " + control->classInfo().name + " of " + Quoted(object) + " is disabled";
  // This walk also leaves hits_ current for the callers, which use OwnHit right after a success
  // without checking for null.
  Walk(false);
  const Hit* own = OwnHit(*control);
  if (!own) return Quoted(object) + " is not on an active canvas";
  Vector2 p = own->rect.center();
  // A slider is tested at its handle, where Slide will press, since its middle may be covered
  // while the handle is not.
  if (auto* s = dynamic_cast<Slider*>(control)) p = SliderPoint(*s, own->rect, s->value());
  if (at) *at = p;
  if (!own->blocks) return Quoted(object) + " does not receive pointer input: a canvas group above it lets it through";
  Target t = Resolve(p);
  // The same lookup a real press goes through. Any item other than -1 belongs to an open list,
  // either an entry or its blocker.
  if (t.handler.control != control || t.item != -1) {
    if (t.item != -1) return Quoted(object) + " is covered by the open list of " + Quoted(t.handler.control->gameObject());
    if (t.hit) return Quoted(object) + " is covered by " + Quoted(*t.hit->object);
    return Quoted(object) + " has no area on screen";
  }
  if (!t.handler.interactable) return Quoted(object) + " is not interactable";
  return {};
}

std::string Interface::Click(GameObject& object) {
  Selectable* control = nullptr;
  Vector2 p;
  // Success means the click is queued; the control reacts during the next Render.
  if (std::string err = Operable(object, control, &p); !err.empty()) return err;
  PointerDown(p);
  PointerUp(p);
  return {};
}

std::string Interface::Choose(GameObject& object, int index) {
  auto* dd = object.GetComponent<Dropdown>();
  if (!dd) return Quoted(object) + " has no Dropdown";
  int n = static_cast<int>(dd->options.size());
  if (index < 0 || index >= n)
    return Quoted(object) + " has " + std::to_string(n) + " options; there is no option " + std::to_string(index);
  Selectable* control = nullptr;
  Vector2 p;
  // While its list is open, the blocker covers the drop-down too, so Operable would call it
  // covered. This case goes straight to the entry.
  if (dd->expanded() && open_.get() == dd) {
    // The list is up already: pick the entry.
    Walk(false);
    const Hit* own = OwnHit(*dd);
    if (!own) return Quoted(object) + " is not on an active canvas";
    Vector2 q = ListEntryRect(own->rect, index, n).center();
    PointerDown(q);
    PointerUp(q);
    return {};
  }
  if (std::string err = Operable(object, control, &p); !err.empty()) return err;
  const Hit* own = OwnHit(*dd);
  // The list is not open yet, but the walk will place its entries with this same function, so the
  // point is known in advance.
  Vector2 q = ListEntryRect(own->rect, index, n).center();
  PointerDown(p);  // opens the list
  PointerUp(p);
  PointerDown(q);  // picks the entry
  PointerUp(q);
  return {};
}

std::string Interface::Slide(GameObject& object, float value) {
  auto* s = object.GetComponent<Slider>();
  if (!s) return Quoted(object) + " has no Slider";
  float lo = std::min(s->minValue(), s->maxValue()), hi = std::max(s->minValue(), s->maxValue());
  // Written as a negation so that NaN, which fails every comparison, is refused too.
  if (!(value >= lo && value <= hi))
    return FormatFloat(value) + " is outside the range of " + Quoted(object) + " (" + FormatFloat(lo) + " to " +
           FormatFloat(hi) + ")";
  Selectable* control = nullptr;
  Vector2 p;
  if (std::string err = Operable(object, control, &p); !err.empty()) return err;
  Vector2 q = SliderPoint(*s, OwnHit(*s)->rect, s->ClampValue(value));
  // Press on the handle, drag to the value, let go.
  queue_.push_back({PointerEvent::Kind::Down, p, Ref<Slider>(s), s->value()});
  // Drag sets the value given here instead of working one out from the position, so the slider
  // gets the number asked for.
  queue_.push_back({PointerEvent::Kind::Move, q, Ref<Slider>(s), value});
  queue_.push_back({PointerEvent::Kind::Up, q, {}, 0});
  return {};
}

// ---------------------------------------------------------------------------------------------
// The event system

void Interface::Render(Engine& engine) {
  NavigateByPad();  // queues as a player's clicks would, handled below with the rest
  frameEvents_.clear();
  // frameEvents_ was just cleared, so queue_ starts empty, and both buffers keep their memory for
  // the next frame.
  std::swap(queue_, frameEvents_);  // events queued by handlers wait for the next frame
  eventsFrame_ = engine.time().frameCount;
  for (const PointerEvent& e : frameEvents_) {
    Walk(false);  // each event meets the state the previous one left
    Handle(e);
  }
  // The draw list waits for its first read; an open list still needs the walk (it closes
  // when its drop-down can no longer be reached).
  if (open_) Walk(false);
  else RefreshLabels();
  drawPending_ = true;
}

void Interface::Handle(const PointerEvent& e) {
  pointer_ = e.position;
  switch (e.kind) {
    case PointerEvent::Kind::Down: {
      // A new press resets everything from the one before, so a release that never arrived leaves
      // no stale press or drag.
      held_ = true;
      pressed_ = nullptr;
      pressedItem_ = -1;
      dragging_ = nullptr;
      Target t = Resolve(e.position);
      // A control that cannot react still takes the press: nothing below it gets it.
      if (!t.handler.control || !t.handler.interactable) return;
      Press(*t.handler.control, t.item, e);
      return;
    }
    case PointerEvent::Kind::Move:
      if (held_) Drag(e);
      return;
    case PointerEvent::Kind::Up:
      held_ = false;
      // Ends the drag before the release is judged, so no later move can change the slider.
      dragging_ = nullptr;
      Release(e);
      return;
  }
}

void Interface::Press(Selectable& control, int item, const PointerEvent& e) {
  if (item == kBlocker) {
    // A press beside the open list closes it, and goes no further.
    if (Dropdown* dd = open_.get()) dd->Hide();
    // pressed_ stays null, so the release that follows clicks nothing.
    open_ = nullptr;
    return;
  }
  pressed_ = &control;
  pressedItem_ = item;
  if (auto* s = dynamic_cast<Slider*>(&control); s && item == -1) {
    dragging_ = s;
    // The value jumps to the pressed point at once, without waiting for a move.
    Drag(e);
  }
}

void Interface::Drag(const PointerEvent& e) {
  Slider* s = dragging_.get();
  if (!s) return;
  // Looked up for each event, so a slider that moves or resizes during the drag is measured where
  // it is now.
  const Hit* own = OwnHit(*s);
  if (!own || !own->handler.interactable) {
    dragging_ = nullptr;  // gone or locked while dragged
    return;
  }
  s->SetValue(e.slider.get() == s ? e.exact : SliderValueAt(*s, own->rect, e.position));
}

void Interface::Release(const PointerEvent& e) {
  Selectable* control = pressed_.get();
  int item = pressedItem_;
  // Cleared before any handler runs, with the press kept in locals.
  pressed_ = nullptr;
  pressedItem_ = -1;
  if (!control) return;
  // A click is a release over what took the press.
  Target t = Resolve(e.position);
  if (t.handler.control != control || t.item != item || !t.handler.interactable) return;
  // Only EmitOpenList makes targets with an item of 0 or more, and their control is the open
  // drop-down, so the cast below holds.
  if (item >= 0) {
    auto* dd = static_cast<Dropdown*>(control);
    // The list closes before the value is set, so whatever SetValue sets off finds it already
    // closed.
    dd->Hide();
    open_ = nullptr;
    dd->SetValue(item);
    return;
  }
  if (auto* button = dynamic_cast<Button*>(control)) {
    button->Press();
  } else if (auto* toggle = dynamic_cast<Toggle*>(control)) {
    toggle->SetIsOn(!toggle->isOn());
  } else if (auto* dd = dynamic_cast<Dropdown*>(control)) {
    // Only one list is open at a time.
    if (Dropdown* other = open_.get()) other->Hide();
    open_ = nullptr;
    dd->Show();
    // Show may leave the list closed, and then there is nothing to track.
    if (dd->expanded()) open_ = dd;
  }
}

}  // namespace gh
