#include "src/gameplay/damage_trigger.h"

#include "src/shared/player_health.h"

namespace gh {

const EnumInfo& EnumTraits<DamageType>::Info() {
  static const EnumInfo info{"DamageType", {{"DamageOnEnter", 0}, {"ConstantDamage", 1}, {"InstaKill", 2}}};
  return info;
}

void ZUL_DamageTrigger::Reflect(ClassBuilder<ZUL_DamageTrigger>& c) {
  c.field<&ZUL_DamageTrigger::TypeOfDamage>("TypeOfDamage")
      .privateField<&ZUL_DamageTrigger::PlayerHealth>("PlayerHealth")
      .field<&ZUL_DamageTrigger::DamageOnEnterValue>("DamageOnEnterValue")
      .field<&ZUL_DamageTrigger::ConstantDamageMultiplier>("ConstantDamageMultiplier")
      .privateField<&ZUL_DamageTrigger::decreaseOverTime>("decreaseOverTime")
      .method<&ZUL_DamageTrigger::GetPlayer>("GetPlayer");
}

void ZUL_DamageTrigger::GetPlayer() {
  GameObject* player = engine().Find("Player");
  // Null when there is no "Player" object or it has no health component; enter, exit and update
  // then change nothing.
  PlayerHealth = player ? player->GetComponent<ZUL_PlayerHealth>() : nullptr;
}

void ZUL_DamageTrigger::OnEnable() { GetPlayer(); }
void ZUL_DamageTrigger::Start() { GetPlayer(); }

void ZUL_DamageTrigger::OnTriggerEnter(Collider& other) {
  if (!other.gameObject().CompareTag("Player")) return;
  ZUL_PlayerHealth* health = PlayerHealth.get();
  if (!health) return;
  switch (TypeOfDamage) {
    case DamageType::DamageOnEnter:
      // Goes through the falling damage, so it only hurts a player that takes falling damage.
      health->FallingDamage(DamageOnEnterValue);
      decreaseOverTime = false;
      break;
    case DamageType::ConstantDamage:
      // Entry itself costs nothing here: Update takes the points, so a multiplier of 10 over a
      // 0.02 s frame removes 0.2.
      decreaseOverTime = true;
      break;
    case DamageType::InstaKill:
      health->Health = 0;  // the health update then calls Die
      decreaseOverTime = false;
      break;
  }
}

void ZUL_DamageTrigger::OnTriggerExit(Collider& other) {
  if (!other.gameObject().CompareTag("Player")) return;
  if (PlayerHealth) decreaseOverTime = false;
}

void ZUL_DamageTrigger::Update() {
  if (!decreaseOverTime) return;
  if (ZUL_PlayerHealth* health = PlayerHealth.get())
    health->Health -= engine().time().deltaTime() * ConstantDamageMultiplier;
}

}  // namespace gh
