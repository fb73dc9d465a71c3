/*
 * Looks up the button and the key once in Start; a key press seen in Update then goes through the
 * button's own Press, unless player input is held. An empty key name leaves a default control.
 */
#include "src/frontend/button_shortcut.h"

#include "src/platform/ui_components.h"
#include "src/shared/game_modes.h"

namespace gh {

void ButtonShortcut::Reflect(ClassBuilder<ButtonShortcut>& c) { c.field<&ButtonShortcut::key>("key"); }

void ButtonShortcut::Start() {
  button_ = gameObject().GetComponent<Button>();
  key_ = key.empty() ? InputRig::Control{} : engine().input().Key(key);
}

void ButtonShortcut::Update() {
  if (!engine().input().GetKeyDown(key_) || modes::PlayerInputHeld()) return;
  if (Button* button = button_.get()) button->Press();
}

}  // namespace gh
