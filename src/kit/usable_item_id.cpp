/*
 * Keeps a hand-held item's kind and state where other components can read them, and fills in its
 * draw time once at start.
 */
#include "src/kit/usable_item_id.h"

#include "src/kit/handheld_item.h"

namespace gh {

void ZUL_UsableItemId::Reflect(ClassBuilder<ZUL_UsableItemId>& c) {
  c.field<&ZUL_UsableItemId::itemActive>("itemActive")
      .field<&ZUL_UsableItemId::reloading>("reloading")
      .field<&ZUL_UsableItemId::drawTime>("drawTime")
      .field<&ZUL_UsableItemId::itemType>("itemType");
}

void ZUL_UsableItemId::Start() {
  if (itemType == usableItemType::None) return;
  // Without a HandheldItem on this object, drawTime keeps its earlier value.
  if (HandheldItem* item = gameObject().GetComponent<HandheldItem>()) drawTime = item->TakeOutSeconds();
}

}  // namespace gh
