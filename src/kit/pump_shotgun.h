#pragma once
// The pump shotgun: a tube of shells fired as a spread of pellets, pumped between shots, and
// reloaded shell by shell (start, one insert per shell, end); pulling the trigger during a
// reload stops it after the shell being inserted.
//
// Input (virtual buttons): "Fire", "Aim" (held), "Reload"; silenced like every kit item.

#include <string>
#include <string_view>

#include "src/kit/fire_weapon.h"

namespace gh {

// Clips and animation flags of the shotgun's arms (the player is "shotgunAnims").
struct PumpShotgun_Animations : ArmClips {
  static constexpr std::string_view kTypeName = "PumpShotgun_Animations";
  bool state_Switch = false, state_ReloadStart = false, state_Insert = false, state_ReloadEnd = false;
  std::string anim_Fire = "Fire", anim_ReloadStart = "ReloadStart", anim_Insert = "Insert",
              anim_ReloadEnd = "ReloadEnd", anim_Switch = "Switch";
  static void Reflect(StructBuilder<PumpShotgun_Animations>& s);
};

struct PumpShotgun_Sounds {
  static constexpr std::string_view kTypeName = "PumpShotgun_Sounds";
  Ref<AudioSource> aSource;
  ResourceRef soundDraw, soundPutdown, soundFire, soundStartReload, soundInsert, soundEndReload, soundEmpty,
      soundAttachment;
  static void Reflect(StructBuilder<PumpShotgun_Sounds>& s);
};

struct PumpShotgun_AccuracySettings : WeaponAccuracy {
  static constexpr std::string_view kTypeName = "PumpShotgun_AccuracySettings";
  static void Reflect(StructBuilder<PumpShotgun_AccuracySettings>& s);
};

struct PumpShotgun_Bulletmarks : WeaponBulletmarks {
  static constexpr std::string_view kTypeName = "PumpShotgun_Bulletmarks";
  static void Reflect(StructBuilder<PumpShotgun_Bulletmarks>& s);
};

class ZUL_PumpShotgun : public HandheldGun {
 public:
  PumpShotgun_Animations Animations;
  PumpShotgun_Sounds Sounds;
  PumpShotgun_AccuracySettings Accuracy;
  PumpShotgun_Bulletmarks Bulletmarks;
  ResourceRef soundPump;  // the pump's slide after each shot

  int maxAmmo = 6;        // shells the tube holds
  int currentAmmo = 6;    // shells loaded
  int ammoLeft = 12;      // spare shells
  int pellets = 8;        // per shot
  float pelletSpread = 4; // degrees, added to the current inaccuracy
  float damagePerPellet = 12;
  float range = 40;
  float pumpDelay = 0.35f;  // after the shot, the pump sound
  float fireInterval = 0.9f; // shot to ready again (the pump included)
  int hitLayers = kDefaultRaycastLayers;
  int marksPerSurface = 12;
  float markLifetime = 12;

  bool pumping = false;        // between a shot and ready again
  bool stopReload = false;     // the trigger was pulled during a reload
  int shotsFired = 0;

  // Hand-held items manager contract.
  void DrawGun();
  void PutdownGun();
  void TakeOut() override { DrawGun(); }
  void PutAway() override { PutdownGun(); }
  ArmClips& Clips() override { return Animations; }

  // One trigger pull: fires a spread, or stops a running reload, or clicks empty. True when it fired.
  bool Fire();
  bool Reload();

  void Start() override;
  void Update() override;
  void OnDisable() override;

  static void Reflect(ClassBuilder<ZUL_PumpShotgun>& c);

 private:
  Sequence ReloadSteps();
  void NameClips() override;
  void FollowMotion();
  void PlayClip(const std::string& name);
  void PlaySound(const ResourceRef& clip, float volume = 1);
  bool Ready() const { return inHand && !drawing && !puttingAway && !reloading && !pumping; }

  ArmLoops loops_;
  AnimationClipHandle fireClip_;

  double readyAt = 0;
  double pumpSoundAt = -1;
  SequenceHandle reloadRun;
};

}  // namespace gh
