#pragma once
// The info line on the player's HUD ("itemInteraction"): short texts that clear after 2 s.

#include <string>

#include "src/platform/engine.h"
#include "src/platform/ui_components.h"

namespace gh {

class ZUL_UITextManager : public Component {
 public:
  static constexpr float kShowSeconds = 2;

  // Message "ShowTextInfo": shows the text, and clears the line 2 s later. Every call runs its
  // own timer, so an earlier call's timer may clear a later text early.
  void ShowTextInfo(std::string text);
  Text* line() const { return mainText.get(); }

  void Start() override;
  static void Reflect(ClassBuilder<ZUL_UITextManager>& c);

 private:
  Sequence ClearLater();
  Ref<Text> mainText;
};

}  // namespace gh
