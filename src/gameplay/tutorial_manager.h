#pragma once
// The tutorial: the scene's help panels shown one at a time, each after its own delay in game
// time, moving on when the player dismisses the current one. The index of the next panel is
// stored under "HelpToShow", so each panel shows once per installation.
//
// Bad entries are survivable: an entry without a panel (never set, or removed since) is
// skipped, a negative or non-finite delay shows its panel on the next frame, a stored index
// below 0 starts the tutorial from the first panel, and a dismissal of any panel but the
// current one is ignored.

#include <string_view>
#include <vector>

#include "src/platform/engine.h"

namespace gh {

// One help panel and the seconds between scheduling it and showing it.
struct TutorialHelp {
  static constexpr std::string_view kTypeName = "TutorialHelp";
  Ref<GameObject> HelpGO;
  float Delay = 0;

  static void Reflect(StructBuilder<TutorialHelp>& s);
};

class TutotialManager : public Component {
 public:
  std::vector<TutorialHelp> Tutorial;
  int CurrentHelpToShowShownIndex = 0;
  bool EnableTutorial = false;
  Ref<GameObject> TutorialUIParent;

  void ScheduleHelpWithIndex(int ind);
  void ShowHelp();
  // Bound to the close control of panel ind.
  void TutorialHelpDidCompleted(int ind);

  void Start() override;

  static void Reflect(ClassBuilder<TutotialManager>& c);

 private:
  // The first entry at or after ind that still has its panel; the entry count when none.
  int NextPresent(int ind) const;
  int count() const { return static_cast<int>(Tutorial.size()); }
};

}  // namespace gh
