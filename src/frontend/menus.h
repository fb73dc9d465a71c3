#pragma once
// The main menu's handlers and buttons, and the level selection with its level buttons.
//
// Level selection reads the stored level count and unlock state when it starts: levels 0 to
// "UnlockedLevelsCount" - 1 are open (a first visit raises a stored 0 to 1), the others show
// their lock and ignore clicks. A level button selects its level; the next button stores it
// under "SelectedLevel" and loads the house through the loading scene.

#include <string>
#include <vector>

#include "src/platform/engine.h"

namespace gh {

class Button;
class Text;
class Toggle;

class MainMenuHandler : public Component {
 public:
  void Start() override;
  void LoadAdsTestSceneWithLoadingScreen();
  static void Reflect(ClassBuilder<MainMenuHandler>& c);
};

class MainMenuButtons : public Component {
 public:
  Ref<GameObject> RateusDialogue;  // else found by the name "RateUsDialogue"

  void Start() override;
  void StartButtonPressed();
  void CloseRateUs();
  void ShowGameCompleteAd();
  void MoreAppsButtonClick();
  void RateUsButtonClick();
  void PrivacyPolicyButtonPress();
  void MoreAppsCBButtonClick();
  void FBButtonClick();
  void TwitterButtonClick();
  void GPlusButtonClick();

  // The rate-us dialogue shows on the n-th showing of the main menu in a run (counted from 0):
  // on 1 and on every multiple of 3, never on the first.
  static bool RateUsShowsAt(int n) { return n > 0 && (n == 1 || n % 3 == 0); }

  static void Reflect(ClassBuilder<MainMenuButtons>& c);
};

// A level's button: locked, it shows its lock and takes no clicks.
class LevelSelectionButton : public Component {
 public:
  Ref<GameObject> Lock;       // the lock overlay
  Ref<GameObject> Highlight;  // may be empty: shown while this level is the selected one

  void Awake() override;
  void LockButton();
  void UnlockButton();
  void SetSelected(bool selected);
  bool locked() const { return locked_; }

  static void Reflect(ClassBuilder<LevelSelectionButton>& c);

 private:
  Ref<Text> t;  // the label; written by the scene
  Ref<Button> button_;
  Ref<Toggle> toggle_;
  bool locked_ = false;
};

class SelectionSceneButtons : public Component {
 public:
  std::vector<Ref<GameObject>> LevelButtons;             // filled at start
  std::vector<Ref<GameObject>> LevelButtonStyleParents;  // one per button style
  int SelectedLevelButtonStyle = 0;

  void Start() override;
  // A level button's click, with its 0-based index; a locked or unknown level is refused.
  void LevelDidSelected(int no);
  void NextButtonPressed();
  void BackButtonPress();

  int selectedLevel() const { return sLevelNo; }

  static void Reflect(ClassBuilder<SelectionSceneButtons>& c);

 private:
  LevelSelectionButton* ButtonAt(int index) const;

  int sLevelNo = 0;
  int TotalLevels = 10;
  Ref<GameObject> LevelButtonsParent;
  int UnlockedLevelsCount = 0;
  bool NotUsed = false;
};

}  // namespace gh
