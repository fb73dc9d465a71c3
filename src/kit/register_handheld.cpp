#include "src/kit/components.h"

namespace gh {

void RegisterHandheldComponents(ClassRegistry& registry) {
  (void)registry;
}

}  // namespace gh
