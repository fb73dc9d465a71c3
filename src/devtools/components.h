#pragma once
#include "src/platform/reflection.h"

namespace gh {
// Developer tools that run inside the game: the playtest bot.
void RegisterDevtoolsComponents(ClassRegistry& registry);
}  // namespace gh
