#include "src/gameplay/gameplay_screens_handler.h"

#include "src/kit/pause_menu.h"
#include "src/shared/game_modes.h"

namespace gh {

Ref<GameplayScreensHandler> GameplayScreensHandler::Instance;

void GameplayScreensHandler::Reflect(ClassBuilder<GameplayScreensHandler>& c) {
  c.field<&GameplayScreensHandler::PauseScreen>("PauseScreen")
      .field<&GameplayScreensHandler::GCScreen>("GCScreen")
      .field<&GameplayScreensHandler::GFScreen>("GFScreen")
      .field<&GameplayScreensHandler::RandomCardScreen>("RandomCardScreen")
      .field<&GameplayScreensHandler::Instance>("Instance")
      .field<&GameplayScreensHandler::GiveCardOnLevelComplete>("GiveCardOnLevelComplete")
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

}  // namespace gh
