#include "src/kit/ui_text_manager.h"

#include "src/frontend/term_cache.h"

namespace gh {

void ZUL_UITextManager::Reflect(ClassBuilder<ZUL_UITextManager>& c) {
  c.privateField<&ZUL_UITextManager::mainText>("mainText").method<&ZUL_UITextManager::ShowTextInfo>("ShowTextInfo");
}

void ZUL_UITextManager::Start() {
  GameObject* line = engine().Find("itemInteraction");
  mainText = line ? line->GetComponent<Text>() : nullptr;
  if (Text* t = mainText.get()) t->text.clear();
}

void ZUL_UITextManager::ShowTextInfo(std::string text) {
  if (!mainText) {  // a text before the first frame: find the line now
    GameObject* line = engine().Find("itemInteraction");
    mainText = line ? line->GetComponent<Text>() : nullptr;
  }
  Text* t = mainText.get();
  if (!t) return;
  // Lines that name a term show it in the current language (those already translated stay).
  t->text = TermOrText(engine(), text);
  StartSequence(ClearLater());
}

Sequence ZUL_UITextManager::ClearLater() {
  co_await Seconds(kShowSeconds);
  // Fetched again after the wait, because the Text may be gone by then.
  if (Text* t = mainText.get()) t->text.clear();
}

}  // namespace gh
