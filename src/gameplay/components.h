#pragma once
#include "src/platform/reflection.h"

namespace gh {
// Day cycle, health, damage zones, stored keys, fading panel and the HUD references.
void RegisterGameplayComponents(ClassRegistry& registry);
}  // namespace gh
