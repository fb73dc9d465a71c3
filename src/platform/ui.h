#pragma once
// The retained interface service: lays out the canvases, builds a flat draw list every frame
// and routes pointer input to the controls (the event system).
//
// Screen coordinates: pixels from the bottom-left corner of the screen, y up, for pointer
// input, hit tests and the draw list.
//
// Pointer input (a mouse or one finger) is queued and handled at the render point of the next
// frame, before the draw list is built, so handlers run inside a frame like every other hook.
// A press goes to the topmost thing under the pointer that catches it (an image or label with
// raycastTarget, or a control's own rectangle) unless a canvas group above it lets input
// through (blocksRaycasts false); the press then belongs to the nearest control at or above
// that thing, which reacts only when it is interactable. A release over the same control is a
// click: a button runs onClick, a toggle flips, a drop-down opens its list (a press on an
// entry chooses it; a press anywhere else closes the list). A press on a slider moves its
// value to the pointer and drags it until the release.
//
// Click, Choose and Slide act as a player would, through the same queue: the control must be
// the one a pointer at its centre reaches, or they return why not and queue nothing.

#include <array>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "src/platform/engine.h"
#include "src/platform/ui_components.h"

namespace gh {

struct UiDrawItem {
  enum class Kind : std::uint8_t { Rect, Image, Text };
  Kind kind = Kind::Rect;
  UiRect rect;              // screen pixels; for a filled image, the part shown
  Color color;              // the graphic's colour with the canvas groups' alpha applied
  std::string text;         // Text: the label; Image: the sprite's resource name
  float fontSize = 0;       // Text: in pixels
  TextAnchor alignment = TextAnchor::UpperLeft;
  ImageType imageType = ImageType::Simple;
  FillMethod fillMethod = FillMethod::Horizontal;
  float fillAmount = 1;
  int fillOrigin = 0;
  bool fillClockwise = true;
  Vector2 uvMin{0, 0}, uvMax{1, 1};  // the part of the sprite shown
  std::uint64_t object = 0;          // id of the object that drew it
  int canvas = 0;                    // position of its root canvas in draw order
};

struct PointerEvent {
  enum class Kind : std::uint8_t { Down, Move, Up };
  Kind kind = Kind::Down;
  Vector2 position;
  // A scripted slide is as precise as the value asked for: while this slider drags, the
  // event sets `exact` instead of the value under the position.
  Ref<Slider> slider;
  float exact = 0;
};

class Interface final : public EngineService {
 public:
  // Becomes the engine's interface service (engine.services().ui) until destroyed; it must
  // not outlive the engine.
  explicit Interface(Engine& engine);
  ~Interface() override;
  Interface(const Interface&) = delete;
  Interface& operator=(const Interface&) = delete;

  void SetScreenSize(int width, int height);
  int screenWidth() const { return width_; }
  int screenHeight() const { return height_; }

  // --- Pointer input, queued for the next frame --------------------------------------------
  void PointerDown(Vector2 position);
  void PointerMove(Vector2 position);
  void PointerUp(Vector2 position);
  // What is queued for the next frame; a replay drops the live pointer and queues its own.
  std::span<const PointerEvent> queuedEvents() const { return queue_; }
  void DropQueuedEvents() { queue_.clear(); }
  Vector2 pointerPosition() const { return pointer_; }
  bool pointerHeld() const { return held_; }
  // The events handled at the last render point, and that frame's number (the immediate-mode
  // pass reads them to answer its buttons).
  std::span<const PointerEvent> frameEvents() const { return frameEvents_; }
  std::int64_t eventsFrame() const { return eventsFrame_; }

  // --- As a player would; an empty string when queued, else why the control cannot be used --
  std::string Click(GameObject& control);
  std::string Choose(GameObject& dropdown, int index);
  std::string Slide(GameObject& slider, float value);

  // --- Queries, on the current state ----------------------------------------------------------
  // The control a press at `position` would reach (null when none), and whether it would react.
  Selectable* ControlAt(Vector2 position, bool* interactable = nullptr);
  // The object's rectangle on screen; none when it is not on an active canvas.
  std::optional<UiRect> ScreenRectOf(const GameObject& object);

  // --- The gamepad in menus ------------------------------------------------------------------
  // While the pointer is free (menus, the pause), the pad's d-pad moves a focus between the
  // controls a press would reach, A works the focused control as a click does (a drop-down
  // opens its list; the d-pad then walks the entries and A picks one), left and right move a
  // focused slider by a step, and B closes an open list or else presses the back key. The
  // focus is outlined from the first pad press until the mouse moves.
  Selectable* focused() const { return focus_.get(); }
  bool focusShown() const { return padShown_; }

  // --- The frame ---------------------------------------------------------------------------------
  // The state of the last render point, built when first read after it (a headless run that
  // never reads it never walks the interface for drawing); valid until the next.
  std::span<const UiDrawItem> drawList() const {
    if (drawPending_) const_cast<Interface*>(this)->Walk(true);
    return {items_.data(), count_};
  }
  void Render(Engine& engine) override;

  // Canvases announce themselves while enabled.
  void AddCanvas(Canvas& canvas);
  void RemoveCanvas(Canvas& canvas);
  // So do drop-downs and input fields: their labels follow their values at every render point.
  void AddLabelled(Selectable& control);
  void RemoveLabelled(Selectable& control);

 private:
  // The walk tells components apart by the class table (a base-chain test) rather than a
  // cast; a class missing from the registry falls back to the cast.
  struct Classes {
    const ClassInfo *rect, *group, *selectable, *dropdown, *field, *graphic, *image, *text, *canvas;
  };
  template <class T>
  static const ClassInfo* Class(const Engine& engine) {
    return engine.registry().Find(typeid(T));
  }
  template <class T, class C>
  static T* As(C* c, const ClassInfo* cls) {
    return detail::AsA<T>(c, cls);
  }

  struct Group {
    float alpha = 1;
    bool interactable = true;
    bool blocks = true;
  };
  struct Mapping {  // canvas-local to screen: screen = offset + scale * local
    Vector2 offset{0, 0};
    Vector2 scale{1, 1};
  };
  struct Handler {
    Selectable* control = nullptr;
    bool interactable = false;
  };
  struct Hit {
    UiRect rect;
    Handler handler;
    bool blocks = true;
    bool own = false;         // the control's own rectangle
    int item = -1;            // an entry of the open drop-down list, or kBlocker
    const GameObject* object = nullptr;  // valid until the state changes
  };
  static constexpr int kBlocker = -2;  // the screen behind an open list: a press closes it
  struct Target {
    Handler handler;
    int item = -1;
    const Hit* hit = nullptr;
  };
  struct OpenList {
    UiRect rect;
    float alpha = 1;
    int canvas = 0;
  };

  struct CanvasEntry {
    Ref<Canvas> canvas;
    std::uint64_t order = 0;  // scene order
  };

  void Walk(bool draw);
  void WalkObject(GameObject& o, const UiRect& parentLocal, const Mapping& parent, Group group, Handler handler,
                  bool draw, bool root);
  static void Place(const GameObject& o, const RectTransform* rt, UiRect& local, Mapping& map);
  static UiRect ToScreen(const Mapping& map, const UiRect& local);
  static bool IsNested(const Canvas& canvas);
  static UiRect ListEntryRect(const UiRect& dropdown, int index, int count);
  void EmitImage(const Image& image, const UiRect& screen, float alpha, std::uint64_t object);
  void EmitText(const Text& text, const UiRect& screen, float alpha, float scale, std::uint64_t object);
  void EmitOpenList(bool draw);
  UiDrawItem& NextItem();
  Target Resolve(Vector2 p) const;
  const Hit* OwnHit(const Selectable& control) const;
  std::string Operable(GameObject& object, Selectable*& control, Vector2* at);
  void Handle(const PointerEvent& e);
  void Press(Selectable& control, int item, const PointerEvent& e);
  void Release(const PointerEvent& e);
  void Drag(const PointerEvent& e);
  static Vector2 SliderPoint(const Slider& s, const UiRect& r, float value);
  static float SliderValueAt(const Slider& s, const UiRect& r, Vector2 p);
  void SortCanvases();
  void RefreshLabels();
  bool Reached(const Selectable& control) const;
  void NavigateByPad();
  void MoveFocus(Vector2 direction);
  bool Reachable(const Hit& own) const;
  void DrawFocus();

  Engine& engine_;
  Classes classes_;
  int width_ = 1280, height_ = 720;
  std::vector<CanvasEntry> canvases_;  // in draw order after SortCanvases
  bool canvasesChanged_ = true;
  std::vector<Ref<Selectable>> labelled_;
  bool drawPending_ = false;  // the draw list is built on its next read

  std::vector<PointerEvent> queue_;
  std::vector<PointerEvent> frameEvents_;
  std::int64_t eventsFrame_ = -1;
  Vector2 pointer_;
  bool held_ = false;
  Ref<Selectable> pressed_;    // the control the current press went to
  int pressedItem_ = -1;
  Ref<Slider> dragging_;
  Ref<Dropdown> open_;         // the drop-down whose list is shown

  std::vector<Hit> hits_;
  std::vector<UiDrawItem> items_;  // slots reused frame to frame: their strings keep capacity
  std::size_t count_ = 0;
  std::optional<OpenList> openList_;
  int canvasIndex_ = 0;

  std::array<InputRig::Control, std::size(InputRig::kPadMenuKeys)> padKeys_{};
  Ref<Selectable> focus_;
  int listItem_ = -1;  // the entry of the open list the pad is on
  bool padShown_ = false;
};

}  // namespace gh
