#pragma once
#include "src/platform/reflection.h"

namespace gh {
// Inventory, items, the interaction raycaster and the text lines.
void RegisterInventoryComponents(ClassRegistry& registry);
// The hand-held items manager and the view and weapon motion.
void RegisterHandheldComponents(ClassRegistry& registry);
// The hand-held items themselves, the hinged door and the pause menu.
void RegisterItemComponents(ClassRegistry& registry);
}  // namespace gh
