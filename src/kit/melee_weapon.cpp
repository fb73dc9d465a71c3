/*
 * Runs a hand-held weapon whose swing is paced by a sequence, with a physics cast partway through.
 * Update turns the button into Attack, which picks the clip and starts AttackSteps; that sets
 * attacking, and Ready then refuses new swings and motion loops until the sequence clears it. A
 * swing that is cut short never reaches those last lines, so putting away and disabling reset the
 * same flags themselves. The hand state, player and impact handling are inherited.
 */
#include "src/kit/melee_weapon.h"

#include <algorithm>

#include "src/kit/item_helpers.h"
#include "src/kit/usable_item_id.h"
#include "src/movement/stamina.h"
#include "src/shared/game_modes.h"

namespace gh {

void Melee_Animations::Reflect(StructBuilder<Melee_Animations>& s) {
  using T = Melee_Animations;
  ReflectShared(s, "AnimationsSource");
  s.field<&T::state_Attack1>("state_Attack1").field<&T::state_Attack2>("state_Attack2")
      .field<&T::anim_Attack1>("anim_Attack1").field<&T::anim_Attack2>("anim_Attack2");
}

void Melee_SFX::Reflect(StructBuilder<Melee_SFX>& s) {
  using T = Melee_SFX;
  s.field<&T::sfx_Attack>("sfx_Attack").field<&T::sfx_Draw>("sfx_Draw").field<&T::sfx_Undraw>("sfx_Undraw")
      .field<&T::sfx_Volume>("sfx_Volume").field<&T::sfx_audioSource>("sfx_audioSource");
}

void Melee_HitParticles::Reflect(StructBuilder<Melee_HitParticles>& s) {
  using T = Melee_HitParticles;
  s.field<&T::hit_Default>("hit_Default").field<&T::hit_Metal>("hit_Metal").field<&T::hit_Concrete>("hit_Concrete")
      .field<&T::hit_Dirt>("hit_Dirt").field<&T::hit_Wood>("hit_Wood").field<&T::hit_Blood>("hit_Blood");
}

void ZUL_MeleeWeapon::Reflect(ClassBuilder<ZUL_MeleeWeapon>& c) {
  using T = ZUL_MeleeWeapon;
  c.field<&T::Animations>("Animations").field<&T::Sounds>("Sounds").field<&T::HitParticles>("HitParticles")
      .field<&T::damage>("damage").field<&T::attackRange>("attackRange").field<&T::attackRadius>("attackRadius")
      .field<&T::hitDelay>("hitDelay").field<&T::hitLayers>("hitLayers")
      .field<&T::particlesPerSurface>("particlesPerSurface").field<&T::particleLifetime>("particleLifetime")
      .field<&T::nextAttack>("nextAttack").field<&T::attacking>("attacking").field<&T::swings>("swings")
      .field<&T::hits>("hits").privateField<&T::stamina>("stamina")
      .method<&T::_DrawMelee>("_DrawMelee").method<&T::_UndrawMelee>("_UndrawMelee")
      .method<&T::Attack>("Attack");
}

void ZUL_MeleeWeapon::Awake() {
  HandheldWeapon::Awake();
  fireButton = engine().input().Button("Fire");
}

void ZUL_MeleeWeapon::Start() {
  const auto prototypes = HitParticles.List();
  StartItem(Sounds.sfx_audioSource, prototypes, particlesPerSurface, particleLifetime);
}

void ZUL_MeleeWeapon::FoundPlayer() {
  ZUL_Stamina* s = Player ? Player->GetComponentInChildren<ZUL_Stamina>(true) : nullptr;
  // The player's own stamina comes first; the search through the scene covers a missing player or
  // one without it.
  stamina = s ? s : engine().FindObjectOfType<ZUL_Stamina>(true);
}

void ZUL_MeleeWeapon::Update() {
  Report(false);
  impacts.Tick();
  if (Ready() && !modes::PlayerInputHeld() && engine().input().GetButtonDown(fireButton)) Attack();
  FollowMotion();
}

void ZUL_MeleeWeapon::NameClips() { Animations.NameLoops(loops_); }

void ZUL_MeleeWeapon::FollowMotion() {
  Melee_Animations& an = Animations;
  // Motion loops are held back during a swing, draw or put-away, so that they don't replace its
  // clip.
  if (!Ready()) return;
  const ArmMotion m = Motion();
  an.FollowMotion(m);
  LoopArms(an.arms, loops_.For(m));
}

bool ZUL_MeleeWeapon::Attack() {
  if (!Ready()) return false;
  // Anything but 2 counts as 1, so an odd value from the scene still gives a valid attack: 7 plays
  // attack 1 and leaves 2 for the next swing.
  const int attack = nextAttack == 2 ? 2 : 1;
  nextAttack = attack == 1 ? 2 : 1;
  ++swings;
  attackRun = StartSequence(AttackSteps(attack));
  return true;
}

Sequence ZUL_MeleeWeapon::AttackSteps(int attack) {
  attacking = true;
  // Refers to a member of this component, not a local copy, so the write after the waits still
  // reaches the animation state.
  bool& flag = attack == 1 ? Animations.state_Attack1 : Animations.state_Attack2;
  flag = true;
  const std::string& clip = attack == 1 ? Animations.anim_Attack1 : Animations.anim_Attack2;
  PlayClip(clip);
  if (!Sounds.sfx_Attack.empty()) {
    // The upper end is excluded: three clips give an index of 0 to 2. The empty check above is
    // needed because an empty list has no valid index.
    const int pick = engine().random().Range(0, static_cast<int>(Sounds.sfx_Attack.size()));
    PlaySound(Sounds.sfx_Attack[static_cast<std::size_t>(pick)]);
  }
  // Stamina is told of the swing but not asked: none is refused for lack of it.
  if (ZUL_Stamina* s = stamina.get()) s->Melee();
  const float length = ClipSeconds(engine(), Animations.arms, clip);
  // Capped at the clip's length so that the second wait can't go negative. With hitDelay 0.25, a
  // clip of 0.8 seconds waits 0.25 and then 0.55; one of 0.2 strikes at its end and waits 0 more.
  const float strikeAt = std::min(hitDelay, length);
  co_await Seconds(strikeAt);
  Strike();
  co_await Seconds(length - strikeAt);
  flag = false;
  attacking = false;
}

void ZUL_MeleeWeapon::Strike() {
  Physics* physics = engine().services().physics;
  if (!physics) return;
  const Transform& from = View();
  const Vector3 origin = from.position();
  const Vector3 forward = from.forward();
  // The cast starts outside the player's own capsule, so it cannot stop on it.
  float start = 0;
  if (const CharacterController* cc = body.get()) start = cc->radius + attackRadius + 0.02f;
  // Keeps at least half the range for the cast. With range 1.6 and radius 0.3, a body radius of
  // 0.4 starts it at 0.72 and leaves 0.88; a body radius of 0.6 would start it at 0.92 and is held
  // to 0.8.
  start = std::min(start, attackRange * 0.5f);
  RaycastHit hit;
  // A hit on the player or anything parented to it counts as no hit, which sends the strike on to
  // the second cast.
  bool found = physics->SphereCast(origin + forward * start, attackRadius, forward, &hit,
                                   std::max(0.01f, attackRange - start), hitLayers, QueryTriggers::Ignore) &&
               hit.collider && !(Player && hit.collider->transform().IsChildOf(Player->transform()));
  if (!found) {
    // Something closer than the cast's start, straight ahead.
    std::array<RaycastHit, 8> scratch{};
    found = CastPastShooter(*physics, origin, forward, attackRange, hitLayers, Player.get(), scratch, hit);
  }
  if (!found) return;
  // Counts strikes that landed, while swings counts those started.
  ++hits;
  Hit(hit, damage, Melee_HitParticles::kSurfaceNames, 0);
  SendHitMarker();
}

void ZUL_MeleeWeapon::_DrawMelee() { StartTakeOut({&Sounds.sfx_Draw, &Sounds.sfx_audioSource, Sounds.sfx_Volume}); }

void ZUL_MeleeWeapon::_UndrawMelee() {
  // Stopped first, or a strike still waiting in the sequence could land while the weapon is being
  // put away.
  StopSequence(attackRun);
  attacking = false;
  Animations.state_Attack1 = Animations.state_Attack2 = false;
  StartPutAway({&Sounds.sfx_Undraw, &Sounds.sfx_audioSource, Sounds.sfx_Volume});
}

void ZUL_MeleeWeapon::OnDisable() {
  EndSwitchOnDisable();
  // Left set, this would keep Ready false after the weapon is enabled again, and it could not
  // swing.
  attacking = false;
  Animations.state_Attack1 = Animations.state_Attack2 = false;
}

void ZUL_MeleeWeapon::PlayClip(const std::string& name) { PlayArmsClip(Animations.arms, name); }

void ZUL_MeleeWeapon::PlaySound(const ResourceRef& clip) { PlayOn(Sounds.sfx_audioSource, clip, Sounds.sfx_Volume); }

}  // namespace gh
