#pragma once
// One slot button of the inventory screen: what it holds, its icon (the button's image) and
// its quantity (the text child).

#include <string>

#include "src/kit/item_types.h"
#include "src/platform/engine.h"
#include "src/platform/ui_components.h"

namespace gh {

class ZUL_FireWeapon;
class ZUL_InventoryManager;
class ZUL_PumpShotgun;

class ZUL_InventorySlot : public Component {
 public:
  std::string itemName;
  std::string itemInfo;
  ItemType itemType = ItemType::NONE;  // NONE when empty
  ResourceRef defaultIcon;             // the empty slot's icon
  int WeaponAmmoQuantity = 0;          // rounds loaded in the held weapon, refreshed every frame
  Ref<GameObject> WeaponTarget;
  int AmmosQuantity = 0;               // magazines or spare shells carried
  float HealthValue = 0;
  Ref<GameObject> TargetObject;        // a key's door
  Ref<GameObject> GameObjectToEnable;
  Ref<GameObject> GameObjectToDisable;
  bool lockedSlot = false;             // waits for a backpack
  bool Empty = false;
  int itemQuantity = 0;

  // Fills the slot (kind NONE empties it); the quantity is left as it is.
  void UpdateSlot(std::string name, std::string info, ResourceRef icon, ItemType type, int ammos, float health,
                  Ref<GameObject> door, Ref<GameObject> weapon, Ref<GameObject> enable, Ref<GameObject> disable);
  void ResetSlot();
  // Hands ammunition to the weapon of an equip slot (shotgun shells, firegun magazines).
  void AddAmmo(int ammosQuantity);
  // Bound to the button's selection and deselection.
  void CheckSlot();
  void Deselected();

  // Finds the button's image, the quantity text among the children and the manager among the
  // parents; false when the image or the text is missing. Runs at Awake, and earlier for a
  // locked slot (inactive until a backpack unlocks it) when its manager wakes.
  bool Bind();

  // A new player (a new day) brings new hand-held objects: a slot whose weapon object is gone
  // finds the one of the same name among `player`'s objects.
  void RebindWeapon(GameObject& player);

  // The sprite the button's image shows now.
  ResourceRef shownIcon() const;
  ZUL_InventoryManager* manager() const { return inventoryManager.get(); }
  Text* quantityLabel() const { return quantityText.get(); }
  Image* image() const { return slotImage.get(); }

  void Awake() override;
  void Update() override;
  static void Reflect(ClassBuilder<ZUL_InventorySlot>& c);

 private:
  void RefreshWeaponAmmo();
  void ShowQuantity();

  Ref<ZUL_InventoryManager> inventoryManager;
  Ref<Text> quantityText;
  Ref<Image> slotImage;
  std::string weaponName_;  // name of WeaponTarget when the slot was filled
  // The weapon's components whose loaded rounds the slot shows every frame, looked up again
  // only when the weapon object changes.
  Ref<GameObject> roundsOf_;
  Ref<ZUL_PumpShotgun> shotgun_;
  Ref<ZUL_FireWeapon> firegun_;
};

}  // namespace gh
