#pragma once
// The ending cut after the way out: a fade to black that starts the sequence after `Delay`,
// the sequence that removes the player, swaps scene objects and after `Duration` switches on
// the ending objects, and a panel that blinks in and out `Count` times.

#include <vector>

#include "src/platform/engine.h"

namespace gh {

class ZUL_UIFade;

class GameCompleteFadeOut : public Component {
 public:
  Ref<ZUL_UIFade> BlackOut;
  float Delay = 0;
  Ref<GameObject> GCSequence;

  void GameCompleteSequence();
  void OnEnable() override;
  static void Reflect(ClassBuilder<GameCompleteFadeOut>& c);
};

class GameCompleteSequence : public Component {
 public:
  std::vector<Ref<GameObject>> ObjectsToDestroy;
  std::vector<TemplateRef> ObjectstoInitiate;
  std::vector<Ref<GameObject>> ObjectstoEnableAfterDuration;
  float Duration = 0;

  void EnableAfter();
  void OnEnable() override;
  static void Reflect(ClassBuilder<GameCompleteSequence>& c);
};

class FadeInOutAdvanced : public Component {
 public:
  float StartDelay = 1;
  float VisibleDuration = 2;
  float FadeDuration = 1;
  bool SelfDestructAfter = false;
  int Count = 0;

  void FadeInOut();
  void FadeOutIn();
  void SelfDestruct();
  void Start() override;
  static void Reflect(ClassBuilder<FadeInOutAdvanced>& c);

 private:
  Ref<ZUL_UIFade> Fade;
  int currentCount = 0;
};

}  // namespace gh
