#include "src/gameplay/tutorial_manager.h"

#include <string>

#include "src/frontend/ui_fade.h"
#include "src/gameplay/delays.h"
#include "src/platform/ui_components.h"
#include "src/shared/prefs.h"

namespace gh {

void TutorialHelp::Reflect(StructBuilder<TutorialHelp>& s) {
  s.field<&TutorialHelp::HelpGO>("HelpGO").field<&TutorialHelp::Delay>("Delay");
}

void TutotialManager::Reflect(ClassBuilder<TutotialManager>& c) {
  c.field<&TutotialManager::Tutorial>("Tutorial")
      .field<&TutotialManager::CurrentHelpToShowShownIndex>("CurrentHelpToShowShownIndex")
      .field<&TutotialManager::EnableTutorial>("EnableTutorial")
      .field<&TutotialManager::TutorialUIParent>("TutorialUIParent")
      .method<&TutotialManager::ScheduleHelpWithIndex>("ScheduleHelpWithIndex")
      .method<&TutotialManager::ShowHelp>("ShowHelp")
      .method<&TutotialManager::TutorialHelpDidCompleted>("TutorialHelpDidCompleted");
}

void TutotialManager::Start() {
  if (!EnableTutorial) {
    // Off: nothing shows and the stored index is left alone.
    if (GameObject* parent = TutorialUIParent.get()) parent->SetActive(false);
    return;
  }
  if (GameObject* parent = TutorialUIParent.get()) parent->SetActive(true);
  std::string missing;
  for (int i = 0; i < count(); ++i) {
    if (GameObject* help = Tutorial[static_cast<std::size_t>(i)].HelpGO.get()) {
      help->SetActive(false);
    } else {
      missing += missing.empty() ? " " : ", ";
      missing += std::to_string(i);
    }
  }
  if (!missing.empty())
    engine().Log("TutotialManager on " + gameObject().name() + " skips entries without a help panel:" + missing);

  // A stored index below 0 is not a place in the tutorial: start from the first panel.
  int stored = engine().hasStore() ? prefs::HelpToShow.Read(engine().store()) : 0;
  ScheduleHelpWithIndex(stored < 0 ? 0 : stored);
}

int TutotialManager::NextPresent(int ind) const {
  while (ind < count() && !Tutorial[static_cast<std::size_t>(ind)].HelpGO) ++ind;
  return ind;
}

void TutotialManager::ScheduleHelpWithIndex(int ind) {
  if (ind < 0) return;
  const int next = NextPresent(ind);
  if (next >= count()) {
    // The tutorial is over. No panel is current, so no late dismissal (of a hidden panel, by
    // a script) can move the stored index back.
    CancelInvoke("ShowHelp");
    CurrentHelpToShowShownIndex = count();
    return;
  }
  CurrentHelpToShowShownIndex = next;
  // One panel waits at a time: scheduling again replaces the earlier wait.
  CancelInvoke("ShowHelp");
  Invoke("ShowHelp", UsableDelay(Tutorial[static_cast<std::size_t>(next)].Delay));
}

void TutotialManager::ShowHelp() {
  const int ind = CurrentHelpToShowShownIndex;
  if (ind < 0 || ind >= count()) return;
  GameObject* help = Tutorial[static_cast<std::size_t>(ind)].HelpGO.get();
  if (!help) {
    // Removed while it waited: go on with the next panel.
    engine().Log("TutotialManager on " + gameObject().name() + " skips entry " + std::to_string(ind) +
                 ": its help panel is gone");
    ScheduleHelpWithIndex(ind + 1);
    return;
  }
  help->SetActive(true);
  // A panel that fades comes in from transparent.
  if (auto* fade = help->GetComponent<ZUL_UIFade>()) {
    if (auto* group = help->GetComponent<CanvasGroup>()) group->SetAlpha(0);
    fade->FadeIn();
  }
}

void TutotialManager::TutorialHelpDidCompleted(int ind) {
  // Only the current panel of a running tutorial moves it on; the tutorial that is off never
  // writes the stored index.
  if (!EnableTutorial || ind < 0 || ind >= count() || ind != CurrentHelpToShowShownIndex) return;
  if (GameObject* help = Tutorial[static_cast<std::size_t>(ind)].HelpGO.get()) help->SetActive(false);
  CurrentHelpToShowShownIndex += 1;
  if (engine().hasStore()) prefs::HelpToShow.Write(engine().store(), CurrentHelpToShowShownIndex);
  ScheduleHelpWithIndex(CurrentHelpToShowShownIndex);
}

}  // namespace gh
