/*
 * Runs one stamina value through a fixed sequence each frame: draw the bar, set the breathing
 * volume, spend or regain, charge a jump, clamp, then fade the bar. Start must find the bar,
 * controller and jump control first. Timed sequences hold the jumped, melee and restoringStamina
 * flags that Update reads.
 */
#include "src/movement/stamina.h"

#include <algorithm>

#include "src/movement/first_person_controller.h"
#include "src/platform/ui_components.h"

namespace gh {

namespace {
constexpr float kJumpStaminaNeeded = 15;
constexpr float kBreathLowLevel = 20;
constexpr float kBarShowRate = 1;
constexpr float kBarHideRate = 0.5f;
}  // namespace

void ZUL_Stamina::Reflect(ClassBuilder<ZUL_Stamina>& c) {
  using S = ZUL_Stamina;
  c.field<&S::speedDecrease>("speedDecrease")
      .field<&S::speedIncrease>("speedIncrease")
      .field<&S::stamina>("stamina")
      .field<&S::readyToRun>("readyToRun")
      .field<&S::StaminaToJump>("StaminaToJump")
      .privateField<&S::BarRect>("BarRect")
      .privateField<&S::busy>("busy")
      .field<&S::BreathSound>("BreathSound")
      .field<&S::Breath_AudioSource>("Breath_AudioSource")
      .field<&S::canJump>("canJump")
      .privateField<&S::jumped>("jumped")
      .privateField<&S::melee>("melee")
      .field<&S::restoringStamina>("restoringStamina")
      .privateField<&S::fpc>("fpc")
      .method<&S::Busy>("Busy")
      .method<&S::Melee>("Melee");
}

void ZUL_Stamina::Start() {
  BarRect = engine().Find("_Stamina");
  if (GameObject* bar = BarRect.get()) barGroup_ = bar->GetComponentInParent<CanvasGroup>();
  if (AudioSource* breath = Breath_AudioSource.get()) {
    breath->clip = BreathSound;
    breath->Play();
  }
  fpc = gameObject().GetComponent<FirstPersonController>();
  jump_ = engine().input().Button("Jump");
}

void ZUL_Stamina::Update() {
  Engine& e = engine();
  const float dt = e.time().deltaTime();
  FirstPersonController* controller = fpc.get();
  const bool running = controller && controller->isRunning;

  // Drawn before this frame's changes, so the bar shows the value the previous frame ended with.
  if (GameObject* bar = BarRect.get()) bar->transform().SetLocalScale(Vector3{stamina, 1, 1});

  if (AudioSource* breath = Breath_AudioSource.get()) {
    // At 20 stamina the volume is 0.8 and at 0 it is 1; above 20 it fades by 1 per second rather
    // than stopping dead.
    if (stamina <= kBreathLowLevel) breath->volume = (100 - stamina) / 100;
    else breath->volume = std::max(breath->volume - dt, 0.0f);
  }

  canJump = stamina >= kJumpStaminaNeeded;

  // Regaining is the fallback, so a busy or restoring player still gains. With the defaults,
  // running nets -5 per second, because the jump branch below adds 5 back to the 10 spent here.
  if (running && controller->m_CanRun && !busy && !restoringStamina) stamina -= speedDecrease * dt;
  else stamina += speedIncrease * dt;

  const bool crouching = controller && controller->crouching;
  // canJump was set before this frame's running cost, so a jump allowed at 15 leaves about 5.
  if (e.input().GetButtonDown(jump_) && !busy && !restoringStamina && !crouching && canJump) {
    stamina -= StaminaToJump;
    // Without the stop, jumps at 0 s and 0.6 s would let the first timer clear jumped at 1 s
    // instead of 1.6 s.
    StopSequence(jumpedSeq_);
    jumpedSeq_ = StartSequence(JumpedFor(1));
  } else {
    stamina += speedIncrease * dt;
  }

  if (stamina <= 0) {
    stamina = 0;
    // One restore at a time: it ends only once stamina is back above readyToRun.
    if (!e.IsRunning(restoreSeq_)) restoreSeq_ = StartSequence(Restore());
  }
  if (stamina >= 100) stamina = 100;

  if (CanvasGroup* group = barGroup_.get()) {
    // busy overrides every reason to show the bar. A full fade in takes one second, a full fade
    // out two.
    const bool show = !busy && (running || jumped || melee);
    group->SetAlpha(group->alpha() + (show ? kBarShowRate * dt : -kBarHideRate * dt));
  }
}

void ZUL_Stamina::Melee() {
  StopSequence(meleeSeq_);
  meleeSeq_ = StartSequence(MeleeFor(1));
}

Sequence ZUL_Stamina::JumpedFor(float seconds) {
  jumped = true;
  co_await Seconds(seconds);
  jumped = false;
}

Sequence ZUL_Stamina::MeleeFor(float seconds) {
  melee = true;
  co_await Seconds(seconds);
  melee = false;
}

Sequence ZUL_Stamina::Restore() {
  restoringStamina = true;
  // Waits on the value Update changes; the gap between 0 and readyToRun keeps a drained player
  // from flickering in and out of running cost.
  co_await Until([this] { return stamina > readyToRun; });
  restoringStamina = false;
}

}  // namespace gh
