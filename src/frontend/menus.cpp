/*
 * Runs the main menu's buttons and the level selection screen. Menu handlers either raise an ad
 * moment or load a scene. The selection's start picks one set of buttons, reads the stored counts
 * and fills LevelButtons so that a button's position is its level number; later clicks go through
 * that list, and the choice stays in memory until the next button writes it to the store. Each
 * level button caches its own widgets in Awake, which has to come before it is locked or unlocked.
 */
#include "src/frontend/menus.h"

#include "src/frontend/ad_moments.h"
#include "src/frontend/gameplay_settings.h"
#include "src/frontend/scene_flow.h"
#include "src/platform/ui_components.h"
#include "src/shared/prefs.h"

namespace gh {

// --- Main menu ---------------------------------------------------------------------------------

void MainMenuHandler::Reflect(ClassBuilder<MainMenuHandler>& c) {
  c.method<&MainMenuHandler::LoadAdsTestSceneWithLoadingScreen>("LoadAdsTestSceneWithLoadingScreen");
}

void MainMenuHandler::Start() { RaiseAdMoment(engine(), AdMoment::GameStarted); }

void MainMenuHandler::LoadAdsTestSceneWithLoadingScreen() { LoadSceneOrStay(engine(), kAdsTestScene); }

void MainMenuButtons::Reflect(ClassBuilder<MainMenuButtons>& c) {
  using T = MainMenuButtons;
  c.field<&T::RateusDialogue>("RateusDialogue")
      .method<&T::StartButtonPressed>("StartButtonPressed")
      .method<&T::CloseRateUs>("CloseRateUs")
      .method<&T::ShowGameCompleteAd>("ShowGameCompleteAd")
      .method<&T::MoreAppsButtonClick>("MoreAppsButtonClick")
      .method<&T::RateUsButtonClick>("RateUsButtonClick")
      .method<&T::PrivacyPolicyButtonPress>("PrivacyPolicyButtonPress")
      .method<&T::MoreAppsCBButtonClick>("MoreAppsCBButtonClick")
      .method<&T::FBButtonClick>("FBButtonClick")
      .method<&T::TwitterButtonClick>("TwitterButtonClick")
      .method<&T::GPlusButtonClick>("GPlusButtonClick");
}

// The dialogue is hidden first and then shown if this visit calls for it, so its state in the
// scene file does not matter. MainMenuDisplayCount is static and outlives the scene: counts 0, 1,
// 2, 3 give hidden, shown, hidden, shown.
void MainMenuButtons::Start() {
  if (!RateusDialogue) RateusDialogue = engine().Find("RateUsDialogue");
  CloseRateUs();
  int& shown = NOLTApplication::MainMenuDisplayCount;
  if (RateUsShowsAt(shown) && RateusDialogue) RateusDialogue->SetActive(true);
  // Counted after the test, so the first visit is tested as 0, and counted even when no dialogue
  // was found.
  ++shown;
}

void MainMenuButtons::CloseRateUs() {
  if (RateusDialogue) RateusDialogue->SetActive(false);
}

// The ad moment is raised before the load is tried, whether or not the scene then opens.
void MainMenuButtons::StartButtonPressed() {
  RaiseAdMoment(engine(), AdMoment::StartButtonPress);
  LoadSceneOrStay(engine(), kLevelSelectionScene);
}

// This handler and those down to GPlusButtonClick open nothing themselves; each passes its own
// moment to RaiseAdMoment.
void MainMenuButtons::ShowGameCompleteAd() { RaiseAdMoment(engine(), AdMoment::GameCompleteScreen); }
void MainMenuButtons::MoreAppsButtonClick() { RaiseAdMoment(engine(), AdMoment::MoreApps); }
void MainMenuButtons::RateUsButtonClick() { RaiseAdMoment(engine(), AdMoment::RateUs); }
void MainMenuButtons::PrivacyPolicyButtonPress() { RaiseAdMoment(engine(), AdMoment::PrivacyPolicy); }
void MainMenuButtons::MoreAppsCBButtonClick() { RaiseAdMoment(engine(), AdMoment::MoreAppsChartboost); }
void MainMenuButtons::FBButtonClick() { RaiseAdMoment(engine(), AdMoment::Facebook); }
void MainMenuButtons::TwitterButtonClick() { RaiseAdMoment(engine(), AdMoment::Twitter); }
void MainMenuButtons::GPlusButtonClick() { RaiseAdMoment(engine(), AdMoment::GooglePlus); }

// --- Level buttons -------------------------------------------------------------------------------

void LevelSelectionButton::Reflect(ClassBuilder<LevelSelectionButton>& c) {
  using T = LevelSelectionButton;
  c.field<&T::Lock>("Lock")
      .field<&T::Highlight>("Highlight")
      .privateField<&T::t>("t")
      .method<&T::LockButton>("LockButton")
      .method<&T::UnlockButton>("UnlockButton");
}

// A level button may be built on a Button or a Toggle; whichever is absent stays null, and the
// methods below test for it.
void LevelSelectionButton::Awake() {
  button_ = gameObject().GetComponent<Button>();
  toggle_ = gameObject().GetComponent<Toggle>();
  t = gameObject().GetComponentInChildren<Text>(true);
}

// The flag and the widgets are changed together: interactable stops the click at the widget, while
// locked_ is what LevelDidSelected checks when it is called by another route.
void LevelSelectionButton::LockButton() {
  locked_ = true;
  if (Button* b = button_.get()) b->interactable = false;
  if (Toggle* tg = toggle_.get()) tg->interactable = false;
  if (Lock) Lock->SetActive(true);
}

void LevelSelectionButton::UnlockButton() {
  locked_ = false;
  if (Button* b = button_.get()) b->interactable = true;
  if (Toggle* tg = toggle_.get()) tg->interactable = true;
  if (Lock) Lock->SetActive(false);
}

// Independent of the lock: it changes the highlight only and does not test whether the level is
// open.
void LevelSelectionButton::SetSelected(bool selected) {
  if (Highlight) Highlight->SetActive(selected);
}

// --- Level selection -----------------------------------------------------------------------------

void SelectionSceneButtons::Reflect(ClassBuilder<SelectionSceneButtons>& c) {
  using T = SelectionSceneButtons;
  c.privateField<&T::sLevelNo>("sLevelNo")
      .privateField<&T::TotalLevels>("TotalLevels")
      .privateField<&T::LevelButtonsParent>("LevelButtonsParent")
      .field<&T::LevelButtons>("LevelButtons")
      .privateField<&T::UnlockedLevelsCount>("UnlockedLevelsCount")
      .field<&T::LevelButtonStyleParents>("LevelButtonStyleParents")
      .field<&T::SelectedLevelButtonStyle>("SelectedLevelButtonStyle")
      .privateField<&T::NotUsed>("NotUsed")
      .method<&T::LevelDidSelected>("LevelDidSelected")
      .method<&T::NextButtonPressed>("NextButtonPressed")
      .method<&T::BackButtonPress>("BackButtonPress");
}

// The order matters here: the button set is chosen first, then the counts are read, then the
// children are matched to levels, and only then are the buttons locked and highlighted, through
// ButtonAt, which needs LevelButtons filled.
void SelectionSceneButtons::Start() {
  Engine& e = engine();
  SelectedLevelButtonStyle = NOLTGameplaySettings::getButtonsTypeInLevelSelectionIndex(e);
  // The first non-empty parent serves two ends: it tells whether the scene has any button set, and
  // it stands in when the configured style is missing.
  GameObject* firstSet = nullptr;
  for (const Ref<GameObject>& p : LevelButtonStyleParents)
    if (p && !firstSet) firstSet = p.get();
  if (!firstSet) return;  // the screen is not in use

  // All sets are hidden before one is shown, so two styles cannot be on screen together.
  for (const Ref<GameObject>& p : LevelButtonStyleParents)
    if (p) p->SetActive(false);
  // A negative style turns into a huge unsigned number, so the single size test below refuses it
  // as well as one that is too large.
  const auto style = static_cast<std::size_t>(SelectedLevelButtonStyle);
  if (style < LevelButtonStyleParents.size() && LevelButtonStyleParents[style]) {
    LevelButtonsParent = LevelButtonStyleParents[style];
  } else {
    e.LogError("Level selection: no level button style " + std::to_string(SelectedLevelButtonStyle) +
               " in this scene; the first one is shown");
    LevelButtonsParent = firstSet;
  }
  LevelButtonsParent->SetActive(true);

  // The level count comes from the store; the gameplay settings class supplies only the upper
  // limit of 100 here.
  TotalLevels = ReadStoredInt(e, prefs::TotalLevels, 0, NOLTGameplaySettings::kMaxLevels);
  e.Log("Getting Total Levels " + std::to_string(TotalLevels));

  UnlockedLevelsCount = ReadStoredInt(e, prefs::UnlockedLevelsCount, 0, NOLTGameplaySettings::kMaxLevels);
  // A count of 0 is taken as a first visit. The starting value is written back when there is a
  // store, so other readers of the key see the same number as this screen.
  if (UnlockedLevelsCount == 0) {
    UnlockedLevelsCount = prefs::first_run::UnlockedLevelsCount;
    if (e.hasStore()) prefs::UnlockedLevelsCount.Write(e.store(), UnlockedLevelsCount);
  }

  const auto children = LevelButtonsParent->children();
  const int available = static_cast<int>(children.size());
  if (available < TotalLevels)
    e.LogError("Level selection: " + std::to_string(TotalLevels) + " levels but " + std::to_string(available) +
               " level buttons; the levels without one cannot be chosen");
  // Sized by the level count and not by the children, so index and level number agree. With 10
  // levels and 8 children, slots 8 and 9 stay empty; with 12 children, the last two are hidden
  // below.
  LevelButtons.assign(static_cast<std::size_t>(TotalLevels), Ref<GameObject>());
  for (int i = 0; i < TotalLevels && i < available; ++i) LevelButtons[static_cast<std::size_t>(i)] = children[static_cast<std::size_t>(i)];
  // Buttons past the level count are not levels of this game.
  for (int i = TotalLevels; i < available; ++i) children[static_cast<std::size_t>(i)]->SetActive(false);

  for (int i = 0; i < TotalLevels; ++i) {
    LevelSelectionButton* b = ButtonAt(i);
    if (!b) continue;
    // With 3 levels unlocked out of 10, indexes 0 to 2 open and 3 to 9 lock.
    if (i < UnlockedLevelsCount) b->UnlockButton();
    else b->LockButton();
    // Set on every button found, which also clears a highlight that the scene left on.
    b->SetSelected(i == sLevelNo);
  }
}

// Gives null for an index outside the list, an empty slot or an object without the component, so
// callers test the result and need no range check of their own.
LevelSelectionButton* SelectionSceneButtons::ButtonAt(int index) const {
  if (index < 0 || index >= static_cast<int>(LevelButtons.size())) return nullptr;
  GameObject* o = LevelButtons[static_cast<std::size_t>(index)].get();
  return o ? o->GetComponent<LevelSelectionButton>() : nullptr;
}

void SelectionSceneButtons::LevelDidSelected(int no) {
  const LevelSelectionButton* b = ButtonAt(no);
  // A button's own lock decides when there is one; a level without a button is judged by the
  // unlocked count. With 10 levels and 3 unlocked, 2 is accepted, while 3, 10 and -1 are refused
  // and the earlier choice stands.
  if (no < 0 || no >= TotalLevels || (b && b->locked()) || (!b && no >= UnlockedLevelsCount)) {
    engine().LogWarning("Level selection: level " + std::to_string(no) + " cannot be chosen");
    return;
  }
  // The old highlight goes off while sLevelNo still names it; choosing the same level again turns
  // it off and back on.
  if (LevelSelectionButton* old = ButtonAt(sLevelNo)) old->SetSelected(false);
  sLevelNo = no;
  if (LevelSelectionButton* now = ButtonAt(sLevelNo)) now->SetSelected(true);
}

// The level is stored before the load, so it is in place by the time the next scene starts. It is
// the 0-based index, and without a store the load still goes ahead.
void SelectionSceneButtons::NextButtonPressed() {
  Engine& e = engine();
  if (e.hasStore()) prefs::SelectedLevel.Write(e.store(), sLevelNo);
  NOLTApplication::LoadLevel(e, kGameplayScene);
}

// Goes straight to the menu without the loading scene, so the stored scene name is left untouched.
void SelectionSceneButtons::BackButtonPress() { LoadSceneOrStay(engine(), kMainMenuScene); }

}  // namespace gh
