#include "src/kit/components.h"

namespace gh {

void RegisterInventoryComponents(ClassRegistry& registry) {
  (void)registry;
}

}  // namespace gh
