#pragma once
#include "src/platform/reflection.h"

namespace gh {
// The fading panel, pointer lock, and later scene flow, menus and settings screens.
void RegisterFrontendComponents(ClassRegistry& registry);
}  // namespace gh
