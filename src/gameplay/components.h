#pragma once
#include "src/platform/reflection.h"

namespace gh {
// Day cycle, damage zones, day banner and the end screens.
void RegisterGameplayComponents(ClassRegistry& registry);
}  // namespace gh
