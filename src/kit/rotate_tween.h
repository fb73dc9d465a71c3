#pragma once
// A tween that turns its object to a target rotation over a time, then stops exactly there.
// Started again while running, it sets out afresh from wherever the object is.

#include "src/platform/engine.h"

namespace gh {

class RotateTween : public Component {
 public:
  Vector3 target;        // Euler degrees
  float time = 1;        // seconds of game time for the whole turn
  bool isLocal = true;   // target in the parent's frame, else in world space
  bool running = false;

  // Turns `object` to `eulerTarget` over `seconds`, adding the tween to it when it has none.
  static RotateTween& RotateTo(GameObject& object, Vector3 eulerTarget, float seconds, bool local = true);
  void Begin(Vector3 eulerTarget, float seconds, bool local);
  void Update() override;

  static void Reflect(ClassBuilder<RotateTween>& c);

 private:
  void Apply(Quaternion q);
  Quaternion from_;
  Quaternion to_;
  float elapsed_ = 0;
};

}  // namespace gh
