#pragma once
#include "src/platform/reflection.h"

namespace gh {
// First-person controller, stamina, footsteps and hiding.
void RegisterMovementComponents(ClassRegistry& registry);
// Look controllers, zoom, camera states and head bob.
void RegisterViewComponents(ClassRegistry& registry);
}  // namespace gh
