#pragma once
#include "src/platform/reflection.h"

namespace gh {
// Inventory, raycaster, hand-held items and their manager, view and weapon motion, doors, pause.
void RegisterKitComponents(ClassRegistry& registry);
}  // namespace gh
