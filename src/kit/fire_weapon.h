#pragma once
// The firegun: a magazine-fed hand gun. Taken out and put away by the hand-held items manager
// (DrawGun, PutdownGun), fires by a ray from the view with an inaccuracy that grows while
// firing and settles at rest, reloads whole magazines, and aims through the view zoom.
//
// Input (virtual buttons): "Fire" pulls the trigger, "Aim" held aims, "Reload" reloads. All of
// it is ignored while the game is paused, the inventory is open or the player examines, reads
// or watches a monitor.

#include <array>
#include <string>
#include <string_view>

#include "src/kit/handheld_weapon.h"
#include "src/kit/impact_marks.h"
#include "src/platform/animation.h"
#include "src/platform/audio.h"
#include "src/platform/physics.h"

namespace gh {

class ZUL_UsableItemId;
class ZUL_MouseZoom;

// Clips and animation flags of the firegun's arms (the player is "weaponAnim").
struct FireWeapon_Animations : ArmClips {
  static constexpr std::string_view kTypeName = "FireWeapon_Animations";
  bool state_Reload = false, state_Switch = false, state_WalkEmpty = false, state_RunEmpty = false,
       state_IdleEmpty = false, state_DrawEmpty = false, state_UndrawEmpty = false, state_ReloadEmpty = false;
  std::string anim_Fire = "Fire", anim_FireLast = "FireLast", anim_Reload = "Reload", anim_Switch = "Switch",
              anim_WalkEmpty = "WalkEmpty", anim_RunEmpty = "RunEmpty", anim_IdleEmpty = "IdleEmpty",
              anim_DrawEmpty = "DrawEmpty", anim_UndrawEmpty = "UndrawEmpty", anim_ReloadEmpty = "ReloadEmpty";
  static void Reflect(StructBuilder<FireWeapon_Animations>& s);
};

struct FireWeapon_Sounds {
  static constexpr std::string_view kTypeName = "FireWeapon_Sounds";
  Ref<AudioSource> aSource;
  ResourceRef soundDraw, soundPutdown, soundFire, soundReload, soundEmpty, soundSwitchMode, soundAttachment;
  static void Reflect(StructBuilder<FireWeapon_Sounds>& s);
};

// Inaccuracy in degrees off the aim line: `baseInaccuracy` is the current value; it starts at
// the hip or aimed base, grows by inaccuracyIncreaseOverTime per shot up to the hip or aimed
// maximum (mirrored in maximumInaccuracy) and falls back by inaccuracyDecreaseOverTime per
// second while not firing.
struct WeaponAccuracy {
  float baseInaccuracyAIM = 0.005f;
  float baseInaccuracyHIP = 1.5f;
  float inaccuracyIncreaseOverTime = 0.2f;
  float inaccuracyDecreaseOverTime = 0.5f;
  float maximumInaccuracy = 0;
  float maxInaccuracyHIP = 5;
  float maxInaccuracyAIM = 1;
  float baseInaccuracy = 0;

  // From the hip, at rest: where a gun starts.
  void Reset();
  // One frame of settling toward the base of the current stance (hip or aimed).
  void Settle(bool aiming, float seconds);
  // A shot: the current inaccuracy grows, up to the stance's maximum.
  void Grow(bool aiming);
};

struct FireWeapon_AccuracySettings : WeaponAccuracy {
  static constexpr std::string_view kTypeName = "FireWeapon_AccuracySettings";
  static void Reflect(StructBuilder<FireWeapon_AccuracySettings>& s);
};

// One impact object per surface tag (inactive prototypes; copies are placed at the hits).
struct WeaponBulletmarks {
  Ref<GameObject> Concrete, Wood, Metal, Dirt, Water, WaterContainerHole, Blood, Untagged;
  // In the order of kSurfaceNames.
  std::array<Ref<GameObject>, 8> List() const {
    return {Concrete, Wood, Metal, Dirt, Water, WaterContainerHole, Blood, Untagged};
  }
  static constexpr std::array<std::string_view, 8> kSurfaceNames = {
      "Concrete", "Wood", "Metal", "Dirt", "Water", "WaterContainerHole", "Blood", "Untagged"};
  static constexpr int kUntagged = 7;
};

struct FireWeapon_Bulletmarks : WeaponBulletmarks {
  static constexpr std::string_view kTypeName = "FireWeapon_Bulletmarks";
  static void Reflect(StructBuilder<FireWeapon_Bulletmarks>& s);
};

class ZUL_FireWeapon : public HandheldGun {
 public:
  FireWeapon_Animations Animations;
  FireWeapon_Sounds Sounds;
  FireWeapon_AccuracySettings Accuracy;
  FireWeapon_Bulletmarks Bulletmarks;

  int bulletsPerMagazine = 12;
  int bulletsLeft = 12;   // rounds loaded
  int magazines = 2;      // spare magazines
  float damage = 25;      // sent with "ApplyDamage" to what a shot hits
  float range = 100;      // world units
  float fireRate = 0.15f; // seconds between shots
  bool automatic = false; // holding "Fire" keeps firing; otherwise one shot per press
  int hitLayers = kDefaultRaycastLayers;
  float fireVolume = 1;
  int marksPerSurface = 6;
  float markLifetime = 12;

  int shotsFired = 0;        // since the scene started; for tests and the HUD

  // Hand-held items manager contract.
  void DrawGun();
  void PutdownGun();
  void TakeOut() override { DrawGun(); }
  void PutAway() override { PutdownGun(); }
  ArmClips& Clips() override { return Animations; }
  // Inventory contract: spare magazines from a picked-up ammunition item.
  void AddMagazines(int count);

  // One trigger pull: fires when loaded and ready, clicks empty otherwise. True when it fired.
  bool Fire();
  // Starts a reload when a magazine is spare and the gun is not full. True when it started.
  bool Reload();

  void Start() override;
  void Update() override;
  void OnDisable() override;

  static void Reflect(ClassBuilder<ZUL_FireWeapon>& c);

 private:
  Sequence ReloadSteps();
  void NameClips() override;
  void FollowMotion();
  void PlayClip(const std::string& name);
  void PlaySound(const ResourceRef& clip, float volume = 1);
  bool Ready() const { return inHand && !drawing && !puttingAway && !reloading; }

  ArmLoops loops_, emptyLoops_;  // loaded, and with the magazine empty
  AnimationClipHandle fireClip_, fireLastClip_;

  double nextFireTime = 0;
  SequenceHandle reloadRun;
  void Shoot(Vector3 direction);
};

}  // namespace gh
