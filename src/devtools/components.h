#pragma once
#include "src/platform/reflection.h"

namespace gh {
// Developer tools that run inside the game: the playtest bot, the screenshot camera, the
// frame-time overlay and the small test components.
void RegisterDevtoolsComponents(ClassRegistry& registry);
}  // namespace gh
