#pragma once
// The player's first-person movement: walking and running on the character controller,
// jumping, crouching, ladders, falling damage, step sounds, the landing tilt and dip of the
// view, and pushing loose bodies.

#include <vector>

#include "src/platform/audio.h"
#include "src/platform/camera_motion.h"
#include "src/platform/engine.h"
#include "src/platform/input.h"
#include "src/platform/physics.h"
#include "src/platform/render.h"

namespace gh {

class ZUL_PlayerHealth;
class HeadBobController;
class ZUL_Stamina;
class ZUL_Footsteps;
class ZUL_Hiding;

class FirstPersonController : public Component {
 private:
  bool m_IsWalking = false;  // "Run" is not held (set every physics step)

 public:
  float m_WalkSpeed = 2;
  float m_RunSpeed = 4;

 private:
  float climbSpeed = 3;
  float climbRate = 0.5f;            // seconds between ladder sounds
  float climbDownThreshold = -0.4f;  // camera pitch (forward.y) at or below which forward climbs down

 public:
  float m_RunstepLenghten = 0.7f;
  float m_JumpSpeed = 4.5f;
  float m_StickToGroundForce = 10;
  float m_GravityMultiplier = 2;
  bool m_UseFovKick = false;
  FovKick m_FovKick;
  LandingBob m_JumpBob;
  float m_StepInterval = 5;
  std::vector<ResourceRef> m_FootstepSounds;  // index 0 holds the clip played last
  std::vector<ResourceRef> m_LadderSounds;
  float footstep_volume = 0;
  Ref<AudioSource> footstepsAudioSource;
  float jump_land_volume = 1;
  ResourceRef m_JumpSound;
  ResourceRef m_LandSound;
  Ref<Camera> m_Camera;
  bool m_Jump = false;
  Vector2 m_Input;
  Vector3 m_MoveDir;
  Ref<CharacterController> m_CharacterController;
  int m_CollisionFlags = kCollidedNone;
  bool m_PreviouslyGrounded = false;
  Vector3 m_OriginalCameraPosition;
  float m_StepCycle = 0;
  float m_NextStep = 0;
  bool m_Jumping = false;
  Ref<AudioSource> m_AudioSource;
  bool isRunning = false;
  bool m_CanRun = false;
  bool Backwards = false;
  bool canJump = false;
  float staminaValue = 0;
  bool restoringStamina = false;
  float fallDistance = 0;
  bool falling = false;
  bool applyDam = true;
  float fallDamageMultiplier = 0;
  Vector3 currentPosition;
  Vector3 lastPosition;
  float highestPoint = 0;
  float normalFDTreshold = 5;
  Ref<ZUL_PlayerHealth> healthScript;
  Ref<Transform> fallEffect;
  Ref<Transform> fallEffectItem;
  Ref<HeadBobController> hbScript;
  bool m_onLadder = false;
  bool useLadder = true;
  Vector3 climbDirection = Vector3::up();
  Ref<Rigidbody> rigbody;
  Ref<GameObject> LadderObject;
  float playTime = 0;
  float crouchHeight = 1;
  float crouchSpeed = 10;
  float crouchHead = -0.1f;
  bool crouching = false;
  Ref<Camera> fpsCamera;
  float height = 0;
  float cameraHeight = 0;
  inline static float standUpHeight = 1.8f;  // shared by every controller
  inline static float standUpHead = 0;
  bool cannotCrouch = false;
  bool underStuff = false;

  bool CanRun() const { return m_CanRun; }
  void SetCanRun(bool on) { m_CanRun = on; }
  // A crouching player stays crouched until FreeCrouch.
  void ConstrainCrouch() { cannotCrouch = crouching; }
  void FreeCrouch() { cannotCrouch = false; }

  void Awake() override;
  void Start() override;
  void Update() override;
  void LateUpdate() override;
  void FixedUpdate() override;
  void OnTriggerEnter(Collider& other) override;
  void OnTriggerStay(Collider& other) override;
  void OnTriggerExit(Collider& other) override;
  void OnControllerColliderHit(const ControllerColliderHit& hit) override;

  static void Reflect(ClassBuilder<FirstPersonController>& c);

 private:
  void MeasureFall(bool grounded);
  void UpdateLadderMode();
  void ClimbLadder();
  void ReadInput(float speed, float& speedTarget);
  void ProgressStepCycle(float speed, float speedTarget, float dt);
  void PlayFootStep();
  void UpdateCameraPosition(float speed);
  void Crouch(float dt);
  void StopTimedMotion();
  void StartLandingTilt(Vector3 angles, float duration);
  Sequence LandingTilt(Vector3 angles, float duration);
  float Speed() const;
  bool Grounded() const;

  // Cached handles: per-frame code never looks up by name.
  InputRig::Control horizontal_, vertical_, run_, jump_, crouch_;
  Ref<ZUL_Stamina> stamina_;
  Ref<ZUL_Footsteps> footsteps_;
  Ref<ZUL_Hiding> hiding_;
  float fpsCameraHeight_ = 0;  // the weapons camera's crouch height, interpolated
  bool hidingNow_ = false;
  bool headBobOff_ = false;  // this controller switched the head bob off while airborne
  float cameraDip_ = 0;  // the landing bob's offset applied to the view last step
  SequenceHandle tilt_;
};

}  // namespace gh
