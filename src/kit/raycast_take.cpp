// The raycaster's taking: items into the inventory, backpacks into loot slots, the info line
// and the sounds that go with them, and the noise the clowns hear.

#include "src/kit/backpack.h"
#include "src/kit/inventory_item.h"
#include "src/kit/inventory_manager.h"
#include "src/kit/raycast_manager.h"
#include "src/platform/localization.h"
#include "src/shared/game_modes.h"

namespace gh {

// --- Taking ---------------------------------------------------------------------------------

std::string ZUL_RaycastManager::Translate(std::string_view term) const {
  // A term without a translation, or a missing localization service, gives the term itself, so the
  // info line still has words to show.
  Localization* loc = engine().services().localization;
  if (loc && loc->HasTerm(term)) return loc->Term(term);
  return std::string(term);
}

void ZUL_RaycastManager::Info(std::string text) {
  GameObject* player = Player ? Player.get() : engine().Find("Player");
  if (!player) return;
  // The value lives on this stack frame and is passed by pointer, so it is good for the length of
  // the Send call.
  const Value arg(std::move(text));
  Send(*player, messages_.showTextInfo, &arg);
}

void ZUL_RaycastManager::PlayRandom(const std::vector<ResourceRef>& clips, float volume) {
  AudioSource* source = audio_.get();
  if (!source) return;
  if (const ResourceRef* clip = engine().random().Pick(clips)) source->PlayOneShot(*clip, volume);
}

void ZUL_RaycastManager::Take(ZUL_InteractObject& target) {
  if (target.interactableType == interactType::ExaminableOnly) {
    if (AudioSource* source = audio_.get(); source && Sounds.sfx_inventoryFull)
      source->PlayOneShot(Sounds.sfx_inventoryFull, 1);
    std::string text = Translate("CAN'T TAKE THIS OBJECT");
    // The log line comes first because the move below gives the text away.
    engine().Log("Can't take" + text);
    Info(std::move(text));
    return;
  }
  auto* item = target.gameObject().GetComponent<ZUL_InventoryItem>();
  if (!item) return;
  // Set around AddItem so that CompleteItemPickup, when the inventory calls it, knows the object
  // even if it was aimed at and not examined. Cleared afterwards, so a later completion falls back
  // on examined_.
  taking_ = &target;
  item->AddItem();
  taking_ = {};
  // From here neither `target` nor `item` is touched, as the pick-up may have destroyed the
  // object.
  if (!inventory_) inventory_ = engine().FindObjectOfType<ZUL_InventoryManager>();
  if (ZUL_InventoryManager* inventory = inventory_.get()) inventory->UseAllItemsIfNotAlready();
}

void ZUL_RaycastManager::CompleteItemPickup() {
  // With the inventory screen open nothing happens at all: the object stays, and no sound or info
  // line follows.
  if (modes::inventoryOpen) return;
  // Read before EndExamination, which clears examined_ and would leave nothing to destroy.
  ZUL_InteractObject* taken = taking_ ? taking_.get() : examined_.get();
  if (modes::ExaminingObject) EndExamination(false);  // the view goes back to the player
  if (taken) engine().Destroy(taken->gameObject());
  PlayRandom(Sounds.sfx_itemPickup, Sounds.sfx_itemPickupVolume);
  Info(Translate("ITEM PICKED"));
}

void ZUL_RaycastManager::AlertAllDueToSound(Engine& engine) {
  // The clowns are above the kit: they hear it as their "Alert", by message to every object.
  const int clowns = engine.Broadcast(engine.registry().Intern("Alert"));
  // Broadcast's result serves as the number of clowns: 3 gives three log lines, 0 gives none.
  for (int i = 0; i < clowns; ++i) engine.Log("Alerting Sounds");
}

void ZUL_RaycastManager::inventoryFull() {
  Info("INVENTORY IS FULL");
  if (AudioSource* source = audio_.get(); source && Sounds.sfx_inventoryFull)
    source->PlayOneShot(Sounds.sfx_inventoryFull, 1.0f);
}

void ZUL_RaycastManager::TakeBackpack(ZUL_InteractObject& target) {
  auto* backpack = target.gameObject().GetComponent<ZUL_Backpack>();
  if (!inventory_) inventory_ = engine().FindObjectOfType<ZUL_InventoryManager>();
  ZUL_InventoryManager* inventory = inventory_.get();
  if (!backpack || !inventory) return;
  const int locked = inventory->lockedSlotsCount;
  const int slots = backpack->slotsCount;
  // With 5 slots locked and a backpack of 3, three are unlocked and two stay locked. With 2
  // locked, the next branch unlocks those two and the backpack is still used up.
  if (locked >= slots) {
    inventory->UnlockSlots(slots);
    engine().Destroy(target.gameObject());
    Info("YOU UNLOCKED " + std::to_string(slots) + " SLOTS IN YOUR LOOT");
  } else if (locked >= 1) {
    inventory->UnlockSlots(locked);
    engine().Destroy(target.gameObject());
    Info("YOU ONLY UNLOCKED " + std::to_string(locked) + " SLOTS IN YOUR LOOT");
  } else {
    // No slot is locked, so the backpack stays in the world.
    Info("YOU CAN'T UNLOCK OTHER SLOTS");
  }
}

}  // namespace gh
