#pragma once
// Sways a view transform with sine waves while the player walks or runs, settles it back to
// rest once per idle period, and tilts it when a jump starts and ends.

#include "src/platform/engine.h"

namespace gh {

class HeadBobController : public Component {
 public:
  enum class PlayerState { Idle = 0, Walking = 1, Running = 2, OnJump = 3 };
  enum class WalkBobStyle { OnlyPosition = 0, OnlyRotation = 1, Both = 2 };
  enum class RunBobStyle { OnlyPosition = 0, OnlyRotation = 1, Both = 2 };

  // Every value is set on the template; a new component has zeros.
  PlayerState _PlayerState = PlayerState::Idle;  // written by ZUL_CameraStates
  WalkBobStyle _WalkBobStyle = WalkBobStyle::OnlyPosition;
  RunBobStyle _RunBobStyle = RunBobStyle::OnlyPosition;

  Vector3 v3_WALK_POS_Amounts;
  Vector3 v3_WALK_POS_Speeds;
  float f_WALK_POS_Smooth = 0;
  Vector3 v3_WALK_EUL_Amounts;  // degrees
  Vector3 v3_WALK_EUL_Speeds;
  float f_WALK_EUL_Smooth = 0;

  Vector3 v3_RUN_POS_Amounts;
  Vector3 v3_RUN_POS_Speeds;
  float f_RUN_POS_Smooth = 0;
  Vector3 v3_RUN_EUL_Amounts;
  Vector3 v3_RUN_EUL_Speeds;
  float f_RUN_EUL_Smooth = 0;

  float f_ResetSpeed = 0;  // rate of settling back to rest, per second
  Ref<Transform> t_Target;  // the transform that is swayed

  Vector3 v3_JUMPSTART_MaximumIncrease;
  float f_JUMPSTART_InterpolationSpeed = 0;
  Vector3 v3_JUMPEND_MaximumDecrease;
  float f_JUMPEND_InterpolationSpeed = 0;
  float f_JUMPEND_ResetSpeed = 0;

  void Start() override;
  void Update() override;
  void OnDisable() override;

  void JumpStarted();
  void JumpEnded();

  static void Reflect(ClassBuilder<HeadBobController>& c);

 private:
  struct Bob {
    Vector3 posAmounts, posSpeeds;
    float posSmooth;
    Vector3 eulAmounts, eulSpeeds;
    float eulSmooth;
    bool position, rotation;
  };
  void ApplyBob(const Bob& bob);
  Sequence Settle();
  Sequence JumpStartTilt();
  Sequence JumpEndTilt();

  bool b_JumpCheck = false;     // a jump tilt holds the bob
  bool b_StateChanged = false;  // the settling for this idle period has started
  bool b_PositionAffected = false;
  bool b_RotationAffected = false;
  SequenceHandle co_JumpStart;
  SequenceHandle co_JumpEnd;
  SequenceHandle co_Reset;
  Vector3 v3_InitialTargetEUL;
  Vector3 v3_InitialTargetPOS;
};

template <>
struct EnumTraits<HeadBobController::PlayerState> {
  static const EnumInfo& Info();
};
template <>
struct EnumTraits<HeadBobController::WalkBobStyle> {
  static const EnumInfo& Info();
};
template <>
struct EnumTraits<HeadBobController::RunBobStyle> {
  static const EnumInfo& Info();
};

}  // namespace gh
