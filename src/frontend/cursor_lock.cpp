/*
 * On waking, hands its Locked flag to the application's pointer lock, or does nothing without an
 * application.
 */
#include "src/frontend/cursor_lock.h"

#include "src/platform/application.h"

namespace gh {

void CursorLock::Reflect(ClassBuilder<CursorLock>& c) { c.field<&CursorLock::Locked>("Locked"); }

void CursorLock::Awake() {
  if (Application* app = engine().services().application) app->SetPointerLocked(Locked);
}

}  // namespace gh
