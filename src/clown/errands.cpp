#include "src/clown/errands.h"

#include <algorithm>
#include <string>

#include "src/clown/scary_clown_ai.h"
#include "src/kit/item_helpers.h"
#include "src/platform/animation.h"
#include "src/platform/physics.h"
#include "src/shared/countdown.h"

namespace gh {

namespace {
constexpr std::string_view kClownName = "ClownEnemy";
constexpr float kTrainAnimationRepeat = 3;

// The volume the clown walks into: a trigger collider on the errand's own object.
bool HasTrigger(const GameObject& o) {
  for (const auto& c : o.components())
    if (const auto* collider = dynamic_cast<const Collider*>(c.get()); collider && collider->isTrigger) return true;
  return false;
}

void SetActive(const Ref<GameObject>& o, bool active) {
  if (GameObject* g = o.get()) g->SetActive(active);
}

// A clown that gave its errand up on the way (no path there) is back on the hunt: its
// "harmless" hint goes off at once. Returns whether the hint is still to be watched.
bool HintStillTrue(bool watching, const Ref<ScaryClownAI>& clownAI, const Ref<GameObject>& hint) {
  if (!watching) return false;
  const ScaryClownAI* clown = clownAI.get();
  if (clown && clown->isOnErrand()) return true;
  SetActive(hint, false);
  return false;
}

// Logs the entry; true when the clown entered.
bool ClownEntered(Engine& engine, const Collider& other) {
  const std::string& name = other.gameObject().name();
  engine.Log("coll " + name);
  return name == kClownName;
}
}  // namespace

// --- The train errand starts ------------------------------------------------------------------

void UponTrainCompletion::OnEnable() {
  if (!checked_) {
    checked_ = true;
    hasTrigger_ = HasTrigger(gameObject());
    const Countdown* countdown = CounterHarmless ? CounterHarmless->GetComponent<Countdown>() : nullptr;
    // A countdown that switches nothing on would leave the clown at the train for good.
    endsErrand_ = countdown && countdown->SwitchesOnAtEnd();
    MissingParts missing;
    missing.Need(hasTrigger_, "trigger collider");
    missing.Need(static_cast<bool>(PassCode), "PassCode");
    missing.Need(static_cast<bool>(CounterHarmless), "CounterHarmless");
    missing.Need(!CounterHarmless || countdown, "CounterHarmless countdown");
    missing.Need(!countdown || endsErrand_, "CounterHarmless ToEnable");
    missing.Need(static_cast<bool>(Harmless), "Harmless");
    missing.Need(static_cast<bool>(TrainAnim), "TrainAnim");
    missing.Report(engine(), "UponTrainCompletion", gameObject());
  }
  if (Animator* a = TrainAnim.get()) startParam_ = a->ParameterId("Start");
  // Without a trigger the clown would never be seen at the train, and without a countdown that
  // ends the errand it would play there for good: either way it is not sent.
  if (!hasTrigger_ || !endsErrand_) return;
  ClownAI = engine().FindObjectOfType<ScaryClownAI>();
  ScaryClownAI* clown = ClownAI.get();
  if (!clown) return;
  clown->GoAndPlayWithTrain();
  // The hint shows only while the clown really is on its way.
  hintOn_ = clown->isOnErrand();
  if (hintOn_) SetActive(Harmless, true);
}

void UponTrainCompletion::Update() { hintOn_ = HintStillTrue(hintOn_, ClownAI, Harmless); }

void UponTrainCompletion::OnTriggerEnter(Collider& other) {
  if (ClownEntered(engine(), other)) ClownDidArrivedAtTrain();
}

void UponTrainCompletion::ClownDidArrivedAtTrain() {
  hintOn_ = false;
  if (ScaryClownAI* clown = ClownAI.get()) clown->PlayWithTrain(true);
  SetActive(PassCode, true);
  Invoke("StartTrainAnimations", kTrainAnimationRepeat);
  StartTrainAnimations();
  SetActive(CounterHarmless, true);
  SetActive(Harmless, false);
}

void UponTrainCompletion::StartTrainAnimations() {
  engine().Log("Train Animations Start");
  if (Animator* a = TrainAnim.get()) a->SetBool(startParam_, true);
}

void UponTrainCompletion::Reflect(ClassBuilder<UponTrainCompletion>& c) {
  c.field<&UponTrainCompletion::ClownAI>("ClownAI")
      .field<&UponTrainCompletion::PassCode>("PassCode")
      .field<&UponTrainCompletion::CounterHarmless>("CounterHarmless")
      .field<&UponTrainCompletion::Harmless>("Harmless")
      .field<&UponTrainCompletion::TrainAnim>("TrainAnim")
      .method<&UponTrainCompletion::ClownDidArrivedAtTrain>("ClownDidArrivedAtTrain")
      .method<&UponTrainCompletion::StartTrainAnimations>("StartTrainAnimations");
}

// --- The train errand ends --------------------------------------------------------------------

void UponTrainCompletionEnd::OnEnable() {
  Clown = engine().FindObjectOfType<ScaryClownAI>();
  for (const Ref<GameObject>& o : ToDisable) SetActive(o, false);
  // Only the clown at the train comes back: one sent for the inhaler, poisoned or hunting
  // keeps what it does.
  ScaryClownAI* clown = Clown.get();
  if (clown && clown->isOnErrand() && !clown->isPoisoned() && clown->TrainDestination &&
      clown->MoveToGO == &clown->TrainDestination->transform()) {
    clown->GetBackToNormalToFollowAttack();
    clown->GetBackToFarthestStartPoint();
  }
  if (Animator* a = TrainAnim.get()) a->SetBool("Start", false);
}

void UponTrainCompletionEnd::Reflect(ClassBuilder<UponTrainCompletionEnd>& c) {
  c.field<&UponTrainCompletionEnd::ToDisable>("ToDisable")
      .field<&UponTrainCompletionEnd::Clown>("Clown")
      .field<&UponTrainCompletionEnd::TrainAnim>("TrainAnim");
}

// --- The inhaler errand -----------------------------------------------------------------------

void UponFinalInhallerPlaced::OnEnable() {
  const Countdown* countdown = nullptr;
  if (GameObject* counter = TrainCounter.get()) countdown = counter->GetComponent<Countdown>();
  if (!checked_) {
    checked_ = true;
    hasTrigger_ = HasTrigger(gameObject());
    MissingParts missing;
    missing.Need(hasTrigger_, "trigger collider");
    missing.Need(static_cast<bool>(Harmless), "Harmless");
    missing.Need(!TrainCounter || countdown, "TrainCounter countdown");
    missing.Report(engine(), "UponFinalInhallerPlaced", gameObject());
  }
  // Without a trigger the clown would stand at the inhaler for good; sent twice, it goes once.
  if (!hasTrigger_ || Performed || IsInvoking("StartInhallerWorking")) return;
  if (!countdown) {
    engine().Log("Start Inhaller immediately");
    StartInhallerWorking();
    return;
  }
  // A countdown already through waits the 5 s alone.
  const int remaining = std::max(countdown->GetTimeRemaining(), 0);
  engine().Log("Will Start After 5 seconds of train completion i.e " + std::to_string(remaining) + "5");
  Invoke("StartInhallerWorking", static_cast<float>(remaining) + kAfterTrain);
}

void UponFinalInhallerPlaced::StartInhallerWorking() {
  ClownAI = engine().FindObjectOfType<ScaryClownAI>();
  ScaryClownAI* clown = ClownAI.get();
  if (!clown) return;
  FinalKey = clown->FinalKey;
  DummyKey = clown->DumeyKey;
  clown->GoAndTakeInhaller();
  hintOn_ = clown->isOnErrand();
  if (hintOn_) SetActive(Harmless, true);
}

void UponFinalInhallerPlaced::Update() { hintOn_ = HintStillTrue(hintOn_, ClownAI, Harmless); }

void UponFinalInhallerPlaced::OnTriggerEnter(Collider& other) {
  if (Performed) return;
  // An entry before the clown was sent is no arrival: the real one comes later.
  if (ClownEntered(engine(), other) && ClownAI) {
    Performed = true;
    hintOn_ = false;  // from here the hint tells the player to wait for the key
    PlayerDidArrivedAtInhaller();
  }
}

void UponFinalInhallerPlaced::PlayerDidArrivedAtInhaller() { Invoke("TakeInhallerWithDelay", kTakeDelay); }

void UponFinalInhallerPlaced::TakeInhallerWithDelay() {
  if (ScaryClownAI* clown = ClownAI.get()) clown->TakePoisenedInhaller();
  Invoke("EnableFinalKey", kFinalKeyDelay);
}

void UponFinalInhallerPlaced::EnableFinalKey() {
  // Once: a key the player has already taken does not come back.
  if (keyRevealed_) return;
  keyRevealed_ = true;
  SetActive(FinalKey, true);
  SetActive(DummyKey, false);
  if (ScaryClownAI* clown = ClownAI.get())
    if (Rigidbody* body = clown->gameObject().GetComponent<Rigidbody>()) engine().Destroy(*body);
}

void UponFinalInhallerPlaced::Reflect(ClassBuilder<UponFinalInhallerPlaced>& c) {
  c.field<&UponFinalInhallerPlaced::ClownAI>("ClownAI")
      .field<&UponFinalInhallerPlaced::Harmless>("Harmless")
      .field<&UponFinalInhallerPlaced::FinalKey>("FinalKey")
      .field<&UponFinalInhallerPlaced::DummyKey>("DummyKey")
      .field<&UponFinalInhallerPlaced::TrainCounter>("TrainCounter")
      .field<&UponFinalInhallerPlaced::Performed>("Performed")
      .method<&UponFinalInhallerPlaced::StartInhallerWorking>("StartInhallerWorking")
      .method<&UponFinalInhallerPlaced::TakeInhallerWithDelay>("TakeInhallerWithDelay")
      .method<&UponFinalInhallerPlaced::EnableFinalKey>("EnableFinalKey")
      .method<&UponFinalInhallerPlaced::PlayerDidArrivedAtInhaller>("PlayerDidArrivedAtInhaller");
}

}  // namespace gh
