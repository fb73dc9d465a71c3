#pragma once
// The inventory: three equip slots and the loot slots (some locked until a backpack unlocks
// them), the screen that opens and closes on "Inventary", and the Equip, Use and Destroy
// operations with their error line.

#include <string>
#include <vector>

#include "src/kit/inventory_slot.h"
#include "src/kit/item_types.h"
#include "src/frontend/term_cache.h"
#include "src/platform/audio.h"
#include "src/platform/engine.h"
#include "src/platform/ui_components.h"

namespace gh {

class ZUL_RaycastManager;
class ZUL_WeaponsManager;

class ZUL_InventoryManager : public Component {
 public:
  Ref<ZUL_InventorySlot> itemSlot1, itemSlot2, itemSlot3;  // equip slots
  std::vector<Ref<ZUL_InventorySlot>> lootSlots;           // usable loot slots, in order
  std::vector<Ref<ZUL_InventorySlot>> lockedSlots;         // loot slots still locked
  int totalSlotsCount = 0;   // usable loot slots
  int freeSlotsCount = 0;    // empty loot slots
  int lockedSlotsCount = 0;  // locked slots
  Ref<ZUL_InventorySlot> selectedSlot;
  ItemType selectedSlotType = ItemType::NONE;
  Ref<GameObject> Inventory;                 // root of the screen
  std::vector<Ref<GameObject>> ToDisableGUI; // HUD objects hidden while the screen is open
  Ref<Text> itemName, itemInfo, itemType;    // detail lines
  Ref<Text> errorLine;                       // its object's canvas group shows or hides it
  Ref<Image> activeItem1, activeItem2, activeItem3;  // highlights of the equip slot in hand
  ResourceRef openCloseSound, itemDestorySound, mouseHover, mouseClick;
  float mouseVolume = 0;

  // From an item taken in the world: stacks it or puts it into the first empty loot slot,
  // then completes the pick-up, or reports a full inventory. Logs "aassdd" and the slots visited.
  void AddItem(const std::string& name, const std::string& info, const ResourceRef& icon, ItemType type, int ammo,
               float health, Ref<GameObject> door, Ref<GameObject> weapon, Ref<GameObject> enable,
               Ref<GameObject> disable);
  void OpenInventory();
  void CloseInventory();
  void EquipItem();
  void UseItem();
  void DestroyItem();
  void UseAllItemsIfNotAlready();
  void UnlockSlots(int unlockCount);
  void SlotSelection(bool empty, Ref<ZUL_InventorySlot> slot);
  void DeselectItem();
  // Shows the error on the error line for 2 s; each call runs its own timer.
  void ErrorText(std::string error);
  void PlayHover();
  void PlayClick();
  void GetPlayer();

  // The equip slot number (1 to 3) of `slot`, 0 for a loot slot or none.
  int EquipSlotNumber(const ZUL_InventorySlot* slot) const;
  ZUL_InventorySlot* equipSlot(int n) const;
  // The selected slot's emptiness as the screen sees it (set with the selection).
  bool emptySelection() const { return emptySlot; }
  const std::string& selectedTypeLabel() const { return slotType; }

  void Awake() override;
  void Start() override;
  void OnEnable() override;
  void Update() override;
  void OnDestroy() override;
  static void Reflect(ClassBuilder<ZUL_InventoryManager>& c);

 private:
  friend class ZUL_InventorySlot;
  // Places the item without the world pick-up's completion; true when stacked or placed.
  bool Place(const std::string& name, const std::string& info, const ResourceRef& icon, ItemType type, int ammo,
             float health, Ref<GameObject> door, Ref<GameObject> weapon, Ref<GameObject> enable,
             Ref<GameObject> disable);
  void HandleToggle();
  void ShowDetails();
  void ShowHighlights();
  void PlaySound(const ResourceRef& clip);  // assigned to the source and started: cuts the last
  void FreeSlot(ZUL_InventorySlot& slot);   // reset and counted free
  void UseLoot(ZUL_InventorySlot& slot);
  ZUL_RaycastManager* raycaster();
  Sequence ShowError(std::string error);

  std::string slotType;  // label of selectedSlotType
  bool emptySlot = true;
  Ref<AudioSource> sourceAudio;
  Ref<GameObject> Player;
  Ref<ZUL_RaycastManager> raycaster_;
  Ref<ZUL_WeaponsManager> weaponsManager_;  // read for the highlights
  InputRig::Control inventaryButton_;
  MessageId unlockDoor_ = -1;
  bool quiet_ = false;   // refusals are not shown (uses after a pick-up)
  std::string details_;  // scratch for the consumable's details line, reused every frame
  // The details lines in the current language, looked up again only when they change.
  CachedTerm nameTerm_, infoTerm_, typeTerm_, restoresTerm_;
  static constexpr std::string_view kRestoresTerm = "IT RESTORES %1$s HEALTH POINTS";
};

}  // namespace gh
