/*
 * Keeps what one slot holds and shows it on the button. UpdateSlot stores an item and its icon;
 * each Update then copies the held weapon's loaded rounds into the slot and writes the number that
 * fits the item's kind on the label. Selection runs the other way: CheckSlot and Deselected write
 * into the manager's selection state. Image, label and manager come from Bind, which is tried
 * again on use because an inactive slot may not have had its Awake. itemQuantity is only read
 * here, so its count is kept by other code.
 */
#include "src/kit/inventory_slot.h"

#include <charconv>

#include "src/kit/fire_weapon.h"
#include "src/kit/inventory_item.h"
#include "src/kit/inventory_manager.h"
#include "src/kit/pump_shotgun.h"

namespace gh {

void ZUL_InventorySlot::Reflect(ClassBuilder<ZUL_InventorySlot>& c) {
  c.field<&ZUL_InventorySlot::itemName>("itemName")
      .field<&ZUL_InventorySlot::itemInfo>("itemInfo")
      .field<&ZUL_InventorySlot::itemType>("itemType")
      .field<&ZUL_InventorySlot::defaultIcon>("defaultIcon")
      .field<&ZUL_InventorySlot::WeaponAmmoQuantity>("WeaponAmmoQuantity")
      .field<&ZUL_InventorySlot::WeaponTarget>("WeaponTarget")
      .field<&ZUL_InventorySlot::AmmosQuantity>("AmmosQuantity")
      .field<&ZUL_InventorySlot::HealthValue>("HealthValue")
      .field<&ZUL_InventorySlot::TargetObject>("TargetObject")
      .field<&ZUL_InventorySlot::GameObjectToEnable>("GameObjectToEnable")
      .field<&ZUL_InventorySlot::GameObjectToDisable>("GameObjectToDisable")
      .field<&ZUL_InventorySlot::lockedSlot>("lockedSlot")
      .field<&ZUL_InventorySlot::Empty>("Empty")
      .field<&ZUL_InventorySlot::itemQuantity>("itemQuantity")
      .privateField<&ZUL_InventorySlot::inventoryManager>("inventoryManager")
      .privateField<&ZUL_InventorySlot::quantityText>("quantityText")
      .privateField<&ZUL_InventorySlot::slotImage>("slotImage")
      .method<&ZUL_InventorySlot::UpdateSlot>("UpdateSlot")
      .method<&ZUL_InventorySlot::ResetSlot>("ResetSlot")
      .method<&ZUL_InventorySlot::AddAmmo>("AddAmmo")
      .method<&ZUL_InventorySlot::CheckSlot>("CheckSlot")
      .method<&ZUL_InventorySlot::Deselected>("Deselected");
}

// Each reference is looked up only while it is unset, so one assigned beforehand wins and a
// repeated call costs little. A missing manager does not affect the result.
bool ZUL_InventorySlot::Bind() {
  if (!slotImage) {
    Image* image = gameObject().GetComponent<Image>();
    if (!image) image = gameObject().GetComponentInChildren<Image>(true);
    slotImage = image;
  }
  if (!quantityText) {
    // The search starts at the children, so a Text on the slot's own object is not taken for the
    // quantity label. The first child with a Text in its tree wins.
    for (GameObject* child : gameObject().children())
      if (Text* t = child->GetComponentInChildren<Text>(true)) {
        quantityText = t;
        break;
      }
  }
  if (!inventoryManager) inventoryManager = gameObject().GetComponentInParent<ZUL_InventoryManager>();
  return slotImage && quantityText;
}

void ZUL_InventorySlot::Awake() { Bind(); }

ResourceRef ZUL_InventorySlot::shownIcon() const {
  const Image* image = slotImage.get();
  return image ? image->sprite : ResourceRef{};
}

void ZUL_InventorySlot::UpdateSlot(std::string name, std::string info, ResourceRef icon, ItemType type, int ammos,
                                   float health, Ref<GameObject> door, Ref<GameObject> weapon, Ref<GameObject> enable,
                                   Ref<GameObject> disable) {
  if (!slotImage) Bind();
  itemName = std::move(name);
  itemInfo = std::move(info);
  itemType = type;
  AmmosQuantity = ammos;
  HealthValue = health;
  TargetObject = door;
  WeaponTarget = weapon;
  // The name is stored apart from the reference because it must outlive the object: RebindWeapon
  // searches by it once the old weapon is gone.
  if (GameObject* w = weapon.get()) weaponName_ = w->name();
  else weaponName_.clear();
  GameObjectToEnable = enable;
  GameObjectToDisable = disable;
  Empty = type == ItemType::NONE;
  if (Image* image = slotImage.get()) image->sprite = Empty ? defaultIcon : std::move(icon);
}

void ZUL_InventorySlot::ResetSlot() {
  UpdateSlot({}, {}, {}, ItemType::NONE, 0, 0, {}, {}, {}, {});
  Empty = true;
  if (Image* image = slotImage.get()) image->sprite = defaultIcon;
}

// A live target is left alone. A target that was not set through UpdateSlot has no stored name and
// is not rebound. A failed search keeps the name, so a later call can try again.
void ZUL_InventorySlot::RebindWeapon(GameObject& player) {
  if (!WeaponTarget && !weaponName_.empty()) WeaponTarget = FindDescendant(player, weaponName_);
}

// The slot's own kind, that of the weapon, picks the route: shells are added to the shotgun's
// ammoLeft, magazines go through the gun. Without a weapon or the matching component nothing is
// added, and the caller is not told.
void ZUL_InventorySlot::AddAmmo(int ammosQuantity) {
  GameObject* weapon = WeaponTarget.get();
  if (!weapon) return;
  if (itemType == ItemType::Shotgun) {
    if (auto* shotgun = weapon->GetComponent<ZUL_PumpShotgun>()) shotgun->ammoLeft += ammosQuantity;
  } else if (itemType == ItemType::Firegun) {
    if (auto* gun = weapon->GetComponent<ZUL_FireWeapon>()) gun->AddMagazines(ammosQuantity);
  }
}

void ZUL_InventorySlot::CheckSlot() {
  if (!inventoryManager) Bind();
  ZUL_InventoryManager* m = inventoryManager.get();
  if (!m) return;
  m->selectedSlot = Ref<ZUL_InventorySlot>(this);
  m->emptySlot = Empty;
  m->selectedSlotType = itemType;
}

// selectedSlotType keeps the kind of the slot just left, so it describes a selection only while
// selectedSlot is set.
void ZUL_InventorySlot::Deselected() {
  if (!inventoryManager) Bind();
  ZUL_InventoryManager* m = inventoryManager.get();
  if (!m) return;
  m->selectedSlot = {};
  m->emptySlot = Empty;
}

void ZUL_InventorySlot::RefreshWeaponAmmo() {
  if (itemType != ItemType::Shotgun && itemType != ItemType::Firegun) return;
  GameObject* weapon = WeaponTarget.get();
  if (!weapon) return;
  // Both components are fetched whatever the kind, so the cache depends on the weapon object
  // alone. A weapon found by RebindWeapon is a different object and triggers a new lookup.
  if (roundsOf_.get() != weapon) {
    roundsOf_ = WeaponTarget;
    shotgun_ = weapon->GetComponent<ZUL_PumpShotgun>();
    firegun_ = weapon->GetComponent<ZUL_FireWeapon>();
  }
  if (itemType == ItemType::Shotgun) {
    if (const ZUL_PumpShotgun* shotgun = shotgun_.get()) WeaponAmmoQuantity = shotgun->currentAmmo;
  } else if (const ZUL_FireWeapon* gun = firegun_.get()) {
    WeaponAmmoQuantity = gun->bulletsLeft;
  }
}

void ZUL_InventorySlot::ShowQuantity() {
  Text* label = quantityText.get();
  if (!label) return;
  if (Empty) {
    if (!label->text.empty()) label->text.clear();
    return;
  }
  int shown = 0;
  switch (itemType) {
    case ItemType::Firegun:
    case ItemType::Shotgun:
      shown = WeaponAmmoQuantity;
      break;
    case ItemType::FiregunAmmo:
    case ItemType::ShotgunAmmo:
      shown = AmmosQuantity;
      break;
    case ItemType::FlashlightBatteries:
    case ItemType::Consumable:
      shown = itemQuantity;
      break;
    case ItemType::Melee:
    case ItemType::Flashlight:
    case ItemType::DigitalCamera:
    case ItemType::Key:
      if (!label->text.empty()) label->text.clear();
      return;
    default:  // NONE and OnlyExamination leave the text as it is
      return;
  }
  // Written only when it changes, from a stack buffer: no allocation per frame.
  char buffer[16];
  // A 32-bit int needs at most 11 characters (-2147483648), so 16 always suffice and the error
  // code can be ignored. to_chars writes no terminator, hence the view cut at the end pointer: 12
  // gives a view of two characters.
  auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, shown);
  (void)ec;
  std::string_view number(buffer, static_cast<std::size_t>(end - buffer));
  if (label->text != number) label->text.assign(number);
}

void ZUL_InventorySlot::Update() {
  // Refreshed before it is shown, or the label would lag a frame behind the weapon.
  RefreshWeaponAmmo();
  ShowQuantity();
}

}  // namespace gh
