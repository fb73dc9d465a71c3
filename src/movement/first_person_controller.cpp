/*
 * Moves the player on foot and on ladders, and drives jumping, crouching, fall damage, footsteps
 * and the motion of the view. FixedUpdate reads the axes into m_Input and makes the walking move;
 * Update uses that input to decide whether running and jumping are allowed, measures falls and
 * makes the ladder move. The two share state: Update latches a jump press that FixedUpdate spends,
 * and m_onLadder, set by the trigger callbacks, decides which of them moves the capsule. Awake and
 * Start bind the input handles and components that both rely on.
 */
#include "src/movement/first_person_controller.h"

#include <cmath>

#include "src/movement/footsteps.h"
#include "src/movement/head_bob.h"
#include "src/movement/hiding.h"
#include "src/movement/stamina.h"
#include "src/platform/animation.h"
#include "src/shared/player_health.h"

namespace gh {

namespace {
constexpr float kLandingTiltSeconds = 0.15f;
constexpr float kLandingTiltPitch = 7;
constexpr float kPushFactor = 0.1f;

// Accepts null so that the result of a failed lookup can be passed straight in.
Camera* CameraOf(GameObject* o) { return o ? o->GetComponent<Camera>() : nullptr; }
}  // namespace

// The strings are the names the members are registered under. "m_CanRun" is the raw field, while
// "CanRun" goes through the getter and setter.
void FirstPersonController::Reflect(ClassBuilder<FirstPersonController>& c) {
  using F = FirstPersonController;
  c.privateField<&F::m_IsWalking>("m_IsWalking")
      .field<&F::m_WalkSpeed>("m_WalkSpeed")
      .field<&F::m_RunSpeed>("m_RunSpeed")
      .privateField<&F::climbSpeed>("climbSpeed")
      .privateField<&F::climbRate>("climbRate")
      .privateField<&F::climbDownThreshold>("climbDownThreshold")
      .field<&F::m_RunstepLenghten>("m_RunstepLenghten")
      .field<&F::m_JumpSpeed>("m_JumpSpeed")
      .field<&F::m_StickToGroundForce>("m_StickToGroundForce")
      .field<&F::m_GravityMultiplier>("m_GravityMultiplier")
      .field<&F::m_UseFovKick>("m_UseFovKick")
      .field<&F::m_FovKick>("m_FovKick")
      .field<&F::m_JumpBob>("m_JumpBob")
      .field<&F::m_StepInterval>("m_StepInterval")
      .field<&F::m_FootstepSounds>("m_FootstepSounds")
      .field<&F::m_LadderSounds>("m_LadderSounds")
      .field<&F::footstep_volume>("footstep_volume")
      .field<&F::footstepsAudioSource>("footstepsAudioSource")
      .field<&F::jump_land_volume>("jump_land_volume")
      .field<&F::m_JumpSound>("m_JumpSound")
      .field<&F::m_LandSound>("m_LandSound")
      .field<&F::m_Camera>("m_Camera")
      .field<&F::m_Jump>("m_Jump")
      .field<&F::m_Input>("m_Input")
      .field<&F::m_MoveDir>("m_MoveDir")
      .field<&F::m_CharacterController>("m_CharacterController")
      .field<&F::m_CollisionFlags>("m_CollisionFlags")
      .field<&F::m_PreviouslyGrounded>("m_PreviouslyGrounded")
      .field<&F::m_OriginalCameraPosition>("m_OriginalCameraPosition")
      .field<&F::m_StepCycle>("m_StepCycle")
      .field<&F::m_NextStep>("m_NextStep")
      .field<&F::m_Jumping>("m_Jumping")
      .field<&F::m_AudioSource>("m_AudioSource")
      .field<&F::isRunning>("isRunning")
      .field<&F::m_CanRun>("m_CanRun")
      .property<&F::CanRun, &F::SetCanRun>("CanRun")
      .field<&F::Backwards>("Backwards")
      .field<&F::canJump>("canJump")
      .field<&F::staminaValue>("staminaValue")
      .field<&F::restoringStamina>("restoringStamina")
      .field<&F::fallDistance>("fallDistance")
      .field<&F::falling>("falling")
      .field<&F::applyDam>("applyDam")
      .field<&F::fallDamageMultiplier>("fallDamageMultiplier")
      .field<&F::currentPosition>("currentPosition")
      .field<&F::lastPosition>("lastPosition")
      .field<&F::highestPoint>("highestPoint")
      .field<&F::normalFDTreshold>("normalFDTreshold")
      .field<&F::healthScript>("healthScript")
      .field<&F::fallEffect>("fallEffect")
      .field<&F::fallEffectItem>("fallEffectItem")
      .field<&F::hbScript>("hbScript")
      .field<&F::m_onLadder>("m_onLadder")
      .field<&F::useLadder>("useLadder")
      .field<&F::climbDirection>("climbDirection")
      .field<&F::rigbody>("rigbody")
      .field<&F::LadderObject>("LadderObject")
      .field<&F::playTime>("playTime")
      .field<&F::crouchHeight>("crouchHeight")
      .field<&F::crouchSpeed>("crouchSpeed")
      .field<&F::crouchHead>("crouchHead")
      .field<&F::crouching>("crouching")
      .field<&F::fpsCamera>("fpsCamera")
      .field<&F::height>("height")
      .field<&F::cameraHeight>("cameraHeight")
      .field<&F::standUpHeight>("standUpHeight")
      .field<&F::standUpHead>("standUpHead")
      .field<&F::cannotCrouch>("cannotCrouch")
      .field<&F::underStuff>("underStuff")
      .method<&F::ConstrainCrouch>("ConstrainCrouch")
      .method<&F::FreeCrouch>("FreeCrouch");
}

// ---------------------------------------------------------------------------------------------
// Set-up

void FirstPersonController::Awake() {
  if (!m_CharacterController) m_CharacterController = gameObject().GetComponent<CharacterController>();
  if (CharacterController* cc = m_CharacterController.get()) cc->height = standUpHeight;
  fpsCameraHeight_ = standUpHead;
  // The camera set beforehand stays in place when there is no "WeaponsCamera" object or it carries
  // no camera.
  if (Camera* cam = CameraOf(engine().Find("WeaponsCamera"))) fpsCamera = cam;

  InputRig& input = engine().input();
  horizontal_ = input.Axis("Horizontal");
  vertical_ = input.Axis("Vertical");
  run_ = input.Button("Run");
  jump_ = input.Button("Jump");
  crouch_ = input.Button("Crouch");
}

void FirstPersonController::Start() {
  GameObject& self = gameObject();
  rigbody = self.GetComponent<Rigidbody>();
  m_CharacterController = self.GetComponent<CharacterController>();
  m_AudioSource = self.GetComponent<AudioSource>();
  healthScript = self.GetComponent<ZUL_PlayerHealth>();
  hbScript = self.GetComponentInChildren<HeadBobController>(true);
  m_Camera = CameraOf(engine().FindWithTag("MainCamera"));
  // This is the rest height that UpdateCameraPosition returns the view to whenever the player
  // stands still or is airborne.
  if (Camera* cam = m_Camera.get()) m_OriginalCameraPosition = cam->transform().localPosition();
  m_StepCycle = 0;
  m_NextStep = 0;
  m_Jumping = false;
  if (ZUL_PlayerHealth* health = healthScript.get()) fallDamageMultiplier = health->FallingDamageMultiplier;
  if (GameObject* steps = engine().Find("audio_Footsteps")) footstepsAudioSource = steps->GetComponent<AudioSource>();
  // A kick that the template gave a camera starts from that camera's view.
  if (Camera* kicked = m_FovKick.camera.get()) m_FovKick.Setup(kicked);

  stamina_ = self.GetComponent<ZUL_Stamina>();
  footsteps_ = self.GetComponent<ZUL_Footsteps>();
  hiding_ = self.GetComponent<ZUL_Hiding>();
}

float FirstPersonController::Speed() const {
  CharacterController* cc = m_CharacterController.get();
  return cc ? cc->velocity().magnitude() : 0.0f;
}

bool FirstPersonController::Grounded() const {
  CharacterController* cc = m_CharacterController.get();
  return cc && cc->isGrounded();
}

// ---------------------------------------------------------------------------------------------
// Every frame

void FirstPersonController::Update() {
  InputRig& input = engine().input();
  const bool grounded = Grounded();

  // Without a stamina component both copies keep their last values, and canJump below stays false,
  // so the player cannot jump.
  if (ZUL_Stamina* s = stamina_.get()) {
    staminaValue = s->stamina;
    restoringStamina = s->restoringStamina;
  }
  hidingNow_ = hiding_ && hiding_->Hiding;

  // m_Input still holds what the last FixedUpdate read, so this and the gate below follow the
  // physics step, not the current frame's axes.
  Backwards = m_Input.y < 0;
  if (!m_CanRun && isRunning) isRunning = false;  // the previous frame's gate
  // The ground's own rule joins in here as well, so the gate is the same whichever of the
  // controller and the footsteps writes it last in a frame.
  m_CanRun = !restoringStamina && m_Input.y >= 0 && !crouching && !falling && !m_onLadder && !hidingNow_ &&
             (!footsteps_ || footsteps_->RunAllowedHere());

  // Runs after the gate, which therefore saw `falling` as the previous frame left it.
  MeasureFall(grounded);

  const float speed = Speed();
  const bool runHeld = input.GetButton(run_);
  // Running starts only when the player moves, the button is held and the gate is open. It then
  // lasts until the player stops, lets go of the button, or the check at the top of the next frame
  // finds the gate closed.
  if (speed > 0 && runHeld && m_CanRun) isRunning = true;
  if (speed == 0) isRunning = false;
  if (speed > 0 && !runHeld) isRunning = false;

  // A press shows for one frame, in which no physics step may run, so it is latched here until
  // FixedUpdate spends it or the canJump check below drops it.
  if (!m_Jump && !m_onLadder) m_Jump = input.GetButtonDown(jump_);

  // First grounded frame after being airborne. m_Jumping is cleared here, ahead of the canJump
  // check, so a jump pressed on this very frame still counts.
  if (!m_PreviouslyGrounded && grounded && !m_onLadder) {
    m_JumpBob.StartCycle();
    if (AudioSource* source = m_AudioSource.get()) {
      source->clip = m_LandSound;
      source->volume = jump_land_volume;
      source->Play();
    }
    // Whatever footstep was pending, the next one now falls due half a unit of the cycle after the
    // landing: a cycle at 12.3 gives 12.8.
    m_NextStep = m_StepCycle + 0.5f;
    m_MoveDir.y = 0;
    m_Jumping = false;
  }
  // Leaving the ground without a jump: m_MoveDir.y still holds the downward push that keeps the
  // player on the floor. Clearing it lets the fall begin from rest.
  if (!grounded && !m_Jumping && m_PreviouslyGrounded) m_MoveDir.y = 0;
  m_PreviouslyGrounded = grounded;

  UpdateLadderMode();

  canJump = !m_Jumping && !crouching && stamina_ && stamina_->canJump;
  // Drops presses made while crouching or in mid-jump, so they do not fire later on landing.
  if (m_Jump && !canJump) m_Jump = false;

  m_FovKick.Step(engine().time().deltaTime());
}

// Saved after Update so that MeasureFall can compare two successive airborne positions and tell
// rising from falling.
void FirstPersonController::LateUpdate() { lastPosition = currentPosition; }

void FirstPersonController::MeasureFall(bool grounded) {
  if (!grounded) {
    // Updated only while airborne, so on landing it still holds the position of the last airborne
    // frame.
    currentPosition = transform().position();
    if (HeadBobController* hb = hbScript.get()) {
      hb->SetEnabled(false);
      headBobOff_ = true;
    }
    // The highest point follows the player while rising; a fall starts on the first airborne frame.
    if (lastPosition.y < currentPosition.y && !m_onLadder) {
      highestPoint = currentPosition.y;
      falling = true;
    }
    if (!falling && !m_onLadder) {
      highestPoint = currentPosition.y;
      falling = true;
    }
    return;
  }
  if (!falling) {
    // Down a ladder the player reaches the ground without a measured fall, so no landing tilt
    // will switch the head bob back on: this does, once no tilt is running.
    if (headBobOff_ && !engine().IsRunning(tilt_)) {
      if (HeadBobController* hb = hbScript.get()) hb->SetEnabled(true);
      headBobOff_ = false;
    }
    return;
  }
  falling = false;
  // The distance runs from the highest point to the last airborne height. With a peak of 6, a last
  // height of 1.5 and a threshold of 4, the fall is 4.5, which exceeds 2 and hurts; a multiplier
  // of 5 makes 22.5, rounded to 22.
  fallDistance = highestPoint - currentPosition.y;
  if (fallDistance > normalFDTreshold * 0.5f && applyDam) {
    // Whole points, nearest, halves to even.
    const float damage = std::nearbyint(fallDamageMultiplier * fallDistance);
    if (ZUL_PlayerHealth* health = healthScript.get()) health->FallingDamage(damage);
  }
  // Every measured landing tilts the view by the same pitch, however short the fall; only the
  // second angle is random. The tilt also switches the head bob back on when it ends.
  StartLandingTilt(Vector3{kLandingTiltPitch, engine().random().Range(-1.0f, 1.0f), 0}, kLandingTiltSeconds);
}

// Runs every frame, so the body's flags and LadderObject follow m_onLadder whichever callback
// changed it. The body stays kinematic in both modes; only its gravity flag differs.
void FirstPersonController::UpdateLadderMode() {
  if (!m_onLadder) {
    LadderObject = nullptr;
    if (Rigidbody* body = rigbody.get()) {
      body->useGravity = true;
      body->isKinematic = true;
    }
    return;
  }
  if (Rigidbody* body = rigbody.get()) {
    body->useGravity = false;
    body->isKinematic = true;
  }
  ClimbLadder();
}

void FirstPersonController::ClimbLadder() {
  Engine& e = engine();
  const float pitch = m_Camera ? m_Camera->transform().forward().y : 0.0f;
  // Looking down far enough reverses the climb. With a threshold of -0.4, a view whose forward.y
  // is -0.6 turns forward input into descent, while a level view climbs. Without a camera the
  // pitch counts as 0.
  const float down = pitch <= climbDownThreshold ? -1.0f : 1.0f;
  const Vector3 climb = climbDirection.normalized() * (m_Input.y * down);
  // Forward input also pushes the way the player faces, on top of the climb. The sum is not
  // normalised, so with a vertical climbDirection full forward input asks for about 1.41 times
  // climbSpeed.
  const Vector3 lateral = transform().TransformDirection(Vector3{m_Input.x, 0, m_Input.y});
  // Only the walking move records the sides touched (they gate pushing loose bodies).
  if (CharacterController* cc = m_CharacterController.get())
    cc->Move((climb + lateral) * (climbSpeed * e.time().deltaTime()));

  AudioSource* source = m_AudioSource.get();
  // The sound needs full forward input alone: a diagonal is normalised to about 0.71 and stays
  // silent. playTime is the earliest moment for the next clip, so a clip at 10.0 with a climbRate
  // of 0.5 blocks others until 10.5.
  if (m_Input.y == 1 && source && !source->isPlaying() && e.time().time >= playTime && !m_LadderSounds.empty()) {
    const int n = e.random().Range(0, static_cast<int>(m_LadderSounds.size()));
    source->PlayOneShot(m_LadderSounds[static_cast<std::size_t>(n)]);
    playTime = static_cast<float>(e.time().time) + climbRate;
  }

  // Jumping lets go of the ladder. Clearing useLadder matters because the player is still inside
  // the trigger, and OnTriggerStay would otherwise grab the ladder again; OnTriggerExit sets it
  // once more.
  if (e.input().GetButtonDown(jump_)) {
    m_onLadder = false;
    useLadder = false;
    LadderObject = nullptr;
  }
}

// ---------------------------------------------------------------------------------------------
// Every physics step

void FirstPersonController::FixedUpdate() {
  const float dt = engine().time().deltaTime();
  float speedTarget = 0;
  ReadInput(Speed(), speedTarget);

  CharacterController* cc = m_CharacterController.get();
  // On a ladder the walking move, its gravity and the step cycle are all skipped, since
  // ClimbLadder moves the capsule from Update.
  if (!m_onLadder && cc) {
    Transform& t = transform();
    Vector3 desired = t.forward() * m_Input.y + t.right() * m_Input.x;
    // Follow the slope underfoot so walking down it does not bounce. The sphere sweeps from
    // the capsule's centre to just below its foot (the player's origin is at its feet), so it
    // meets the ground from above and never starts inside it. (A sweep from the feet is cheaper
    // but starts in the floor, and at a ledge's edge finds normals steep enough to stall the
    // player at a drop.)
    if (Physics* physics = engine().services().physics) {
      RaycastHit ground;
      if (physics->SphereCast(t.TransformPoint(cc->center), cc->radius, Vector3::down(), &ground, cc->height * 0.5f,
                              kAllLayers, QueryTriggers::Ignore, &gameObject()))
        desired = Vector3::ProjectOnPlane(desired, ground.normal);
    }
    // Normalising after the projection gives any input the full target speed: a stick at 0.3 walks
    // as fast as one at 1. Only x and z are taken, so on a 30 degree slope walking straight up
    // covers about 0.87 of that speed horizontally.
    desired = desired.normalized();
    m_MoveDir.x = desired.x * speedTarget;
    m_MoveDir.z = desired.z * speedTarget;

    if (cc->isGrounded()) {
      // Replaces the speed gathered during a fall with a steady downward push, which a jump in the
      // same step overrides.
      m_MoveDir.y = -m_StickToGroundForce;
      if (canJump && m_Jump) {
        m_MoveDir.y = m_JumpSpeed;
        if (AudioSource* source = m_AudioSource.get()) {
          source->clip = m_JumpSound;
          source->volume = jump_land_volume;
          source->Play();
        }
        // Spending the press here gives one jump per press, and m_Jumping keeps canJump false
        // until Update sees the landing.
        m_Jump = false;
        m_Jumping = true;
      }
    } else {
      const Vector3 gravity = engine().services().physics ? engine().services().physics->gravity() : Vector3{0, -9.81f, 0};
      // Gravity builds up as a speed here and is scaled by dt a second time in the move below.
      m_MoveDir += gravity * (m_GravityMultiplier * dt);
    }
    m_CollisionFlags = cc->Move(m_MoveDir * dt);
    ProgressStepCycle(Speed(), speedTarget, dt);
  }

  UpdateCameraPosition(Speed());
  Crouch(dt);
  m_JumpBob.Step(dt);
}

void FirstPersonController::ReadInput(float speed, float& speedTarget) {
  InputRig& input = engine().input();
  const float h = input.GetAxis(horizontal_);
  const float v = input.GetAxis(vertical_);
  const bool runHeld = input.GetButton(run_);
  const bool wasWalking = m_IsWalking;
  // m_IsWalking follows the run button alone, whereas the target speed also needs the gate to be
  // open.
  m_IsWalking = !runHeld;
  speedTarget = runHeld && m_CanRun ? m_RunSpeed : m_WalkSpeed;
  m_Input = Vector2{h, v};
  // Only input longer than 1 is shortened: (1, 1) becomes about (0.71, 0.71), while (0.3, 0) keeps
  // its length.
  if (m_Input.sqrMagnitude() > 1) m_Input = m_Input.normalized();

  if (m_IsWalking != wasWalking && m_UseFovKick && speed > 0) {
    // Stops the kick or tilt still in progress first, so that two motions do not drive the view at
    // once.
    StopTimedMotion();
    if (!m_IsWalking) m_FovKick.KickUp();
    else m_FovKick.KickDown();
  }
}

void FirstPersonController::ProgressStepCycle(float speed, float speedTarget, float dt) {
  if (speed > 0 && (m_Input.x != 0 || m_Input.y != 0))
    m_StepCycle += (speed + speedTarget * (m_IsWalking ? 1.0f : m_RunstepLenghten)) * dt;
  if (!(m_StepCycle > m_NextStep)) return;
  m_NextStep = m_StepCycle + m_StepInterval;
  if (Grounded()) PlayFootStep();
}

void FirstPersonController::PlayFootStep() {
  if (ZUL_Footsteps* steps = footsteps_.get()) footstep_volume = crouching ? steps->crouchVolume : steps->notCrouchVolume;
  AudioSource* source = footstepsAudioSource.get();
  const std::size_t count = m_FootstepSounds.size();
  if (!source || count == 0) return;
  if (count == 1) {  // nothing to alternate with
    source->PlayOneShot(m_FootstepSounds[0], footstep_volume);
    return;
  }
  // Any clip but the one played last (index 0); the played one moves to index 0.
  const auto n = static_cast<std::size_t>(engine().random().Range(1, static_cast<int>(count)));
  source->PlayOneShot(m_FootstepSounds[n], footstep_volume);
  // Example: from A, B, C a draw of 2 plays C and leaves C, B, A, so the next draw, which starts
  // at index 1, cannot repeat C.
  std::swap(m_FootstepSounds[n], m_FootstepSounds[0]);
}

void FirstPersonController::UpdateCameraPosition(float speed) {
  Camera* cam = m_Camera.get();
  if (!cam) return;
  Transform& t = cam->transform();
  Vector3 p = t.localPosition();
  if (speed > 0 && Grounded()) {
    // The dip rides on whatever height the view has now; only this step's share of it
    // changes, so the dip never adds up over the steps of a cycle.
    p.y = p.y + cameraDip_ - m_JumpBob.offset;
  } else {
    // Set from the recorded rest height rather than the current one, which discards any height the
    // view picked up while moving.
    p.y = m_OriginalCameraPosition.y - m_JumpBob.offset;
  }
  // The next step adds this back before subtracting the new offset: a view at 1.6 with a dip of
  // 0.1 and a new offset of 0.15 goes to 1.55.
  cameraDip_ = m_JumpBob.offset;
  t.SetLocalPosition(p);
}

void FirstPersonController::Crouch(float dt) {
  CharacterController* cc = m_CharacterController.get();
  if (!cc) return;
  const bool crouchHeld = engine().input().GetButton(crouch_);
  // On a ladder neither this nor the hold below applies, so the player rises to standing height
  // even with the button held.
  if (!m_onLadder && crouchHeld) {
    height = crouchHeight;
    cameraHeight = crouchHead;
  } else if (!m_onLadder && (cannotCrouch || underStuff)) {
    // Held where it is: the player stays as low as the targets say.
  } else {
    height = standUpHeight;
    cameraHeight = standUpHead;
  }
  const float h0 = cc->height;
  // Each step covers this share of the remaining gap. With a crouchSpeed of 8 and a dt of 0.02 it
  // is 0.16, so going from 1.8 towards 1.0 the first step reaches 1.672.
  const float fraction = crouchSpeed * dt;
  cc->height = mathf::Lerp(cc->height, height, fraction);
  fpsCameraHeight_ = mathf::Lerp(fpsCameraHeight_, cameraHeight, fraction);
  // Keep the feet where they were.
  const float rise = (cc->height - h0) * 0.5f;
  if (rise != 0) transform().Translate(Vector3{0, rise, 0});
  if (Camera* weapons = fpsCamera.get()) {
    Transform& t = weapons->transform();
    Vector3 p = t.localPosition();
    p.y = fpsCameraHeight_;
    t.SetLocalPosition(p);
  }
  // The height only creeps towards its target, hence the margin: with a standing height of 1.8 the
  // player counts as crouching below 1.75, and can neither start a run nor jump until then.
  crouching = cc->height < standUpHeight - 0.05f;
}

// ---------------------------------------------------------------------------------------------
// Landing tilt and the timed motion of the view

void FirstPersonController::StopTimedMotion() {
  // A landing tilt cut short would leave the head bob switched off until the next landing.
  if (tilt_ && engine().IsRunning(tilt_)) {
    if (HeadBobController* hb = hbScript.get()) hb->SetEnabled(true);
    headBobOff_ = false;
  }
  StopAllSequences();
  tilt_ = {};
  m_JumpBob.Stop();
  m_FovKick.Stop();
}

void FirstPersonController::StartLandingTilt(Vector3 angles, float duration) {
  // The handle is kept so that MeasureFall and StopTimedMotion can tell whether the tilt is still
  // running.
  tilt_ = StartSequence(LandingTilt(angles, duration));
}

Sequence FirstPersonController::LandingTilt(Vector3 angles, float duration) {
  Transform* view = fallEffect.get();
  Transform* item = fallEffectItem.get();
  const Quaternion viewFrom = view ? view->localRotation() : Quaternion::identity();
  const Quaternion itemFrom = item ? item->localRotation() : Quaternion::identity();
  const Quaternion target = viewFrom * Quaternion::Euler(angles);
  float t = 0;
  while (true) {
    // A duration of 0.15 with a dt of 0.02 adds about 0.133 a frame and ends on the eighth. A
    // duration of zero or less finishes in the first pass, without dividing.
    t += duration > 0 ? engine().time().deltaTime() / duration : 1.0f;
    // Both references are fetched again on each pass, because the objects may have gone while the
    // sequence waited for the next frame.
    if ((view = fallEffect.get())) view->SetLocalRotation(Quaternion::Slerp(viewFrom, target, t));
    if ((item = fallEffectItem.get())) item->SetLocalRotation(Quaternion::Slerp(itemFrom, target, t));
    if (t >= 1) break;
    co_await NextFrame();
  }
  // If the player is already airborne again, MeasureFall switches the bob off once more on its
  // next run.
  if (HeadBobController* hb = hbScript.get()) hb->SetEnabled(true);
  headBobOff_ = false;
}

// ---------------------------------------------------------------------------------------------
// Volumes and contacts

void FirstPersonController::OnTriggerEnter(Collider& other) {
  GameObject& o = other.gameObject();
  // While this is set, Crouch keeps its current targets after the button is released, so the
  // player does not stand up inside the zone.
  if (o.CompareTag("CrouchZone")) underStuff = true;
}

void FirstPersonController::OnTriggerStay(Collider& other) {
  GameObject& o = other.gameObject();
  if (o.CompareTag("Ladder") && useLadder) {
    LadderObject = &o;
    m_onLadder = true;
    // Reaching the ground while on the ladder does no fall damage; leaving the trigger turns it
    // back on.
    applyDam = false;
  }
}

void FirstPersonController::OnTriggerExit(Collider& other) {
  GameObject& o = other.gameObject();
  if (o.CompareTag("CrouchZone")) underStuff = false;
  if (o.CompareTag("Ladder")) {
    m_onLadder = false;
    useLadder = true;
    applyDam = true;
  }
}

void FirstPersonController::OnControllerColliderHit(const ControllerColliderHit& hit) {
  // Standing on a body does not shove it; walking into one does.
  if (m_CollisionFlags == kCollidedBelow) return;
  Rigidbody* body = hit.rigidbody;
  CharacterController* cc = m_CharacterController.get();
  if (!body || body->isKinematic || !cc) return;
  // A capsule held up by the body reports (nearly) no velocity of its own; the push then
  // takes the velocity the move was made at, so walking into a loose body shoves it.
  Vector3 velocity = cc->velocity();
  const float dt = engine().time().deltaTime();
  if (dt > 0) {
    // Distance over time gives the attempted speed: a move of 0.1 in 0.02 seconds is 5, which wins
    // over a blocked capsule's near-zero velocity and yields an impulse of 0.5.
    const Vector3 attempted = hit.moveDirection * (hit.moveLength / dt);
    if (attempted.sqrMagnitude() > velocity.sqrMagnitude()) velocity = attempted;
  }
  body->AddForceAtPosition(velocity * kPushFactor, hit.point, ForceMode::Impulse);
}

}  // namespace gh
