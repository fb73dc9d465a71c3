#pragma once
// A shooting target: a hit on any of its parts knocks it down, and after restoreTime it stands
// up again. Its collider is off from the knock-down until the stand-up clip has played.

#include <string>

#include "src/platform/animation.h"
#include "src/platform/engine.h"

namespace gh {

class BoxCollider;

class ZUL_ShootingTarget : public Component {
 public:
  float restoreTime = 3;
  std::string targetDown = "TargetDown";
  std::string targetUp = "TargetUp";

  void TakeDown();
  bool isDown() const { return down_; }

  void Awake() override;
  void OnDisable() override;
  static void Reflect(ClassBuilder<ZUL_ShootingTarget>& c);

 private:
  Sequence Restore();
  Ref<Animation> targetAnims;
  Ref<BoxCollider> targetCollider;
  bool down_ = false;  // from the knock-down until it stands again
};

// On a hittable part of a target: the guns' and the melee weapon's "ApplyDamage" lands here.
class ZUL_TargetDamage : public Component {
 public:
  Ref<ZUL_ShootingTarget> mainDamageReceiver;

  void ApplyDamage();
  static void Reflect(ClassBuilder<ZUL_TargetDamage>& c);
};

}  // namespace gh
