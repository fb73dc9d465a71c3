/*
 * Implements the interface components: rectangle layout, canvas scaling, group alpha, and the
 * controls with their values and events. Layout turns anchors, pivot and offsets into a rectangle
 * inside the parent, and a slider moves its fill and handle by writing those same anchors. Setting
 * a slider or drop-down value goes through that class's Set, which limits the value, updates what
 * is shown and only then invokes the listeners. Canvases, drop-downs and input fields join the
 * interface service on enable and leave it on disable. The Reflect functions expose members by
 * name, and the registration function at the end enters the classes in the registry.
 */
#include "src/platform/ui_components.h"

#include <algorithm>
#include <cmath>

#include "src/platform/ui.h"

namespace gh {

// The numbers run by rows from the top: row times three plus column, so LowerCenter is 2 * 3 + 1 =
// 7.
const EnumInfo& EnumTraits<TextAnchor>::Info() {
  static const EnumInfo info{"TextAnchor",
                             {{"UpperLeft", 0}, {"UpperCenter", 1}, {"UpperRight", 2},
                              {"MiddleLeft", 3}, {"MiddleCenter", 4}, {"MiddleRight", 5},
                              {"LowerLeft", 6}, {"LowerCenter", 7}, {"LowerRight", 8}}};
  return info;
}

const EnumInfo& EnumTraits<CanvasScaleMode>::Info() {
  static const EnumInfo info{"CanvasScaleMode", {{"ConstantPixelSize", 0}, {"ScaleWithScreenSize", 1}}};
  return info;
}

const EnumInfo& EnumTraits<ImageType>::Info() {
  static const EnumInfo info{"ImageType", {{"Simple", 0}, {"Sliced", 1}, {"Tiled", 2}, {"Filled", 3}}};
  return info;
}

const EnumInfo& EnumTraits<FillMethod>::Info() {
  static const EnumInfo info{"FillMethod",
                             {{"Horizontal", 0}, {"Vertical", 1}, {"Radial90", 2}, {"Radial180", 3}, {"Radial360", 4}}};
  return info;
}

const EnumInfo& EnumTraits<SliderDirection>::Info() {
  static const EnumInfo info{"SliderDirection",
                             {{"LeftToRight", 0}, {"RightToLeft", 1}, {"BottomToTop", 2}, {"TopToBottom", 3}}};
  return info;
}

namespace {

// NaN fails both comparisons and comes back unchanged, so the alpha and fill setters test for it
// before calling this.
float Clamp01(float v) { return v < 0 ? 0 : (v > 1 ? 1 : v); }

// Halves go to the even neighbour, as the game's rounding of whole-number sliders does.
float RoundHalfEven(float v) {
  float r = std::round(v);
  // std::round takes halves away from zero, so an exact half is redone at half scale: 2.5 gives 2
  // * round(1.25) = 2, and 3.5 gives 2 * round(1.75) = 4.
  if (std::fabs(v - std::trunc(v)) == 0.5f) r = 2.0f * std::round(v * 0.5f);
  return r;
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// Layout

Vector2 RectTransform::SizeIn(Vector2 parentSize) const {
  // sizeDelta is added to the span between the anchors. Anchors 0 and 1 in a parent 800 wide with
  // a sizeDelta of -20 give 780; with equal anchors the span is zero and sizeDelta is the whole
  // size.
  return {(anchorMax.x - anchorMin.x) * parentSize.x + sizeDelta.x,
          (anchorMax.y - anchorMin.y) * parentSize.y + sizeDelta.y};
}

UiRect RectTransform::RectIn(const UiRect& parent) const {
  Vector2 size = SizeIn({parent.width, parent.height});
  // The pivot sits at the pivot-weighted point between the anchors, moved by anchoredPosition.
  float ax0 = parent.x + anchorMin.x * parent.width, ax1 = parent.x + anchorMax.x * parent.width;
  float ay0 = parent.y + anchorMin.y * parent.height, ay1 = parent.y + anchorMax.y * parent.height;
  // With a parent 800 wide at x 0, both anchors and the pivot at 0.5, an anchoredPosition of 10
  // and a width of 200, the pivot lands at 410 and the left edge at 410 - 100 = 310.
  float px = ax0 + (ax1 - ax0) * pivot.x + anchoredPosition.x;
  float py = ay0 + (ay1 - ay0) * pivot.y + anchoredPosition.y;
  return {px - pivot.x * size.x, py - pivot.y * size.y, size.x, size.y};
}

void RectTransform::Reflect(ClassBuilder<RectTransform>& c) {
  c.field<&RectTransform::anchorMin>("anchorMin")
      .field<&RectTransform::anchorMax>("anchorMax")
      .field<&RectTransform::pivot>("pivot")
      .field<&RectTransform::anchoredPosition>("anchoredPosition")
      .field<&RectTransform::sizeDelta>("sizeDelta");
}

float Canvas::ScaleFor(Vector2 screen) const {
  if (uiScaleMode == CanvasScaleMode::ConstantPixelSize)
    return scaleFactor > 0 && std::isfinite(scaleFactor) ? scaleFactor : 1;
  // Written as negated comparisons so that NaN is caught along with zero and negative sizes; the
  // logarithms below need positive ratios.
  if (!(referenceResolution.x > 0) || !(referenceResolution.y > 0) || !(screen.x > 0) || !(screen.y > 0)) return 1;
  // Matching between width and height in log space, so halving one and doubling the other
  // evens out.
  float w = std::log2(screen.x / referenceResolution.x);
  float h = std::log2(screen.y / referenceResolution.y);
  float m = Clamp01(matchWidthOrHeight);
  // The match value blends the two exponents: 0 follows the width alone, 1 the height alone. A
  // screen twice the reference width at the reference height gives w = 1 and h = 0, so a match of
  // 0.5 scales by 2^0.5, about 1.41.
  return std::exp2(w + (h - w) * m);
}

void Canvas::OnEnable() {
  // Without an interface service there is nothing to join, and the canvas is simply not announced.
  if (Interface* ui = engine().services().ui) ui->AddCanvas(*this);
}

void Canvas::OnDisable() {
  if (Interface* ui = engine().services().ui) ui->RemoveCanvas(*this);
}

namespace {
// Shared by the controls whose labels the interface refreshes at every render point; enable and
// disable must stay paired so that the service's list follows the enabled controls.
void Announce(Selectable& control, bool enabled) {
  if (Interface* ui = control.engine().services().ui) {
    if (enabled) ui->AddLabelled(control);
    else ui->RemoveLabelled(control);
  }
}
}  // namespace

void Dropdown::OnEnable() { Announce(*this, true); }
void Dropdown::OnDisable() { Announce(*this, false); }
void InputField::OnEnable() { Announce(*this, true); }
void InputField::OnDisable() { Announce(*this, false); }

void Canvas::Reflect(ClassBuilder<Canvas>& c) {
  c.field<&Canvas::sortingOrder>("sortingOrder")
      .field<&Canvas::uiScaleMode>("uiScaleMode")
      .field<&Canvas::scaleFactor>("scaleFactor")
      .field<&Canvas::referenceResolution>("referenceResolution")
      .field<&Canvas::matchWidthOrHeight>("matchWidthOrHeight");
}

void CanvasGroup::SetAlpha(float a) {
  // NaN leaves the previous alpha in place, since clamping would let it through.
  if (std::isnan(a)) return;
  alpha_ = Clamp01(a);
}

void CanvasGroup::Reflect(ClassBuilder<CanvasGroup>& c) {
  // Writes to alpha go through the clamping setter, while m_Alpha binds the stored member itself.
  c.property<&CanvasGroup::alpha, &CanvasGroup::SetAlpha>("alpha")
      .field<&CanvasGroup::interactable>("interactable")
      .field<&CanvasGroup::blocksRaycasts>("blocksRaycasts")
      .field<&CanvasGroup::ignoreParentGroups>("ignoreParentGroups")
      .privateField<&CanvasGroup::alpha_>("m_Alpha");
}

// ---------------------------------------------------------------------------------------------
// Graphics

void Graphic::Reflect(ClassBuilder<Graphic>& c) {
  c.field<&Graphic::color>("color").field<&Graphic::raycastTarget>("raycastTarget");
}

void Image::SetFillAmount(float f) {
  if (std::isnan(f)) return;
  fillAmount_ = Clamp01(f);
}

void Image::Reflect(ClassBuilder<Image>& c) {
  c.field<&Image::sprite>("sprite")
      .field<&Image::type>("type")
      .field<&Image::fillMethod>("fillMethod")
      .property<&Image::fillAmount, &Image::SetFillAmount>("fillAmount")
      .field<&Image::fillOrigin>("fillOrigin")
      .field<&Image::fillClockwise>("fillClockwise")
      .privateField<&Image::fillAmount_>("m_FillAmount");
}

void Text::Reflect(ClassBuilder<Text>& c) {
  c.field<&Text::text>("text").field<&Text::fontSize>("fontSize").field<&Text::alignment>("alignment");
}

// ---------------------------------------------------------------------------------------------
// Controls

namespace {

// Scene calls that cannot work are reported when the control wakes, not at the first click.
template <class... A>
void CheckCalls(Component& control, std::string_view eventName, const UiEvent<A...>& event) {
  // The last argument tells CheckBinding whether the event carries a value. A bad call is logged
  // with the object's name and its index, as in onClick[0], and stays in the list.
  for (std::size_t i = 0; i < event.calls.size(); ++i) {
    std::string err = CheckBinding(control.engine().registry(), event.calls[i], sizeof...(A) > 0);
    if (!err.empty())
      control.engine().LogError("'" + control.gameObject().name() + "' " + std::string(eventName) + "[" +
                                std::to_string(i) + "]: " + err);
  }
}

}  // namespace

void Selectable::Reflect(ClassBuilder<Selectable>& c) { c.field<&Selectable::interactable>("interactable"); }

void Button::Press() {
  // A press on an inactive, disabled or non-interactable button is dropped silently.
  if (!isActiveAndEnabled() || !interactable) return;
  onClick.Invoke(*this, "onClick");
}

void Button::Awake() { CheckCalls(*this, "onClick", onClick); }

void Button::Reflect(ClassBuilder<Button>& c) { c.method<&Button::Press>("Press"); }

void Toggle::SetIsOn(bool on) {
  // Setting the current state is silent, which also ends the recursion when a listener sets the
  // same state again. The new state is stored before listeners run, so they read it through isOn.
  if (on == isOn_) return;
  isOn_ = on;
  onValueChanged.Invoke(*this, "onValueChanged", on);
}

void Toggle::Awake() {
  awake_ = true;
  CheckCalls(*this, "onValueChanged", onValueChanged);
}

void Toggle::Reflect(ClassBuilder<Toggle>& c) {
  // Reflected writes to isOn use SetIsOnData rather than SetIsOn.
  c.property<&Toggle::isOn, &Toggle::SetIsOnData>("isOn").privateField<&Toggle::isOn_>("m_IsOn");
}

float Slider::ClampValue(float v) const {
  // The limits are set one at a time, so min can exceed max for a while, a case std::clamp does
  // not allow. These tests stay defined: with min 5 and max 1, a value of 3 becomes 5 and a value
  // of 9 becomes 1.
  if (v < min_) v = min_;
  else if (v > max_) v = max_;
  if (whole_) v = RoundHalfEven(v);
  return v;
}

void Slider::Set(float v, bool notify) {
  if (std::isnan(v)) return;
  float next = ClampValue(v);
  if (next == value_) {
    // The value can stay while its place in the range moves: 5 in 0 to 10 sits at 0.5, but once
    // max becomes 20 it sits at 0.25. The visuals are therefore refreshed here too, without an
    // event.
    UpdateVisuals();
    return;
  }
  // Value and visuals are settled before the event, so a listener that reads the slider or sets it
  // again starts from a consistent state.
  value_ = next;
  UpdateVisuals();
  if (notify) onValueChanged.Invoke(*this, "onValueChanged", value_);
}

void Slider::SetValue(float v) { Set(v, true); }
void Slider::SetValueWithoutNotify(float v) { Set(v, false); }

void Slider::SetMinValue(float v) {
  if (std::isnan(v) || v == min_) return;
  min_ = v;
  // Puts the current value through the new limit: raising min from 0 to 3 moves a value of 1 to 3.
  // Listeners hear of it only once the slider is awake, so setting up the range beforehand is
  // silent.
  Set(value_, awake_);
}

void Slider::SetMaxValue(float v) {
  if (std::isnan(v) || v == max_) return;
  max_ = v;
  Set(value_, awake_);
}

void Slider::SetWholeNumbers(bool on) {
  if (on == whole_) return;
  whole_ = on;
  Set(value_, awake_);
}

float Slider::normalizedValue() const {
  // Equal limits would divide by zero; the slider then counts as being at its start.
  if (max_ == min_) return 0;
  return Clamp01((value_ - min_) / (max_ - min_));
}

// Whole-number rounding still applies in Set: 0.25 of 0 to 10 is 2.5, which a whole-number slider
// stores as 2.
void Slider::SetNormalizedValue(float t) { SetValue(min_ + (max_ - min_) * Clamp01(t)); }

// Shows the value by moving anchors, leaving the layout to size the parts. In a reversed slider at
// 0.3, t becomes 0.7: the fill spans 0.7 to 1 and the handle sits at 0.7. Either part may be
// missing.
void Slider::UpdateVisuals() {
  float t = normalizedValue();
  if (reversed()) t = 1 - t;
  int axis = vertical() ? 1 : 0;
  // Writes only the axis the slider runs along; the anchors across it keep their values.
  auto along = [&](Vector2& v, float value) { (axis ? v.y : v.x) = value; };
  if (RectTransform* fill = fillRect.get()) {
    along(fill->anchorMin, 0);
    along(fill->anchorMax, t);
    if (reversed()) {
      along(fill->anchorMin, t);
      along(fill->anchorMax, 1);
    }
  }
  if (RectTransform* handle = handleRect.get()) {
    // Both anchors meet at t, so along the slider the handle's size comes from its sizeDelta
    // alone.
    along(handle->anchorMin, t);
    along(handle->anchorMax, t);
  }
}

void Slider::Awake() {
  awake_ = true;
  // Brings the fill and handle into line with whatever value and limits the members hold on
  // waking.
  UpdateVisuals();
  CheckCalls(*this, "onValueChanged", onValueChanged);
}

void Slider::Reflect(ClassBuilder<Slider>& c) {
  c.field<&Slider::direction>("direction")
      .field<&Slider::fillRect>("fillRect")
      .field<&Slider::handleRect>("handleRect")
      .property<&Slider::minValue, &Slider::SetMinValue>("minValue")
      .property<&Slider::maxValue, &Slider::SetMaxValue>("maxValue")
      .property<&Slider::wholeNumbers, &Slider::SetWholeNumbers>("wholeNumbers")
      .property<&Slider::value, &Slider::SetValueData>("value")
      .property<&Slider::normalizedValue, &Slider::SetNormalizedValue>("normalizedValue")
      .privateField<&Slider::value_>("m_Value")
      .privateField<&Slider::min_>("m_MinValue")
      .privateField<&Slider::max_>("m_MaxValue")
      .privateField<&Slider::whole_>("m_WholeNumbers");
}

int Dropdown::value() const {
  if (options.empty()) return 0;
  // The options can change without the stored index following, so it is limited on every read: a
  // stored 5 over three options reads as 2.
  return std::clamp(value_, 0, static_cast<int>(options.size()) - 1);
}

void Dropdown::Set(int v, bool notify) {
  if (options.empty()) return;  // nothing to choose: the value stays
  int next = std::clamp(v, 0, static_cast<int>(options.size()) - 1);
  // Compares with the index as read, not as stored. With 5 stored over three options, setting 2
  // corrects the member but raises no event, because the visible choice was already 2.
  bool changed = next != value();
  value_ = next;
  RefreshShownValue();
  if (changed && notify) onValueChanged.Invoke(*this, "onValueChanged", value_);
}

void Dropdown::SetValue(int v) { Set(v, true); }
void Dropdown::SetValueWithoutNotify(int v) { Set(v, false); }

void Dropdown::SetOptions(std::vector<std::string> list) {
  options = std::move(list);
  // Fixes the stored index to the new list, so that options added later cannot bring an old
  // out-of-range index back. No event is raised even if the choice moves.
  value_ = value();
  if (options.empty()) Hide();
  RefreshShownValue();
}

void Dropdown::AddOptions(const std::vector<std::string>& list) {
  options.insert(options.end(), list.begin(), list.end());
  // The choice is kept, but a list that was empty now has an entry for the caption to show.
  RefreshShownValue();
}

void Dropdown::ClearOptions() {
  options.clear();
  value_ = 0;
  // An open list would have no entries left to choose from.
  Hide();
  RefreshShownValue();
}

// Runs repeatedly, so the caption is written only when it differs, which spares a string copy
// while nothing changes. With no options the caption is emptied.
void Dropdown::RefreshShownValue() {
  Text* caption = captionText.get();
  if (!caption) return;
  if (options.empty()) {
    if (!caption->text.empty()) caption->text.clear();
  } else if (const std::string& shown = options[static_cast<std::size_t>(value())]; caption->text != shown) {
    caption->text = shown;
  }
}

void Dropdown::Awake() {
  awake_ = true;
  RefreshShownValue();
  CheckCalls(*this, "onValueChanged", onValueChanged);
}

void Dropdown::Reflect(ClassBuilder<Dropdown>& c) {
  c.field<&Dropdown::captionText>("captionText")
      .field<&Dropdown::options>("options")
      .field<&Dropdown::itemColor>("itemColor")
      .field<&Dropdown::selectedItemColor>("selectedItemColor")
      .field<&Dropdown::itemTextColor>("itemTextColor")
      .property<&Dropdown::value, &Dropdown::SetValueData>("value")
      .privateField<&Dropdown::value_>("m_Value");
}

std::size_t CharacterCount(std::string_view utf8) {
  std::size_t n = 0;
  // Continuation bytes in UTF-8 have the top bits 10, so counting the other bytes counts code
  // points: an accented letter stored as two bytes counts once, while a separate combining mark
  // counts on its own.
  for (char ch : utf8) n += (static_cast<unsigned char>(ch) & 0xC0) != 0x80;
  return n;
}

std::string_view FirstCharacters(std::string_view utf8, std::size_t n) {
  std::size_t seen = 0;
  for (std::size_t i = 0; i < utf8.size(); ++i) {
    if ((static_cast<unsigned char>(utf8[i]) & 0xC0) == 0x80) continue;  // inside a character
    // Stops at the lead byte of the character after the last one kept, so no character is split:
    // for "héllo" and n = 2 it cuts at byte 3, after the two-byte é. The result views the caller's
    // bytes and lives only as long as they do.
    if (seen == n) return utf8.substr(0, i);
    ++seen;
  }
  return utf8;
}

void InputField::SetText(std::string t) {
  // A limit of 0 means no limit. Only the size of the returned view is used, because the view
  // points into the very string being shortened.
  if (limit_ > 0 && CharacterCount(t) > static_cast<std::size_t>(limit_))
    t.resize(FirstCharacters(t, static_cast<std::size_t>(limit_)).size());
  text_ = std::move(t);
  UpdateLabel();
}

void InputField::SetCharacterLimit(int limit) {
  // Negative limits become 0, no limit. Text that is too long is cut at once, and raising the
  // limit later does not bring the lost characters back.
  limit_ = limit < 0 ? 0 : limit;
  if (limit_ > 0 && CharacterCount(text_) > static_cast<std::size_t>(limit_)) SetText(text_);
}

void InputField::UpdateLabel() {
  // The label is optional and is written only when it differs from the text.
  if (Text* label = textComponent.get(); label && label->text != text_) label->text = text_;
}

void InputField::Reflect(ClassBuilder<InputField>& c) {
  c.field<&InputField::textComponent>("textComponent")
      .property<&InputField::characterLimit, &InputField::SetCharacterLimit>("characterLimit")
      .property<&InputField::text, &InputField::SetText>("text")
      .privateField<&InputField::text_>("m_Text")
      .privateField<&InputField::limit_>("m_CharacterLimit");
}

// ---------------------------------------------------------------------------------------------

void RegisterInterfaceComponents(ClassRegistry& registry) {
  // The second template argument names the base class, which the interface walk relies on to
  // recognise, say, an Image as a Graphic. The event call lists are appended here as extra fields,
  // since the controls' Reflect functions do not list them.
  registry.Register<RectTransform>("RectTransform");
  registry.Register<Canvas>("Canvas");
  registry.Register<CanvasGroup>("CanvasGroup");
  registry.Register<Graphic>("Graphic");
  registry.Register<Image, Graphic>("Image");
  registry.Register<Text, Graphic>("Text");
  registry.Register<Selectable>("Selectable");
  registry.Register<Button, Selectable>("Button").fields.push_back(EventCallsField<Button, &Button::onClick>("onClick"));
  registry.Register<Toggle, Selectable>("Toggle").fields.push_back(
      EventCallsField<Toggle, &Toggle::onValueChanged>("onValueChanged"));
  registry.Register<Slider, Selectable>("Slider").fields.push_back(
      EventCallsField<Slider, &Slider::onValueChanged>("onValueChanged"));
  registry.Register<Dropdown, Selectable>("Dropdown").fields.push_back(
      EventCallsField<Dropdown, &Dropdown::onValueChanged>("onValueChanged"));
  registry.Register<InputField, Selectable>("InputField");
}

}  // namespace gh
