/*
 * Two sides drive one target transform: a bob in Update, chosen by _PlayerState, and sequences
 * that settle the target or tilt it through a jump. Start has to come first, because it records
 * the rest pose that the sequences return to. b_JumpCheck passes control between the sides: the
 * take-off tilt sets it, walking and running then skip the bob, and the end of the landing tilt or
 * of a settling clears it.
 */
#include "src/movement/head_bob.h"

#include <cmath>

namespace gh {

const EnumInfo& EnumTraits<HeadBobController::PlayerState>::Info() {
  static const EnumInfo info{"PlayerState", {{"Idle", 0}, {"Walking", 1}, {"Running", 2}, {"OnJump", 3}}};
  return info;
}
const EnumInfo& EnumTraits<HeadBobController::WalkBobStyle>::Info() {
  static const EnumInfo info{"WalkBobStyle", {{"OnlyPosition", 0}, {"OnlyRotation", 1}, {"Both", 2}}};
  return info;
}
const EnumInfo& EnumTraits<HeadBobController::RunBobStyle>::Info() {
  static const EnumInfo info{"RunBobStyle", {{"OnlyPosition", 0}, {"OnlyRotation", 1}, {"Both", 2}}};
  return info;
}

void HeadBobController::Reflect(ClassBuilder<HeadBobController>& c) {
  using H = HeadBobController;
  c.field<&H::_PlayerState>("_PlayerState")
      .field<&H::_WalkBobStyle>("_WalkBobStyle")
      .field<&H::_RunBobStyle>("_RunBobStyle")
      .field<&H::v3_WALK_POS_Amounts>("v3_WALK_POS_Amounts")
      .field<&H::v3_WALK_POS_Speeds>("v3_WALK_POS_Speeds")
      .field<&H::f_WALK_POS_Smooth>("f_WALK_POS_Smooth")
      .field<&H::v3_WALK_EUL_Amounts>("v3_WALK_EUL_Amounts")
      .field<&H::v3_WALK_EUL_Speeds>("v3_WALK_EUL_Speeds")
      .field<&H::f_WALK_EUL_Smooth>("f_WALK_EUL_Smooth")
      .field<&H::v3_RUN_POS_Amounts>("v3_RUN_POS_Amounts")
      .field<&H::v3_RUN_POS_Speeds>("v3_RUN_POS_Speeds")
      .field<&H::f_RUN_POS_Smooth>("f_RUN_POS_Smooth")
      .field<&H::v3_RUN_EUL_Amounts>("v3_RUN_EUL_Amounts")
      .field<&H::v3_RUN_EUL_Speeds>("v3_RUN_EUL_Speeds")
      .field<&H::f_RUN_EUL_Smooth>("f_RUN_EUL_Smooth")
      .field<&H::f_ResetSpeed>("f_ResetSpeed")
      .field<&H::t_Target>("t_Target")
      .field<&H::v3_JUMPSTART_MaximumIncrease>("v3_JUMPSTART_MaximumIncrease")
      .field<&H::f_JUMPSTART_InterpolationSpeed>("f_JUMPSTART_InterpolationSpeed")
      .field<&H::v3_JUMPEND_MaximumDecrease>("v3_JUMPEND_MaximumDecrease")
      .field<&H::f_JUMPEND_InterpolationSpeed>("f_JUMPEND_InterpolationSpeed")
      .field<&H::f_JUMPEND_ResetSpeed>("f_JUMPEND_ResetSpeed")
      .privateField<&H::b_JumpCheck>("b_JumpCheck")
      .privateField<&H::b_StateChanged>("b_StateChanged")
      .privateField<&H::b_PositionAffected>("b_PositionAffected")
      .privateField<&H::b_RotationAffected>("b_RotationAffected")
      .privateField<&H::v3_InitialTargetEUL>("v3_InitialTargetEUL")
      .privateField<&H::v3_InitialTargetPOS>("v3_InitialTargetPOS")
      .method<&H::JumpStarted>("JumpStarted")
      .method<&H::JumpEnded>("JumpEnded");
}

namespace {
template <class Style>
bool MovesPosition(Style s) { return s == Style::OnlyPosition || s == Style::Both; }
template <class Style>
bool MovesRotation(Style s) { return s == Style::OnlyRotation || s == Style::Both; }

// Per-axis sine wave: amounts × sin(time × speeds).
Vector3 Wave(float time, Vector3 amounts, Vector3 speeds) {
  // Speeds are in radians per second, so a speed of 2 repeats about every 3.14 seconds. An axis
  // with a zero amount or speed stays at 0.
  return {std::sin(time * speeds.x) * amounts.x, std::sin(time * speeds.y) * amounts.y,
          std::sin(time * speeds.z) * amounts.z};
}
}  // namespace

void HeadBobController::Start() {
  // The rest pose is read only here. Without a target it keeps its earlier values.
  if (Transform* t = t_Target.get()) {
    v3_InitialTargetEUL = t->localEulerAngles();
    v3_InitialTargetPOS = t->localPosition();
  }
  _PlayerState = PlayerState::Idle;
  // Settling restores whatever either gait can move: walking with OnlyPosition and running with
  // OnlyRotation sets both flags. They are worked out once, while Update reads the styles afresh
  // each frame.
  b_PositionAffected = MovesPosition(_WalkBobStyle) || MovesPosition(_RunBobStyle);
  b_RotationAffected = MovesRotation(_WalkBobStyle) || MovesRotation(_RunBobStyle);
}

void HeadBobController::Update() {
  if (!t_Target) return;
  switch (_PlayerState) {
    case PlayerState::Idle:
      // Settle once per idle period.
      if (!b_StateChanged) {
        b_StateChanged = true;
        StopSequence(co_Reset);
        co_Reset = StartSequence(Settle());
      }
      break;
    case PlayerState::Walking:
    case PlayerState::Running: {
      // Leaving before the b_StateChanged test means a jump tilt also keeps a settling under way
      // from being cancelled here.
      if (b_JumpCheck) break;
      // First bobbing frame after idling: the settling has to stop, or it and the bob would both
      // write the pose. Clearing the flag lets the next idle period settle again.
      if (b_StateChanged) {
        b_StateChanged = false;
        StopSequence(co_Reset);
        co_Reset = {};
      }
      if (_PlayerState == PlayerState::Walking) {
        ApplyBob({v3_WALK_POS_Amounts, v3_WALK_POS_Speeds, f_WALK_POS_Smooth, v3_WALK_EUL_Amounts,
                  v3_WALK_EUL_Speeds, f_WALK_EUL_Smooth, MovesPosition(_WalkBobStyle), MovesRotation(_WalkBobStyle)});
      } else {
        ApplyBob({v3_RUN_POS_Amounts, v3_RUN_POS_Speeds, f_RUN_POS_Smooth, v3_RUN_EUL_Amounts, v3_RUN_EUL_Speeds,
                  f_RUN_EUL_Smooth, MovesPosition(_RunBobStyle), MovesRotation(_RunBobStyle)});
      }
      break;
    }
    case PlayerState::OnJump:
      // The tilts come from JumpStarted and JumpEnded, so this state adds no motion and leaves
      // b_StateChanged as it was.
      break;
  }
}

// Switched off, the head bob leaves the target where it is: a settling or tilt under way stops,
// and the next idle period settles afresh.
void HeadBobController::OnDisable() {
  StopAllSequences();
  co_Reset = co_JumpStart = co_JumpEnd = {};
  // A stopped sequence never reaches its own last line, so the hold on the bob has to be released
  // here.
  b_JumpCheck = false;
  b_StateChanged = false;
}

// Eases the current pose towards the wave instead of setting it: with a smoothing of 5 and a frame
// of 0.02 s, it covers a tenth of the remaining distance. Update has already checked that the
// target exists.
void HeadBobController::ApplyBob(const Bob& bob) {
  Transform& t = *t_Target;
  const float time = static_cast<float>(engine().time().time);
  const float dt = engine().time().deltaTime();
  // The wave swings about the parent's origin and zero angles, not about the rest pose.
  if (bob.position)
    t.SetLocalPosition(Vector3::Lerp(t.localPosition(), Wave(time, bob.posAmounts, bob.posSpeeds), dt * bob.posSmooth));
  if (bob.rotation)
    t.SetLocalRotation(Quaternion::Lerp(t.localRotation(), Quaternion::Euler(Wave(time, bob.eulAmounts, bob.eulSpeeds)),
                                        dt * bob.eulSmooth));
}

Sequence HeadBobController::Settle() {
  Transform* t = t_Target.get();
  if (!t) co_return;
  const Quaternion fromRotation = t->localRotation();
  const Vector3 fromPosition = t->localPosition();
  const Quaternion restRotation = Quaternion::Euler(v3_InitialTargetEUL);
  // The blend runs from the pose captured above, with i as the fraction done. At an f_ResetSpeed
  // of 2 and frames of 0.125 s, i grows by 0.25 and arrives in four steps.
  for (float i = 0; i < 1;) {
    i += engine().time().deltaTime() * f_ResetSpeed;
    if (b_RotationAffected) t->SetLocalRotation(Quaternion::Slerp(fromRotation, restRotation, i));
    if (b_PositionAffected) t->SetLocalPosition(Vector3::Lerp(fromPosition, v3_InitialTargetPOS, i));
    // Leaving before the wait clears the jump hold in the same frame as the last step.
    if (i >= 1) break;
    co_await NextFrame();
    // The target may disappear during the wait, so it is fetched again after each one.
    if (!(t = t_Target.get())) co_return;
  }
  // Reaching rest also frees the bob when a take-off was not followed by a landing.
  b_JumpCheck = false;
}

void HeadBobController::JumpStarted() {
  StopSequence(co_JumpEnd);
  co_JumpEnd = {};
  // A second start replaces the first rather than fighting it over the rotation.
  StopSequence(co_JumpStart);
  co_JumpStart = StartSequence(JumpStartTilt());
}

void HeadBobController::JumpEnded() {
  // The take-off tilt may still be running, and both tilts write the rotation. Its hold on the bob
  // stays set until the landing tilt finishes.
  StopSequence(co_JumpStart);
  co_JumpStart = {};
  StopSequence(co_JumpEnd);
  co_JumpEnd = StartSequence(JumpEndTilt());
}

namespace {
// One frame's step of a tilt from `from` to `to`; true once the tilt has arrived.
bool TiltStep(Transform& t, Quaternion from, Quaternion to, float& i, float rate, float dt) {
  // The fraction advances before it is applied, so the first call already moves the target. At
  // rate 4 and 0.125 s it goes 0.5, then 1.
  i += dt * rate;
  t.SetLocalRotation(Quaternion::Slerp(from, to, i));
  return i >= 1;
}
}  // namespace

Sequence HeadBobController::JumpStartTilt() {
  Transform* t = t_Target.get();
  if (!t) co_return;
  b_JumpCheck = true;
  const Quaternion from = t->localRotation();
  // Measured from the current angles, not from rest: 10 degrees with an increase of 5 leads to 5.
  const Quaternion to = Quaternion::Euler(t->localEulerAngles() - v3_JUMPSTART_MaximumIncrease);
  // The loop condition does the tilting, and the body only waits. b_JumpCheck stays set on
  // completion, so the bob remains held in the air.
  for (float i = 0; !TiltStep(*t, from, to, i, f_JUMPSTART_InterpolationSpeed, engine().time().deltaTime());) {
    co_await NextFrame();
    if (!(t = t_Target.get())) co_return;
  }
}

Sequence HeadBobController::JumpEndTilt() {
  Transform* t = t_Target.get();
  if (!t) co_return;
  Quaternion from = t->localRotation();
  // The dip is measured from rest, so repeated landings do not add up.
  Quaternion to = Quaternion::Euler(v3_InitialTargetEUL + v3_JUMPEND_MaximumDecrease);
  for (float i = 0; !TiltStep(*t, from, to, i, f_JUMPEND_InterpolationSpeed, engine().time().deltaTime());) {
    co_await NextFrame();
    if (!(t = t_Target.get())) co_return;
  }
  // Back to rest, from the next frame on.
  co_await NextFrame();
  if (!(t = t_Target.get())) co_return;
  // The second leg starts from the rotation found after the wait, with a new fraction.
  from = t->localRotation();
  to = Quaternion::Euler(v3_InitialTargetEUL);
  for (float i = 0; !TiltStep(*t, from, to, i, f_JUMPEND_ResetSpeed, engine().time().deltaTime());) {
    co_await NextFrame();
    if (!(t = t_Target.get())) co_return;
  }
  b_JumpCheck = false;
}

}  // namespace gh
