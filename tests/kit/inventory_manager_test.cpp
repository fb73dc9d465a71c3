// The inventory manager: stacking, placing, equip and unequip, use, destroy, unlocking, the
// error line and the details, with the counts checked against the slots after every step.

#include "src/kit/pause_menu.h"
#include "src/kit/view_motion.h"
#include "src/movement/first_person_controller.h"
#include "src/movement/head_bob.h"
#include "src/movement/mouse_zoom.h"
#include "src/movement/stamina.h"
#include "src/shared/game_modes.h"
#include "tests/kit/inventory_world.h"

#include <cctype>

namespace gh::test {
namespace {

using T = ItemType;

TEST_F(InventoryWorld, ScreenStartsClosedWithItsCounts) {
  EXPECT_TRUE(Errors().empty()) << (Errors().empty() ? "" : Errors()[0]);
  EXPECT_FALSE(modes::inventoryOpen);
  EXPECT_FALSE(inv->Inventory->activeSelf());
  // The four locked slots are counted apart from the loot row: the total equals kLoot, not kLoot +
  // 4, and every loot slot starts free. Later tests count up or down from these figures.
  EXPECT_EQ(inv->totalSlotsCount, kLoot);
  EXPECT_EQ(inv->freeSlotsCount, kLoot);
  EXPECT_EQ(inv->lockedSlotsCount, 4);
  ExpectCountsHold();
}

// Two items taken one after the other: do they share a slot?
struct StackCase {
  // Doubles as the test's name once its spaces become underscores, so each row needs a text of its
  // own made of letters, digits and spaces.
  const char* what;
  T type;
  const char* firstName;
  const char* secondName;
  // Whether the second item points at the shotgun like the first, or at the firegun instead. It is
  // set for every type, so rows that are not ammunition can show that the weapon plays no part in
  // their stacking.
  bool sameWeapon;
  bool stacks;
};

class InventoryStacking : public InventoryWorld, public ::testing::WithParamInterface<StackCase> {};

// Adds two items of one type to an empty loot row and looks at where the second went. Door and
// health are the same for both, so only the name and the weapon can keep them apart.
TEST_P(InventoryStacking, SecondItemStacksOrTakesANewSlot) {
  const StackCase& c = GetParam();
  GameObject* other = firegun;
  // The rounds differ, 3 here and 4 for the second item, so a merged stack of 7 cannot be mistaken
  // for either one alone.
  Add({.name = c.firstName, .type = c.type, .ammo = 3, .health = 10, .door = door, .weapon = shotgun});
  Add({.name = c.secondName, .type = c.type, .ammo = 4, .health = 10, .door = door,
       .weapon = c.sameWeapon ? shotgun : other});
  if (c.stacks) {
    EXPECT_EQ(loot(0).itemQuantity, 2);
    EXPECT_TRUE(loot(1).Empty);
    EXPECT_EQ(inv->freeSlotsCount, kLoot - 1);
    // A stack of ammunition adds up its rounds as well as its quantity: two pick-ups give
    // itemQuantity 2 and AmmosQuantity 3 + 4 = 7. Other types are held to the quantity alone.
    if (IsAmmunition(c.type)) {
      EXPECT_EQ(loot(0).AmmosQuantity, 7);
    }
  } else {
    EXPECT_EQ(loot(0).itemQuantity, 1);
    EXPECT_EQ(loot(1).itemQuantity, 1);
    EXPECT_EQ(loot(1).itemName, c.secondName);
    EXPECT_EQ(inv->freeSlotsCount, kLoot - 2);
  }
  ExpectCountsHold();
}

// The first aid row stacks although the weapons differ, while the same difference splits shells:
// the weapon matters for ammunition only. Keys and weapons take a slot each even when every field
// agrees.
INSTANTIATE_TEST_SUITE_P(
    Items, InventoryStacking,
    ::testing::Values(StackCase{"battery same name", T::FlashlightBatteries, "BATTERY", "BATTERY", true, true},
                      StackCase{"battery other name", T::FlashlightBatteries, "BATTERY", "BIG BATTERY", true, false},
                      StackCase{"consumable same name", T::Consumable, "FIRST AID", "FIRST AID", false, true},
                      StackCase{"consumable other name", T::Consumable, "FIRST AID", "PILLS", true, false},
                      StackCase{"shells same weapon and name", T::ShotgunAmmo, "SHELLS", "SHELLS", true, true},
                      StackCase{"shells for another weapon", T::ShotgunAmmo, "SHELLS", "SHELLS", false, false},
                      StackCase{"shells of another name", T::ShotgunAmmo, "SHELLS", "SLUGS", true, false},
                      StackCase{"magazines same weapon", T::FiregunAmmo, "MAGAZINE", "MAGAZINE", true, true},
                      StackCase{"keys never stack", T::Key, "KEY", "KEY", true, false},
                      StackCase{"weapons never stack", T::Shotgun, "SHOTGUN", "SHOTGUN", true, false}),
    [](const auto& param) {
      // GoogleTest accepts only letters, digits and underscores in a parameter's name, so a space
      // left in would be rejected when the tests are registered.
      std::string n = param.param.what;
      for (char& ch : n)
        if (ch == ' ') ch = '_';
      return n;
    });

TEST_F(InventoryWorld, AddItemLogsTheSlotsItVisits) {
  // Drops what was logged up to here, so that the first line read below comes from the first of
  // the two adds.
  Take();
  Add({.name = "BATTERY", .type = T::FlashlightBatteries});
  Add({.name = "BATTERY", .type = T::FlashlightBatteries});
  auto lines = Take();
  // An assertion rather than an expectation, because the indexing below must not run on a shorter
  // list.
  ASSERT_GE(lines.size(), 3u);
  EXPECT_EQ(lines[0], "aassdd");
  EXPECT_EQ(lines[1], "aassdd 0");
}

TEST_F(InventoryWorld, FullInventoryRefusesANewItemButTakesAMatchingStack) {
  // The shells go in before the row is filled, so the stack to be matched is certain to be in the
  // first slot.
  Add({.name = "SHELLS", .type = T::ShotgunAmmo, .ammo = 4, .weapon = shotgun});
  FillLoot();
  ASSERT_EQ(inv->freeSlotsCount, 0);
  Add({.name = "FIRST AID", .type = T::Consumable, .health = 25});
  EXPECT_EQ(InfoLine(), "INVENTORY IS FULL");
  // The message alone would not prove the refusal: every loot slot is searched, so an item written
  // over another one would be noticed too.
  for (const auto& s : inv->lootSlots) EXPECT_NE(s->itemName, "FIRST AID");
  Add({.name = "SHELLS", .type = T::ShotgunAmmo, .ammo = 6, .weapon = shotgun});
  EXPECT_EQ(loot(0).itemQuantity, 2);
  // A full row stops only an item that needs a slot of its own. These shells join the stack, 4 + 6
  // = 10 rounds, and the free count stays at 0.
  EXPECT_EQ(loot(0).AmmosQuantity, 10);
  EXPECT_EQ(InfoLine(), "ITEM PICKED");  // the pick-up completes: the world object goes
  ExpectCountsHold();
}

TEST_F(InventoryWorld, NoLootSlotsMeansNothingHappens) {
  inv->lootSlots.clear();
  // The counters are fields of their own and do not follow the list, so they are zeroed along with
  // it. With no slots at all, an add reports neither a pick-up nor a full inventory.
  inv->freeSlotsCount = inv->totalSlotsCount = 0;
  Add({.name = "KEY", .type = T::Key, .door = door});
  EXPECT_EQ(InfoLine(), "");
}

// Follows one weapon from loot to equip and back. Mind the numbering: loot(i) counts from 0, while
// equip(n) counts from 1 to 3, like the number keys.
TEST_F(InventoryWorld, EquipMovesToTheFirstEmptyEquipSlotAndUnequipBringsItBack) {
  Add({.name = "KEY", .type = T::Key, .door = door});
  Add({.name = "SHOTGUN", .type = T::Shotgun, .weapon = shotgun, .info = "PUMP"});
  Add({.name = "PISTOL", .type = T::Firegun, .weapon = firegun});
  Select(loot(1));
  inv->EquipItem();
  EXPECT_EQ(equip(1).itemName, "SHOTGUN");
  EXPECT_EQ(equip(1).itemType, T::Shotgun);
  EXPECT_EQ(equip(1).WeaponTarget.get(), shotgun);
  EXPECT_FALSE(equip(1).Empty);
  EXPECT_TRUE(loot(1).Empty);
  // Three items were added and one has left the loot row, so two loot slots are taken. Equip slots
  // do not enter this count.
  EXPECT_EQ(inv->freeSlotsCount, kLoot - 2);
  ExpectCountsHold();

  Select(loot(2));
  inv->EquipItem();
  EXPECT_EQ(equip(2).itemName, "PISTOL");
  ExpectCountsHold();

  // Unequip: back into the first empty loot slot with a quantity of 1.
  Select(equip(1));
  // DestroyItem depends on the row of the selected slot: on an equip slot it moves the item back
  // to loot, on a loot slot it discards it.
  inv->DestroyItem();
  EXPECT_TRUE(equip(1).Empty);
  EXPECT_EQ(loot(1).itemName, "SHOTGUN");
  EXPECT_EQ(loot(1).itemInfo, "PUMP");
  EXPECT_EQ(loot(1).itemQuantity, 1);
  EXPECT_EQ(loot(1).WeaponTarget.get(), shotgun);
  // The pistol is still equipped, so the loot row holds the key and the returned shotgun: kLoot -
  // 2 again.
  EXPECT_EQ(inv->freeSlotsCount, kLoot - 2);
  ExpectCountsHold();
  // The slot freed in the equip row is the first the next equip takes.
  Select(loot(1));
  inv->EquipItem();
  EXPECT_EQ(equip(1).itemName, "SHOTGUN");
}

TEST_F(InventoryWorld, UnequipTheFlashlightTakesItAway) {
  // Set by hand so that the false at the end shows a change. The flag belongs to the flashlight
  // component and the item to its slot, and unequipping has to deal with both.
  light->hasFlashlight = true;
  Add({.name = "FLASHLIGHT", .type = T::Flashlight, .weapon = flashlightObject});
  Select(loot(0));
  inv->EquipItem();
  Select(equip(1));
  inv->DestroyItem();
  EXPECT_FALSE(light->hasFlashlight);
  EXPECT_EQ(loot(0).itemType, T::Flashlight);
  ExpectCountsHold();
}

TEST_F(InventoryWorld, UnequipWithoutAFreeSlotIsRefused) {
  Add({.name = "SHOTGUN", .type = T::Shotgun, .weapon = shotgun});
  Select(loot(0));
  inv->EquipItem();
  // The fill must come after the equip: equipping empties the shotgun's loot slot, and a fill done
  // earlier would leave that gap for the unequip to use.
  FillLoot();
  Select(equip(1));
  inv->DestroyItem();
  EXPECT_EQ(ErrorLine(), "THERE AREN'T FREE SLOTS");
  EXPECT_EQ(equip(1).itemName, "SHOTGUN");
  ExpectCountsHold();
}

// Every refusal: the error line shows the message and nothing else changes.
struct Refusal {
  const char* message;
  // Brings the inventory to the state to be refused. It runs before the snapshot, so the slots it
  // fills or empties do not count as changes.
  void (*arrange)(InventoryWorld&);
  void (*act)(ZUL_InventoryManager&);
};

class InventoryRefusals : public InventoryWorld, public ::testing::WithParamInterface<Refusal> {};

// Arranges a state, records it, performs one action and compares. A new refusal needs only a row
// in the table, plus an arrange function if its state is a new one.
TEST_P(InventoryRefusals, ShowTheMessageAndChangeNothing) {
  GetParam().arrange(*this);
  std::vector<std::tuple<std::string, ItemType, int, bool>> before;
  // Called before and after the action. The slots are listed in a fixed order, loot first and then
  // equip 1 to 3, so the two vectors can be compared directly and an item that moved shows up as a
  // difference.
  auto snapshot = [&] {
    std::vector<std::tuple<std::string, ItemType, int, bool>> s;
    for (const auto& slot : inv->lootSlots) s.emplace_back(slot->itemName, slot->itemType, slot->itemQuantity, slot->Empty);
    for (int n = 1; n <= 3; ++n) s.emplace_back(equip(n).itemName, equip(n).itemType, equip(n).itemQuantity, equip(n).Empty);
    return s;
  };
  before = snapshot();
  const int free = inv->freeSlotsCount;
  const float charge = light->currentHealth;
  const float hp = health->Health;
  GetParam().act(*inv);
  EXPECT_EQ(ErrorLine(), GetParam().message);
  EXPECT_EQ(ErrorAlpha(), 1);
  EXPECT_EQ(snapshot(), before);
  EXPECT_EQ(inv->freeSlotsCount, free);
  // Exact float comparison is intended: a refused action must not touch the value, so there is no
  // rounding to allow for.
  EXPECT_EQ(light->currentHealth, charge);
  EXPECT_EQ(health->Health, hp);
  // The line hides itself after 2 s.
  Run(2.05f);
  EXPECT_EQ(ErrorAlpha(), 0);
}

// Leaves the inventory as it starts, with no slot selected, which is a different case from a
// selected slot that is empty.
void Nothing(InventoryWorld&) {}
// The arrange functions stand outside the fixture class, so whatever they use of InventoryWorld
// has to be public there.
void SelectEmptyLoot(InventoryWorld& w) { w.Select(w.loot(0)); }
void SelectEmptyEquip(InventoryWorld& w) { w.Select(w.equip(2)); }
// Ends with the equip slot selected, not the loot slot the shotgun came from. The refusals for an
// equipped item depend on that last selection.
void EquippedShotgun(InventoryWorld& w) {
  w.Add({.name = "SHOTGUN", .type = T::Shotgun, .weapon = w.shotgun});
  w.Select(w.loot(0));
  w.inv->EquipItem();
  w.Select(w.equip(1));
}
// Selects the first loot slot without looking for the item, so it works only while that slot is
// free when called. After an equip it is free again, because the equipped item has moved out.
void LootOf(InventoryWorld& w, InventoryWorld::Item item) {
  w.Add(item);
  w.Select(w.loot(0));
}
void LootKey(InventoryWorld& w) { LootOf(w, {.name = "KEY", .type = T::Key, .door = w.door}); }
void LootMelee(InventoryWorld& w) { LootOf(w, {.name = "AXE", .type = T::Melee}); }
void LootShells(InventoryWorld& w) { LootOf(w, {.name = "SHELLS", .type = T::ShotgunAmmo, .ammo = 4, .weapon = w.shotgun}); }
// Something is equipped, but the shells point at the shotgun: having a weapon equipped is not
// enough, it must be the one the ammunition names.
void ShellsWithOnlyThePistolEquipped(InventoryWorld& w) {
  w.Add({.name = "PISTOL", .type = T::Firegun, .weapon = w.firegun});
  w.Select(w.loot(0));
  w.inv->EquipItem();
  LootShells(w);
}
// Ammunition that lacks its weapon object must not feed an equipped item that lacks one too:
// the rounds would go nowhere and the stack would be gone.
void LooseShellsWithAWeaponlessItemEquipped(InventoryWorld& w) {
  w.Add({.name = "AXE", .type = T::Melee});
  w.Select(w.loot(0));
  w.inv->EquipItem();
  LootOf(w, {.name = "LOOSE SHELLS", .type = T::ShotgunAmmo, .ammo = 4});
}
void LootBattery(InventoryWorld& w) { LootOf(w, {.name = "BATTERY", .type = T::FlashlightBatteries}); }
void BatteryCharged(InventoryWorld& w) {
  w.light->hasFlashlight = true;
  // Just over the limit. A charge of exactly 80 still accepts a battery, as the recharge test
  // shows, so the refusal starts above 80.
  w.light->currentHealth = 80.5f;
  LootBattery(w);
}
// Leaves the health as the fixture starts it and relies on that being full. If the player started
// hurt, the item would be used and the row would fail.
void MedkitAtFullHealth(InventoryWorld& w) { LootOf(w, {.name = "FIRST AID", .type = T::Consumable, .health = 25}); }
// Equips three items one by one, then leaves a fourth selected in loot. Melee items serve here
// because they can be equipped and do not stack.
void AllEquipFull(InventoryWorld& w) {
  for (const char* name : {"A", "B", "C"}) {
    w.Add({.name = name, .type = T::Melee});
    // Finds the item by name, so the loop does not depend on which loot slot the add chose.
    for (std::size_t i = 0; i < w.inv->lootSlots.size(); ++i)
      if (w.loot(i).itemName == name) w.Select(w.loot(i));
    w.inv->EquipItem();
  }
  LootOf(w, {.name = "D", .type = T::Melee});
}
void ShotgunEquippedAndFullLoot(InventoryWorld& w) {
  // Equip first and fill second, so that the slot the shotgun leaves is taken too. The equip slot
  // is selected again at the end, in case the fill changed the selection.
  EquippedShotgun(w);
  w.FillLoot();
  w.Select(w.equip(1));
}

// These wrappers give the three member functions one plain function type, which is what the act
// column of the table holds.
void Equip(ZUL_InventoryManager& m) { m.EquipItem(); }
void Use(ZUL_InventoryManager& m) { m.UseItem(); }
void Destroy(ZUL_InventoryManager& m) { m.DestroyItem(); }

// One action can meet an empty slot with different words: using an empty equip slot says "EMPTY
// SLOT", while an empty loot slot gives "SELECT A VALID SLOT". The row of the slot therefore
// matters as much as its emptiness.
INSTANTIATE_TEST_SUITE_P(
    Table, InventoryRefusals,
    ::testing::Values(Refusal{"SELECT A VALID SLOT", Nothing, Equip}, Refusal{"SELECT A VALID SLOT", Nothing, Use},
                      Refusal{"SELECT A VALID SLOT", Nothing, Destroy},
                      Refusal{"SELECT A VALID SLOT", SelectEmptyLoot, Equip},
                      Refusal{"SELECT A VALID SLOT", SelectEmptyLoot, Use},
                      Refusal{"SELECT A VALID SLOT", SelectEmptyLoot, Destroy},
                      Refusal{"SELECT A VALID SLOT", SelectEmptyEquip, Equip},
                      Refusal{"SELECT A VALID SLOT", SelectEmptyEquip, Destroy},
                      Refusal{"THIS ITEM IS ALREADY EQUIPPED", EquippedShotgun, Equip},
                      Refusal{"YOU CAN'T EQUIP THIS TYPE OF ITEM", LootKey, Equip},
                      Refusal{"REMOVE AN ITEM TO EQUIP THIS ONE", AllEquipFull, Equip},
                      Refusal{"EMPTY SLOT", SelectEmptyEquip, Use},
                      Refusal{"TO SWITCH WEAPONS USE THE BUTTONS 1-2-3", EquippedShotgun, Use},
                      Refusal{"YOU MUST EQUIP TO USE", LootMelee, Use},
                      Refusal{"YOU NEED THE COMPATIBLE WEAPON TO USE", LootShells, Use},
                      Refusal{"YOU NEED THE COMPATIBLE WEAPON TO USE", ShellsWithOnlyThePistolEquipped, Use},
                      Refusal{"YOU NEED THE COMPATIBLE WEAPON TO USE", LooseShellsWithAWeaponlessItemEquipped, Use},
                      Refusal{"YOU DON'T HAVE THE FLASHLIGHT", LootBattery, Use},
                      Refusal{"FLASHLIGHT HEALTH IS FULL", BatteryCharged, Use},
                      Refusal{"YOU DON'T NEED IT NOW", MedkitAtFullHealth, Use},
                      Refusal{"THERE AREN'T FREE SLOTS", ShotgunEquippedAndFullLoot, Destroy}),
    [](const auto& param) {
      // Messages repeat between rows, so the index keeps the names unique; the "EMPTY SLOT" row
      // becomes EMPTYSLOT_11. The cast to unsigned char is needed because isalnum is undefined for
      // negative values.
      std::string n;
      for (const char* ch = param.param.message; *ch; ++ch)
        if (std::isalnum(static_cast<unsigned char>(*ch))) n += *ch;
      return n + "_" + std::to_string(param.index);
    });

TEST_F(InventoryWorld, BatteryRechargesAtExactly80AndOneIsUsedPerUse) {
  light->hasFlashlight = true;
  light->currentHealth = 80.0f;
  // Read from the component, so the test holds for whatever recharge value is configured.
  const float step = light->batteryRechargeValue;
  Add({.name = "BATTERY", .type = T::FlashlightBatteries});
  Add({.name = "BATTERY", .type = T::FlashlightBatteries});
  Select(loot(0));
  inv->UseItem();
  EXPECT_FLOAT_EQ(light->currentHealth, 80.0f + step);
  EXPECT_EQ(loot(0).itemQuantity, 1);
  // Both batteries share one slot, so using the first lowers the quantity from 2 to 1 and frees
  // nothing. Only the last one gives the slot back.
  EXPECT_EQ(inv->freeSlotsCount, kLoot - 1);
  // The first battery lifted the charge over the limit, where the second would be refused, so it
  // is lowered before the next use.
  light->currentHealth = 10;
  inv->UseItem();
  EXPECT_TRUE(loot(0).Empty);
  EXPECT_EQ(inv->freeSlotsCount, kLoot);
  ExpectCountsHold();
}

TEST_F(InventoryWorld, ConsumableHealsOnePerUseAndIsKeptAtFullHealth) {
  for (int i = 0; i < 3; ++i) Add({.name = "FIRST AID", .type = T::Consumable, .health = 25});
  Select(loot(0));
  inv->UseItem();
  EXPECT_EQ(ErrorLine(), "YOU DON'T NEED IT NOW");
  EXPECT_EQ(loot(0).itemQuantity, 3);
  // From 50 each use adds 25: 75, then 100, while the stack goes from 3 to 2 to 1. The refused use
  // before this took nothing, so the count still starts at 3.
  health->Health = 50;
  inv->UseItem();
  EXPECT_FLOAT_EQ(health->Health, 75);
  EXPECT_EQ(loot(0).itemQuantity, 2);
  inv->UseItem();
  EXPECT_FLOAT_EQ(health->Health, 100);
  EXPECT_EQ(loot(0).itemQuantity, 1);
  ExpectCountsHold();
}

TEST_F(InventoryWorld, ConsumableWithoutHealthValueDoesNothing) {
  Add({.name = "EMPTY BOTTLE", .type = T::Consumable, .health = 0});
  // Low health rules out the full-health refusal. What remains is the item's value of 0, which
  // neither consumes the item nor shows a message.
  health->Health = 10;
  Select(loot(0));
  inv->UseItem();
  EXPECT_EQ(loot(0).itemQuantity, 1);
  EXPECT_EQ(health->Health, 10);
  EXPECT_EQ(ErrorLine(), "");
}

TEST_F(InventoryWorld, KeySendsUnlockDoorAndIsUsedUp) {
  Add({.name = "TRAIN ENGINE", .type = T::Key, .door = door});
  Select(loot(0));
  inv->UseItem();
  EXPECT_EQ(door->GetComponent<DoorProbe>()->unlocks, 1);
  EXPECT_TRUE(loot(0).Empty);
  // The error line also carries this notice of success, so text on it does not by itself mean that
  // the action was refused.
  EXPECT_EQ(ErrorLine(), "KEY USED");
  ExpectCountsHold();
}

TEST_F(InventoryWorld, AmmunitionGoesToTheEquippedCompatibleWeapon) {
  auto* pump = shotgun->GetComponent<ZUL_PumpShotgun>();
  auto* gun = firegun->GetComponent<ZUL_FireWeapon>();
  // Taken before anything is added, so the checks below measure the gain and not the weapons'
  // starting supply.
  const int shells = pump->ammoLeft;
  const int magazines = gun->magazines;
  Add({.name = "SHOTGUN", .type = T::Shotgun, .weapon = shotgun});
  Add({.name = "PISTOL", .type = T::Firegun, .weapon = firegun});
  // Equipping the pistol first puts the shotgun in the second equip slot. The shells then find
  // their weapon only if the search goes past the first one.
  Select(loot(1));
  inv->EquipItem();  // pistol in equip slot 1
  Select(loot(0));
  inv->EquipItem();  // shotgun in equip slot 2
  Add({.name = "SHELLS", .type = T::ShotgunAmmo, .ammo = 5, .weapon = shotgun});
  Add({.name = "MAGAZINE", .type = T::FiregunAmmo, .ammo = 2, .weapon = firegun});
  Select(loot(0));
  inv->UseItem();
  // One use hands over all the rounds in the slot, 5 here, unlike batteries and consumables, which
  // go one at a time.
  EXPECT_EQ(pump->ammoLeft, shells + 5);
  Select(loot(1));
  inv->UseItem();
  EXPECT_EQ(gun->magazines, magazines + 2);
  EXPECT_TRUE(loot(0).Empty);
  EXPECT_TRUE(loot(1).Empty);
  ExpectCountsHold();
}

TEST_F(InventoryWorld, UseEnablesAndDisablesTheSlotsObjectsUnlessTheSlotWasEmptied) {
  GameObject& hidden = Make("Hidden");
  Add({.name = "AXE", .type = T::Melee, .enable = lamp, .disable = &hidden});
  Select(loot(0));
  inv->UseItem();  // refused, but the slot still holds both objects
  EXPECT_TRUE(lamp->activeSelf());
  EXPECT_FALSE(hidden.activeSelf());
  // Switched off again, so that the lamp being on at the end could only come from the key.
  lamp->SetActive(false);
  Add({.name = "KEY", .type = T::Key, .door = door, .enable = lamp});
  Select(loot(1));
  inv->UseItem();  // used up first: nothing to enable any more
  EXPECT_FALSE(lamp->activeSelf());
}

TEST_F(InventoryWorld, DestroyTakesOneFromAStackButAllTheAmmunition) {
  for (int i = 0; i < 3; ++i) Add({.name = "FIRST AID", .type = T::Consumable, .health = 25});
  for (int i = 0; i < 3; ++i) Add({.name = "SHELLS", .type = T::ShotgunAmmo, .ammo = 4, .weapon = shotgun});
  Select(loot(0));
  inv->DestroyItem();
  EXPECT_EQ(loot(0).itemQuantity, 2);
  Select(loot(1));
  inv->DestroyItem();
  // The three pick-ups form one stack of 12 rounds, and a single destroy empties it. The first aid
  // stack only drops from 3 to 2 and keeps its slot, hence kLoot - 1 free.
  EXPECT_TRUE(loot(1).Empty);
  EXPECT_EQ(inv->freeSlotsCount, kLoot - 1);
  ExpectCountsHold();
}

TEST_F(InventoryWorld, UseAllAfterPickupUsesWhatCanBeUsed) {
  health->Health = 40;
  Add({.name = "FIRST AID", .type = T::Consumable, .health = 25});
  Add({.name = "KEY", .type = T::Key, .door = door});
  Add({.name = "AXE", .type = T::Melee});
  inv->UseAllItemsIfNotAlready();
  EXPECT_FLOAT_EQ(health->Health, 65);
  EXPECT_EQ(door->GetComponent<DoorProbe>()->unlocks, 1);
  // The axe cannot be used from loot, so it stays, and in its own slot: the row does not close up
  // when slots before it are emptied.
  EXPECT_EQ(loot(2).itemName, "AXE");
  EXPECT_FALSE(inv->selectedSlot);
  ExpectCountsHold();
}

TEST_F(InventoryWorld, UseAllAfterPickupShowsNoRefusalAndLeavesTheCameraAlone) {
  auto& camera = player->AddComponent<ZUL_DigitalCamera>();
  camera.HasCamera = true;
  Add({.name = "CAMERA", .type = T::DigitalCamera});
  Add({.name = "AXE", .type = T::Melee});
  inv->UseAllItemsIfNotAlready();
  inv->UseAllItemsIfNotAlready();
  EXPECT_FALSE(camera.UsingCamera);
  // Used by hand, the axe would show "YOU MUST EQUIP TO USE". The automatic pass after a pick-up
  // has to stay quiet about what it cannot use.
  EXPECT_EQ(ErrorLine(), "");
  // Used by hand, the camera goes up and the screen closes.
  inv->OpenInventory();
  Select(loot(0));
  inv->UseItem();
  EXPECT_FALSE(modes::inventoryOpen);
  Frames(1);
}

TEST_F(InventoryWorld, DestroyingTheCameraTakesItAway) {
  auto& camera = player->AddComponent<ZUL_DigitalCamera>();
  camera.HasCamera = true;
  Add({.name = "CAMERA", .type = T::DigitalCamera});
  Select(loot(0));
  inv->DestroyItem();
  // Owning the camera is a flag on the player's component, separate from the item in the slot.
  // Both must go, or the player could keep a camera that the inventory no longer lists.
  EXPECT_FALSE(camera.HasCamera);
  EXPECT_TRUE(loot(0).Empty);
  ExpectCountsHold();
}

TEST_F(InventoryWorld, ANewPlayersHandHeldObjectsReplaceTheOldOnes) {
  Add({.name = "SHOTGUN", .type = T::Shotgun, .weapon = shotgun});
  Add({.name = "SHELLS", .type = T::ShotgunAmmo, .ammo = 4, .weapon = shotgun});
  Select(loot(0));
  inv->EquipItem();
  // The next day: the player goes, a new one comes with its own items.
  engine->Destroy(*player);
  GameObject& next = Make("Player");
  next.SetTag("Player");
  GameObject& items = Make("Items", &next);
  GameObject& newShotgun = Make("Shotgun", &items);
  // The new player, with its tag and its Items/Shotgun child, must be complete before this call,
  // because the slots look for their new objects during it. Equipped weapons and ammunition in
  // loot are both pointed at the new shotgun.
  engine->Broadcast("GetPlayer");
  EXPECT_EQ(equip(1).WeaponTarget.get(), &newShotgun);
  EXPECT_EQ(loot(1).WeaponTarget.get(), &newShotgun);
}

TEST_F(InventoryWorld, UnlockSlotsFromTheEndOfTheLockedList) {
  // Kept as a pointer because the slot changes lists: the same object must turn up at the end of
  // lootSlots, now active and no longer marked as locked.
  ZUL_InventorySlot* last = inv->lockedSlots.back().get();
  ASSERT_FALSE(last->gameObject().activeSelf());
  inv->UnlockSlots(0);
  EXPECT_EQ(inv->lockedSlotsCount, 4);
  inv->UnlockSlots(1);
  EXPECT_EQ(inv->lockedSlotsCount, 3);
  EXPECT_EQ(inv->lootSlots.back().get(), last);
  EXPECT_TRUE(last->gameObject().activeSelf());
  EXPECT_FALSE(last->lockedSlot);
  EXPECT_EQ(inv->totalSlotsCount, kLoot + 1);
  EXPECT_EQ(inv->freeSlotsCount, kLoot + 1);
  ExpectCountsHold();
  // Asks for more than the three that are left. The request stops when the list runs out, so the
  // total is kLoot + 1 + 3.
  inv->UnlockSlots(10);
  EXPECT_EQ(inv->lockedSlotsCount, 0);
  EXPECT_EQ(inv->totalSlotsCount, kLoot + 4);
  ExpectCountsHold();
}

TEST_F(InventoryWorld, UnlockSkipsSlotsNoLongerLockedAndDropsRemovedOnes) {
  inv->lockedSlots[3]->lockedSlot = false;
  engine->Destroy(inv->lockedSlots[2]->gameObject());
  // Working back from the end of four: the last is no longer locked and is passed over, the next
  // is destroyed and dropped with a warning, and the one before it is unlocked. Neither of the
  // first two uses up the request for one slot.
  inv->UnlockSlots(1);
  bool warned = false;
  for (const auto& l : log.lines)
    warned |= l.level == LogLevel::Warning && l.text == "There are null game objects in the list with locked slots";
  EXPECT_TRUE(warned);
  EXPECT_EQ(inv->lootSlots.size(), kLoot + 1u);
  EXPECT_EQ(inv->lockedSlots.size(), 2u);  // the skipped one and the first
  ExpectCountsHold();
}

TEST_F(InventoryWorld, DetailsFollowTheSelection) {
  auto details = [&] {
    // The texts are refreshed by the frame update and not by the selection itself, so a frame has
    // to pass before they are read.
    Frames(1);
    return inv->itemName->text + "|" + inv->itemType->text + "|" + inv->itemInfo->text;
  };
  EXPECT_EQ(details(), "NO ITEM SELECTED||");
  Select(loot(0));
  EXPECT_EQ(details(), "EMPTY SLOT||");
  Add({.name = "FIRST AID", .type = T::Consumable, .health = 12.5f, .info = "A SMALL KIT"});
  Select(loot(0));
  EXPECT_EQ(details(), "FIRST AID|CONSUMABLE|A SMALL KIT (IT RESTORES 12.5 HEALTH POINTS)");
  Add({.name = "PHOTO", .type = T::OnlyExamination, .info = "OLD"});
  Select(loot(1));
  EXPECT_EQ(details(), "PHOTO|CONSUMABLE|OLD");  // no label of its own: the type line keeps its text
  Add({.name = "KEY", .type = T::Key, .door = door, .info = "RUSTY"});
  Select(loot(2));
  EXPECT_EQ(details(), "KEY|KEY|RUSTY");
  inv->DeselectItem();
  EXPECT_EQ(details(), "NO ITEM SELECTED||");
}

TEST_F(InventoryWorld, HighlightShowsTheEquipSlotInHand) {
  auto* weapons = engine->FindObjectOfType<ZUL_WeaponsManager>();
  Add({.name = "SHOTGUN", .type = T::Shotgun, .weapon = shotgun});
  Add({.name = "PISTOL", .type = T::Firegun, .weapon = firegun});
  Select(loot(0));
  inv->EquipItem();
  Select(loot(1));
  inv->EquipItem();
  // The number is that of the equip slot, counted from 1: the shotgun is in 1 and the pistol in 2.
  // With 0 no slot is in hand and the highlight goes out.
  weapons->activeItemSlot = 2;
  Frames(1);
  EXPECT_FALSE(inv->activeItem1->enabled());
  EXPECT_TRUE(inv->activeItem2->enabled());
  EXPECT_FALSE(inv->activeItem3->enabled());  // empty: left as it was
  weapons->activeItemSlot = 0;
  Frames(1);
  EXPECT_FALSE(inv->activeItem2->enabled());
}

TEST_F(InventoryWorld, SlotQuantityLineByKind) {
  auto* pump = shotgun->GetComponent<ZUL_PumpShotgun>();
  Add({.name = "SHOTGUN", .type = T::Shotgun, .weapon = shotgun});
  Select(loot(0));
  inv->EquipItem();
  // The figure shown depends on the kind: shells show their rounds, 2 x 4 = 8, not the stack of 2;
  // batteries show the stack of 3; a single key and an empty slot show nothing. The equipped
  // shotgun shows its currentAmmo.
  for (int i = 0; i < 2; ++i) Add({.name = "SHELLS", .type = T::ShotgunAmmo, .ammo = 4, .weapon = firegun});
  for (int i = 0; i < 3; ++i) Add({.name = "BATTERY", .type = T::FlashlightBatteries});
  Add({.name = "KEY", .type = T::Key, .door = door});
  inv->OpenInventory();
  pump->currentAmmo = 5;
  Frames(1);
  EXPECT_EQ(equip(1).quantityLabel()->text, "5");
  EXPECT_EQ(loot(0).quantityLabel()->text, "8");
  EXPECT_EQ(loot(1).quantityLabel()->text, "3");
  EXPECT_EQ(loot(2).quantityLabel()->text, "");
  EXPECT_EQ(loot(3).quantityLabel()->text, "");
}

TEST_F(InventoryWorld, SelectionBySlotButtons) {
  Add({.name = "KEY", .type = T::Key, .door = door});
  loot(0).CheckSlot();
  EXPECT_EQ(inv->selectedSlot.get(), &loot(0));
  EXPECT_EQ(inv->selectedSlotType, T::Key);
  EXPECT_FALSE(inv->emptySelection());
  loot(0).Deselected();
  EXPECT_FALSE(inv->selectedSlot);
  // Selecting an empty slot succeeds and is reported by emptySelection, so a slot being selected
  // does not mean there is an item to act on.
  inv->SlotSelection(true, Ref<ZUL_InventorySlot>(&loot(1)));
  EXPECT_EQ(inv->selectedSlot.get(), &loot(1));
  EXPECT_TRUE(inv->emptySelection());
}

TEST_F(InventoryWorld, ErrorTimersRunPerCall) {
  inv->ErrorText("FIRST");
  Run(1.0f);
  inv->ErrorText("SECOND");
  Run(1.05f);  // the first call's timer ends here and hides the second text early
  // Hiding changes only the alpha and leaves the text in place. The first timer ends at 2 s and
  // this is 2.05 s, although the second call's own 2 s would last until 3 s.
  EXPECT_EQ(ErrorLine(), "SECOND");
  EXPECT_EQ(ErrorAlpha(), 0);
}


TEST_F(InventoryWorld, OpeningHoldsThePlayerStillAndClosingLetsGo) {
  auto& zoom = player->AddComponent<ZUL_MouseZoom>();
  auto& bob = player->AddComponent<HeadBobController>();
  auto& stamina = player->AddComponent<ZUL_Stamina>();
  auto& fpc = player->AddComponent<FirstPersonController>();
  auto& sway = engine->Find("Items")->AddComponent<SwayWeapon>();
  GameObject* hud = engine->Find("InteractionHud");
  // Both start true, so that the false values after opening show that the screen cancels a zoom in
  // progress and blocks a new one.
  zoom.isZoomed = zoom.canZoom = true;
  inv->OpenInventory();
  EXPECT_TRUE(modes::inventoryOpen);
  EXPECT_TRUE(inv->Inventory->activeSelf());
  EXPECT_FALSE(ray->enabled());
  EXPECT_FALSE(zoom.isZoomed);
  EXPECT_FALSE(zoom.canZoom);
  EXPECT_FALSE(bob.enabled());
  EXPECT_FALSE(sway.enabled());
  // Stamina is held by a busy flag while the other movement parts are disabled, so closing has to
  // clear that flag as well as enable the rest.
  EXPECT_TRUE(stamina.isBusy());
  EXPECT_FALSE(fpc.enabled());
  EXPECT_FALSE(hud->activeSelf());  // ToDisableGUI
  inv->CloseInventory();
  EXPECT_FALSE(modes::inventoryOpen);
  EXPECT_FALSE(inv->Inventory->activeSelf());
  EXPECT_TRUE(ray->enabled());
  EXPECT_TRUE(zoom.canZoom);
  EXPECT_TRUE(bob.enabled());
  EXPECT_TRUE(sway.enabled());
  EXPECT_FALSE(stamina.isBusy());
  EXPECT_TRUE(fpc.enabled());
  EXPECT_TRUE(hud->activeSelf());
}

TEST_F(InventoryWorld, InventaryWhilePausedUnpausesAndOpens) {
  auto& pause = Make("Pause").AddComponent<ZUL_PauseMenu>();
  // Lets the new pause menu go through a frame before it is asked to pause.
  Frames(1);
  pause.Pause();
  ASSERT_TRUE(modes::GamePaused);
  // One press has to do both: lift the pause and open the inventory in the same frame, without a
  // second press.
  engine->input().PressButton("Inventary");
  Frames(1);
  EXPECT_FALSE(modes::GamePaused);
  EXPECT_TRUE(modes::inventoryOpen);
}

}  // namespace
}  // namespace gh::test
