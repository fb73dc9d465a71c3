#pragma once
// The day banner: on every activation it shows "<Day> N" at full opacity, fades in, starts
// fading out after 3 s and switches its object off after 4 s.

#include "src/platform/engine.h"
#include "src/platform/ui_components.h"

namespace gh {

class GamePlayController;

class MissionStart : public Component {
 public:
  Ref<GamePlayController> Controller;
  Ref<gh::Text> Text;

  static constexpr float kFadeOutAfter = 3;  // seconds of game time after activation
  static constexpr float kTurnOffAfter = 4;

  void OnEnable() override;
  void FadeOut();
  void TurnOff();

  static void Reflect(ClassBuilder<MissionStart>& c);
};

}  // namespace gh
