#pragma once
// The identity of a hand-held item object (flashlight, melee weapon, shotgun, firegun): its
// kind, whether it is in hand or reloading, and how long taking it out takes.

#include "src/kit/item_types.h"
#include "src/platform/engine.h"

namespace gh {

class ZUL_UsableItemId : public Component {
 public:
  bool itemActive = false;  // the item is in hand
  bool reloading = false;
  float drawTime = 0;       // seconds: the length of the item's draw clip
  usableItemType itemType = usableItemType::None;

  // Reads drawTime from the hand-held item on the same object (its draw clip's length).
  void Start() override;
  static void Reflect(ClassBuilder<ZUL_UsableItemId>& c);
};

}  // namespace gh
