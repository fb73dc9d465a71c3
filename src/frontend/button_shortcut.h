#pragma once
// A keyboard key for the button on its own object: a press of the key is a click, while the
// object is active and the player's input is not held by a screen (pause, inventory, an
// examination, a note, a monitor). Desktop play locks the pointer, so HUD buttons that the
// player must reach while walking carry one.

#include <string>

#include "src/platform/engine.h"

namespace gh {

class Button;

class ButtonShortcut : public Component {
 public:
  std::string key;  // a key name as the input rig reads it ("return", "h" ...)

  void Start() override;
  void Update() override;

  static void Reflect(ClassBuilder<ButtonShortcut>& c);

 private:
  Ref<Button> button_;
  InputRig::Control key_;
};

}  // namespace gh
