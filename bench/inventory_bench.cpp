// The inventory's frame with the screen open and 20 filled loot slots (and three equipped
// items): every slot refreshes its weapon rounds and quantity text, the manager its details
// (a consumable selected, so the details line is built every frame) and highlights. Reports
// the frame time and the heap allocations per steady frame (the target is none).
//
//   game_bench --benchmark_filter=Inventory

#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>

#include "bench/alloc_count.h"
#include "bench/game_world.h"
#include "src/kit/inventory_manager.h"
#include "src/kit/inventory_slot.h"
#include "src/kit/raycast_manager.h"
#include "src/kit/weapons_manager.h"
#include "src/platform/scene.h"
#include "src/shared/game_modes.h"

namespace gh {
namespace {

constexpr float kFrame = 1.0f / 60;

constexpr const char* kScene = R"({ "objects": [
  { "name": "Canvas", "components": [ { "type": "Canvas" } ],
    "children": [ { "template": "InventoryScreen", "id": "screen" } ] },
  { "name": "Player", "tag": "Player",
    "components": [ { "type": "ZUL_PlayerHealth", "fields": { "Health": 40 } }, { "type": "ZUL_UITextManager" } ],
    "children": [ { "name": "CamHolder", "position": [0, 1.6, 0], "children": [ { "name": "Camera", "tag": "MainCamera",
      "components": [ { "type": "ZUL_RaycastManager", "fields": { "distance": 2.5, "layerMaskInteract": -8388613 } } ],
      "children": [ { "name": "Items", "components": [ { "type": "ZUL_WeaponsManager" } ], "children": [
        { "name": "Flashlight", "components": [ { "type": "ZUL_UsableItemId", "fields": { "itemType": "Flashlight" } },
                                                { "type": "ZUL_Flashlight", "fields": { "currentHealth": 90, "maxHealth": 100 } } ] },
        { "name": "Shotgun", "components": [ { "type": "ZUL_UsableItemId", "fields": { "itemType": "Shotgun" } },
                                             { "type": "ZUL_PumpShotgun" } ] },
        { "name": "Firegun", "components": [ { "type": "ZUL_UsableItemId", "fields": { "itemType": "Firegun" } },
                                             { "type": "ZUL_FireWeapon" } ] } ] } ] } ] } ] }
] })";

// Builds the world, fills 20 loot slots and the three equip slots, opens the screen.
bool Prepare(bench::GameWorld& w, ZUL_InventoryManager*& inv) {
  std::string err;
  auto parsed = w.engine->scenes().Parse(kScene, "inventory_bench.json", "scene", &err);
  if (parsed) err = w.engine->Build(*parsed, nullptr, nullptr);
  if (!err.empty()) {
    std::fprintf(stderr, "inventory bench: %s\n", err.c_str());
    return false;
  }
  w.engine->Frame(kFrame);
  inv = w.engine->FindObjectOfType<ZUL_InventoryManager>();
  if (!inv) return false;
  inv->UnlockSlots(4);
  Ref<GameObject> shotgun(w.engine->Find("Shotgun")), firegun(w.engine->Find("Firegun")),
      flashlight(w.engine->Find("Flashlight"));
  auto add = [&](std::string name, ItemType type, int ammo, float health, Ref<GameObject> weapon) {
    inv->AddItem(std::move(name), "A DESCRIPTION OF THE ITEM, LONG ENOUGH NOT TO FIT IN A SHORT STRING", {}, type,
                 ammo, health, {}, weapon, {}, {});
  };
  // The three equipped items first: put in the loot, then equipped.
  add("SHOTGUN", ItemType::Shotgun, 0, 0, shotgun);
  add("PISTOL", ItemType::Firegun, 0, 0, firegun);
  add("FLASHLIGHT", ItemType::Flashlight, 0, 0, flashlight);
  for (int i = 0; i < 3; ++i) {
    inv->lootSlots[static_cast<std::size_t>(i)]->CheckSlot();
    inv->EquipItem();
  }
  const ItemType kinds[] = {ItemType::ShotgunAmmo, ItemType::FiregunAmmo, ItemType::FlashlightBatteries,
                            ItemType::Consumable, ItemType::Key, ItemType::Melee, ItemType::OnlyExamination};
  for (int i = 0; inv->freeSlotsCount > 0; ++i) {
    const ItemType k = kinds[i % 7];
    add("ITEM " + std::to_string(i), k, 4, 12.5f, k == ItemType::FiregunAmmo ? firegun : shotgun);
  }
  int filled = 0;
  for (const auto& s : inv->lootSlots) filled += s && !s->Empty;
  if (filled != 20) {
    std::fprintf(stderr, "inventory bench: %d filled loot slots, not 20\n", filled);
    return false;
  }
  inv->OpenInventory();
  for (const auto& s : inv->lootSlots)
    if (s->itemType == ItemType::Consumable) {
      s->CheckSlot();
      break;
    }
  if (auto* weapons = w.engine->FindObjectOfType<ZUL_WeaponsManager>()) weapons->activeItemSlot = 2;
  for (int i = 0; i < 120; ++i) w.engine->Frame(kFrame);  // warm: buffers reach their sizes
  return true;
}

void BM_InventoryOpenFilled(benchmark::State& state) {
  bench::GameWorld w;
  ZUL_InventoryManager* inv = nullptr;
  if (!Prepare(w, inv)) {
    state.SkipWithError("the inventory world could not be built");
    return;
  }
  state.counters["allocs"] = static_cast<double>(bench::RunFrames(state, *w.engine, kFrame).allocations);
  if (!modes::inventoryOpen) state.SkipWithError("the screen closed during the run");
}
BENCHMARK(BM_InventoryOpenFilled);

// The screen closed and the player aiming at a known item: the raycaster's ray, target, name
// line and panels every frame, the item's examination point, the marker's highlight.
void BM_InventoryAimingAtItem(benchmark::State& state) {
  bench::GameWorld w;
  ZUL_InventoryManager* inv = nullptr;
  if (!Prepare(w, inv)) {
    state.SkipWithError("the inventory world could not be built");
    return;
  }
  inv->CloseInventory();
  std::string err;
  auto parsed = w.engine->scenes().Parse(R"({ "objects": [ { "name": "Battery", "position": [0, 1.6, 1.5],
      "components": [ { "type": "BoxCollider", "fields": { "size": [0.2, 0.2, 0.2] } },
        { "type": "ZUL_InteractObject", "fields": { "interactableType": "FlashlightBattery", "highlightType": "Material",
            "highlightedMaterial": { "emission": [0.2, 0.2, 0.2, 1] } } },
        { "type": "ZUL_InventoryItem", "fields": { "itemName": "A BATTERY WITH A LONG NAME", "itemType": "FlashlightBatteries",
            "ObjectKnown": true, "Distance": 0.5 } } ] } ] })",
                                         "inventory_bench_item.json", "scene", &err);
  if (parsed) err = w.engine->Build(*parsed, nullptr, nullptr);
  for (int i = 0; i < 60; ++i) w.engine->Frame(kFrame);
  auto* ray = w.engine->FindObjectOfType<ZUL_RaycastManager>();
  if (!err.empty() || !ray || !ray->raycastedObject) {
    state.SkipWithError(err.empty() ? "the item is not aimed at" : err.c_str());
    return;
  }
  state.counters["allocs"] = static_cast<double>(bench::RunFrames(state, *w.engine, kFrame).allocations);
  if (!ray->raycastedObject) state.SkipWithError("the target was lost during the run");
}
BENCHMARK(BM_InventoryAimingAtItem);

}  // namespace
}  // namespace gh
