#pragma once
// Components of the retained interface. They hold plain data; the Interface service (ui.h)
// lays them out, draws them into a flat list and routes pointer input to the controls.
//
// Layout follows anchors: every object under a Canvas may carry a RectTransform that places
// it inside its parent's rectangle (an object without one fills its parent). Canvas units
// are y up from the bottom-left corner; the canvas's scale factor maps them to pixels.
//
// Clamped values (a canvas group's alpha, an image's fill, a slider's value ...) are
// properties: every write, from code, scene files or scripts, goes through the clamp. Their
// storage is reflected as a private field too (m_Alpha ...), so copies of an object keep it.

#include <string>
#include <vector>

#include "src/platform/engine.h"
#include "src/platform/ui_event.h"
#include "src/platform/ui_types.h"

namespace gh {

// Where an object sits inside its parent's rectangle.
class RectTransform : public Component {
 public:
  Vector2 anchorMin{0.5f, 0.5f};  // fractions of the parent's rectangle
  Vector2 anchorMax{0.5f, 0.5f};
  Vector2 pivot{0.5f, 0.5f};      // fraction of the own rectangle
  Vector2 anchoredPosition;       // of the pivot, from the anchors' reference point
  Vector2 sizeDelta{100, 100};    // size beyond the anchors' span

  // The rectangle within `parent` (both in the parent's units).
  UiRect RectIn(const UiRect& parent) const;
  // The size the anchors and sizeDelta give inside a parent of `parentSize`.
  Vector2 SizeIn(Vector2 parentSize) const;

  static void Reflect(ClassBuilder<RectTransform>& c);
};

enum class CanvasScaleMode { ConstantPixelSize, ScaleWithScreenSize };
template <>
struct EnumTraits<CanvasScaleMode> {
  static const EnumInfo& Info();
};

// The root of a screen overlay. Canvases draw in sortingOrder (higher on top), ties in scene
// order. With ScaleWithScreenSize the canvas is laid out at referenceResolution and scaled to
// the screen, matching its width (matchWidthOrHeight 0) or height (1) or between.
class Canvas : public Component {
 public:
  int sortingOrder = 0;
  CanvasScaleMode uiScaleMode = CanvasScaleMode::ConstantPixelSize;
  float scaleFactor = 1;  // ConstantPixelSize
  Vector2 referenceResolution{800, 600};
  float matchWidthOrHeight = 0;

  // Pixels per canvas unit on a screen of that size.
  float ScaleFor(Vector2 screen) const;

  void OnEnable() override;
  void OnDisable() override;
  static void Reflect(ClassBuilder<Canvas>& c);
};

// Fades and gates a subtree: alphas of nested groups multiply, interactable and
// blocksRaycasts combine with "and". A group with ignoreParentGroups starts afresh.
class CanvasGroup : public Component {
 public:
  bool interactable = true;
  bool blocksRaycasts = true;  // false lets pointer input through to what is below
  bool ignoreParentGroups = false;

  float alpha() const { return alpha_; }
  void SetAlpha(float a);  // kept within 0..1; NaN is refused

  static void Reflect(ClassBuilder<CanvasGroup>& c);

 private:
  float alpha_ = 1;
};

// What draws: a colour and whether it catches the pointer.
class Graphic : public Component {
 public:
  Color color = Color::white();
  bool raycastTarget = true;
  static void Reflect(ClassBuilder<Graphic>& c);
};

enum class ImageType { Simple, Sliced, Tiled, Filled };
enum class FillMethod { Horizontal, Vertical, Radial90, Radial180, Radial360 };
template <>
struct EnumTraits<ImageType> {
  static const EnumInfo& Info();
};
template <>
struct EnumTraits<FillMethod> {
  static const EnumInfo& Info();
};

// A sprite (or a plain rectangle without one) tinted by its colour. A Filled image shows
// fillAmount of itself: Horizontal from the left (fillOrigin 0) or right (1), Vertical from
// the bottom (0) or top (1), radial ones around a corner, edge or the centre.
class Image : public Graphic {
 public:
  ResourceRef sprite;
  ImageType type = ImageType::Simple;
  FillMethod fillMethod = FillMethod::Radial360;
  int fillOrigin = 0;
  bool fillClockwise = true;

  float fillAmount() const { return fillAmount_; }
  void SetFillAmount(float f);  // kept within 0..1; NaN is refused

  static void Reflect(ClassBuilder<Image>& c);

 private:
  float fillAmount_ = 1;
};

// A label. The renderer lays the glyphs out; the interface keeps the data.
class Text : public Graphic {
 public:
  std::string text;
  int fontSize = 14;
  TextAnchor alignment = TextAnchor::UpperLeft;

  Text() { color = Color(0.196f, 0.196f, 0.196f, 1); }
  static void Reflect(ClassBuilder<Text>& c);
};

// A control that takes pointer input. It reacts only while interactable, enabled, active
// and not made non-interactable by a canvas group above it.
class Selectable : public Component {
 public:
  bool interactable = true;
  static void Reflect(ClassBuilder<Selectable>& c);
};

class Button : public Selectable {
 public:
  UiEvent<> onClick;
  // What a click does: the calls and listeners of onClick, when the button can react.
  void Press();
  void Awake() override;
  static void Reflect(ClassBuilder<Button>& c);
};

class Toggle : public Selectable {
 public:
  UiEvent<bool> onValueChanged;

  bool isOn() const { return isOn_; }
  void SetIsOn(bool on);  // announces a change
  void SetIsOnWithoutNotify(bool on) { isOn_ = on; }

  void Awake() override;
  static void Reflect(ClassBuilder<Toggle>& c);

 private:
  void SetIsOnData(bool on) { if (on != isOn_) awake_ ? SetIsOn(on) : SetIsOnWithoutNotify(on); }
  bool isOn_ = false;
  bool awake_ = false;
};

enum class SliderDirection { LeftToRight, RightToLeft, BottomToTop, TopToBottom };
template <>
struct EnumTraits<SliderDirection> {
  static const EnumInfo& Info();
};

// A value within [minValue, maxValue], optionally whole numbers. fillRect and handleRect,
// when set, follow the value along the slider's direction.
class Slider : public Selectable {
 public:
  UiEvent<float> onValueChanged;
  SliderDirection direction = SliderDirection::LeftToRight;
  Ref<RectTransform> fillRect;
  Ref<RectTransform> handleRect;

  float value() const { return value_; }
  void SetValue(float v);  // clamped and rounded; announces a change
  void SetValueWithoutNotify(float v);
  float minValue() const { return min_; }
  float maxValue() const { return max_; }
  bool wholeNumbers() const { return whole_; }
  // The range and rounding re-apply to the current value (a change is announced).
  void SetMinValue(float v);
  void SetMaxValue(float v);
  void SetWholeNumbers(bool on);
  float normalizedValue() const;  // 0..1 along the range
  void SetNormalizedValue(float t);
  // The value clamping and rounding make of `v`.
  float ClampValue(float v) const;
  bool vertical() const { return direction == SliderDirection::BottomToTop || direction == SliderDirection::TopToBottom; }
  bool reversed() const { return direction == SliderDirection::RightToLeft || direction == SliderDirection::TopToBottom; }

  void Awake() override;
  static void Reflect(ClassBuilder<Slider>& c);

 private:
  void Set(float v, bool notify);
  void SetValueData(float v) { Set(v, awake_); }  // reflection: announces only once awake
  void UpdateVisuals();
  float value_ = 0;
  float min_ = 0;
  float max_ = 1;
  bool whole_ = false;
  bool awake_ = false;
};

// A list of option strings and the chosen index. The value reads within the options (0
// when there are none), however the options were changed. captionText, when set, shows the
// chosen option.
class Dropdown : public Selectable {
 public:
  UiEvent<int> onValueChanged;
  Ref<Text> captionText;
  std::vector<std::string> options;
  // How the open list draws its entries: the background, the chosen entry's, and the text.
  Color itemColor = Color::white();
  Color selectedItemColor = Color(0.78f, 0.78f, 0.78f, 1);
  Color itemTextColor = Color(0.196f, 0.196f, 0.196f, 1);

  int value() const;
  void SetValue(int v);  // clamped to the options; announces a change
  void SetValueWithoutNotify(int v);
  // Replacing the options keeps the value within them, without an announcement.
  void SetOptions(std::vector<std::string> list);
  void AddOptions(const std::vector<std::string>& list);
  void ClearOptions();  // value becomes 0
  // The caption shows the chosen option (the interface also keeps it so every frame).
  void RefreshShownValue();

  // The list of options on screen, opened by a click.
  bool expanded() const { return expanded_; }
  void Show() { expanded_ = !options.empty(); }
  void Hide() { expanded_ = false; }

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  static void Reflect(ClassBuilder<Dropdown>& c);

 private:
  void Set(int v, bool notify);
  void SetValueData(int v) { Set(v, awake_); }  // reflection: announces only once awake
  int value_ = 0;
  bool expanded_ = false;
  bool awake_ = false;
};

// Editable text with a character limit (0: none); textComponent, when set, shows it. The
// limit counts characters, not bytes, and cutting never splits a character.
class InputField : public Selectable {
 public:
  Ref<Text> textComponent;

  const std::string& text() const { return text_; }
  void SetText(std::string t);
  int characterLimit() const { return limit_; }
  void SetCharacterLimit(int limit);  // negative counts as 0; a shorter limit cuts the text

  // Shows the text on textComponent (the interface also keeps it so every frame).
  void UpdateLabel();

  void Awake() override { UpdateLabel(); }
  void OnEnable() override;
  void OnDisable() override;
  static void Reflect(ClassBuilder<InputField>& c);

 private:
  std::string text_;
  int limit_ = 0;
};

// The number of characters (code points) of UTF-8 text, and the text cut to at most `n`.
std::size_t CharacterCount(std::string_view utf8);
std::string_view FirstCharacters(std::string_view utf8, std::size_t n);

// Registers every class above, with its events' scene calls.
void RegisterInterfaceComponents(ClassRegistry& registry);

}  // namespace gh
