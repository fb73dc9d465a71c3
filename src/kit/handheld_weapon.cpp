/*
 * Runs a weapon's take-out and put-away as timed sequences and turns a ray hit into damage and a
 * mark. StartItem has to run before the first hit, because it builds the pool that Hit places
 * marks from. Both switches share one sequence handle, so starting one stops the other, and the
 * inHand flag they set gates aiming and is passed on by Report. The gun part adds aiming through
 * the view zoom and shots cast from the camera.
 */
#include "src/kit/handheld_weapon.h"

#include "src/kit/item_helpers.h"
#include "src/kit/usable_item_id.h"
#include "src/movement/first_person_controller.h"
#include "src/movement/mouse_zoom.h"

namespace gh {

void HandheldWeapon::Reflect(ClassBuilder<HandheldWeapon>& c) {
  using T = HandheldWeapon;
  c.field<&T::drawing>("drawing").field<&T::puttingAway>("puttingAway").field<&T::inHand>("inHand")
      .privateField<&T::Player>("Player").privateField<&T::aimFrom>("aimFrom")
      .privateField<&T::usableItem>("usableItem")
      .method<&T::GetPlayer>("GetPlayer");
}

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
  // Runs last, so an override such as the gun's can already search below Player, which may be
  // null.
  FoundPlayer();
}

void HandheldWeapon::StartItem(Ref<AudioSource>& source, std::span<const Ref<GameObject>> prototypes,
                               int copiesPerKind, float lifetime) {
  NameClips();
  GetPlayer();
  if (!source) source = gameObject().GetComponent<AudioSource>();
  impacts.Build(engine(), prototypes, copiesPerKind, lifetime);
  // A weapon taken out before its start keeps its arms visible.
  if (!inHand) SetArms(false);
}

ArmMotion HandheldWeapon::Motion() const { return PlayerArmMotion(mover.get(), body.get()); }

void HandheldWeapon::StartTakeOut(SwitchSound s) {
  Clips().state_Undraw = false;
  // The running switch has to stop first: a put-away left waiting would later hide the arms and
  // clear inHand on a weapon that had just been drawn again.
  StopSequence(switchRun);
  switchRun = StartSequence(TakeOutSteps(s));
}

void HandheldWeapon::StartPutAway(SwitchSound s) {
  Clips().state_Draw = false;
  StopSequence(switchRun);
  switchRun = StartSequence(PutAwaySteps(s));
}

Sequence HandheldWeapon::TakeOutSteps(SwitchSound s) {
  ArmClips& c = Clips();
  inHand = true;
  drawing = true;
  puttingAway = false;
  c.state_Draw = true;
  SetArms(true);
  PlayOn(*s.source, *s.sound, s.volume);
  PlayArmsClip(c.arms, c.anim_Draw);
  // Everything above happens at once; only the two draw flags wait for the clip to end. The weapon
  // therefore counts as in hand while it is still being drawn.
  co_await Seconds(ClipSeconds(engine(), c.arms, c.anim_Draw));
  drawing = false;
  c.state_Draw = false;
}

Sequence HandheldWeapon::PutAwaySteps(SwitchSound s) {
  ArmClips& c = Clips();
  puttingAway = true;
  drawing = false;
  c.state_Undraw = true;
  PlayOn(*s.source, *s.sound, s.volume);
  PlayArmsClip(c.arms, c.anim_Undraw);
  co_await Seconds(ClipSeconds(engine(), c.arms, c.anim_Undraw));
  SetArms(false);
  inHand = false;
  puttingAway = false;
  c.state_Undraw = false;
}

void HandheldWeapon::SetArms(bool shown) { ShowArms(Clips().arms, gameObject(), shown); }

void HandheldWeapon::EndSwitchOnDisable() {
  // Only a put-away leaves a result to complete. A take-out cut short has already set inHand and
  // shown the arms, so the weapon stays in hand.
  if (puttingAway) {
    SetArms(false);
    inHand = false;
  }
  drawing = puttingAway = false;
  Clips().state_Draw = Clips().state_Undraw = false;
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
  // The fallback serves twice: SurfaceKind returns it for an unlisted tag, and Place uses it when
  // the listed kind has no prototype.
  impacts.Place(SurfaceKind(target.tag(), surfaces, fallback), fallback, hit.point, hit.normal);
}

void HandheldWeapon::SendHitMarker() {
  engine().SendMessage(gameObject(), hitMarker_, nullptr, MessageScope::Upwards, false);
}

// ---------------------------------------------------------------------------------------------

void HandheldGun::Reflect(ClassBuilder<HandheldGun>& c) {
  using T = HandheldGun;
  c.field<&T::aiming>("aiming").field<&T::reloading>("reloading").privateField<&T::zoom>("zoom")
      .method<&T::AimIn>("AimIn").method<&T::AimOut>("AimOut");
}

void HandheldGun::Awake() {
  HandheldWeapon::Awake();
  InputRig& in = engine().input();
  fireButton = in.Button("Fire");
  aimButton = in.Button("Aim");
  reloadButton = in.Button("Reload");
}

void HandheldGun::FoundPlayer() {
  ZUL_MouseZoom* z = Player ? Player->GetComponentInChildren<ZUL_MouseZoom>() : nullptr;
  zoom = z ? z : engine().FindObjectOfType<ZUL_MouseZoom>();
}

void HandheldGun::AimIn() {
  if (!inHand || aiming) return;
  aiming = true;
  if (ZUL_MouseZoom* z = zoom.get()) z->WeaponAimIn();
}

void HandheldGun::AimOut() {
  // Unlike AimIn this does not ask for inHand, so the zoom is handed back even when the weapon has
  // already left the hand.
  if (!aiming) return;
  aiming = false;
  if (ZUL_MouseZoom* z = zoom.get()) z->WeaponAimOut();
}

void HandheldGun::FollowAimButton(bool canAim) {
  // Compares the wish with the current state, so the zoom is called on a change and not on each
  // frame the button is held.
  const bool want = canAim && engine().input().GetButton(aimButton);
  if (want && !aiming) AimIn();
  else if (!want && aiming) AimOut();
}

bool HandheldGun::CastShot(Vector3 direction, float range, int layers, RaycastHit& hit) {
  Physics* physics = engine().services().physics;
  return physics && CastPastShooter(*physics, View().position(), direction, range, layers, Player.get(), hitScratch_, hit);
}

}  // namespace gh
