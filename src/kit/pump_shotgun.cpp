/*
 * Runs a shotgun that loads shell by shell, using a few flags and deadlines on the engine clock.
 * Update polls the buttons each frame and calls Fire or Reload, and neither starts anything unless
 * Ready() holds. Fire sets readyAt, pumpSoundAt and busyUntil, which later frames compare with the
 * clock. Reload hands over to the coroutine ReloadSteps, which moves shells one at a time and
 * watches stopReload, the flag Fire raises to end it early. PutdownGun stops that coroutine
 * midway, so it must clear the reload flags itself.
 */
#include "src/kit/pump_shotgun.h"

#include <algorithm>

#include "src/kit/item_helpers.h"
#include "src/kit/usable_item_id.h"
#include "src/movement/mouse_zoom.h"
#include "src/shared/game_modes.h"

namespace gh {

void PumpShotgun_Animations::Reflect(StructBuilder<PumpShotgun_Animations>& s) {
  using T = PumpShotgun_Animations;
  ReflectShared(s, "shotgunAnims");
  s.field<&T::state_Switch>("state_Switch").field<&T::state_ReloadStart>("state_ReloadStart")
      .field<&T::state_Insert>("state_Insert").field<&T::state_ReloadEnd>("state_ReloadEnd")
      .field<&T::anim_Fire>("anim_Fire").field<&T::anim_ReloadStart>("anim_ReloadStart")
      .field<&T::anim_Insert>("anim_Insert").field<&T::anim_ReloadEnd>("anim_ReloadEnd")
      .field<&T::anim_Switch>("anim_Switch");
}

void PumpShotgun_Sounds::Reflect(StructBuilder<PumpShotgun_Sounds>& s) {
  using T = PumpShotgun_Sounds;
  s.field<&T::aSource>("aSource").field<&T::soundDraw>("soundDraw").field<&T::soundPutdown>("soundPutdown")
      .field<&T::soundFire>("soundFire").field<&T::soundStartReload>("soundStartReload")
      .field<&T::soundInsert>("soundInsert").field<&T::soundEndReload>("soundEndReload")
      .field<&T::soundEmpty>("soundEmpty").field<&T::soundAttachment>("soundAttachment");
}

void PumpShotgun_AccuracySettings::Reflect(StructBuilder<PumpShotgun_AccuracySettings>& s) { ReflectAccuracy(s); }
void PumpShotgun_Bulletmarks::Reflect(StructBuilder<PumpShotgun_Bulletmarks>& s) { ReflectMarks(s); }

void ZUL_PumpShotgun::Reflect(ClassBuilder<ZUL_PumpShotgun>& c) {
  using T = ZUL_PumpShotgun;
  // The visible state such as pumping and stopReload is registered, but the deadlines readyAt and
  // pumpSoundAt and the reload handle are not.
  c.field<&T::Animations>("Animations").field<&T::Sounds>("Sounds").field<&T::Accuracy>("Accuracy")
      .field<&T::Bulletmarks>("Bulletmarks").field<&T::soundPump>("soundPump")
      .field<&T::maxAmmo>("maxAmmo").field<&T::currentAmmo>("currentAmmo").field<&T::ammoLeft>("ammoLeft")
      .field<&T::pellets>("pellets").field<&T::pelletSpread>("pelletSpread")
      .field<&T::damagePerPellet>("damagePerPellet").field<&T::range>("range").field<&T::pumpDelay>("pumpDelay")
      .field<&T::fireInterval>("fireInterval").field<&T::hitLayers>("hitLayers")
      .field<&T::marksPerSurface>("marksPerSurface").field<&T::markLifetime>("markLifetime")
      .field<&T::pumping>("pumping").field<&T::stopReload>("stopReload").field<&T::shotsFired>("shotsFired")
      .method<&T::DrawGun>("DrawGun").method<&T::PutdownGun>("PutdownGun").method<&T::Fire>("Fire")
      .method<&T::Reload>("Reload");
}

void ZUL_PumpShotgun::Start() {
  Accuracy.Reset();
  const auto prototypes = Bulletmarks.List();
  StartItem(Sounds.aSource, prototypes, marksPerSurface, markLifetime);
}

void ZUL_PumpShotgun::Update() {
  Report(reloading);
  impacts.Tick();
  const double now = engine().time().time;
  // -1 means no sound is due. The value is cleared before playing so the pump sounds once: a shot
  // at 10.0 with a pumpDelay of 0.35 is heard on the first frame at or after 10.35.
  if (pumpSoundAt >= 0 && now >= pumpSoundAt) {
    pumpSoundAt = -1;
    PlaySound(soundPump);
  }
  if (pumping && now >= readyAt) pumping = false;

  bool fired = false;
  // A running reload does not make the gun unusable here, because the trigger must still reach
  // Fire to stop it. Aiming is ruled out separately on the next line.
  const bool usable = inHand && !drawing && !puttingAway && !modes::PlayerInputHeld();
  FollowAimButton(usable && !reloading);
  if (usable) {
    InputRig& in = engine().input();
    if (in.GetButtonDown(fireButton)) fired = Fire();
    else if (in.GetButtonDown(reloadButton)) Reload();
  }
  if (!fired) Accuracy.Settle(aiming, engine().time().deltaTime());
  FollowMotion();
}

void ZUL_PumpShotgun::NameClips() {
  Animations.NameLoops(loops_);
  fireClip_ = AnimationClipHandle(Animations.anim_Fire);
}

void ZUL_PumpShotgun::FollowMotion() {
  PumpShotgun_Animations& an = Animations;
  // Movement loops must not cut into a one-shot clip. Ready() covers drawing, reloading and
  // pumping; busyUntil covers a fire clip longer than fireInterval, such as 1.2 s against 0.9.
  if (!Ready() || engine().time().time < busyUntil) return;
  const ArmMotion m = Motion();
  an.FollowMotion(m);
  LoopArms(an.arms, loops_.For(m));
}

bool ZUL_PumpShotgun::Fire() {
  // Tested before Ready(), which is false during a reload and would return before the request to
  // stop was recorded.
  if (reloading) {
    // The trigger cuts the reload short: the shell going in finishes, then the reload ends.
    stopReload = true;
    return false;
  }
  if (!Ready()) return false;
  if (currentAmmo <= 0) {
    PlaySound(Sounds.soundEmpty);
    return false;
  }
  --currentAmmo;
  ++shotsFired;
  PlayArmsClip(Animations.arms, fireClip_, true);
  busyUntil = engine().time().time + ClipSeconds(engine(), Animations.arms, fireClip_);
  PlaySound(Sounds.soundFire);
  const Transform& from = View();
  // Worked out once, so the pellets of one shot share the same cone; the growth below affects only
  // later shots. A base inaccuracy of 1.5 with pelletSpread 4 gives 5.5 degrees.
  const float spread = Accuracy.baseInaccuracy + pelletSpread;
  bool anyHit = false;
  for (int i = 0; i < pellets; ++i) {
    Vector3 direction = Scatter(engine().random(), from.forward(), from.up(), spread);
    RaycastHit hit;
    if (!CastShot(direction, range, hitLayers, hit)) continue;
    Hit(hit, damagePerPellet, WeaponBulletmarks::kSurfaceNames, WeaponBulletmarks::kUntagged);
    anyHit = true;
  }
  Accuracy.Grow(aiming);
  // One marker for the shot however many pellets hit: the manager would replay its hit sound
  // once per message.
  if (anyHit) SendHitMarker();
  const double now = engine().time().time;
  // The last shell sets this too, so even the empty click has to wait out fireInterval.
  pumping = true;
  readyAt = now + fireInterval;
  pumpSoundAt = currentAmmo > 0 ? now + pumpDelay : -1;  // the last shell leaves nothing to pump
  return true;
}

bool ZUL_PumpShotgun::Reload() {
  if (!Ready() || ammoLeft <= 0 || currentAmmo >= maxAmmo) return false;
  AimOut();
  stopReload = false;
  reloadRun = StartSequence(ReloadSteps());
  return true;
}

// Each wait lasts as long as the clip just started. With 4 of 6 loaded and 12 spare, two inserts
// leave 6 and 10. A trigger pull during the start clip skips the loop, and no shell is added.
Sequence ZUL_PumpShotgun::ReloadSteps() {
  reloading = true;
  Animations.state_ReloadStart = true;
  PlaySound(Sounds.soundStartReload);
  PlayClip(Animations.anim_ReloadStart);
  co_await Seconds(ClipSeconds(engine(), Animations.arms, Animations.anim_ReloadStart));
  Animations.state_ReloadStart = false;
  while (!stopReload && currentAmmo < maxAmmo && ammoLeft > 0) {
    Animations.state_Insert = true;
    PlaySound(Sounds.soundInsert);
    PlayClip(Animations.anim_Insert);
    co_await Seconds(ClipSeconds(engine(), Animations.arms, Animations.anim_Insert));
    // The shell moves only after its clip has ended, so a reload stopped during the clip leaves
    // both counts as they were.
    ++currentAmmo;
    --ammoLeft;
    Animations.state_Insert = false;
  }
  Animations.state_ReloadEnd = true;
  PlaySound(Sounds.soundEndReload);
  PlayClip(Animations.anim_ReloadEnd);
  co_await Seconds(ClipSeconds(engine(), Animations.arms, Animations.anim_ReloadEnd));
  Animations.state_ReloadEnd = false;
  reloading = false;
  stopReload = false;
}

void ZUL_PumpShotgun::DrawGun() { StartTakeOut({&Sounds.soundDraw, &Sounds.aSource}); }

void ZUL_PumpShotgun::PutdownGun() {
  AimOut();
  // Stopped before the flags are cleared, or the steps could go on and set them again.
  StopSequence(reloadRun);
  reloading = stopReload = false;
  Animations.state_ReloadStart = Animations.state_Insert = Animations.state_ReloadEnd = false;
  StartPutAway({&Sounds.soundPutdown, &Sounds.aSource});
}

void ZUL_PumpShotgun::OnDisable() {
  EndSwitchOnDisable();
  reloading = stopReload = false;
  Animations.state_ReloadStart = Animations.state_Insert = Animations.state_ReloadEnd = false;
  AimOut();
}

void ZUL_PumpShotgun::PlayClip(const std::string& name) { PlayArmsClip(Animations.arms, name); }

void ZUL_PumpShotgun::PlaySound(const ResourceRef& clip, float volume) { PlayOn(Sounds.aSource, clip, volume); }

}  // namespace gh
