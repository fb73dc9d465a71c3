/*
 * Holds the common behaviour of hand-held weapons and, on top of it, of guns. Taking out and
 * putting away are sequences sharing one handle, so starting either stops the other, and both keep
 * the in-hand state current. GetPlayer refreshes the player, view and movement references that
 * aiming, arm motion and shots read. A hit sends damage to the target and places a mark from the
 * pool built in StartItem.
 */
#include "src/kit/handheld_weapon.h"

#include "src/kit/item_helpers.h"
#include "src/kit/usable_item_id.h"
#include "src/movement/first_person_controller.h"
#include "src/movement/mouse_zoom.h"

namespace gh {

void HandheldWeapon::Awake() {
  applyDamage_ = engine().registry().Intern("ApplyDamage");
  hitMarker_ = engine().registry().Intern("HitMarker");
  NameClips();
}

void HandheldWeapon::OnDestroy() { impacts.Clear(); }

void HandheldWeapon::GetPlayer() {
  Player = engine().Find("Player");
  aimFrom = FindAimTransform(engine());
  usableItem = gameObject().GetComponent<ZUL_UsableItemId>();
  mover = Player ? Player->GetComponent<FirstPersonController>() : nullptr;
  body = Player ? Player->GetComponent<CharacterController>() : nullptr;
  // Called last so that an override can already use Player, as the gun does to find its zoom.
  FoundPlayer();
}

void HandheldWeapon::StartItem(Ref<AudioSource>& source, const Ref<Animation>& arms,
                               std::span<const Ref<GameObject>> prototypes, int copiesPerKind, float lifetime) {
  NameClips();
  GetPlayer();
  if (!source) source = gameObject().GetComponent<AudioSource>();
  impacts.Build(engine(), prototypes, copiesPerKind, lifetime);
  // A weapon taken out before its start keeps its arms visible.
  if (!inHand) SetArms(arms, false);
}

ArmMotion HandheldWeapon::Motion() const { return PlayerArmMotion(mover.get(), body.get()); }

void HandheldWeapon::StartTakeOut(Switch s) {
  StopSequence(switchRun);
  switchRun = StartSequence(TakeOutSteps(s));
}

void HandheldWeapon::StartPutAway(Switch s) {
  StopSequence(switchRun);
  switchRun = StartSequence(PutAwaySteps(s));
}

// The sequence keeps its own copy of `s`, but that copy holds pointers: the arms, clip, sound,
// source and flag must outlive the wait.
Sequence HandheldWeapon::TakeOutSteps(Switch s) {
  inHand = true;
  drawing = true;
  puttingAway = false;
  *s.flag = true;
  SetArms(*s.arms, true);
  PlayOn(*s.source, *s.sound, s.volume);
  PlayArmsClip(*s.arms, *s.clip);
  co_await Seconds(ClipSeconds(engine(), *s.arms, *s.clip));
  drawing = false;
  *s.flag = false;
}

Sequence HandheldWeapon::PutAwaySteps(Switch s) {
  puttingAway = true;
  drawing = false;
  *s.flag = true;
  PlayOn(*s.source, *s.sound, s.volume);
  PlayArmsClip(*s.arms, *s.clip);
  co_await Seconds(ClipSeconds(engine(), *s.arms, *s.clip));
  // The arms stay visible and inHand stays true until the clip has played out.
  SetArms(*s.arms, false);
  inHand = false;
  puttingAway = false;
  *s.flag = false;
}

void HandheldWeapon::SetArms(const Ref<Animation>& arms, bool shown) const { ShowArms(arms, gameObject(), shown); }

void HandheldWeapon::EndSwitchOnDisable(const Ref<Animation>& arms) {
  // Only a put-away is carried to its end. An interrupted take-out leaves inHand true, so the
  // weapon still counts as taken out.
  if (puttingAway) {
    SetArms(arms, false);
    inHand = false;
  }
  drawing = puttingAway = false;
}

void HandheldWeapon::Report(bool reloading) {
  if (ZUL_UsableItemId* id = usableItem.get()) {
    id->itemActive = inHand;
    id->reloading = reloading;
  }
}

void HandheldWeapon::Hit(const RaycastHit& hit, float damage, std::span<const std::string_view> surfaces,
                         int fallback) {
  GameObject& target = hit.collider->gameObject();
  SendDamage(target, applyDamage_, damage);
  // The tag's position in `surfaces` is used as the index of the mark kind, so that list must
  // follow the order of the prototypes given to StartItem: a match at position 2 places a copy of
  // prototype 2.
  impacts.Place(SurfaceKind(target.tag(), surfaces, fallback), fallback, hit.point, hit.normal);
}

void HandheldWeapon::SendHitMarker() {
  engine().SendMessage(gameObject(), hitMarker_, nullptr, MessageScope::Upwards, false);
}

// ---------------------------------------------------------------------------------------------

void HandheldGun::Awake() {
  // Without the base call the damage and hit marker ids would stay at -1.
  HandheldWeapon::Awake();
  InputRig& in = engine().input();
  fireButton = in.Button("Fire");
  aimButton = in.Button("Aim");
  reloadButton = in.Button("Reload");
}

void HandheldGun::FoundPlayer() {
  ZUL_MouseZoom* z = Player ? Player->GetComponentInChildren<ZUL_MouseZoom>() : nullptr;
  // A zoom under the player is preferred; otherwise one found anywhere in the scene serves.
  zoom = z ? z : engine().FindObjectOfType<ZUL_MouseZoom>();
}

void HandheldGun::AimIn() {
  if (!inHand || aiming) return;
  aiming = true;
  if (ZUL_MouseZoom* z = zoom.get()) z->WeaponAimIn();
}

void HandheldGun::AimOut() {
  // Together with the guard in AimIn this pairs each zoom-in with one zoom-out. inHand is not
  // tested, so a gun already put away can still release the zoom.
  if (!aiming) return;
  aiming = false;
  if (ZUL_MouseZoom* z = zoom.get()) z->WeaponAimOut();
}

void HandheldGun::FollowAimButton(bool canAim) {
  const bool want = canAim && engine().input().GetButton(aimButton);
  if (want && !aiming) AimIn();
  else if (!want && aiming) AimOut();
}

bool HandheldGun::CastShot(Vector3 direction, float range, int layers, RaycastHit& hit) {
  Physics* physics = engine().services().physics;
  // Without a physics service the shot counts as a miss. The scratch array is a member, reused
  // from shot to shot.
  return physics && CastPastShooter(*physics, View().position(), direction, range, layers, Player.get(), hitScratch_, hit);
}

}  // namespace gh
