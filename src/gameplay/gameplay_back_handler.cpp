#include "src/gameplay/gameplay_back_handler.h"

#include "src/frontend/gameplay_settings.h"
#include "src/frontend/scene_flow.h"
#include "src/kit/pause_menu.h"
#include "src/monetisation/ad_initializer.h"
#include "src/shared/game_modes.h"

namespace gh {

void GamePlaySceneBackHandler::Reflect(ClassBuilder<GamePlaySceneBackHandler>& c) {
  c.field<&GamePlaySceneBackHandler::ExitDialogue>("ExitDialogue")
      .privateField<&GamePlaySceneBackHandler::ExitDialogueInstance>("ExitDialogueInstance");
}

void GamePlaySceneBackHandler::Start() {
  AdInitializer::HideBannerView(engine());
  AdInitializer::ShowGamePlayStartAdd(engine());
  // One reader of the back key: this handler resumes the pause menu's pause itself.
  menu_ = engine().FindObjectOfType<ZUL_PauseMenu>(true);
  if (ZUL_PauseMenu* menu = menu_.get()) menu->backKeyPauses = false;
}

void GamePlaySceneBackHandler::Update() {
  if (!engine().input().GetBackKeyDown()) return;
  engine().Log("Escape Button Pressed");
  if (ExitDialogueInstance) {
    ExitDialogueToggle::Close(engine(), ExitDialogueInstance);
    return;
  }
  ZUL_PauseMenu* menu = menu_.get();
  if (menu && modes::GamePaused) {
    menu->UnPause();
    return;
  }
  if (ExitDialogueToggle::Open(engine(), ExitDialogue, ExitDialogueInstance) && menu) menu->HoldForDialogue();
}

void ExitButtonGameplayHandler::Reflect(ClassBuilder<ExitButtonGameplayHandler>& c) {
  c.privateField<&ExitButtonGameplayHandler::GameplayExitSceneName>("GameplayExitSceneName")
      .method<&ExitButtonGameplayHandler::ExitGameplayYesPressed>("ExitGameplayYesPressed")
      .method<&ExitButtonGameplayHandler::ExitGameplayNoPressed>("ExitGameplayNoPressed");
}

void ExitButtonGameplayHandler::Start() {
  speed_.Slow(engine());
  AdInitializer::ShowGameplayExitDialogueAdd(engine());
  GameplayExitSceneName = NOLTGameplaySettings::getMAIN_MENU_NAME(engine());
  menu_ = engine().FindObjectOfType<ZUL_PauseMenu>(true);
}

// Closed by its No, or by the back key: the game runs on as it did before the dialogue.
void ExitButtonGameplayHandler::OnDestroy() {
  if (!speed_.GiveBack(engine())) return;
  if (ZUL_PauseMenu* menu = menu_.get()) menu->ReleaseDialogueHold();
}

void ExitButtonGameplayHandler::ExitGameplayNoPressed() { engine().Destroy(gameObject()); }

void ExitButtonGameplayHandler::ExitGameplayYesPressed() {
  Engine& e = engine();
  const std::string scene = GameplayExitSceneName;
  if (!SceneCanLoad(e, scene)) return;  // the dialogue stays up
  speed_.open = false;
  e.time().timeScale = 1;
  // Outside a frame the load replaces this dialogue at once: it comes last.
  if (LoadSceneOrStay(e, scene)) AdInitializer::ShowBackToMainMenuScreenAdd(e);
}

}  // namespace gh
