#pragma once
#include "src/platform/reflection.h"

namespace gh {
// The fading panel, pointer lock, button shortcuts, translated labels, the controls screen, and
// later scene flow, menus and settings screens.
void RegisterFrontendComponents(ClassRegistry& registry);
}  // namespace gh
