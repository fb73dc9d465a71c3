/*
 * StartFinalAttack does the immediate part of the kill and queues the rest as three timed calls,
 * all counted from the same moment. Hit and TurnOffSaw look their targets up only when they fire,
 * and do nothing if there is none.
 */
#include "src/clown/final_attack.h"

#include "src/clown/chain_saw.h"
#include "src/clown/death_look.h"
#include "src/platform/animation.h"
#include "src/shared/player_health.h"

namespace gh {

namespace {
constexpr float kLethalHit = 200;
constexpr float kSawOffDelay = 5;
}  // namespace

void FinalAttack::Reflect(ClassBuilder<FinalAttack>& c) {
  c.field<&FinalAttack::AttackDuration>("AttackDuration")
      .field<&FinalAttack::HitDelay>("HitDelay")
      .field<&FinalAttack::ToDisableOnDeath>("ToDisableOnDeath")
      .field<&FinalAttack::Saw>("Saw")
      .field<&FinalAttack::DeathLook>("DeathLook")
      .method<&FinalAttack::StartFinalAttack>("StartFinalAttack")
      .method<&FinalAttack::Hit>("Hit")
      .method<&FinalAttack::LevelDidFailed>("LevelDidFailed")
      .method<&FinalAttack::TurnOffSaw>("TurnOffSaw");
}

void FinalAttack::StartFinalAttack() {
  for (const Ref<GameObject>& o : ToDisableOnDeath)
    if (GameObject* g = o.get()) g->SetActive(false);
  if (Animator* a = gameObject().GetComponent<Animator>()) a->SetBool("Attack", true);
  // The delays, not the order of these lines, set the sequence: by default the hit comes at 1 s,
  // the failure at 3 s and the saw stops at 5 s.
  Invoke("LevelDidFailed", AttackDuration);
  Invoke("Hit", HitDelay);
  Invoke("TurnOffSaw", kSawOffDelay);
  // Inside this class DeathLook means the field, so the component type needs its gh:: prefix.
  if (GameObject* player = engine().Find("Player"))
    if (auto* look = player->GetComponent<gh::DeathLook>()) look->SetTargetAndStart(DeathLook);
}

void FinalAttack::Hit() {
  if (auto* health = engine().FindObjectOfType<ZUL_PlayerHealth>()) health->TakeDamage(kLethalHit);
}

// The day cycle above hears of the failure by its message; the clown knows nothing of it.
void FinalAttack::LevelDidFailed() { engine().Broadcast("GameDidFailed"); }

void FinalAttack::TurnOffSaw() {
  if (ChainSaw* saw = Saw.get()) saw->Off();
}

}  // namespace gh
