#pragma once
// Captions of the sounds the player should react to. The table (content/resources/Captions.json)
// names, for each captioned clip, the term its caption shows; while captions are on (a stored
// setting) the audio service reports those clips as they start, and the display shows the
// latest few with where they come from ("[vase shatters, left, near]"). Each line fades after
// a few seconds (a looping sound's once it stops); a sound heard again from the same place
// refreshes its line and counts it.

#include <array>
#include <string>
#include <vector>

#include "src/frontend/caption_words.h"
#include "src/platform/engine.h"

namespace gh {

struct AudioClip;
class AudioSource;
class CanvasGroup;
class Text;

struct CaptionEntry {
  static constexpr std::string_view kTypeName = "CaptionEntry";
  std::string Clip;  // a sound recipe in content/audio/
  std::string Term;  // the caption's words, a term of the localisation tables
  static void Reflect(StructBuilder<CaptionEntry>& s);
};

struct CaptionTable {
  static constexpr std::string_view kTypeName = "CaptionTable";
  std::vector<CaptionEntry> Captions;
  static void Reflect(StructBuilder<CaptionTable>& s);
};

class CaptionDisplay : public Component {
 public:
  static constexpr int kMaxLines = 4;
  static constexpr int kFontSizes[3] = {18, 24, 32};  // small, medium, large

  std::string Table = "Captions";  // the settings asset in content/resources/
  // Newest first: each line an object with a canvas group (its fade) and a text label below it.
  std::vector<Ref<GameObject>> Lines;
  float ShowSeconds = 4;  // a line is gone this long after its sound last started
  float FadeSeconds = 1;  // ... fading over the last of them

  void Start() override;
  void Update() override;
  void OnDestroy() override;
  // Reads the stored options again: captions on or off, their size.
  void ApplyDisplayOptions();

  bool captionsOn() const { return on_; }
  static void Reflect(ClassBuilder<CaptionDisplay>& c);

 private:
  struct Entry {
    const AudioClip* clip = nullptr;
    std::string term;
  };
  struct Line {
    int entry = -1;  // -1: empty
    CaptionPlace place;
    int count = 0;
    float age = 0;
    bool dirty = false;
    Ref<AudioSource> looping;  // held while this source plays its loop
  };
  void LoadTable();
  void Hear(int entry, CaptionPlace place, const Ref<AudioSource>& looping);
  void Compose(const Line& line, std::string& out);
  void Show();

  std::vector<Entry> entries_;
  std::array<Ref<CanvasGroup>, kMaxLines> groups_;
  std::array<Ref<Text>, kMaxLines> labels_;
  std::array<Line, kMaxLines> lines_{};
  std::array<std::string, kMaxLines> texts_;  // reserved once; rewritten in place
  std::vector<std::string> shown_;            // the text of each line, newest first (for scripts)
  bool on_ = false;
  bool loaded_ = false;
};

}  // namespace gh
