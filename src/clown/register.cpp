#include "src/clown/components.h"

namespace gh {

void RegisterClownComponents(ClassRegistry& registry) {
  (void)registry;
}

}  // namespace gh
