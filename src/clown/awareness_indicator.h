#pragma once
// The clown's awareness on the HUD, when the player wants it (a setting, off by default):
// whether it wanders, searches or hunts. The label is rewritten only when that changes.

#include <string>

#include "src/clown/scary_clown_ai.h"
#include "src/platform/engine.h"

namespace gh {

class CanvasGroup;
class Text;

class AwarenessIndicator : public Component {
 public:
  Ref<Text> Label;
  Ref<CanvasGroup> Group;  // hidden while the setting is off or there is no clown
  std::string WanderingTerm = "CLOWN_WANDERING";
  std::string SearchingTerm = "CLOWN_SEARCHING";
  std::string HuntingTerm = "CLOWN_HUNTING";
  Color WanderingColor{0.7f, 0.68f, 0.64f, 1};
  Color SearchingColor{0.95f, 0.72f, 0.25f, 1};
  Color HuntingColor{0.9f, 0.12f, 0.1f, 1};

  void Start() override;
  void Update() override;
  void ApplyDisplayOptions();
  static void Reflect(ClassBuilder<AwarenessIndicator>& c);

 private:
  void Show(int state);  // -1: nothing to show

  Ref<ScaryClownAI> clown_;
  float lookupWait_ = 0;
  int shown_ = -2;
  bool on_ = false;
};

}  // namespace gh
