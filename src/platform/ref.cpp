#include "src/platform/ref.h"

namespace gh {

Slot* SlotTable::Acquire(void* target) {
  Slot* slot;
  if (!free_.empty()) {
    slot = free_.back();
    free_.pop_back();
  } else {
    slot = &slots_.emplace_back();
  }
  slot->target = target;
  return slot;
}

void SlotTable::Release(Slot* slot) {
  slot->target = nullptr;
  // Generation 0 is never valid, so a default Ref can never match a live slot.
  if (++slot->generation == 0) slot->generation = 1;
  free_.push_back(slot);
}

}  // namespace gh
