#include "src/frontend/update_translation_text.h"

#include "src/platform/localization.h"
#include "src/platform/ui_components.h"

namespace gh {

void UpdateTranslationText::Awake() {
  T = gameObject().GetComponent<Text>();
  if (Localization* loc = engine().services().localization)
    listener_ = loc->AddLanguageListener([this] { languageChanged_ = true; });
}

void UpdateTranslationText::OnDestroy() {
  if (Localization* loc = engine().services().localization; loc && listener_ >= 0) loc->RemoveLanguageListener(listener_);
  listener_ = -1;
}

void UpdateTranslationText::LateUpdate() {
  Text* label = T.get();
  Localization* loc = engine().services().localization;
  if (!label || !loc) return;
  // Only a new text or a new language is looked up: an unchanged label costs one comparison.
  const bool newText = label->text != shown_;
  if (!newText && !languageChanged_) return;
  languageChanged_ = false;
  if (newText) term_ = label->text;
  const std::string& translation = loc->Term(term_);
  if (!translation.empty() && translation != label->text) {
    engine().Log("Localized String| " + translation);
    label->text = translation;
  }
  shown_ = label->text;
}

void UpdateTranslationText::Reflect(ClassBuilder<UpdateTranslationText>& c) { c.field<&UpdateTranslationText::T>("T"); }

}  // namespace gh
