#pragma once
#include "src/platform/reflection.h"

namespace gh {
// The advertising and analytics facade.
void RegisterMonetisationComponents(ClassRegistry& registry);
}  // namespace gh
