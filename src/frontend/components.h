#pragma once
#include "src/platform/reflection.h"

namespace gh {
// Scene flow, menus and settings screens.
void RegisterFrontendComponents(ClassRegistry& registry);
}  // namespace gh
