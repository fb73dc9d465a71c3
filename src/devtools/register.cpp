#include "src/devtools/components.h"

#include "src/devtools/playtest_bot.h"

namespace gh {

void RegisterDevtoolsComponents(ClassRegistry& registry) { registry.Register<PlaytestBot>("PlaytestBot"); }

}  // namespace gh
