#pragma once
#include "src/platform/reflection.h"

namespace gh {
// The clown: controller, sight, pursuit, final attack, chainsaw, death look, errands.
void RegisterClownComponents(ClassRegistry& registry);
}  // namespace gh
