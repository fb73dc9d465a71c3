#pragma once
// The fading panel: moves the alpha of the canvas group on its own object up while TextIn is
// set and down while TextOut is set, 1.5 per second each. Neither flag clears itself; with
// both set the two changes cancel.

#include "src/platform/engine.h"

namespace gh {

class CanvasGroup;

class ZUL_UIFade : public Component {
 public:
  static constexpr float kRate = 1.5f;  // alpha per second

  bool TextIn = false;
  bool TextOut = false;

  void FadeIn();
  void FadeOut();

  void Start() override;
  void Update() override;

  static void Reflect(ClassBuilder<ZUL_UIFade>& c);

 private:
  Ref<CanvasGroup> Canvas_Group;
};

}  // namespace gh
