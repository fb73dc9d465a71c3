#pragma once
// The journal: the steps of the way out that the player has found so far, opened from the
// pause menu or with its own button ("Journal", J on keyboards). Each objective watches one
// object of the scene, set in content, for the moment the step is done: the object switched
// on, gone (an item taken), its door open or unlocked, or its panel shown (a note read). After
// a while without progress the next objective's hint joins the journal, with a short notice on
// the HUD, unless hints are off in the settings.

#include <string>
#include <string_view>
#include <vector>

#include "src/platform/engine.h"
#include "src/platform/input.h"

namespace gh {

class CanvasGroup;
class Text;

enum class JournalWhen { Active, Gone, Open, Unlocked, Shown };
template <>
struct EnumTraits<JournalWhen> {
  static const EnumInfo& Info();
};

struct JournalObjective {
  static constexpr std::string_view kTypeName = "JournalObjective";
  std::string Term;       // what the journal says once it is done
  std::string Hint;       // how to get there, for the hint
  Ref<GameObject> Watch;  // the object that tells
  // For an object made at run time (on the clown): its path, looked up until found.
  std::string WatchPath;
  JournalWhen When = JournalWhen::Active;
  static void Reflect(StructBuilder<JournalObjective>& s);
};

class Journal : public Component {
 public:
  std::vector<JournalObjective> Objectives;  // in the order of the way out
  Ref<CanvasGroup> Panel;
  std::vector<Ref<Text>> Lines;  // the objectives found, in order
  Ref<Text> Empty;               // shown while nothing is found
  Ref<Text> HintText;
  Ref<CanvasGroup> HintNotice;   // on the HUD when a hint is new
  float HintAfter = 90;          // seconds of game time without progress
  float NoticeSeconds = 6;

  void Open();
  void Close();
  void Toggle();
  // Reads the hints setting again.
  void ApplyDisplayOptions();

  void Start() override;
  void Update() override;
  static void Reflect(ClassBuilder<Journal>& c);

 private:
  bool Done(JournalObjective& o, std::size_t i);
  int NextObjective() const;  // the first not found; -1 when all are
  void Show();

  std::vector<int> found_;  // 1 when found, per objective
  std::vector<int> seen_;   // the watched object was there once (so that gone means taken)
  int foundCount_ = 0;
  float sinceProgress_ = 0;
  float noticeLeft_ = 0;
  float lookupWait_ = 0;
  bool hintShown_ = false;
  bool hintsOn_ = true;
  bool open_ = false;
  bool openedPaused_ = false;
  InputRig::Control button_;
};

}  // namespace gh
