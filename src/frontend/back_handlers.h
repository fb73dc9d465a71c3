#pragma once
// The back key (the phone's back button, Escape on desktops): back to the previous screen, or
// an exit dialogue that the back key opens and closes again.
//
// An exit dialogue runs the game at time scale 0.01 while it is open; every way of closing it
// gives back the speed the game had when it opened (1 in a running game).

#include <string>

#include "src/platform/engine.h"

namespace gh {

// Back to BackSceneName.
class BackHandler : public Component {
 public:
  std::string BackSceneName = "MainMenu";
  void Start() override;
  void Update() override;
  void BackButtonPress();  // the on-screen back button
  static void Reflect(ClassBuilder<BackHandler>& c);
};

// Level selection: back to the main menu.
class SelectionScreenBackHandler : public Component {
 public:
  std::string MainMenuSceneName = "MainMenu";
  void Start() override;
  void Update() override;
  static void Reflect(ClassBuilder<SelectionScreenBackHandler>& c);
};

// What both exit-dialogue back handlers do with their dialogue: a copy of the template, held
// while it is open.
struct ExitDialogueToggle {
  // Opens a copy unless one is open; true when one is open afterwards.
  static bool Open(Engine& engine, const TemplateRef& dialogue, Ref<GameObject>& instance);
  // Closes the open copy (time scale 1; the dialogue gives back the speed it found).
  static void Close(Engine& engine, Ref<GameObject>& instance);
};

class ZUL_SimpleMenu;

// The main menu's back key: it closes an open exit dialogue, else what the menu shows over its
// screen (a panel of the settings, then the settings), else it opens the exit dialogue.
class MainMenuBackHandler : public Component {
 public:
  TemplateRef ExitDialogue;
  Ref<ZUL_SimpleMenu> Menu;  // else the one on this object; the scene may have none

  void Start() override;
  void Update() override;
  // The on-screen exit button: opens the dialogue (a second one never).
  void GameExitButtonPressed();

  static void Reflect(ClassBuilder<MainMenuBackHandler>& c);

 private:
  Ref<GameObject> ExitDialogueInstance;
};

// The speed an exit dialogue finds when it opens, and gives back when it closes.
struct ExitDialogueSpeed {
  static constexpr float kDialogueTimeScale = 0.01f;
  float resumeTimeScale = 1;
  bool open = false;  // slowed and not yet given back

  void Slow(Engine& engine);
  // The speed found, once; true when the dialogue was still open.
  bool GiveBack(Engine& engine);
};

// On the main menu's exit dialogue: Yes quits the application, No closes the dialogue.
class ExitButtonMainMenuHandler : public Component {
 public:
  void Start() override;
  void OnDestroy() override;
  void ExitGameplayYesPressed();
  void ExitGameplayNoPressed();

  static void Reflect(ClassBuilder<ExitButtonMainMenuHandler>& c);

 private:
  ExitDialogueSpeed speed_;
};

}  // namespace gh
