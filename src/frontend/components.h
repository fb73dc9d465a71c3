#pragma once
#include "src/platform/reflection.h"

namespace gh {
// The fading panel, pointer lock, the settings screens, the menu and the languages.
void RegisterFrontendComponents(ClassRegistry& registry);
}  // namespace gh
