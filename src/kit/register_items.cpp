#include "src/kit/components.h"

namespace gh {

void RegisterItemComponents(ClassRegistry& registry) {
  (void)registry;
}

}  // namespace gh
