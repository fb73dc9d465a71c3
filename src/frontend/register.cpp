#include "src/frontend/components.h"

#include "src/frontend/button_shortcut.h"
#include "src/frontend/cursor_lock.h"
#include "src/frontend/ui_fade.h"

namespace gh {

void RegisterFrontendComponents(ClassRegistry& registry) {
  registry.Register<ZUL_UIFade>("ZUL_UIFade");
  registry.Register<CursorLock>("CursorLock");
  registry.Register<ButtonShortcut>("ButtonShortcut");
}

}  // namespace gh
