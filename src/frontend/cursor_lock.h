#pragma once
// Hides the pointer and locks it to the window when created: scenes played with mouse look
// carry one.

#include "src/platform/engine.h"

namespace gh {

class CursorLock : public Component {
 public:
  void Awake() override;
  static void Reflect(ClassBuilder<CursorLock>&) {}
};

}  // namespace gh
