/*
 * Registers the inventory components, the UI text manager and the interaction pair with the class
 * registry, each under its type name.
 */
#include "src/kit/backpack.h"
#include "src/kit/components.h"
#include "src/kit/interact_object.h"
#include "src/kit/inventory_item.h"
#include "src/kit/inventory_manager.h"
#include "src/kit/inventory_slot.h"
#include "src/kit/raycast_manager.h"
#include "src/kit/ui_text_manager.h"
#include "src/kit/usable_item_id.h"

namespace gh {

void RegisterInventoryComponents(ClassRegistry& registry) {
  registry.Register<ZUL_InventoryItem>("ZUL_InventoryItem");
  registry.Register<ZUL_InventorySlot>("ZUL_InventorySlot");
  registry.Register<ZUL_InventoryManager>("ZUL_InventoryManager");
  registry.Register<ZUL_Backpack>("ZUL_Backpack");
  registry.Register<ZUL_UsableItemId>("ZUL_UsableItemId");
  registry.Register<ZUL_UITextManager>("ZUL_UITextManager");
  // The raycaster looks for this component on the collider it hits; an object without it blocks
  // the ray but does not become a target.
  registry.Register<ZUL_InteractObject>("ZUL_InteractObject");
  registry.Register<ZUL_RaycastManager>("ZUL_RaycastManager");
}

}  // namespace gh
