/*
 * Ties settings controls to their stored keys and to what the values drive. A control's Start
 * finds it on its own object and shows the stored value without raising a change event; its
 * SetValue, bound to that event, stores the control's value and passes it on through the renderer,
 * a broadcast or a component found in the scene. Because receivers read the store themselves, the
 * write comes before the notice. The rest is a one-way drop-down mirror, labels that poll a value
 * and are rewritten on a change, objects removed at low quality, and a button that latches.
 */
#include "src/frontend/settings.h"

#include <cmath>

#include "src/common/format.h"
#include "src/platform/render.h"
#include "src/platform/ui_components.h"
#include "src/shared/prefs.h"
#include "src/shared/stored_settings.h"

namespace gh {

// --- First-run values -------------------------------------------------------------------------

void DefaultSettings::SetInitialSettings(Engine& engine) {
  // The keys are tested one by one, so a store that holds only some of them gains just the missing
  // ones. That makes repeated calls from the controls' Start methods keep the player's choices.
  if (!engine.hasStore()) return;
  KeyValueStore& store = engine.store();
  if (!prefs::DifficultyLevel.Present(store)) prefs::DifficultyLevel.Write(store, prefs::first_run::DifficultyLevel);
  if (!prefs::QualityLevel.Present(store)) {
    prefs::QualityLevel.Write(store, prefs::first_run::QualityLevel);
    // This runs only when the key was absent. With a level already stored the renderer is left as
    // it is, and ApplyAtStartUp has to apply that level.
    if (Renderer* r = engine.services().renderer) r->quality.SetQualityLevel(prefs::first_run::QualityLevel, true);
  }
  if (!prefs::MouseSensitivity.Present(store)) prefs::MouseSensitivity.Write(store, prefs::first_run::MouseSensitivity);
}

void DefaultSettings::ApplyAtStartUp(Engine& engine) {
  // The first-run values go in first, so that with a store the read on the next line finds a
  // quality level even on the very first run.
  SetInitialSettings(engine);
  if (Renderer* r = engine.services().renderer) r->quality.SetQualityLevel(settings::QualityLevel(engine), true);
}

// --- Quality ------------------------------------------------------------------------------------

void QualitySettingsDropDown::Reflect(ClassBuilder<QualitySettingsDropDown>& c) {
  c.privateField<&QualitySettingsDropDown::Quality>("Quality")
      .method<&QualitySettingsDropDown::SetInitialValue>("SetInitialValue")
      .method<&QualitySettingsDropDown::SetValue>("SetValue");
}

// The order matters: the items must be in the list before SetInitialValue selects one by its
// index.
void QualitySettingsDropDown::Start() {
  DefaultSettings::SetInitialSettings(engine());
  Quality = gameObject().GetComponent<Dropdown>();
  // The items are the renderer's levels, so the list always matches the indexes stored.
  if (Dropdown* dd = Quality.get(); dd && engine().services().renderer) {
    std::vector<std::string> names;
    for (const QualityLevel& level : engine().services().renderer->quality.levels) names.push_back(level.name);
    dd->SetOptions(std::move(names));
  }
  SetInitialValue();
}

// The silent set raises no change event, so SetValue is called by hand to bring the renderer to
// the level shown. As a result, opening the screen also writes that level to the store, which the
// difficulty control does not do.
void QualitySettingsDropDown::SetInitialValue() {
  Dropdown* dd = Quality.get();
  if (!dd) return;
  dd->SetValueWithoutNotify(settings::QualityLevel(engine()));
  SetValue();
}

void QualitySettingsDropDown::SetValue() {
  Dropdown* dd = Quality.get();
  if (!dd || !engine().hasStore()) return;
  // The index is stored before the renderer is looked up, so the choice is kept even when there is
  // no renderer to switch.
  prefs::QualityLevel.Write(engine().store(), dd->value());
  Renderer* r = engine().services().renderer;
  if (!r) return;
  r->quality.SetQualityLevel(dd->value(), true);
  // The level is reported from the renderer after the switch, not from the drop-down, so the line
  // shows what is really in use.
  engine().Log("Quality Level " + std::to_string(r->quality.current) + " " + r->quality.active.name);
}

// --- Difficulty ---------------------------------------------------------------------------------

void DifficultySettings::Reflect(ClassBuilder<DifficultySettings>& c) {
  c.privateField<&DifficultySettings::Difficulty>("Difficulty")
      .method<&DifficultySettings::SetInitialValue>("SetInitialValue")
      .method<&DifficultySettings::SetValue>("SetValue");
}

void DifficultySettings::Start() {
  engine().Log("Seting Initial Values");
  DefaultSettings::SetInitialSettings(engine());
  Difficulty = gameObject().GetComponent<Dropdown>();
  SetInitialValue();
}

void DifficultySettings::SetInitialValue() {
  // This method is also registered by name and can run without Start, so the first-run step is
  // repeated here. It fills only absent keys.
  DefaultSettings::SetInitialSettings(engine());
  const int value = settings::Difficulty(engine());
  engine().Log("Value " + std::to_string(value));
  engine().Log("Setting Difficulty Level 2" + std::to_string(value));
  // Shown only: the store keeps what it holds until the player chooses.
  if (Dropdown* dd = Difficulty.get()) dd->SetValueWithoutNotify(value);
}

// Only the store changes here. No message goes out, so code that needs the difficulty has to read
// the key itself.
void DifficultySettings::SetValue() {
  Dropdown* dd = Difficulty.get();
  if (!dd) return;
  engine().Log("Setting Difficulty Level 3" + std::to_string(dd->value()));
  if (engine().hasStore()) prefs::DifficultyLevel.Write(engine().store(), dd->value());
}

// --- Look sensitivity ---------------------------------------------------------------------------

void MouseSensitivity::Reflect(ClassBuilder<MouseSensitivity>& c) {
  c.privateField<&MouseSensitivity::MouseSensitivySlider>("MouseSensitivySlider")
      .method<&MouseSensitivity::SetInitialValue>("SetInitialValue")
      .method<&MouseSensitivity::SetValue>("SetValue");
}

void MouseSensitivity::Start() {
  DefaultSettings::SetInitialSettings(engine());
  MouseSensitivySlider = gameObject().GetComponent<Slider>();
  SetInitialValue();
}

void MouseSensitivity::SetInitialValue() {
  // A notifying set would run SetValue through the bound event, and so store and broadcast a value
  // the player never touched.
  if (Slider* s = MouseSensitivySlider.get()) s->SetValueWithoutNotify(settings::MouseSensitivity(engine()));
}

void MouseSensitivity::SetValue() {
  Slider* s = MouseSensitivySlider.get();
  if (!s || !engine().hasStore()) return;
  prefs::MouseSensitivity.Write(engine().store(), s->value());
  // The message carries no value, so the new one must already be in the store when it goes out.
  // Without a store the method has returned by now and nothing is sent.
  engine().Broadcast("ApplyLookSensitivity");
}

// --- View distance ------------------------------------------------------------------------------

void CameraFarSettings::Reflect(ClassBuilder<CameraFarSettings>& c) {
  c.field<&CameraFarSettings::Slide>("Slide").method<&CameraFarSettings::SetValue>("SetValue");
}

void CameraFarSettings::Start() {
  Slide = gameObject().GetComponent<Slider>();
  if (Slider* s = Slide.get()) s->SetValueWithoutNotify(static_cast<float>(settings::FarSettings(engine())));
}

// The slider's float is cut to a whole level, so 2.9 is stored as 2. NaN and infinity are not
// stored, because converting them to int is undefined in C++. The camera component is called in
// either case and reads its level back from the store, which is why the write comes first.
void CameraFarSettings::SetValue() {
  Slider* s = Slide.get();
  if (!s) return;
  const float v = s->value();
  if (engine().hasStore() && std::isfinite(v)) prefs::FarSettings.Write(engine().store(), static_cast<int>(std::trunc(v)));
  if (auto* camera = engine().FindObjectOfType<SetCameraFarSettings>()) camera->SetFarSettings();
}

// --- Display options -----------------------------------------------------------------------------

const EnumInfo& EnumTraits<settings::DisplayOption>::Info() {
  // Built on the first call and shared by later ones, so the returned reference stays valid.
  static const EnumInfo info{"DisplayOption",
                             {{"Captions", 0}, {"CaptionSize", 1}, {"JournalHints", 2}, {"AwarenessIndicator", 3}}};
  return info;
}

void DisplayOptionDropDown::Reflect(ClassBuilder<DisplayOptionDropDown>& c) {
  c.field<&DisplayOptionDropDown::Option>("Option")
      .privateField<&DisplayOptionDropDown::Choice>("Choice")
      .method<&DisplayOptionDropDown::SetValue>("SetValue");
}

// DefaultSettings writes no first-run value for these options, so what an absent key shows is up
// to OptionValue.
void DisplayOptionDropDown::Start() {
  Choice = gameObject().GetComponent<Dropdown>();
  if (Dropdown* dd = Choice.get()) dd->SetValueWithoutNotify(settings::OptionValue(engine(), Option));
}

void DisplayOptionDropDown::SetValue() {
  Dropdown* dd = Choice.get();
  if (!dd) return;
  // Option, set per object, selects the setting that is written, which lets one class serve all
  // four options. Storing precedes the broadcast because the message names neither the option nor
  // its value.
  settings::StoreOption(engine(), Option, dd->value());
  engine().Broadcast("ApplyDisplayOptions");
}

void SetCameraFarSettings::Reflect(ClassBuilder<SetCameraFarSettings>& c) {
  c.method<&SetCameraFarSettings::SetFarSettings>("SetFarSettings");
}

void SetCameraFarSettings::SetFarSettings() {
  const int level = settings::FarSettings(engine());
  // The level is used as an index into kRows, so a value outside the table must stop here; camera
  // and fog then keep what they had.
  if (level < 0 || level >= settings::kFarLevels) return;
  // Level 1, for example, gives a far plane of 20 with fog from 12.25 to 20. In every row the fog
  // ends exactly at the far plane, so geometry is fully fogged where it is clipped. Keep the two
  // equal when changing a row.
  const Row& row = kRows[level];
  if (Camera* camera = gameObject().GetComponent<Camera>()) camera->farClipPlane = row.farClipPlane;
  if (Renderer* r = engine().services().renderer) {
    r->settings.fogStartDistance = row.fogStart;
    r->settings.fogEndDistance = row.fogEnd;
  }
}

// --- Quality-gated objects ------------------------------------------------------------------------

void RemoveWhenQualityLessThan::Reflect(ClassBuilder<RemoveWhenQualityLessThan>& c) {
  c.field<&RemoveWhenQualityLessThan::QualityIndex>("QualityIndex");
}

// The comparison is strict: with QualityIndex 2 a stored level of 1 removes the object and a level
// of 2 keeps it. It is made once, so raising the quality later does not bring a removed object
// back.
void RemoveWhenQualityLessThan::Start() {
  // Quiet: many objects read the same value; the start-up and the settings controls report it.
  if (settings::QualityLevel(engine(), settings::Report::Quiet) < QualityIndex) engine().Destroy(gameObject());
}

// --- Drop-down mirror ---------------------------------------------------------------------------

void SyncDropDown::Reflect(ClassBuilder<SyncDropDown>& c) {
  c.field<&SyncDropDown::Other>("Other").privateField<&SyncDropDown::Me>("Me");
}

void SyncDropDown::Start() { Me = gameObject().GetComponent<Dropdown>(); }

void SyncDropDown::Update() {
  Dropdown* me = Me.get();
  Dropdown* other = Other.get();
  // The values are compared first, so Other is set only on a difference and not on every frame. A
  // choice made directly on Other is overwritten at the next Update.
  if (me && other && other->value() != me->value()) other->SetValue(me->value());
}

// --- Read-outs ------------------------------------------------------------------------------------

namespace {
// Writes `value` into the label when it differs from what was shown.
void ShowWhole(Text* label, int value, int& shownValue, bool& shown) {
  // The flag forces the first write. Without it a vertical sync count of 0 would equal the initial
  // vSyn and the label would keep its scene text. With no label nothing is recorded, so a label
  // that turns up later still gets its number.
  if (!label || (shown && value == shownValue)) return;
  shownValue = value;
  shown = true;
  label->text = std::to_string(value);
}
}  // namespace

void TargetFrameRate::Reflect(ClassBuilder<TargetFrameRate>& c) {
  c.field<&TargetFrameRate::vSyn>("vSyn").field<&TargetFrameRate::T>("T");
}

void TargetFrameRate::Start() { T = gameObject().GetComponent<Text>(); }

void TargetFrameRate::Update() {
  const Renderer* r = engine().services().renderer;
  // Without a renderer the label reads -1.
  ShowWhole(T.get(), r ? r->quality.targetFrameRate : -1, vSyn, shown_);
}

void vSync::Reflect(ClassBuilder<vSync>& c) { c.field<&vSync::vSyn>("vSyn").field<&vSync::T>("T"); }

void vSync::Start() { T = gameObject().GetComponent<Text>(); }

void vSync::Update() {
  const Renderer* r = engine().services().renderer;
  ShowWhole(T.get(), r ? r->quality.active.vSyncCount : 0, vSyn, shown_);
}

void SliderValueText::Reflect(ClassBuilder<SliderValueText>& c) {
  c.field<&SliderValueText::Source>("Source")
      .field<&SliderValueText::Labels>("Labels")
      .field<&SliderValueText::Scale>("Scale")
      .field<&SliderValueText::Suffix>("Suffix")
      .privateField<&SliderValueText::T>("T");
}

void SliderValueText::Start() { T = gameObject().GetComponent<Text>(); }

void SliderValueText::LateUpdate() {
  const Slider* slider = Source.get();
  Text* label = T.get();
  if (!slider || !label) return;
  const float v = slider->value();
  // any_ lets the first pass through even when the slider stands at 0, the initial value of
  // shown_.
  if (any_ && v == shown_) return;
  any_ = true;
  shown_ = v;
  // lround takes halves away from zero, so with three labels a value of 1.5 shows Labels[2]. A
  // value of 3 has no entry and falls through to the number.
  const long whole = std::lround(v);
  if (!Labels.empty() && whole >= 0 && static_cast<std::size_t>(whole) < Labels.size()) {
    label->text = Labels[static_cast<std::size_t>(whole)];
    return;
  }
  // The scaling comes before the rounding: 0.25 with a Scale of 100 and the Suffix "%" gives
  // "25%".
  label->text = std::to_string(std::lround(v * Scale)) + Suffix;
}

// --- Latching button ------------------------------------------------------------------------------

void TogglePressState::Reflect(ClassBuilder<TogglePressState>& c) {
  c.field<&TogglePressState::ButtonName>("ButtonName")
      .field<&TogglePressState::Pressed>("Pressed")
      .field<&TogglePressState::UnPressed>("UnPressed")
      .privateField<&TogglePressState::press>("press")
      .method<&TogglePressState::DidPressed>("DidPressed");
}

void TogglePressState::Start() {
  // With an empty name the handler stays unbound, but the two state objects are still set up.
  if (!ButtonName.empty()) Handler.Bind(engine().input(), ButtonName);
  ShowState();
}

void TogglePressState::DidPressed() {
  // press still holds the state before this tap, so true means the button is held and must be
  // released. It is flipped only afterwards, and ShowState then reads the new state.
  if (press) Handler.Release();
  else Handler.Press();
  press = !press;
  ShowState();
}

// Start calls this too, so the two objects agree with press whatever the scene left active.
void TogglePressState::ShowState() {
  if (GameObject* o = Pressed.get()) o->SetActive(!press);
  if (GameObject* o = UnPressed.get()) o->SetActive(press);
}

}  // namespace gh
