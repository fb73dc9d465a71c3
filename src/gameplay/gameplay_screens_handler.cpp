#include "src/gameplay/gameplay_screens_handler.h"

#include "src/frontend/gameplay_settings.h"
#include "src/frontend/scene_flow.h"
#include "src/kit/pause_menu.h"
#include "src/monetisation/ad_initializer.h"
#include "src/platform/physics.h"
#include "src/shared/game_modes.h"
#include "src/shared/prefs.h"

namespace gh {

Ref<GameplayScreensHandler> GameplayScreensHandler::Instance;

void GameplayScreensHandler::Reflect(ClassBuilder<GameplayScreensHandler>& c) {
  c.field<&GameplayScreensHandler::PauseScreen>("PauseScreen")
      .field<&GameplayScreensHandler::GCScreen>("GCScreen")
      .field<&GameplayScreensHandler::GFScreen>("GFScreen")
      .field<&GameplayScreensHandler::RandomCardScreen>("RandomCardScreen")
      .field<&GameplayScreensHandler::Instance>("Instance")
      .field<&GameplayScreensHandler::GiveCardOnLevelComplete>("GiveCardOnLevelComplete")
      .method<&GameplayScreensHandler::LevelDidCompleted>("LevelDidCompleted")
      .method<&GameplayScreensHandler::LevelDidCompletedNonStatic>("LevelDidCompletedNonStatic")
      .method<&GameplayScreensHandler::ShowLevelCompleteScreen>("ShowLevelCompleteScreen")
      .method<&GameplayScreensHandler::GiftDidGivenNonStatic>("GiftDidGivenNonStatic")
      .method<&GameplayScreensHandler::LevelDidFailed>("LevelDidFailed")
      .method<&GameplayScreensHandler::LevelDidFailedNonStatic>("LevelDidFailedNonStatic")
      .method<&GameplayScreensHandler::PauseButtonPressed>("PauseButtonPressed")
      .method<&GameplayScreensHandler::ResumeButtonPressed>("ResumeButtonPressed")
      .method<&GameplayScreensHandler::RestartButtonPressed>("RestartButtonPressed")
      .method<&GameplayScreensHandler::NextLevelButtonPressed>("NextLevelButtonPressed")
      .method<&GameplayScreensHandler::HomeButtonPressed>("HomeButtonPressed");
}

void GameplayScreensHandler::Start() {
  Instance = this;
  if (!PauseScreen) PauseScreen = engine().Find("PauseScreen");
  // The menu may have hidden its panel already; it is the pause screen all the same.
  if (!PauseScreen)
    if (ZUL_PauseMenu* menu = PauseMenu()) PauseScreen = menu->PauseScreen;
  if (!GCScreen) GCScreen = engine().Find("GameCompleteScreen");
  if (!GFScreen) GFScreen = engine().Find("GameFailScreen");
  // A screen the scene lacks is reported once; the level still ends without it.
  const std::string where = "GameplayScreensHandler on '" + gameObject().name() + "': ";
  if (!GCScreen) engine().LogError(where + "GCScreen is not set and no \"GameCompleteScreen\" is found");
  if (!GFScreen) engine().LogError(where + "GFScreen is not set and no \"GameFailScreen\" is found");
  if (GiveCardOnLevelComplete && !RandomCardScreen)
    engine().LogError(where + "RandomCardScreen is not set: the complete screen comes without a gift");
  if (GCScreen) GCScreen->SetActive(false);
  if (PauseScreen) PauseScreen->SetActive(false);
  if (GFScreen) GFScreen->SetActive(false);
}

// Only the handler that Instance points to clears it, so destroying an older one leaves a newer
// registration intact.
void GameplayScreensHandler::OnDestroy() {
  // The static handle must not outlive this handler's engine.
  if (Instance.slot() == slot()) Instance = {};
}

void GameplayScreensHandler::LevelDidCompleted() {
  GameplayScreensHandler* handler = Instance.get();
  if (!handler) return;
  handler->engine().time().timeScale = kScreenTimeScale;
  // Progress is stored once the gift has been given; without a card screen there is no gift
  // to wait for.
  if (handler->GiveCardOnLevelComplete)
    if (GameObject* card = handler->RandomCardScreen.get()) {
      card->SetActive(true);
      return;
    }
  ShowLevelCompleteScreen();
}

void GameplayScreensHandler::ShowLevelCompleteScreen() {
  GameplayScreensHandler* handler = Instance.get();
  if (!handler) return;
  GameObject* screen = handler->GCScreen.get();
  if (screen && screen->activeSelf()) return;
  Engine& engine = handler->engine();
  if (engine.hasStore()) {
    constexpr int kMax = NOLTGameplaySettings::kMaxLevels;
    const int unlocked = ReadStoredInt(engine, prefs::UnlockedLevelsCount, 0, kMax);
    const int selected = ReadStoredInt(engine, prefs::SelectedLevel, 0, kMax - 1);
    const int total = ReadStoredInt(engine, prefs::TotalLevels, 0, kMax);
    if (selected + 1 == unlocked && selected + 1 < total) prefs::UnlockedLevelsCount.Write(engine.store(), unlocked + 1);
  }
  // A pause taken on the way out ends under the complete screen, as under the failure screen.
  handler->EndPauseForScreen();
  if (screen) screen->SetActive(true);
  AdInitializer::ShowGameCompleteScreenAdd(engine);
}

void GameplayScreensHandler::GiftDidGivenNonStatic() {
  engine().Log("Gift Did Given Non Static");
  if (RandomCardScreen) RandomCardScreen->SetActive(false);
  ShowLevelCompleteScreen();
}

void GameplayScreensHandler::LevelDidFailed() {
  GameplayScreensHandler* handler = Instance.get();
  if (!handler) return;
  GameObject* screen = handler->GFScreen.get();
  if (screen && screen->activeSelf()) return;
  if (screen) screen->SetActive(true);
  // A pause taken before the failure ends here: resuming it later would run the game on at
  // full speed behind this screen.
  handler->EndPauseForScreen();
  handler->engine().time().timeScale = kScreenTimeScale;
}

ZUL_PauseMenu* GameplayScreensHandler::PauseMenu() {
  if (!pauseMenu_) pauseMenu_ = engine().FindObjectOfType<ZUL_PauseMenu>(true);
  return pauseMenu_.get();
}

void GameplayScreensHandler::EndPauseForScreen() {
  if (ZUL_PauseMenu* menu = PauseMenu()) {
    if (modes::GamePaused) menu->GiveWayToScreen();
  } else if (PauseScreen && PauseScreen->activeSelf()) {
    PauseScreen->SetActive(false);  // without a menu the pause is the handler's panel alone
  }
}

void GameplayScreensHandler::PauseButtonPressed() {
  if (ZUL_PauseMenu* menu = PauseMenu()) {
    menu->Pause();
    return;
  }
  engine().time().timeScale = kScreenTimeScale;
  if (PauseScreen && PauseScreen->activeSelf()) return;
  if (PauseScreen) PauseScreen->SetActive(true);
  AdInitializer::ShowGamePausedAdd(engine());
}

void GameplayScreensHandler::ResumeButtonPressed() {
  // The menu resumes only its own pause: an end screen's slowed time stays as it is.
  if (ZUL_PauseMenu* menu = PauseMenu()) {
    menu->UnPause();
    return;
  }
  engine().time().timeScale = 1;
  if (PauseScreen && PauseScreen->activeSelf()) PauseScreen->SetActive(false);
}

// A scene that cannot be loaded leaves the screen up and the game as slow as it was. Outside
// a frame a load replaces this handler at once, so the engine is held apart.
void GameplayScreensHandler::RestartButtonPressed() {
  Engine& e = engine();
  if (NOLTApplication::LoadLevel(e, kGameplayScene)) e.time().timeScale = 1;
}

void GameplayScreensHandler::NextLevelButtonPressed() {
  Engine& e = engine();
  constexpr int kMax = NOLTGameplaySettings::kMaxLevels;
  const int selected = ReadStoredInt(e, prefs::SelectedLevel, 0, kMax - 1);
  const int total = ReadStoredInt(e, prefs::TotalLevels, 0, kMax);
  if (selected < total - 1 && e.hasStore()) prefs::SelectedLevel.Write(e.store(), selected + 1);
  RestartButtonPressed();
}

void GameplayScreensHandler::HomeButtonPressed() {
  Engine& e = engine();
  if (!LoadSceneOrStay(e, kLevelSelectionScene)) return;
  e.time().timeScale = 1;
  AdInitializer::ShowBackToMainMenuScreenAdd(e);
}

void GameCompleteTrigger::OnTriggerEnter(Collider& other) {
  if (other.gameObject().name() == "Player") GameplayScreensHandler::LevelDidCompleted();
}

void GameCompleteTrigger::Reflect(ClassBuilder<GameCompleteTrigger>& c) {
  c.method<&GameCompleteTrigger::GameCompleted>("GameCompleted");
}

}  // namespace gh
