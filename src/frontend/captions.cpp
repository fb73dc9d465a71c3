/*
 * Turns reported sound starts into a short list of fading caption lines. ApplyDisplayOptions reads
 * the stored options, loads the table when captions are first on and tells the audio service which
 * clips to report. Update drains those reports through PlaceOf into Hear, ages the lines and ends
 * in Show, which recomposes the dirty ones. The per-line arrays share one index, with 0 the
 * newest, and Start must size shown_ before the first Show.
 */
#include "src/frontend/captions.h"

#include <algorithm>
#include <cmath>

#include "src/platform/audio.h"
#include "src/platform/localization.h"
#include "src/platform/scene.h"
#include "src/platform/ui_components.h"
#include "src/shared/stored_settings.h"

namespace gh {

void CaptionEntry::Reflect(StructBuilder<CaptionEntry>& s) {
  s.field<&CaptionEntry::Clip>("Clip").field<&CaptionEntry::Term>("Term");
}

void CaptionTable::Reflect(StructBuilder<CaptionTable>& s) { s.field<&CaptionTable::Captions>("Captions"); }

void CaptionDisplay::Reflect(ClassBuilder<CaptionDisplay>& c) {
  c.field<&CaptionDisplay::Table>("Table")
      .field<&CaptionDisplay::Lines>("Lines")
      .field<&CaptionDisplay::ShowSeconds>("ShowSeconds")
      .field<&CaptionDisplay::FadeSeconds>("FadeSeconds")
      .privateField<&CaptionDisplay::shown_>("shown")
      .privateField<&CaptionDisplay::on_>("on")
      .method<&CaptionDisplay::ApplyDisplayOptions>("ApplyDisplayOptions");
}

void CaptionDisplay::Start() {
  for (std::string& t : texts_) t.reserve(160);
  shown_.assign(kMaxLines, std::string());
  for (std::string& t : shown_) t.reserve(160);
  // Objects beyond kMaxLines are ignored. With fewer, the spare slots keep empty refs, which Show
  // passes over.
  for (std::size_t i = 0; i < Lines.size() && i < groups_.size(); ++i) {
    if (GameObject* o = Lines[i].get()) {
      groups_[i] = o->GetComponent<CanvasGroup>();
      labels_[i] = o->GetComponentInChildren<Text>(true);
      if (Text* t = labels_[i].get()) t->text.reserve(160);
    }
  }
  ApplyDisplayOptions();
}

void CaptionDisplay::LoadTable() {
  // Set before the load is tried, so a failed load is not repeated whenever the options are
  // applied.
  loaded_ = true;
  Audio* audio = engine().services().audio;
  CaptionTable table;
  bool found = false;
  std::string error;
  if (!LoadSettingsAsset(engine().contentDir(), Table, table, &found, &error)) {
    engine().LogError("Captions: " + error + "; no sound is captioned");
    return;
  }
  for (CaptionEntry& e : table.Captions) {
    // The clip's pointer is kept and later compared with the one in a SoundStart, so sounds are
    // matched by identity and not by name.
    const AudioClip* clip = audio && !e.Clip.empty() ? audio->Clip(e.Clip) : nullptr;
    if (!clip || e.Term.empty()) {
      engine().LogWarning("Captions: '" + e.Clip + "' has no sound or no term; it is not captioned");
      continue;
    }
    entries_.push_back({clip, std::move(e.Term)});
  }
}

void CaptionDisplay::ApplyDisplayOptions() {
  on_ = settings::OptionValue(engine(), settings::DisplayOption::Captions) == 1;
  // Clamped below because it indexes kFontSizes: a stored -1 gives size 18.
  const int size = settings::OptionValue(engine(), settings::DisplayOption::CaptionSize);
  for (const Ref<Text>& label : labels_)
    if (Text* t = label.get()) t->fontSize = kFontSizes[std::clamp(size, 0, settings::kCaptionSizes - 1)];
  Audio* audio = engine().services().audio;
  // Must come before the clips are registered below, which walks the entries this fills.
  if (on_ && !loaded_) LoadTable();
  if (audio) {
    // Off: the audio service watches nothing, so no sound is queued or looked at.
    audio->StopReportingStarts();
    if (on_)
      for (const Entry& e : entries_) audio->ReportStartsOf(e.clip);
  }
  if (!on_) lines_.fill(Line{});
  for (Line& l : lines_) l.dirty = true;
  Show();
}

void CaptionDisplay::OnDestroy() {
  if (Audio* audio = engine().services().audio; audio && on_) audio->StopReportingStarts();
}

// A refresh needs both the same entry and the same place, so one sound heard near and then far
// takes two lines. Empty lines cannot match, since their entry is -1 and callers pass an index
// from 0 up.
void CaptionDisplay::Hear(int entry, CaptionPlace place, const Ref<AudioSource>& looping) {
  for (Line& l : lines_) {
    if (l.entry == entry && l.place == place) {
      ++l.count;
      l.age = 0;
      l.dirty = true;
      // A start without a looping source leaves the loop this line already follows in place.
      if (looping) l.looping = looping;
      return;
    }
  }
  // A new line on top; the oldest (last) gives way. Rotating swaps the reserved texts along.
  std::rotate(lines_.rbegin(), lines_.rbegin() + 1, lines_.rend());
  std::rotate(texts_.rbegin(), texts_.rbegin() + 1, texts_.rend());
  // The rotation has brought the oldest line to the front to be overwritten: A B C D becomes D A B
  // C, then new A B C.
  lines_[0] = Line{entry, place, 1, 0, true, looping};
  // The labels stay where they are while the lines move down, so each label needs its text written
  // again.
  for (Line& l : lines_) l.dirty = true;
}

// Builds the text in place to reuse the reserved buffer. A second hearing of one sound gives
// "[vase shatters, left, near] x2"; a term missing from the localisation tables is shown as it
// stands.
void CaptionDisplay::Compose(const Line& line, std::string& out) {
  out.clear();
  if (line.entry < 0) return;
  Localization* loc = engine().services().localization;
  auto term = [&](std::string_view t) -> std::string_view {
    return loc && loc->HasTerm(t) ? std::string_view(loc->Term(t)) : t;
  };
  out += '[';
  out += term(entries_[static_cast<std::size_t>(line.entry)].term);
  if (line.place.direction != CaptionDirection::None) {
    out += ", ";
    out += term(TermOf(line.place.direction));
  }
  if (line.place.distance != CaptionDistance::None) {
    out += ", ";
    out += term(TermOf(line.place.distance));
  }
  out += ']';
  if (line.count > 1) {
    out += " x";
    out += std::to_string(line.count);  // short: kept within the string's own buffer
  }
}

void CaptionDisplay::Update() {
  Audio* audio = engine().services().audio;
  if (!on_ || !audio) return;
  SoundStart s;
  while (audio->startedSounds().Pop(s)) {
    for (std::size_t i = 0; i < entries_.size(); ++i) {
      if (entries_[i].clip != s.clip) continue;
      Hear(static_cast<int>(i), PlaceOf(s.fromListener, s.spatial), s.loopingOn);
      // The first matching entry wins, so a clip listed twice in the table is captioned once.
      break;
    }
  }
  // Unscaled, so captions go on ageing and fading while the game stands at time scale 0.
  const float dt = engine().time().unscaledDeltaTime;
  for (Line& l : lines_) {
    if (l.entry < 0) continue;
    const AudioSource* loop = l.looping.get();
    if (loop && loop->isPlaying()) continue;  // shown in full while the loop goes on
    // Age stood still while the loop played, so the line now lives out what is left of its
    // ShowSeconds.
    l.looping = nullptr;
    l.age += dt;
    if (l.age >= ShowSeconds) {
      l = Line{};
      l.dirty = true;
    }
  }
  Show();
}

void CaptionDisplay::Show() {
  for (std::size_t i = 0; i < lines_.size(); ++i) {
    Line& l = lines_[i];
    if (l.dirty) {
      Compose(l, texts_[i]);
      shown_[i] = texts_[i];
      if (Text* t = labels_[i].get()) t->text = texts_[i];
      l.dirty = false;
    }
    CanvasGroup* g = groups_[i].get();
    if (!g) continue;
    float alpha = 0;
    if (l.entry >= 0) {
      // With ShowSeconds 4 and FadeSeconds 1 the line is opaque up to age 3; at age 3.25, 0.75
      // seconds are left and alpha is 0.75. A FadeSeconds of 0 skips the division and shows the
      // line in full until it is removed.
      const float left = ShowSeconds - l.age;
      alpha = FadeSeconds > 0 ? std::clamp(left / FadeSeconds, 0.0f, 1.0f) : 1.0f;
    }
    g->SetAlpha(alpha);
  }
}

}  // namespace gh
