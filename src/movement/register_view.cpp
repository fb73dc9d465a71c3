#include "src/movement/components.h"

namespace gh {

void RegisterViewComponents(ClassRegistry& registry) {
  (void)registry;
}

}  // namespace gh
