/*
 * Gives hand-held items their shared animation, aiming, hit and sound steps as free functions that
 * keep no state between calls. The animation helpers resolve a clip on the player first and
 * quietly do nothing, or return 0, when it is absent. For a shot, the aim transform supplies a
 * line, Scatter bends it, CastPastShooter finds what it meets and SendDamage reports whether
 * anything there reacted. MissingParts is the one stateful piece: Need calls collect field names,
 * and Report must come after them.
 */
#include "src/kit/item_helpers.h"

#include <cmath>

#include "src/movement/first_person_controller.h"
#include "src/shared/game_modes.h"

namespace gh {

float ClipSeconds(Engine& engine, const Ref<Animation>& player, std::string_view name) {
  if (name.empty()) return 0;
  if (const Animation* a = player.get())
    if (const AnimationState* s = a->State(name)) return s->length;
  // No error text asked for: a missing clip is looked up again per shot, and copying the
  // message would allocate.
  if (AnimationSystem* system = engine.services().animation)
    if (auto clip = system->Clip(name, nullptr)) return clip->length;
  return 0;
}

float ClipSeconds(Engine& engine, const Ref<Animation>& player, const AnimationClipHandle& clip) {
  if (clip.empty()) return 0;
  if (const Animation* a = player.get())
    if (const AnimationState* s = a->State(clip)) return s->length;
  if (AnimationSystem* system = engine.services().animation)
    if (auto content = system->Clip(clip.name(), nullptr)) return content->length;
  return 0;
}

void PlayArmsClip(const Ref<Animation>& player, std::string_view name, bool restart) {
  Animation* a = player.get();
  if (!a || name.empty() || !a->gameObject().activeInHierarchy()) return;
  // The state is looked up before Play, so an unknown clip leaves whatever is playing untouched.
  AnimationState* s = a->State(name);
  if (!s) return;
  a->Play(name);
  if (restart) s->time = 0;
}

void PlayArmsClip(const Ref<Animation>& player, const AnimationClipHandle& clip, bool restart) {
  Animation* a = player.get();
  if (!a || clip.empty() || !a->gameObject().activeInHierarchy()) return;
  AnimationState* s = a->State(clip);
  if (!s) return;
  a->Play(clip);
  if (restart) s->time = 0;
}

ArmMotion PlayerArmMotion(const FirstPersonController* mover, const CharacterController* body) {
  if (!mover || modes::PlayerInputHeld()) return ArmMotion::Idle;
  // The running flag is tested before speed, so a player who holds run but may not run gets Walk
  // even at zero velocity.
  if (mover->isRunning) return mover->m_CanRun ? ArmMotion::Run : ArmMotion::Walk;
  return body && body->velocity().magnitude() > 0 ? ArmMotion::Walk : ArmMotion::Idle;
}

void ArmLoops::Name(std::string_view walkClip, std::string_view runClip, std::string_view idleClip) {
  walk = AnimationClipHandle(walkClip);
  run = AnimationClipHandle(runClip);
  idle = AnimationClipHandle(idleClip);
}

void LoopArms(const Ref<Animation>& player, const AnimationClipHandle& clip) {
  Animation* a = player.get();
  if (!a || clip.empty() || !a->gameObject().activeInHierarchy()) return;
  AnimationState* s = a->State(clip);
  if (!s) return;
  s->wrapMode = WrapMode::Loop;
  a->CrossFade(clip, 0.3f);
}

void ShowArms(const Ref<Animation>& arms, const GameObject& item, bool shown) {
  // Compares object addresses: hiding the item itself would deactivate it along with its arms.
  if (Animation* a = arms.get(); a && &a->gameObject() != &item) a->gameObject().SetActive(shown);
}

Ref<Transform> FindAimTransform(Engine& engine) {
  if (GameObject* cam = engine.FindWithTag("MainCamera")) return Ref<Transform>(&cam->transform());
  if (GameObject* cam = engine.Find("Camera")) return Ref<Transform>(&cam->transform());
  return {};
}

Vector3 Scatter(Random& random, Vector3 forward, Vector3 up, float degrees) {
  // Written as a negated test so that NaN also returns the direction unchanged, as zero and
  // negative angles do.
  if (!(degrees > 0)) return forward;
  Vector3 right = Vector3::Cross(up, forward).normalized();
  // When forward is parallel to up the cross product is zero, so a fixed sideways axis stands in.
  if (right == Vector3::zero()) right = Vector3::right();
  Vector3 trueUp = Vector3::Cross(forward, right);
  Vector2 disc = random.InsideUnitCircle();
  // The tangent turns the angle into a sideways offset at unit distance, so forward must have
  // length 1. At 45 degrees the offset is at most 1, and a disc point on the rim tilts the ray by
  // the full 45.
  float spread = std::tan(degrees * mathf::kDeg2Rad);
  return (forward + right * (disc.x * spread) + trueUp * (disc.y * spread)).normalized();
}

bool SendDamage(GameObject& target, MessageId applyDamage, float amount) {
  Value arg(amount);
  return target.engine().SendMessage(target, applyDamage, &arg, MessageScope::Object, false) > 0;
}

bool CastPastShooter(Physics& physics, Vector3 origin, Vector3 direction, float range, int layerMask,
                     const GameObject* shooter, std::span<RaycastHit> scratch, RaycastHit& out) {
  // The shooter's own colliders are dropped only after the cast, so scratch needs room for them as
  // well as for the target.
  const int n = physics.RaycastAll(origin, direction, scratch, range, layerMask, QueryTriggers::Ignore);
  for (int i = 0; i < n; ++i) {
    const RaycastHit& h = scratch[static_cast<std::size_t>(i)];
    if (!h.collider) continue;
    if (shooter && h.collider->transform().IsChildOf(shooter->transform())) continue;
    out = h;
    return true;
  }
  // Here out still holds what the caller put in it.
  return false;
}

void MissingParts::Need(bool present, std::string_view field) {
  if (present) return;
  // Missing a, present b, missing c builds "a, c".
  if (!missing_.empty()) missing_ += ", ";
  missing_ += field;
}

void MissingParts::Report(Engine& engine, std::string_view kind, const GameObject& object) const {
  if (missing_.empty()) return;
  engine.LogError(std::string(kind) + " '" + object.name() + "': missing " + missing_);
}

void PlayOn(const Ref<AudioSource>& source, const ResourceRef& clip, float volume) {
  if (AudioSource* s = source.get(); s && clip) s->PlayOneShot(clip, volume);
}

}  // namespace gh
