/*
 * Holds the tables that tie the kinds' numbers to their names, and the tests that sort kinds into
 * groups. ItemTypeLabel and the interact names index an array by the enum's value, so the array
 * order must follow the numbering in the header. The reflection tables are built once, on first
 * use, and shared after that.
 */
#include "src/kit/item_types.h"

#include <array>

namespace gh {

const EnumInfo& EnumTraits<ItemType>::Info() {
  static const EnumInfo info{"ItemType",
                             {{"NONE", 0},
                              {"Firegun", 1},
                              {"Shotgun", 2},
                              {"Melee", 3},
                              {"FiregunAmmo", 4},
                              {"ShotgunAmmo", 5},
                              {"Flashlight", 6},
                              {"FlashlightBatteries", 7},
                              {"DigitalCamera", 8},
                              {"Consumable", 9},
                              {"Key", 10},
                              {"OnlyExamination", 11}}};
  return info;
}

// Eleven labels cover values 0 to 10: Key is 10 and gives "KEY", while OnlyExamination is 11,
// falls past the end and gives null. The pointer leads into static storage, so it stays valid and
// the caller must not free it.
const std::string_view* ItemTypeLabel(ItemType type) {
  static constexpr std::array<std::string_view, 11> kLabels = {
      "NONE",         "FIREGUN",      "SHOTGUN",            "MELEE",          "FIREGUN AMMO", "SHOTGUN AMMO",
      "FLASHLIGHT",   "FLASHLIGHT BATTERY", "DIGITAL CAMERA", "CONSUMABLE", "KEY"};
  const int i = static_cast<int>(type);
  if (i < 0 || i >= static_cast<int>(kLabels.size())) return nullptr;
  return &kLabels[static_cast<std::size_t>(i)];
}

// These are the four kinds that usableItemType also names, but the numbers differ: Flashlight is 6
// here and 4 there, so one enum cannot be cast to the other.
bool IsEquippable(ItemType t) {
  return t == ItemType::Firegun || t == ItemType::Shotgun || t == ItemType::Melee || t == ItemType::Flashlight;
}

bool IsAmmunition(ItemType t) { return t == ItemType::FiregunAmmo || t == ItemType::ShotgunAmmo; }

bool IsStackable(ItemType t) {
  return IsAmmunition(t) || t == ItemType::FlashlightBatteries || t == ItemType::Consumable;
}

const EnumInfo& EnumTraits<usableItemType>::Info() {
  static const EnumInfo info{"usableItemType",
                             {{"None", 0}, {"Firegun", 1}, {"Shotgun", 2}, {"Melee", 3}, {"Flashlight", 4}}};
  return info;
}

namespace {
// The position is the kind's value, for example "Door" at index 8. A name inserted in the middle
// would shift every later kind, so a new kind goes at the end of both the enum and this list.
constexpr std::array<std::string_view, 22> kInteractNames = {
    "Key",          "Flashlight", "FlashlightBattery", "DigitalCamera", "ReadablePaper",  "ExaminableOnly",
    "AudioPlayer",  "Lamp",       "Door",              "SecurityMonitor", "WeaponAmmo",   "Weapon",
    "Consumable",   "Backpack",   "ClockBomb",         "NormalBomb",    "Clock",          "KeypadButton",
    "PowerGenerator", "PowerControl", "Dropable",      "Interact"};
}  // namespace

// Built from the same array that InteractTypeName reads, so the reflected names and the looked-up
// names cannot drift apart.
const EnumInfo& EnumTraits<interactType>::Info() {
  static const EnumInfo info = [] {
    EnumInfo e{"interactType", {}};
    for (std::size_t i = 0; i < kInteractNames.size(); ++i) e.values.emplace_back(kInteractNames[i], static_cast<int>(i));
    return e;
  }();
  return info;
}

std::string_view InteractTypeName(interactType type) {
  const int i = static_cast<int>(type);
  if (i < 0 || i >= static_cast<int>(kInteractNames.size())) return {};
  return kInteractNames[static_cast<std::size_t>(i)];
}

// A new kind is not examinable until it is listed here. ReadablePaper is left out on purpose of
// the switch: it falls to the default with doors, lamps and devices.
bool IsExaminable(interactType t) {
  switch (t) {
    case interactType::WeaponAmmo:
    case interactType::Flashlight:
    case interactType::FlashlightBattery:
    case interactType::Consumable:
    case interactType::Key:
    case interactType::DigitalCamera:
    case interactType::Weapon:
    case interactType::ExaminableOnly:
      return true;
    default:
      return false;
  }
}

}  // namespace gh
