/*
 * Locks the pointer on creation, and does nothing when the engine has no application service.
 */
#include "src/frontend/cursor_lock.h"

#include "src/platform/application.h"

namespace gh {

void CursorLock::Awake() {
  if (Application* app = engine().services().application) app->SetPointerLocked(true);
}

}  // namespace gh
