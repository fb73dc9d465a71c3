/*
 * Measures at start how long the item's draw clip lasts, choosing the component to ask by
 * itemType. The weapons manager later waits for drawTime before it records the item as in hand, so
 * the two stay in step.
 */
#include "src/kit/usable_item_id.h"

#include "src/kit/fire_weapon.h"
#include "src/kit/flashlight.h"
#include "src/kit/melee_weapon.h"
#include "src/kit/pump_shotgun.h"

namespace gh {

void ZUL_UsableItemId::Reflect(ClassBuilder<ZUL_UsableItemId>& c) {
  c.field<&ZUL_UsableItemId::itemActive>("itemActive")
      .field<&ZUL_UsableItemId::reloading>("reloading")
      .field<&ZUL_UsableItemId::drawTime>("drawTime")
      .field<&ZUL_UsableItemId::itemType>("itemType");
}

namespace {
// Gives 0 when no animation is assigned, which makes the take-out wait zero.
float DrawLength(const Ref<Animation>& animation, const std::string& clip) {
  const Animation* a = animation.get();
  return a ? a->ClipLength(clip) : 0;
}
}  // namespace

void ZUL_UsableItemId::Start() {
  GameObject& o = gameObject();
  // itemType has to match the component on this very object; when that component is absent,
  // drawTime keeps the value it had before.
  switch (itemType) {
    case usableItemType::Firegun:
      if (auto* gun = o.GetComponent<ZUL_FireWeapon>())
        drawTime = DrawLength(gun->Animations.weaponAnim, gun->Animations.anim_Draw);
      break;
    case usableItemType::Shotgun:
      if (auto* shotgun = o.GetComponent<ZUL_PumpShotgun>())
        drawTime = DrawLength(shotgun->Animations.shotgunAnims, shotgun->Animations.anim_Draw);
      break;
    case usableItemType::Melee:
      if (auto* melee = o.GetComponent<ZUL_MeleeWeapon>())
        drawTime = DrawLength(melee->Animations.AnimationsSource, melee->Animations.anim_Draw);
      break;
    case usableItemType::Flashlight:
      if (auto* light = o.GetComponent<ZUL_Flashlight>())
        drawTime = DrawLength(light->Animations.AnimationsSource, light->Animations.anim_Draw);
      break;
    // With no kind there is no clip to measure, so drawTime is left alone.
    case usableItemType::None:
      break;
  }
}

}  // namespace gh
