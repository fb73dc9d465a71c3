/*
 * Defines a movement registration function that leaves the given registry untouched.
 */
#include "src/movement/components.h"

namespace gh {

void RegisterMovementComponents(ClassRegistry& registry) {
  (void)registry;
}

}  // namespace gh
