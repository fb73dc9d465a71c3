#pragma once
// The player's side of the final attack: takes the look controllers away and turns the view
// rig toward the killer.

#include <vector>

#include "src/platform/engine.h"

namespace gh {

class ZUL_MouseLook;
class SmoothLookAt;

class DeathLook : public Component {
 public:
  std::vector<Ref<ZUL_MouseLook>> Mouse;
  std::vector<Ref<SmoothLookAt>> DeathLookTargets;

  void SetTargetAndStart(Ref<GameObject> Target);

  static void Reflect(ClassBuilder<DeathLook>& c);
};

}  // namespace gh
