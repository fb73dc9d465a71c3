#pragma once
// The ending cut after the way out: a fade to black that starts the sequence after `Delay`,
// the sequence that removes the player, swaps scene objects and after `Duration` switches on
// the ending objects, and a panel that blinks in and out `Count` times.

#include <string>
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

// The scene's wiring around the cut. A trigger volume that switches Objects on the first time
// the player ("Player") walks in: the doorway starts the fade with it.
class EnableOnPlayerEnter : public Component {
 public:
  std::vector<Ref<GameObject>> Objects;

  void OnTriggerEnter(Collider& other) override;
  static void Reflect(ClassBuilder<EnableOnPlayerEnter>& c);

 private:
  bool entered = false;
};

// Sends Message to Target each time its own object is switched on, as a control would: the
// cut's last step tells the way out that the level is complete.
class SendMessageOnEnable : public Component {
 public:
  Ref<GameObject> Target;
  std::string Message;

  void OnEnable() override;
  static void Reflect(ClassBuilder<SendMessageOnEnable>& c);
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
