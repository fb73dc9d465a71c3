#pragma once
#include "src/platform/reflection.h"

namespace gh {
// First-person controller, stamina, footsteps, hiding, look controllers, zoom and head bob.
void RegisterMovementComponents(ClassRegistry& registry);
}  // namespace gh
