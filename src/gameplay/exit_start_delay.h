#pragma once
// Starts the animation state machine on its own object `Delay` seconds of game time after
// start, by setting its bool "Start". A negative or non-finite delay starts it on the next
// frame.

#include "src/platform/engine.h"

namespace gh {

class Animator;

class ExitStartDelay : public Component {
 public:
  float Delay = 0;

  void StartAnim();
  void Start() override;

  static void Reflect(ClassBuilder<ExitStartDelay>& c);

 private:
  Ref<Animator> Anim;
};

}  // namespace gh
