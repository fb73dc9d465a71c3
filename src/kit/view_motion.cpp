/*
 * Turns look input, lean controls and the camera's position into transform changes once per frame.
 * The components share no state, only the Step helper; those that read input look up their
 * controls in Awake and poll them in Update. Sway, tilt, lean and kickback ease from the
 * transform's current value toward a target worked out afresh, so they settle back once the input
 * stops. Examination adds up angles instead, and the billboard is aimed outright, so neither of
 * these is smoothed.
 */
#include "src/kit/view_motion.h"

#include "src/platform/render.h"
#include "src/shared/game_modes.h"

namespace gh {

namespace {

// The fraction of the way a smoothed value moves this frame (Lerp and Slerp clamp it to 1).
float Step(const Engine& engine, float speed) { return engine.time().deltaTime() * speed; }

}  // namespace

// --- SwayWeapon ------------------------------------------------------------------------------

void SwayWeapon::Awake() {
  lookX_ = engine().input().Axis("Mouse X");
  lookY_ = engine().input().Axis("Mouse Y");
}

// Update measures its target from this fixed rest position; measured from the current position,
// the offsets would add up and the item would drift away.
void SwayWeapon::Start() { def = transform().localPosition(); }

void SwayWeapon::Update() {
  const float lookX = engine().input().GetAxis(lookX_);
  const float lookY = engine().input().GetAxis(lookY_);
  // The minus sign makes the item lag behind the look. With the default values a look of 1 gives
  // -0.02, while a look of 2 gives -0.04 and is clamped to -0.03.
  const float x = mathf::Clamp(-lookX * amount, -maxAmount, maxAmount);
  const float y = mathf::Clamp(-lookY * amount, -maxAmount, maxAmount);
  Transform& t = transform();
  // At 0.02 s per frame and Smooth 3 the step is 0.06, so 6% of the remaining distance is covered.
  t.SetLocalPosition(Vector3::Lerp(t.localPosition(), Vector3(def.x + x, def.y + y, def.z), Step(engine(), Smooth)));
  // Unlike the position offset, the tilt has no limit: a look input of 2 at 25 degrees per unit
  // aims for 50 degrees.
  const Quaternion tilt = Quaternion::Euler(lookY * tiltAngle, 0, lookX * tiltAngle);
  t.SetLocalRotation(Quaternion::Slerp(t.localRotation(), tilt, Step(engine(), SmoothRotation)));
}

void SwayWeapon::Reflect(ClassBuilder<SwayWeapon>& c) {
  c.field<&SwayWeapon::amount>("amount")
      .field<&SwayWeapon::maxAmount>("maxAmount")
      .field<&SwayWeapon::Smooth>("Smooth")
      .field<&SwayWeapon::SmoothRotation>("SmoothRotation")
      .field<&SwayWeapon::tiltAngle>("tiltAngle")
      .privateField<&SwayWeapon::def>("def");
}

// --- TiltWeapon ------------------------------------------------------------------------------

void TiltWeapon::Awake() {
  lookX_ = engine().input().Axis("Mouse X");
  lookY_ = engine().input().Axis("Mouse Y");
}

void TiltWeapon::Update() {
  const float lookX = engine().input().GetAxis(lookX_);
  const float lookY = engine().input().GetAxis(lookY_);
  const float f = Step(engine(), smooth);
  Transform& t = transform();
  // Turn and roll with the sideways look first, then pitch with the vertical look.
  Quaternion q = Quaternion::Slerp(t.localRotation(), Quaternion::Euler(0, -lookX * tiltAngle, -lookX * tiltAngle), f);
  // This starts from the result of the first blend, and its target has no turn or roll, so it also
  // takes back a fraction f of the sideways tilt just added. Swapping the two blends would change
  // the resulting pose.
  q = Quaternion::Slerp(q, Quaternion::Euler(lookY * tiltAngle, 0, 0), f);
  t.SetLocalRotation(q);
}

void TiltWeapon::Reflect(ClassBuilder<TiltWeapon>& c) {
  c.field<&TiltWeapon::smooth>("smooth").field<&TiltWeapon::tiltAngle>("tiltAngle");
}

// --- ZUL_Leaning -----------------------------------------------------------------------------

void ZUL_Leaning::Awake() {
  InputRig& input = engine().input();
  rightTrigger_ = input.Axis("RightTrigger");
  leftTrigger_ = input.Axis("LeftTrigger");
  keyRight_ = input.Key("x");
  keyLeft_ = input.Key("z");
}

void ZUL_Leaning::Update() {
  // While input is held, isLeaning keeps its last value along with the roll, so it can stay true
  // with no lean control pressed.
  canLean = !modes::PlayerInputHeld();
  if (!canLean) return;  // the roll stays where it is

  const InputRig& input = engine().input();
  float roll = 0;
  if (input.GetAxis(rightTrigger_) != 0 || input.GetKey(keyRight_)) {
    isLeaning = true;
    roll = -angle;
  } else if (input.GetAxis(leftTrigger_) != 0 || input.GetKey(keyLeft_)) {
    isLeaning = true;
    roll = angle;
  } else {
    // The flag drops as soon as the controls are released, although the view is still easing back
    // to a roll of 0.
    isLeaning = false;
  }
  Transform& t = transform();
  t.SetLocalRotation(Quaternion::Slerp(t.localRotation(), Quaternion::Euler(0, 0, roll), Step(engine(), smoothTime)));
}

void ZUL_Leaning::Reflect(ClassBuilder<ZUL_Leaning>& c) {
  c.field<&ZUL_Leaning::isLeaning>("isLeaning")
      .privateField<&ZUL_Leaning::canLean>("canLean")
      .field<&ZUL_Leaning::smoothTime>("smoothTime")
      .field<&ZUL_Leaning::angle>("angle");
}

// --- ZUL_StabilizeKickback -------------------------------------------------------------------

void ZUL_StabilizeKickback::LateUpdate() {
  Transform* t = myTransform.get();
  if (!t) return;
  // Each frame removes a share of what is left: at returnSpeed 2 and 0.05 s per frame, a 10 degree
  // kick becomes 9, then 8.1.
  t->SetLocalRotation(Quaternion::Slerp(t->localRotation(), Quaternion::identity(), Step(engine(), returnSpeed)));
}

void ZUL_StabilizeKickback::Reflect(ClassBuilder<ZUL_StabilizeKickback>& c) {
  c.field<&ZUL_StabilizeKickback::returnSpeed>("returnSpeed").field<&ZUL_StabilizeKickback::myTransform>("myTransform");
}

// --- ZUL_ExamineRotation ---------------------------------------------------------------------

void ZUL_ExamineRotation::Awake() {
  lookX_ = engine().input().Axis("Mouse X");
  lookY_ = engine().input().Axis("Mouse Y");
}

void ZUL_ExamineRotation::Update() {
  rooty += engine().input().GetAxis(lookY_) * speedy;
  rootx += engine().input().GetAxis(lookX_) * speedx;
  // Only the pitch is limited, to one full turn either way; rootx grows freely.
  rooty = mathf::Clamp(rooty, -360.0f, 360.0f);
  // The angles are written as a whole, so the target takes on the accumulated orientation in the
  // first frame, whatever its rotation was before.
  if (Transform* t = target.get()) t->SetEulerAngles(Vector3(rooty, -rootx, 0));
}

void ZUL_ExamineRotation::Reflect(ClassBuilder<ZUL_ExamineRotation>& c) {
  c.field<&ZUL_ExamineRotation::target>("target")
      .field<&ZUL_ExamineRotation::speedy>("speedy")
      .field<&ZUL_ExamineRotation::speedx>("speedx")
      .privateField<&ZUL_ExamineRotation::rootx>("rootx")
      .privateField<&ZUL_ExamineRotation::rooty>("rooty");
}

// --- ZUL_Billboard ---------------------------------------------------------------------------

void ZUL_Billboard::GetPlayer() {
  // Both references are replaced even when nothing is found, which makes Update leave the sprite
  // alone until a later lookup succeeds.
  player_ = engine().Find("Player");
  GameObject* camera = engine().Find("Camera");
  cameraToLookAt = camera ? camera->GetComponent<Camera>() : nullptr;
}

void ZUL_Billboard::OnEnable() { GetPlayer(); }

void ZUL_Billboard::Start() { GetPlayer(); }

void ZUL_Billboard::Update() {
  // A new player announces itself with "GetPlayer"; until then a missing or inactive player
  // means there is none, and the sprite stays as it is.
  const GameObject* player = player_.get();
  if (!player || !player->activeInHierarchy()) return;
  const Camera* camera = cameraToLookAt.get();
  if (!camera) return;
  const Vector3 eye = camera->transform().position();
  // Level with the billboard: it turns about the vertical only, even above or below the camera.
  transform().LookAt(Vector3(eye.x, transform().position().y, eye.z));
}

void ZUL_Billboard::Reflect(ClassBuilder<ZUL_Billboard>& c) {
  c.privateField<&ZUL_Billboard::cameraToLookAt>("cameraToLookAt").method<&ZUL_Billboard::GetPlayer>("GetPlayer");
}

}  // namespace gh
