/*
 * Two components built on the same cycle: one rotates the text of a label, the other the active
 * object of a list. Start shows a first entry at once and sets a repeating timer. Each tick only
 * starts the fade out and books a second, single call, which starts the fade in and swaps the
 * entry. The index of the last pick is kept between turns so that the next draw can avoid it.
 */
#include "src/gameplay/rotators.h"

#include "src/gameplay/sequencer_lists.h"

namespace gh {

int PickOtherIndex(Random& random, int count, int last) {
  if (count <= 0) return -1;
  // The upper bound is exclusive. With count 3 and last 1, a draw of 1 is thrown away and a
  // following 2 is returned; a last of -1 matches no draw, so the first pick is free.
  int index = random.Range(0, count);
  while (count > 1 && index == last) index = random.Range(0, count);
  return index;
}

// ---------------------------------------------------------------------------------------------

void RandomHelp::Start() {
  // With a delay of 5 the fade out starts at 5, 10, 15 s and the text changes one second after
  // each.
  InvokeRepeating("ChangeText", DelayPerText, DelayPerText);
  Display = gameObject().GetComponent<gh::Text>();
  Fade = gameObject().GetComponent<ZUL_UIFade>();
  LastHelpIndex = -1;
  SetText();
}

void RandomHelp::SetText() {
  const int index = PickOtherIndex(engine().random(), static_cast<int>(texts.size()), LastHelpIndex);
  if (index < 0) return;
  LastHelpIndex = index;
  const std::string& term = texts[static_cast<std::size_t>(index)];
  const std::string& t = Translation(engine(), term);
  line_.assign("Localized String| ");
  line_ += t;
  engine().Log(line_);
  // A term without a translation is shown as it is written in the list, so the label does not go
  // blank.
  if (gh::Text* label = Display.get()) label->text = t.empty() ? term : t;
}

void RandomHelp::ChangeText() {
  if (ZUL_UIFade* fade = Fade.get()) fade->FadeOut();
  Invoke("FadeTextIn", 1);
}

void RandomHelp::FadeTextIn() {
  if (ZUL_UIFade* fade = Fade.get()) fade->FadeIn();
  SetText();
}

void RandomHelp::Reflect(ClassBuilder<RandomHelp>& c) {
  // The timers find ChangeText and FadeTextIn by these strings, so a rename has to be made in both
  // places.
  c.field<&RandomHelp::texts>("texts")
      .field<&RandomHelp::DelayPerText>("DelayPerText")
      .privateField<&RandomHelp::Display>("Display")
      .field<&RandomHelp::Fade>("Fade")
      .privateField<&RandomHelp::LastHelpIndex>("LastHelpIndex")
      .method<&RandomHelp::ChangeText>("ChangeText")
      .method<&RandomHelp::FadeTextIn>("FadeTextIn");
}

// ---------------------------------------------------------------------------------------------

void RandomGameObjectEnabler::Start() {
  WarnAbsentEntries(*this, "Objects", Objects);
  // Objects left active in the scene are switched off first, so that only the picked one shows.
  SetAllActive(Objects, false);
  InvokeRepeating("ChangeGameObject", DelayPerGameObject, DelayPerGameObject);
  Fade = gameObject().GetComponent<ZUL_UIFade>();
  LastGameObjectIndex = -1;
  SetGameObject();
}

void RandomGameObjectEnabler::SetGameObject() {
  const int count = static_cast<int>(Objects.size());
  // The old object goes off before the draw. The range check covers the first turn, when the index
  // is -1, and a list that has since become shorter.
  if (LastGameObjectIndex >= 0 && LastGameObjectIndex < count)
    if (GameObject* last = Objects[static_cast<std::size_t>(LastGameObjectIndex)].get()) last->SetActive(false);
  const int index = PickOtherIndex(engine().random(), count, LastGameObjectIndex);
  if (index < 0) return;
  LastGameObjectIndex = index;
  if (GameObject* shown = Objects[static_cast<std::size_t>(index)].get()) shown->SetActive(true);
}

void RandomGameObjectEnabler::ChangeGameObject() {
  if (ZUL_UIFade* fade = Fade.get()) fade->FadeOut();
  // The swap waits 1.5 s here, against 1 s for the help text.
  Invoke("FadeGameObjectIn", 1.5f);
}

void RandomGameObjectEnabler::FadeGameObjectIn() {
  if (ZUL_UIFade* fade = Fade.get()) fade->FadeIn();
  SetGameObject();
}

void RandomGameObjectEnabler::Reflect(ClassBuilder<RandomGameObjectEnabler>& c) {
  c.field<&RandomGameObjectEnabler::Objects>("Objects")
      .field<&RandomGameObjectEnabler::DelayPerGameObject>("DelayPerGameObject")
      .field<&RandomGameObjectEnabler::Fade>("Fade")
      .privateField<&RandomGameObjectEnabler::LastGameObjectIndex>("LastGameObjectIndex")
      .method<&RandomGameObjectEnabler::ChangeGameObject>("ChangeGameObject")
      .method<&RandomGameObjectEnabler::FadeGameObjectIn>("FadeGameObjectIn");
}

}  // namespace gh
