#pragma once
// The house's back key: it opens the exit dialogue over the running game and closes it again;
// while the pause menu is up it resumes the game instead (the pause menu leaves the back key to
// this handler). The dialogue holds the game as a pause does (slowed to 0.01, the pointer free,
// the player's input silenced); Yes goes to the main menu, No and a second back key give the
// game back the speed it had.

#include <string>

#include "src/frontend/back_handlers.h"
#include "src/platform/engine.h"

namespace gh {

class ZUL_PauseMenu;

class GamePlaySceneBackHandler : public Component {
 public:
  TemplateRef ExitDialogue;

  void Start() override;
  void Update() override;

  static void Reflect(ClassBuilder<GamePlaySceneBackHandler>& c);

 private:
  Ref<GameObject> ExitDialogueInstance;
  Ref<ZUL_PauseMenu> menu_;
};

// On the gameplay exit dialogue.
class ExitButtonGameplayHandler : public Component {
 public:
  void Start() override;
  void OnDestroy() override;
  void ExitGameplayYesPressed();
  void ExitGameplayNoPressed();

  static void Reflect(ClassBuilder<ExitButtonGameplayHandler>& c);

 private:
  std::string GameplayExitSceneName;  // the main menu's scene, set at start
  ExitDialogueSpeed speed_;
  Ref<ZUL_PauseMenu> menu_;
};

}  // namespace gh
