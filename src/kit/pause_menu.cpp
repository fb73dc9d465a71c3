#include "src/kit/pause_menu.h"

#include "src/frontend/scene_flow.h"
#include "src/kit/player_hold.h"
#include "src/monetisation/ad_initializer.h"
#include "src/platform/application.h"
#include "src/shared/game_modes.h"

namespace gh {


void ZUL_PauseMenu::Reflect(ClassBuilder<ZUL_PauseMenu>& c) {
  using T = ZUL_PauseMenu;
  c.field<&modes::GamePaused>("GamePaused").field<&T::PauseScreen>("PauseScreen")
      .field<&T::pauseOnFocusLoss>("pauseOnFocusLoss")
      .field<&T::backKeyPauses>("backKeyPauses")
      .privateField<&T::pausedHere>("pausedHere")
      .method<&T::Pause>("Pause").method<&T::UnPause>("UnPause").method<&T::ResumeButton>("ResumeButton")
      .method<&T::RestartButton>("RestartButton").method<&T::HomeButton>("HomeButton")
      .method<&T::GiveWayToScreen>("GiveWayToScreen");
}

void ZUL_PauseMenu::Awake() {
  // A new menu starts a game that is running, whatever an earlier scene left behind.
  modes::GamePaused = false;
}

void ZUL_PauseMenu::Start() {
  if (PauseScreen) PauseScreen->SetActive(false);
}

void ZUL_PauseMenu::Update() {
  if (!backKeyPauses || !engine().input().GetBackKeyDown()) return;
  if (modes::GamePaused) UnPause();
  else Pause();
}

void ZUL_PauseMenu::Pause() {
  if (BeginPause(true)) {
    engine().time().timeScale = kPausedTimeScale;
    engine().Log("Game Paused");
    AdInitializer::ShowGamePausedAdd(engine());
  }
}

bool ZUL_PauseMenu::HoldForDialogue() {
  if (!BeginPause(false)) return false;
  dialogueHold_ = true;
  return true;
}

void ZUL_PauseMenu::ReleaseDialogueHold() {
  if (!dialogueHold_ || !modes::GamePaused) return;
  dialogueHold_ = false;
  EndPause();
  if (Application* app = engine().services().application; app && relockPointer_) app->SetPointerLocked(true);
  relockPointer_ = false;
}

bool ZUL_PauseMenu::BeginPause(bool showPanel) {
  if (modes::GamePaused) return false;
  // Another screen (failure, completion, a dialogue) already holds the game slowed: pausing
  // over it would let the later UnPause run the game on behind that screen.
  if (engine().time().timeScale != 1) return false;
  // The inventory, an examination, a note or a monitor closes: the menu takes over the screen.
  MakeWayFor(engine(), PlayerScreen::Pause);
  modes::GamePaused = true;
  pausedHere = true;
  if (PlayerHold* hold = PlayerHold::Of(engine())) hold->Hold(HoldReason::Pause);
  if (PauseScreen && showPanel) PauseScreen->SetActive(true);
  // The menu needs the pointer; the view gets it back on resume.
  if (Application* app = engine().services().application) {
    relockPointer_ = app->pointerLocked();
    app->SetPointerLocked(false);
  }
  return true;
}

void ZUL_PauseMenu::UnPause() {
  if (!modes::GamePaused) return;
  EndPause();
  engine().time().timeScale = 1;
  if (Application* app = engine().services().application; app && relockPointer_) app->SetPointerLocked(true);
  relockPointer_ = false;
  engine().Log("Game Resumed");
}

void ZUL_PauseMenu::GiveWayToScreen() {
  if (!modes::GamePaused) return;
  EndPause();
  relockPointer_ = false;
}

void ZUL_PauseMenu::EndPause() {
  modes::GamePaused = false;
  pausedHere = false;
  dialogueHold_ = false;
  if (PlayerHold* hold = PlayerHold::Of(engine())) hold->Release(HoldReason::Pause);
  if (PauseScreen) PauseScreen->SetActive(false);
}

void ZUL_PauseMenu::ResumeButton() { UnPause(); }

// A scene that cannot be loaded keeps the menu up. The load comes last: outside a frame it
// replaces this menu at once.
void ZUL_PauseMenu::RestartButton() {
  Engine& e = engine();
  e.Log("Restart Pressed");
  if (!NOLTApplication::CanLoadLevel(e, kGameplayScene)) return;
  UnPause();
  NOLTApplication::LoadLevel(e, kGameplayScene, true);
}

void ZUL_PauseMenu::HomeButton() {
  Engine& e = engine();
  e.Log("Home Pressed");
  if (!SceneCanLoad(e, kLevelSelectionScene)) return;
  UnPause();
  AdInitializer::ShowBackToMainMenuScreenAdd(e);
  LoadSceneOrStay(e, kLevelSelectionScene);
}

void ZUL_PauseMenu::OnApplicationPause(bool paused) {
  if (paused && pauseOnFocusLoss) Pause();
}

void ZUL_PauseMenu::OnApplicationFocus(bool focused) {
  if (!focused && pauseOnFocusLoss) Pause();
}

void ZUL_PauseMenu::OnDestroy() {
  // Leaving the scene while paused must not leave the next one silenced or slowed.
  if (!pausedHere) return;
  modes::GamePaused = false;
  engine().time().timeScale = 1;
}

}  // namespace gh
