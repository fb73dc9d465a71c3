#pragma once
// Hides the pointer and locks it to the window when created: scenes played with mouse look
// carry one. With Locked off it frees the pointer instead: the menus carry such a one, so a
// scene reached from the house (which locked it) is usable with the mouse.

#include "src/platform/engine.h"

namespace gh {

class CursorLock : public Component {
 public:
  bool Locked = true;
  void Awake() override;
  static void Reflect(ClassBuilder<CursorLock>& c);
};

}  // namespace gh
