#pragma once
// Turns its object smoothly toward a target each frame (the clown's neck, the dying player's
// view). Axes whose ignore flag is set keep their Euler angle.

#include "src/platform/engine.h"

namespace gh {

class SmoothLookAt : public Component {
 public:
  Ref<GameObject> target;  // none: the object is left as it is
  int speed = 5;           // turn rate factor: the share of the remaining turn per second
  bool IgnoreX = false;
  bool IgnoreY = false;
  bool IgnoreZ = false;

  void Update() override;

  static void Reflect(ClassBuilder<SmoothLookAt>& c);
};

}  // namespace gh
