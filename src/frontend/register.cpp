/*
 * Adds CursorLock to the class registry under the name "CursorLock".
 */
#include "src/frontend/components.h"

#include "src/frontend/cursor_lock.h"

namespace gh {

void RegisterFrontendComponents(ClassRegistry& registry) {
  registry.Register<CursorLock>("CursorLock");
}

}  // namespace gh
