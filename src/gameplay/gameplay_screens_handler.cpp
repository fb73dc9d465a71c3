#include "src/gameplay/gameplay_screens_handler.h"

#include "src/kit/pause_menu.h"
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
      .method<&GameplayScreensHandler::LevelDidFailed>("LevelDidFailed")
      .method<&GameplayScreensHandler::LevelDidFailedNonStatic>("LevelDidFailedNonStatic");
}

void GameplayScreensHandler::Start() {
  Instance = this;
  if (!PauseScreen) PauseScreen = engine().Find("PauseScreen");
  if (!GCScreen) GCScreen = engine().Find("GameCompleteScreen");
  if (!GFScreen) GFScreen = engine().Find("GameFailScreen");
  if (GCScreen) GCScreen->SetActive(false);
  if (PauseScreen) PauseScreen->SetActive(false);
  if (GFScreen) GFScreen->SetActive(false);
}

void GameplayScreensHandler::OnDestroy() {
  // The static handle must not outlive this handler's engine.
  if (Instance.slot() == slot()) Instance = {};
}

void GameplayScreensHandler::LevelDidCompleted() {
  GameplayScreensHandler* handler = Instance.get();
  if (!handler) return;
  handler->engine().time().timeScale = kScreenTimeScale;
  if (handler->GiveCardOnLevelComplete) {
    // Progress is stored once the gift has been given.
    if (GameObject* card = handler->RandomCardScreen.get()) card->SetActive(true);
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
    KeyValueStore& store = engine.store();
    const int unlocked = prefs::UnlockedLevelsCount.Read(store);
    const int selected = prefs::SelectedLevel.Read(store);
    const int total = prefs::TotalLevels.Read(store);
    if (selected + 1 == unlocked && selected + 1 < total) prefs::UnlockedLevelsCount.Write(store, unlocked + 1);
  }
  // A pause taken on the way out ends under the complete screen, as under the failure screen.
  if (modes::GamePaused)
    if (auto* menu = engine.FindObjectOfType<ZUL_PauseMenu>(true)) menu->GiveWayToScreen();
  if (screen) screen->SetActive(true);
}

void GameplayScreensHandler::LevelDidFailed() {
  GameplayScreensHandler* handler = Instance.get();
  if (!handler) return;
  GameObject* screen = handler->GFScreen.get();
  if (screen && screen->activeSelf()) return;
  if (screen) screen->SetActive(true);
  // A pause taken before the failure ends here: resuming it later would run the game on at
  // full speed behind this screen.
  if (modes::GamePaused)
    if (auto* menu = handler->engine().FindObjectOfType<ZUL_PauseMenu>(true)) menu->GiveWayToScreen();
  handler->engine().time().timeScale = kScreenTimeScale;
}

void GameCompleteTrigger::OnTriggerEnter(Collider& other) {
  if (other.gameObject().name() == "Player") GameplayScreensHandler::LevelDidCompleted();
}

void GameCompleteTrigger::Reflect(ClassBuilder<GameCompleteTrigger>& c) {
  c.method<&GameCompleteTrigger::GameCompleted>("GameCompleted");
}

}  // namespace gh
