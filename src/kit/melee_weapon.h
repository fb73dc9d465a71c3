#pragma once
// The melee weapon: two attacks that alternate, each a short sphere cast in front of the view
// a moment into its swing; what it hits gets "ApplyDamage" and a hit particle by its surface
// tag. Every swing tells the player's stamina (Melee), which keeps the bar in view.
//
// Input (virtual button): "Fire" swings; silenced like every kit item.

#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "src/kit/handheld_weapon.h"
#include "src/kit/impact_marks.h"
#include "src/platform/animation.h"
#include "src/platform/audio.h"
#include "src/platform/physics.h"

namespace gh {

class ZUL_UsableItemId;
class ZUL_Stamina;

// Clips and animation flags of the melee weapon's arms (the player is "AnimationsSource").
struct Melee_Animations : ArmClips {
  static constexpr std::string_view kTypeName = "Melee_Animations";
  bool state_Attack1 = false, state_Attack2 = false;
  std::string anim_Attack1 = "Attack1", anim_Attack2 = "Attack2";
  static void Reflect(StructBuilder<Melee_Animations>& s);
};

struct Melee_SFX {
  static constexpr std::string_view kTypeName = "Melee_SFX";
  std::vector<ResourceRef> sfx_Attack;
  ResourceRef sfx_Draw, sfx_Undraw;
  float sfx_Volume = 0;
  Ref<AudioSource> sfx_audioSource;
  static void Reflect(StructBuilder<Melee_SFX>& s);
};

struct Melee_HitParticles {
  static constexpr std::string_view kTypeName = "Melee_HitParticles";
  Ref<GameObject> hit_Default, hit_Metal, hit_Concrete, hit_Dirt, hit_Wood, hit_Blood;
  std::array<Ref<GameObject>, 6> List() const { return {hit_Default, hit_Metal, hit_Concrete, hit_Dirt, hit_Wood, hit_Blood}; }
  // Surface tags in the order of List(); anything else takes hit_Default.
  static constexpr std::array<std::string_view, 6> kSurfaceNames = {"Default", "Metal", "Concrete", "Dirt", "Wood", "Blood"};
  static void Reflect(StructBuilder<Melee_HitParticles>& s);
};

class ZUL_MeleeWeapon : public HandheldWeapon {
 public:
  Melee_Animations Animations;
  Melee_SFX Sounds;
  Melee_HitParticles HitParticles;

  float damage = 35;
  float attackRange = 1.6f;   // how far in front of the view the cast reaches
  float attackRadius = 0.3f;
  float hitDelay = 0.25f;     // seconds into a swing when it strikes
  int hitLayers = kDefaultRaycastLayers;
  int particlesPerSurface = 4;
  float particleLifetime = 2;

  int nextAttack = 1;        // 1 or 2: the attack the next swing plays
  bool attacking = false;
  int swings = 0;
  int hits = 0;

  // Hand-held items manager contract.
  void _DrawMelee();
  void _UndrawMelee();
  void TakeOut() override { _DrawMelee(); }
  void PutAway() override { _UndrawMelee(); }
  ArmClips& Clips() override { return Animations; }

  // A swing, when in hand and not swinging already. True when it started.
  bool Attack();

  void Awake() override;
  void Start() override;
  void Update() override;
  void OnDisable() override;

  static void Reflect(ClassBuilder<ZUL_MeleeWeapon>& c);

 private:
  Sequence AttackSteps(int attack);
  void FoundPlayer() override;
  void NameClips() override;
  void Strike();
  void FollowMotion();
  void PlayClip(const std::string& name);
  void PlaySound(const ResourceRef& clip);
  bool Ready() const { return inHand && !drawing && !puttingAway && !attacking; }

  Ref<ZUL_Stamina> stamina;
  SequenceHandle attackRun;
  InputRig::Control fireButton;
  ArmLoops loops_;
};

}  // namespace gh
