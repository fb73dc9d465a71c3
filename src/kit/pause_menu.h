#pragma once
// The pause menu of the gameplay HUD. The back key (Escape on desktops) pauses and resumes;
// the application losing focus or being sent to the background pauses. While paused the game
// runs at time scale 0.01 and the static flag GamePaused silences every kit component that
// reads input. The screen that is up (the inventory, an examination) closes first; the
// player's stamina is held busy (the pause's hold).
//
// Restart reloads the house through the loading scene; Home goes to the level selection. In a
// scene whose back key belongs to an exit dialogue (the house), the dialogue's handler clears
// backKeyPauses and holds the game through HoldForDialogue while its dialogue is open.

#include "src/platform/engine.h"

namespace gh {


class ZUL_PauseMenu : public Component {
 public:
  static constexpr float kPausedTimeScale = 0.01f;

  Ref<GameObject> PauseScreen;  // the menu's panel, shown while paused
  bool pauseOnFocusLoss = true;
  bool backKeyPauses = true;  // false: another component owns the back key

  void Pause();
  void UnPause();
  // Another screen (the failure screen) takes over from an active pause: the pause ends, its
  // panel hides, but the game's speed is that screen's now and the pointer stays free for it.
  void GiveWayToScreen();
  // An exit dialogue opens over the running game: paused as by the menu, without its panel;
  // the time scale is the dialogue's to set. False when another screen already holds the game
  // slowed (nothing is held then).
  bool HoldForDialogue();
  // The dialogue closed: the pause it held ends; the time scale is the dialogue's to give back.
  void ReleaseDialogueHold();
  // The panel's buttons.
  void ResumeButton();
  void RestartButton();
  void HomeButton();

  void Awake() override;
  void Start() override;
  void Update() override;
  void OnApplicationPause(bool paused) override;
  void OnApplicationFocus(bool focused) override;
  void OnDestroy() override;

  static void Reflect(ClassBuilder<ZUL_PauseMenu>& c);

 private:
  bool pausedHere = false;      // this menu set GamePaused
  bool relockPointer_ = false;  // the pointer was locked to the view when the pause began
  bool dialogueHold_ = false;   // the pause is an exit dialogue's

  bool BeginPause(bool showPanel);  // the flag, the hold, the panel and the pointer

  void EndPause();  // flag, panel and stamina back; the time scale and pointer left to the caller
};

// The name the rest of the kit knows it by.
using ZUL_PauseManager = ZUL_PauseMenu;

}  // namespace gh
