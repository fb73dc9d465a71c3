#pragma once
#include "src/platform/reflection.h"

namespace gh {
// The player's health and the HUD references.
void RegisterSharedComponents(ClassRegistry& registry);
}  // namespace gh
