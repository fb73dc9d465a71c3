#pragma once
// The kit's kinds: what an inventory item is, what a hand-held item object is, and what an
// interactable world object is.

#include <string_view>

#include "src/platform/reflection.h"

namespace gh {

// Kind of an inventory item. The numbering is part of scene data.
enum class ItemType {
  NONE = 0,
  Firegun = 1,
  Shotgun = 2,
  Melee = 3,
  FiregunAmmo = 4,
  ShotgunAmmo = 5,
  Flashlight = 6,
  FlashlightBatteries = 7,
  DigitalCamera = 8,
  Consumable = 9,
  Key = 10,
  OnlyExamination = 11,
};
template <>
struct EnumTraits<ItemType> {
  static const EnumInfo& Info();
};

// What the inventory screen shows as the selected item's type. OnlyExamination has no label:
// null, so the caller keeps its previous text.
const std::string_view* ItemTypeLabel(ItemType type);
// Firegun, Shotgun, Melee and Flashlight go into the equip slots.
bool IsEquippable(ItemType type);
// Ammunition, batteries and consumables stack in one loot slot.
bool IsStackable(ItemType type);
bool IsAmmunition(ItemType type);

// Kind of a hand-held item object.
enum class usableItemType { None = 0, Firegun = 1, Shotgun = 2, Melee = 3, Flashlight = 4 };
template <>
struct EnumTraits<usableItemType> {
  static const EnumInfo& Info();
};

// Kind of an interactable world object (the marker's interactableType).
enum class interactType {
  Key = 0,
  Flashlight = 1,
  FlashlightBattery = 2,
  DigitalCamera = 3,
  ReadablePaper = 4,
  ExaminableOnly = 5,
  AudioPlayer = 6,
  Lamp = 7,
  Door = 8,
  SecurityMonitor = 9,
  WeaponAmmo = 10,
  Weapon = 11,
  Consumable = 12,
  Backpack = 13,
  ClockBomb = 14,
  NormalBomb = 15,
  Clock = 16,
  KeypadButton = 17,
  PowerGenerator = 18,
  PowerControl = 19,
  Dropable = 20,
  Interact = 21,
};
template <>
struct EnumTraits<interactType> {
  static const EnumInfo& Info();
};

// The kind's name as scene data spells it ("ReadablePaper"); empty for a value out of range.
std::string_view InteractTypeName(interactType type);
// Kinds that can be examined: the takeable items and ExaminableOnly objects.
bool IsExaminable(interactType type);

}  // namespace gh
