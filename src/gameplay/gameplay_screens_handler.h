#pragma once
// The gameplay scene's end screens: the complete screen that the completion trigger shows
// (progress stored, the next level unlocked) and the failure screen that the last day's death
// shows, each with game time slowed to 0.01; the pause screen; and the screens' buttons:
// restart and next level load the house again through the loading scene, home goes to the
// level selection, each with time back at 1.

#include "src/platform/engine.h"

namespace gh {

class ZUL_PauseMenu;

class GameplayScreensHandler : public Component {
 public:
  static constexpr float kScreenTimeScale = 0.01f;

  Ref<GameObject> PauseScreen;       // else found by the name "PauseScreen"
  Ref<GameObject> GCScreen;          // else found by the name "GameCompleteScreen"
  Ref<GameObject> GFScreen;          // else found by the name "GameFailScreen"
  Ref<GameObject> RandomCardScreen;
  bool GiveCardOnLevelComplete = false;
  // The scene's handler, set before its first frame; the static operations act on it.
  static Ref<GameplayScreensHandler> Instance;

  // The level is complete: the gift card screen first when one is given, else the complete
  // screen. Every call slows time again; only the first shows and stores.
  static void LevelDidCompleted();
  void LevelDidCompletedNonStatic() { LevelDidCompleted(); }
  // Stores progress (completing the highest unlocked level opens the next, unless it was the
  // last) and shows the complete screen, once.
  static void ShowLevelCompleteScreen();
  // The gift card screen's last message: the card goes and the complete screen follows.
  void GiftDidGivenNonStatic();

  // The level is lost: shows the failure screen (once), ends an active pause and slows time to 0.01.
  static void LevelDidFailed();
  void LevelDidFailedNonStatic() { LevelDidFailed(); }

  // The panels' buttons. Pause and resume go through the scene's pause menu when it has one
  // (the flag that silences input, the player held, the pointer freed), so the on-screen
  // button, the back key and focus loss pause the one same way.
  void PauseButtonPressed();
  void ResumeButtonPressed();
  void RestartButtonPressed();
  // The next level, unless this is the last one (then the same level again).
  void NextLevelButtonPressed();
  void HomeButtonPressed();

  void Start() override;
  void OnDestroy() override;

  static void Reflect(ClassBuilder<GameplayScreensHandler>& c);

 private:
  Ref<ZUL_PauseMenu> pauseMenu_;  // the scene's pause menu, once found

  // The scene's pause menu, looked up on a pause or an end screen only (one may be added
  // after this handler started).
  ZUL_PauseMenu* PauseMenu();

  // An active pause ends under an end screen, which sets the game's speed from then on.
  void EndPauseForScreen();
};

// The way out: the player walking into this trigger volume completes the level.
class GameCompleteTrigger : public Component {
 public:
  void OnTriggerEnter(Collider& other) override;
  // Completes the level from an animation or a control.
  void GameCompleted() { GameplayScreensHandler::LevelDidCompleted(); }

  static void Reflect(ClassBuilder<GameCompleteTrigger>& c);
};

}  // namespace gh
