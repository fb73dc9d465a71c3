/*
 * Runs a magazine-fed gun: its input, shots, spread, reload and arm animation. Each Update reads
 * the buttons, lets Fire or Reload act, shrinks the spread if no shot went off, and then picks the
 * arms' loop. Two times on the game clock keep the actions apart: nextFireTime spaces the shots,
 * and busyUntil holds the loops back while a fire clip plays. A reload runs as a sequence over
 * several frames, so whatever cuts it short has to clear its flags.
 */
#include "src/kit/fire_weapon.h"

#include <algorithm>

#include "src/kit/item_helpers.h"
#include "src/kit/usable_item_id.h"
#include "src/movement/mouse_zoom.h"
#include "src/shared/game_modes.h"

namespace gh {

void FireWeapon_Animations::Reflect(StructBuilder<FireWeapon_Animations>& s) {
  using T = FireWeapon_Animations;
  ReflectShared(s, "weaponAnim");
  s.field<&T::state_Reload>("state_Reload").field<&T::state_Switch>("state_Switch")
      .field<&T::state_WalkEmpty>("state_WalkEmpty").field<&T::state_RunEmpty>("state_RunEmpty")
      .field<&T::state_IdleEmpty>("state_IdleEmpty").field<&T::state_DrawEmpty>("state_DrawEmpty")
      .field<&T::state_UndrawEmpty>("state_UndrawEmpty").field<&T::state_ReloadEmpty>("state_ReloadEmpty")
      .field<&T::anim_Fire>("anim_Fire").field<&T::anim_FireLast>("anim_FireLast").field<&T::anim_Reload>("anim_Reload")
      .field<&T::anim_Switch>("anim_Switch").field<&T::anim_WalkEmpty>("anim_WalkEmpty")
      .field<&T::anim_RunEmpty>("anim_RunEmpty").field<&T::anim_IdleEmpty>("anim_IdleEmpty")
      .field<&T::anim_DrawEmpty>("anim_DrawEmpty").field<&T::anim_UndrawEmpty>("anim_UndrawEmpty")
      .field<&T::anim_ReloadEmpty>("anim_ReloadEmpty");
}

void FireWeapon_Sounds::Reflect(StructBuilder<FireWeapon_Sounds>& s) {
  using T = FireWeapon_Sounds;
  s.field<&T::aSource>("aSource").field<&T::soundDraw>("soundDraw").field<&T::soundPutdown>("soundPutdown")
      .field<&T::soundFire>("soundFire").field<&T::soundReload>("soundReload").field<&T::soundEmpty>("soundEmpty")
      .field<&T::soundSwitchMode>("soundSwitchMode").field<&T::soundAttachment>("soundAttachment");
}


void FireWeapon_AccuracySettings::Reflect(StructBuilder<FireWeapon_AccuracySettings>& s) { ReflectAccuracy(s); }
void FireWeapon_Bulletmarks::Reflect(StructBuilder<FireWeapon_Bulletmarks>& s) { ReflectMarks(s); }

void WeaponAccuracy::Reset() {
  baseInaccuracy = baseInaccuracyHIP;
  maximumInaccuracy = maxInaccuracyHIP;
}

// Moves the spread back toward the resting value of the current stance. Raising the sights cuts a
// spread above the aiming maximum at once, and the rest drains by time: from 3 with a base of 1
// and a decrease of 2 a second, half a second leaves 2. The base wins if the maximum is set below
// it.
void WeaponAccuracy::Settle(bool aim, float seconds) {
  const float base = aim ? baseInaccuracyAIM : baseInaccuracyHIP;
  maximumInaccuracy = aim ? maxInaccuracyAIM : maxInaccuracyHIP;
  if (baseInaccuracy > maximumInaccuracy) baseInaccuracy = std::max(maximumInaccuracy, base);
  if (baseInaccuracy <= base) baseInaccuracy = base;
  else baseInaccuracy = std::max(base, baseInaccuracy - inaccuracyDecreaseOverTime * seconds);
}

void WeaponAccuracy::Grow(bool aim) {
  const float base = aim ? baseInaccuracyAIM : baseInaccuracyHIP;
  maximumInaccuracy = aim ? maxInaccuracyAIM : maxInaccuracyHIP;
  // A fixed step for each shot, whatever the frame time. With base 1, maximum 4 and a step of 2,
  // the spread goes 1, 3, 4 and stays there.
  baseInaccuracy = std::max(base, std::min(baseInaccuracy + inaccuracyIncreaseOverTime, std::max(base, maximumInaccuracy)));
}

// ---------------------------------------------------------------------------------------------

void ZUL_FireWeapon::Reflect(ClassBuilder<ZUL_FireWeapon>& c) {
  using T = ZUL_FireWeapon;
  c.field<&T::Animations>("Animations").field<&T::Sounds>("Sounds").field<&T::Accuracy>("Accuracy")
      .field<&T::Bulletmarks>("Bulletmarks")
      .field<&T::bulletsPerMagazine>("bulletsPerMagazine").field<&T::bulletsLeft>("bulletsLeft")
      .field<&T::magazines>("magazines").field<&T::damage>("damage").field<&T::range>("range")
      .field<&T::fireRate>("fireRate").field<&T::automatic>("automatic").field<&T::hitLayers>("hitLayers")
      .field<&T::fireVolume>("fireVolume").field<&T::marksPerSurface>("marksPerSurface")
      .field<&T::markLifetime>("markLifetime").field<&T::shotsFired>("shotsFired")
      .method<&T::DrawGun>("DrawGun").method<&T::PutdownGun>("PutdownGun")
      .method<&T::AddMagazines>("AddMagazines").method<&T::Fire>("Fire").method<&T::Reload>("Reload");
}

void ZUL_FireWeapon::Start() {
  // Puts the spread at its hip values before the first shot can read it.
  Accuracy.Reset();
  const auto prototypes = Bulletmarks.List();
  StartItem(Sounds.aSource, prototypes, marksPerSurface, markLifetime);
}

void ZUL_FireWeapon::Update() {
  Report(reloading);
  impacts.Tick();
  bool fired = false;
  const bool usable = Ready() && !modes::PlayerInputHeld();
  FollowAimButton(usable);
  if (usable) {
    InputRig& in = engine().input();
    // The reload button wins over the trigger: in the frame it goes down no shot is tried, even if
    // Reload refuses.
    if (in.GetButtonDown(reloadButton)) Reload();
    else if (automatic ? in.GetButton(fireButton) : in.GetButtonDown(fireButton)) fired = Fire();
  }
  // Fire returns false while it waits for nextFireTime, so the spread also recovers in the frames
  // between the shots of a burst.
  if (!fired) Accuracy.Settle(aiming, engine().time().deltaTime());
  FollowMotion();
}

void ZUL_FireWeapon::NameClips() {
  const FireWeapon_Animations& an = Animations;
  an.NameLoops(loops_);
  emptyLoops_.Name(an.anim_WalkEmpty, an.anim_RunEmpty, an.anim_IdleEmpty);
  fireClip_ = AnimationClipHandle(an.anim_Fire);
  fireLastClip_ = AnimationClipHandle(an.anim_FireLast);
}

void ZUL_FireWeapon::FollowMotion() {
  FireWeapon_Animations& an = Animations;
  // Starting a loop earlier would cut off the fire clip that Fire has just begun.
  if (!Ready() || engine().time().time < busyUntil) return;
  const ArmMotion m = Motion();
  const bool empty = bulletsLeft <= 0;
  // The shared flags are for a loaded gun and the three below for an empty one, so an empty gun
  // shows just its own set.
  an.FollowMotion(m, !empty);
  an.state_WalkEmpty = empty && m == ArmMotion::Walk;
  an.state_RunEmpty = empty && m == ArmMotion::Run;
  an.state_IdleEmpty = empty && m == ArmMotion::Idle;
  // The empty magazine's own loop when the arms have it.
  Animation* a = an.arms.get();
  const AnimationClipHandle& dry = emptyLoops_.For(m);
  // Arms without the empty clip for this motion fall back to the ordinary loop.
  LoopArms(an.arms, empty && a && a->State(dry) ? dry : loops_.For(m));
}

bool ZUL_FireWeapon::Fire() {
  if (!Ready()) return false;
  const double now = engine().time().time;
  if (now < nextFireTime) return false;
  // Set before the magazine is checked, so the empty click keeps to the fire rate as well when an
  // automatic trigger is held.
  nextFireTime = now + fireRate;
  if (bulletsLeft <= 0) {
    PlaySound(Sounds.soundEmpty);
    return false;
  }
  --bulletsLeft;
  ++shotsFired;
  // Tested after the decrement, so 0 means this very shot was the last round and gets its own
  // clip.
  const AnimationClipHandle& fireClip = bulletsLeft == 0 ? fireLastClip_ : fireClip_;
  PlayArmsClip(Animations.arms, fireClip, true);
  busyUntil = now + ClipSeconds(engine(), Animations.arms, fireClip);
  PlaySound(Sounds.soundFire, fireVolume);
  const Transform& from = View();
  // Scattered with the spread as it was before this shot; Grow comes after, so a rested gun's
  // first shot flies at the base inaccuracy.
  Vector3 direction = Scatter(engine().random(), from.forward(), from.up(), Accuracy.baseInaccuracy);
  Accuracy.Grow(aiming);
  Shoot(direction);
  // True means a round left the gun, whether or not it hits; Update then skips Settle for this
  // frame.
  return true;
}

void ZUL_FireWeapon::Shoot(Vector3 direction) {
  RaycastHit hit;
  // A miss ends here, with no damage, mark or hit marker.
  if (!CastShot(direction, range, hitLayers, hit)) return;
  Hit(hit, damage, WeaponBulletmarks::kSurfaceNames, WeaponBulletmarks::kUntagged);
  SendHitMarker();
}

bool ZUL_FireWeapon::Reload() {
  // A partly used magazine may be changed, a full one may not, and a spare is needed.
  if (!Ready() || magazines <= 0 || bulletsLeft >= bulletsPerMagazine) return false;
  AimOut();
  reloadRun = StartSequence(ReloadSteps());
  return true;
}

Sequence ZUL_FireWeapon::ReloadSteps() {
  reloading = true;
  // Taken once at the start, so the clip and the state flag agree on which kind of reload this is.
  const bool empty = bulletsLeft <= 0;
  Animation* a = Animations.arms.get();
  const std::string& clip = empty && a && a->State(Animations.anim_ReloadEmpty) ? Animations.anim_ReloadEmpty
                                                                                  : Animations.anim_Reload;
  (empty ? Animations.state_ReloadEmpty : Animations.state_Reload) = true;
  PlaySound(Sounds.soundReload);
  PlayClip(clip);
  co_await Seconds(ClipSeconds(engine(), Animations.arms, clip));
  // Ammunition changes only after the clip's full length, so a reload stopped earlier costs
  // nothing. Rounds still in the old magazine are lost: 3 of 30 with 2 spares becomes 30 with 1.
  bulletsLeft = bulletsPerMagazine;
  --magazines;
  reloading = false;
  Animations.state_Reload = Animations.state_ReloadEmpty = false;
}

void ZUL_FireWeapon::AddMagazines(int count) {
  if (count > 0) magazines += count;
}

void ZUL_FireWeapon::DrawGun() { StartTakeOut({&Sounds.soundDraw, &Sounds.aSource}); }

void ZUL_FireWeapon::PutdownGun() {
  AimOut();
  // The stopped sequence never reaches its own closing lines, so the flags it set are cleared here
  // by hand.
  StopSequence(reloadRun);
  reloading = false;
  Animations.state_Reload = Animations.state_ReloadEmpty = false;
  StartPutAway({&Sounds.soundPutdown, &Sounds.aSource});
}

void ZUL_FireWeapon::OnDisable() {
  EndSwitchOnDisable();
  // Cleared here too, so that the gun doesn't come back still marked as reloading after being
  // disabled partway through.
  reloading = false;
  Animations.state_Reload = Animations.state_ReloadEmpty = false;
  AimOut();
}

void ZUL_FireWeapon::PlayClip(const std::string& name) { PlayArmsClip(Animations.arms, name); }

void ZUL_FireWeapon::PlaySound(const ResourceRef& clip, float volume) { PlayOn(Sounds.aSource, clip, volume); }

}  // namespace gh
