#include "src/gameplay/components.h"

namespace gh {

void RegisterGameplayComponents(ClassRegistry& registry) {
  (void)registry;
}

}  // namespace gh
