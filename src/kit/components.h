#pragma once
#include "src/platform/reflection.h"

namespace gh {
class StateBehaviourRegistry;

// Inventory, raycaster, hand-held items and their manager, view and weapon motion, doors, pause.
void RegisterKitComponents(ClassRegistry& registry);
// The kit's animation-state behaviours (its enemies' root-motion and cinematic links).
void RegisterKitStateBehaviours(StateBehaviourRegistry& registry);
}  // namespace gh
