#pragma once
// The clown's kill: hides the listed objects, plays the attack, forces the player's view to
// the clown, then the lethal hit and the day's failure after fixed delays.

#include <vector>

#include "src/platform/engine.h"

namespace gh {

class ChainSaw;

class FinalAttack : public Component {
 public:
  float AttackDuration = 3;  // seconds from the start to the day's failure
  float HitDelay = 1;        // seconds from the start to the lethal hit
  std::vector<Ref<GameObject>> ToDisableOnDeath;
  Ref<ChainSaw> Saw;
  Ref<GameObject> DeathLook;  // the point the dying player's view turns to

  void StartFinalAttack();
  void Hit();            // timed call
  void LevelDidFailed(); // timed call
  void TurnOffSaw();     // timed call

  static void Reflect(ClassBuilder<FinalAttack>& c);
};

}  // namespace gh
