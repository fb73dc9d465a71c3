/*
 * Ties three UI components to the engine's localization service. The language drop-down turns a
 * chosen index into a language switch, the live label sends its text out and takes the answer in a
 * callback, and the term drop-down rewrites its items whenever they or the language change. They
 * share no state with one another; each fetches the service when it needs it and does nothing
 * useful without it.
 */
#include "src/frontend/language.h"

#include "src/platform/localization.h"
#include "src/platform/ui_components.h"

namespace gh {

// --- Language drop-down -------------------------------------------------------------------------

void SetLanguageDropDownCustom::Reflect(ClassBuilder<SetLanguageDropDownCustom>& c) {
  c.method<&SetLanguageDropDownCustom::OnValueChanged>("OnValueChanged");
}

// The options and the names used in OnValueChanged both come from LanguageNames(true), so an index
// into one is an index into the other; change the argument in both places or in neither.
void SetLanguageDropDownCustom::OnEnable() {
  Dropdown* dd = gameObject().GetComponent<Dropdown>();
  dropdown_ = dd;
  Localization* loc = engine().services().localization;
  if (!dd || !loc) return;
  const std::string current = loc->currentLanguage();
  if (loc->sourceCount() == 0) loc->LoadSources();
  std::vector<std::string> options = loc->LanguageNames(true);
  // With the options A, B, C and B current, index ends as 1; it stays -1 when the current language
  // is not in the list.
  int index = -1;
  for (std::size_t i = 0; i < options.size(); ++i)
    if (options[i] == current) index = static_cast<int>(i);
  dd->SetOptions(std::move(options));
  dd->SetValueWithoutNotify(index);
  // Bound once however often the object is activated; after the value is set, so showing the
  // current language switches nothing.
  dd->onValueChanged.RemoveListener<&SetLanguageDropDownCustom::OnValueChanged>(*this);
  dd->onValueChanged.AddListener<&SetLanguageDropDownCustom::OnValueChanged>(*this);
}

void SetLanguageDropDownCustom::OnValueChanged(int index) {
  Localization* loc = engine().services().localization;
  if (!loc) return;
  // A negative index is taken as the first language, and the drop-down is corrected without
  // notifying, so this handler does not run again from its own correction.
  if (index < 0) {
    if (Dropdown* dd = dropdown_.get()) dd->SetValueWithoutNotify(0);
    index = 0;
  }
  const std::vector<std::string> names = loc->LanguageNames(true);
  // An index past the end of the list leaves the language as it is.
  if (static_cast<std::size_t>(index) < names.size()) loc->SetCurrentLanguage(names[static_cast<std::size_t>(index)]);
}

// --- Label translated on line -------------------------------------------------------------------

void RealTimeTranslationText::Reflect(ClassBuilder<RealTimeTranslationText>& c) {
  c.field<&RealTimeTranslationText::T>("T")
      .field<&RealTimeTranslationText::IsTranslating>("IsTranslating")
      .method<&RealTimeTranslationText::StartTranslating>("StartTranslating")
      .method<&RealTimeTranslationText::OnTranslationReady>("OnTranslationReady");
}

void RealTimeTranslationText::Start() {
  T = gameObject().GetComponent<Text>();
  StartTranslating();
}

void RealTimeTranslationText::StartTranslating() {
  if (!T) T = gameObject().GetComponent<Text>();  // called before the first frame
  Text* label = T.get();
  Localization* loc = engine().services().localization;
  if (!label) return;
  if (!loc) {
    engine().LogError("RealTimeTranslationText: no localisation to translate '" + label->text + "'");
    return;
  }
  // Raised before the request goes out, because OnTranslationReady is what lowers it.
  IsTranslating = true;
  const std::string code = loc->currentLanguageCode();
  engine().Log(label->text + "| Current Language Code | " + code);
  // The answer comes in a later frame; it is dropped if this component is gone by then.
  loc->Translate(label->text, "en", code,
                 [this](const std::string& translation, const std::string& error) { OnTranslationReady(translation, error); },
                 Ref<Component>(this));
}

void RealTimeTranslationText::OnTranslationReady(std::string Translation, std::string errorMsg) {
  // Lowered before the error check, so a failed translation does not leave the label marked as
  // busy.
  IsTranslating = false;
  if (!errorMsg.empty()) {
    engine().LogError(errorMsg);
    return;
  }
  // Logged before the text is moved into the label, after which Translation no longer holds it.
  engine().Log("Live Translation |" + Translation);
  if (Text* label = T.get()) label->text = std::move(Translation);
}

// --- Drop-down items as terms -------------------------------------------------------------------

void UpdateTranslationOptions::Reflect(ClassBuilder<UpdateTranslationOptions>& c) {
  c.privateField<&UpdateTranslationOptions::D>("D");
}

// The listener only raises a flag; the items are rebuilt in LateUpdate, so several switches within
// a frame cost one rebuild.
void UpdateTranslationOptions::Awake() {
  D = gameObject().GetComponent<Dropdown>();
  if (Localization* loc = engine().services().localization)
    listener_ = loc->AddLanguageListener([this] { languageChanged_ = true; });
}

void UpdateTranslationOptions::OnDestroy() {
  // The listener captures this component, so it has to be removed before the component goes; -1
  // means none was added.
  if (Localization* loc = engine().services().localization; loc && listener_ >= 0) loc->RemoveLanguageListener(listener_);
  listener_ = -1;
}

void UpdateTranslationOptions::LateUpdate() {
  Dropdown* dd = D.get();
  Localization* loc = engine().services().localization;
  if (!dd || !loc) return;
  // An unchanged list in an unchanged language costs one comparison.
  const bool replaced = dd->options != shown_;
  if (!replaced && !languageChanged_) return;
  languageChanged_ = false;
  // After a switch the items on show are already translated, so the terms are kept from before;
  // they are read again only when other code has replaced the list.
  if (replaced) terms_ = dd->options;
  const int value = dd->value();
  std::vector<std::string> items;
  items.reserve(terms_.size());
  for (const std::string& term : terms_) items.push_back(loc->HasTerm(term) ? loc->Term(term) : term);
  dd->SetOptions(std::move(items));
  // The chosen row is put back silently, so a new translation does not pass for a choice by the
  // player.
  dd->SetValueWithoutNotify(value);
  // Read back from the drop-down, since items has been moved from; the next frame compares against
  // this copy.
  shown_ = dd->options;
}

}  // namespace gh
