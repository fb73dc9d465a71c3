/*
 * Polls the scene for steps the player has completed and writes them, with the current hint, into
 * the journal's texts. Update asks Done about objectives not yet found; progress fills in earlier
 * steps, restarts the hint clock and calls Show, which rewrites the texts and panels from the
 * stored state. Opening, closing and the hints setting go through Show as well. Start must run
 * first, since it sizes the per-objective lists that the rest index.
 */
#include "src/gameplay/journal.h"

#include "src/frontend/term_cache.h"
#include "src/kit/normal_door.h"
#include "src/platform/ui_components.h"
#include "src/shared/game_modes.h"
#include "src/shared/stored_settings.h"

namespace gh {

const EnumInfo& EnumTraits<JournalWhen>::Info() {
  static const EnumInfo info{"JournalWhen", {{"Active", 0}, {"Gone", 1}, {"Open", 2}, {"Unlocked", 3}, {"Shown", 4}}};
  return info;
}

void JournalObjective::Reflect(StructBuilder<JournalObjective>& s) {
  s.field<&JournalObjective::Term>("Term")
      .field<&JournalObjective::Hint>("Hint")
      .field<&JournalObjective::Watch>("Watch")
      .field<&JournalObjective::WatchPath>("WatchPath")
      .field<&JournalObjective::When>("When");
}

void Journal::Reflect(ClassBuilder<Journal>& c) {
  c.field<&Journal::Objectives>("Objectives")
      .field<&Journal::Panel>("Panel")
      .field<&Journal::Lines>("Lines")
      .field<&Journal::Empty>("Empty")
      .field<&Journal::HintText>("HintText")
      .field<&Journal::HintNotice>("HintNotice")
      .field<&Journal::HintAfter>("HintAfter")
      .field<&Journal::NoticeSeconds>("NoticeSeconds")
      .privateField<&Journal::found_>("found")
      .privateField<&Journal::foundCount_>("foundCount")
      .privateField<&Journal::sinceProgress_>("sinceProgress")
      .privateField<&Journal::hintShown_>("hintShown")
      .privateField<&Journal::open_>("open")
      .method<&Journal::Open>("Open")
      .method<&Journal::Close>("Close")
      .method<&Journal::Toggle>("Toggle")
      .method<&Journal::ApplyDisplayOptions>("ApplyDisplayOptions");
}

void Journal::Start() {
  // Sized only here: the loops in Update and Show also stop at found_.size(), so objectives added
  // to the list later are neither checked nor shown.
  found_.assign(Objectives.size(), 0);
  seen_.assign(Objectives.size(), 0);
  button_ = engine().input().Button("Journal");
  ApplyDisplayOptions();
  Close();
}

void Journal::ApplyDisplayOptions() {
  hintsOn_ = settings::OptionValue(engine(), settings::DisplayOption::JournalHints) == 1;
  // Switching hints off withdraws the current one but leaves sinceProgress_ alone, so switching
  // them on again after HintAfter has passed brings the hint back at the next Update.
  if (!hintsOn_) {
    hintShown_ = false;
    noticeLeft_ = 0;
  }
  Show();
}

bool Journal::Done(JournalObjective& o, std::size_t i) {
  // The path is searched only while Watch is empty. Update changes lookupWait_ after its loop, so
  // in a frame that may search, each waiting objective gets its turn.
  if (!o.Watch && !o.WatchPath.empty() && lookupWait_ <= 0) o.Watch = engine().FindPath(o.WatchPath);
  GameObject* watched = o.Watch.get();
  if (watched) seen_[i] = 1;
  switch (o.When) {
    case JournalWhen::Active: return watched && watched->activeInHierarchy();
    // Without seen_, an object not made yet would count as taken on the first check. Seen means
    // the reference resolved, whether or not the object was active.
    case JournalWhen::Gone: return seen_[i] && (!watched || !watched->activeInHierarchy());
    case JournalWhen::Open:
    case JournalWhen::Unlocked: {
      const ZUL_NormalDoor* door = watched ? watched->GetComponent<ZUL_NormalDoor>() : nullptr;
      if (!door) return false;
      return o.When == JournalWhen::Open ? door->isOpen : door->TypeOfSafe != SafeMode::Locked;
    }
    case JournalWhen::Shown: {
      const CanvasGroup* g = watched ? watched->GetComponent<CanvasGroup>() : nullptr;
      return watched && watched->activeInHierarchy() && g && g->alpha() >= 0.5f;
    }
  }
  return false;
}

int Journal::NextObjective() const {
  for (std::size_t i = 0; i < found_.size(); ++i)
    if (!found_[i]) return static_cast<int>(i);
  return -1;
}

void Journal::Update() {
  const float dt = engine().time().deltaTime();
  bool progressed = false;
  for (std::size_t i = 0; i < Objectives.size() && i < found_.size(); ++i) {
    if (found_[i] || !Done(Objectives[i], i)) continue;
    found_[i] = 1;
    ++foundCount_;
    progressed = true;
    engine().Log("Journal: " + Objectives[i].Term);
  }
  if (lookupWait_ <= 0) lookupWait_ = 0.5f;  // paths are looked up twice a second at most
  lookupWait_ -= engine().time().unscaledDeltaTime;
  if (progressed) {
    // A later step can be done before an earlier one is seen (the storage opened by a guessed
    // code): every step before the latest found counts as found too, so the hint looks ahead.
    for (std::size_t i = found_.size(); i-- > 0;) {
      // Stops at the latest found step after filling the gaps before it. With steps 0 and 3 of
      // five found, 1 and 2 are marked, foundCount_ goes from 2 to 4 and the next hint is for step
      // 4.
      if (!found_[i]) continue;
      for (std::size_t j = 0; j < i; ++j)
        if (!found_[j]) {
          found_[j] = 1;
          ++foundCount_;
        }
      break;
    }
    sinceProgress_ = 0;
    hintShown_ = false;
    noticeLeft_ = 0;
    Show();
  }
  // hintShown_ stops this clock, so a hint raises its notice once and not in every frame after
  // HintAfter.
  if (hintsOn_ && !hintShown_ && NextObjective() >= 0) {
    sinceProgress_ += dt;
    if (sinceProgress_ >= HintAfter) {
      hintShown_ = true;
      noticeLeft_ = NoticeSeconds;
      engine().Log("Journal hint: " + Objectives[static_cast<std::size_t>(NextObjective())].Hint);
      Show();
    }
  }
  if (noticeLeft_ > 0) {
    noticeLeft_ -= engine().time().unscaledDeltaTime;
    if (noticeLeft_ <= 0) Show();
  }
  // Paused, the menu's own button opens it (the pad's d-pad moves through the menu then).
  if (button_ && !modes::GamePaused && engine().input().GetButtonDown(button_)) Toggle();
  // Opened from the pause menu, it closes with the pause.
  if (open_ && openedPaused_ && !modes::GamePaused) Close();
}

void Journal::Open() {
  open_ = true;
  // Lets Update close a journal opened during a pause when that pause ends; one opened in play
  // stays open.
  openedPaused_ = modes::GamePaused;
  Show();
}

void Journal::Close() {
  open_ = false;
  openedPaused_ = false;
  Show();
}

void Journal::Toggle() {
  if (open_) Close();
  else Open();
}

void Journal::Show() {
  // Rewritten only when something changed (a step, a hint, opening): never every frame.
  std::size_t line = 0;
  // Found steps are packed from the top line. Steps beyond the last line are dropped, and an empty
  // slot in Lines still uses up its place.
  for (std::size_t i = 0; i < Objectives.size() && i < found_.size(); ++i) {
    if (!found_[i] || line >= Lines.size()) continue;
    if (Text* t = Lines[line++].get()) t->text = TermOrText(engine(), Objectives[i].Term);
  }
  for (; line < Lines.size(); ++line)
    if (Text* t = Lines[line].get()) t->text.clear();
  if (Text* t = Empty.get()) t->text = foundCount_ == 0 ? TermOrText(engine(), "JOURNAL_EMPTY") : std::string();
  const int next = NextObjective();
  if (Text* t = HintText.get()) {
    t->text.clear();
    if (hintShown_ && next >= 0)
      t->text = TermOrText(engine(), "HINT") + ": " + TermOrText(engine(), Objectives[static_cast<std::size_t>(next)].Hint);
  }
  if (CanvasGroup* g = Panel.get()) {
    // Alpha alone would leave an invisible panel catching clicks, so raycasts and interaction
    // follow open_ too.
    g->SetAlpha(open_ ? 1.0f : 0.0f);
    g->blocksRaycasts = open_;
    g->interactable = open_;
  }
  if (CanvasGroup* g = HintNotice.get()) g->SetAlpha(noticeLeft_ > 0 ? 1.0f : 0.0f);
}

}  // namespace gh
