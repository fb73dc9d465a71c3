#pragma once
// A damage zone on a trigger volume: hurts the player on entry, drains health while inside, or
// kills at once.

#include "src/platform/engine.h"

namespace gh {

class ZUL_PlayerHealth;

enum class DamageType { DamageOnEnter = 0, ConstantDamage = 1, InstaKill = 2 };
template <>
struct EnumTraits<DamageType> {
  static const EnumInfo& Info();
};

class ZUL_DamageTrigger : public Component {
 public:
  DamageType TypeOfDamage = DamageType::DamageOnEnter;
  float DamageOnEnterValue = 0;
  float ConstantDamageMultiplier = 0;  // points per second inside a ConstantDamage zone

  // Binds the health of the object named "Player".
  void GetPlayer();

  bool draining() const { return decreaseOverTime; }

  void OnEnable() override;
  void Start() override;
  void Update() override;
  void OnTriggerEnter(Collider& other) override;
  void OnTriggerExit(Collider& other) override;

  static void Reflect(ClassBuilder<ZUL_DamageTrigger>& c);

 private:
  Ref<ZUL_PlayerHealth> PlayerHealth;
  bool decreaseOverTime = false;
};

}  // namespace gh
