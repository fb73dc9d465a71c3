#include "src/frontend/components.h"

#include "src/frontend/button_shortcut.h"
#include "src/frontend/controls_panel.h"
#include "src/frontend/cursor_lock.h"
#include "src/frontend/ui_fade.h"
#include "src/frontend/update_translation_text.h"

namespace gh {

void RegisterFrontendComponents(ClassRegistry& registry) {
  registry.Register<ZUL_UIFade>("ZUL_UIFade");
  registry.Register<CursorLock>("CursorLock");
  registry.Register<ButtonShortcut>("ButtonShortcut");
  registry.Register<UpdateTranslationText>("UpdateTranslationText");
  registry.Register<ControlsPanel>("ControlsPanel");
  registry.Register<ControlsRow>("ControlsRow");
}

}  // namespace gh
