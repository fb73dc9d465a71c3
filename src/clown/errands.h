#pragma once
// The scene's two errands that take the clown off the hunt. Each acts when the scene activates
// its object: the toy train (the clown plays with it until its countdown ends) and the poisoned
// inhaler (the clown takes it, and the final key is revealed). The clown is the scene's only
// ScaryClownAI; the trigger volumes recognise it by its object name "ClownEnemy".

#include <vector>

#include "src/platform/engine.h"

namespace gh {

class Animator;
class ScaryClownAI;

// The train errand starts: the clown walks to the train; at the train the passcode display and
// the countdown's harmless hint come on and the train runs.
class UponTrainCompletion : public Component {
 public:
  Ref<ScaryClownAI> ClownAI;
  Ref<GameObject> PassCode;
  Ref<GameObject> CounterHarmless;
  Ref<GameObject> Harmless;
  Ref<Animator> TrainAnim;

  void ClownDidArrivedAtTrain();
  void StartTrainAnimations();  // also a timed call

  void OnEnable() override;
  void Update() override;
  // Every entry of the clown runs the arrival again, restarting the train's animation.
  void OnTriggerEnter(Collider& other) override;

  static void Reflect(ClassBuilder<UponTrainCompletion>& c);

 private:
  bool checked_ = false;
  bool hasTrigger_ = false;
  bool endsErrand_ = false;  // CounterHarmless counts down to something that ends the errand
  bool hintOn_ = false;      // the hint is on while the clown walks there
  int startParam_ = -1;
};

// The train errand ends: its objects go off, the train stops and the clown is back to normal.
class UponTrainCompletionEnd : public Component {
 public:
  std::vector<Ref<GameObject>> ToDisable;
  Ref<ScaryClownAI> Clown;
  Ref<Animator> TrainAnim;

  void OnEnable() override;

  static void Reflect(ClassBuilder<UponTrainCompletionEnd>& c);
};

// The poisoned inhaler is placed: the clown goes for it at once, or 5 s after a running train
// countdown ends; it takes the inhaler 3 s after arriving and the final key shows 25 s later.
class UponFinalInhallerPlaced : public Component {
 public:
  static constexpr float kAfterTrain = 5;      // seconds after the train's countdown
  static constexpr float kTakeDelay = 3;       // from arrival to taking the inhaler
  static constexpr float kFinalKeyDelay = 25;  // from taking the inhaler to the key

  Ref<ScaryClownAI> ClownAI;
  Ref<GameObject> Harmless;
  Ref<GameObject> FinalKey;
  Ref<GameObject> DummyKey;
  Ref<GameObject> TrainCounter;  // carries the train's countdown; may be none
  bool Performed = false;        // the clown's arrival has been handled

  void StartInhallerWorking();   // timed call
  void TakeInhallerWithDelay();  // timed call
  void EnableFinalKey();         // timed call; reveals the key once
  void PlayerDidArrivedAtInhaller();

  void OnEnable() override;
  void Update() override;
  void OnTriggerEnter(Collider& other) override;

  static void Reflect(ClassBuilder<UponFinalInhallerPlaced>& c);

 private:
  bool hintOn_ = false;  // the hint is on while the clown walks there
  bool checked_ = false;
  bool hasTrigger_ = false;
  bool keyRevealed_ = false;
};

}  // namespace gh
