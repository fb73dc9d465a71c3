#pragma once
// The gameplay scene's end screens. For now: the failure screen that the last day's death
// shows, with game time slowed to 0.01.

#include "src/platform/engine.h"

namespace gh {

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

  // The level is lost: shows the failure screen (once), ends an active pause and slows time to 0.01.
  static void LevelDidFailed();
  void LevelDidFailedNonStatic() { LevelDidFailed(); }

  void Start() override;
  void OnDestroy() override;

  static void Reflect(ClassBuilder<GameplayScreensHandler>& c);
};

}  // namespace gh
