/*
 * Enters the HUD references and the player's health in the given class registry, under their own
 * class names.
 */
#include "src/shared/components.h"
#include "src/shared/gui_references.h"
#include "src/shared/player_health.h"

namespace gh {

void RegisterSharedComponents(ClassRegistry& registry) {
  registry.Register<ZUL_GUIReferences>("ZUL_GUIReferences");
  registry.Register<ZUL_PlayerHealth>("ZUL_PlayerHealth");
}

}  // namespace gh
