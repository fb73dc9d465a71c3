/*
 * Measures the arms' draw and undraw clips through whichever clip record the concrete item returns
 * from Clips().
 */
#include "src/kit/handheld_item.h"

namespace gh {

float HandheldItem::TakeOutSeconds() {
  const ArmClips& c = Clips();
  const Animation* a = c.arms.get();
  return a ? a->ClipLength(c.anim_Draw) : 0;
}

float HandheldItem::PutAwaySeconds() {
  const ArmClips& c = Clips();
  return ClipSeconds(engine(), c.arms, c.anim_Undraw);
}

}  // namespace gh
