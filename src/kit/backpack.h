#pragma once
// A backpack in the world: taking it unlocks locked loot slots.

#include "src/platform/engine.h"

namespace gh {

class ZUL_Backpack : public Component {
 public:
  int slotsCount = 0;  // how many locked slots it unlocks
  static void Reflect(ClassBuilder<ZUL_Backpack>& c) { c.field<&ZUL_Backpack::slotsCount>("slotsCount"); }
};

}  // namespace gh
