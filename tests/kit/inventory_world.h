#pragma once
// A small world for the inventory tests: the game's inventory screen, a player with health,
// info line and raycaster, the four hand-held items, a door that counts its unlocks, and
// helpers that add items, select slots and read the error line.

#include <string>

#include "src/kit/backpack.h"
#include "src/kit/digital_camera.h"
#include "src/kit/fire_weapon.h"
#include "src/kit/flashlight.h"
#include "src/kit/interact_object.h"
#include "src/kit/inventory_item.h"
#include "src/kit/inventory_manager.h"
#include "src/kit/pump_shotgun.h"
#include "src/kit/raycast_manager.h"
#include "src/kit/ui_text_manager.h"
#include "src/kit/usable_item_id.h"
#include "src/kit/weapons_manager.h"
#include "src/platform/physics.h"
#include "src/shared/player_health.h"
#include "tests/game_fixture.h"

namespace gh::test {

// Answers "UnlockDoor" and counts.
class DoorProbe : public Component {
 public:
  // A count rather than a flag, so that a door unlocked twice by one key would be noticed.
  int unlocks = 0;
  void UnlockDoor() { ++unlocks; }
  // Binds the method to the string it is called by. A different string here would leave the door
  // deaf to the message, though the code would still compile.
  static void Reflect(ClassBuilder<DoorProbe>& c) {
    c.field<&DoorProbe::unlocks>("unlocks").method<&DoorProbe::UnlockDoor>("UnlockDoor");
  }
};

inline constexpr std::string_view kInventoryWorld = R"({ "objects": [
  { "name": "Canvas", "components": [ { "type": "Canvas" } ],
    "children": [ { "template": "InventoryScreen", "id": "screen" } ] },
  { "name": "Player", "id": "player", "tag": "Player",
    "components": [ { "type": "ZUL_PlayerHealth" }, { "type": "ZUL_UITextManager" } ],
    "children": [
      { "name": "CamHolder", "id": "camHolder", "position": [0, 1.6, 0], "children": [
      { "name": "Camera", "id": "camera", "tag": "MainCamera",
        "components": [
          { "type": "AudioSource", "fields": { "playOnAwake": false } },
          { "type": "ZUL_RaycastManager", "fields": { "distance": 3, "layerMaskInteract": -1,
              "Sounds": { "sfx_itemPickup": ["inventory_pickup"], "sfx_examinationReveal": ["inventory_reveal"],
                          "sfx_inventoryFull": "inventory_full", "sfx_itemPickupVolume": 0.8,
                          "sfx_examinationRevealVolume": 0.6,
                          "sfx_audioSource": { "ref": "camera", "component": "AudioSource" } } } }
        ] } ] },
      { "name": "Items", "id": "items",
        "components": [ { "type": "ZUL_WeaponsManager" } ],
        "children": [
          { "name": "Flashlight", "id": "flashlight",
            "components": [ { "type": "ZUL_UsableItemId", "fields": { "itemType": "Flashlight" } },
                            { "type": "Light", "fields": { "type": "Spot", "enabled": false } },
                            { "type": "ZUL_Flashlight", "fields": { "currentHealth": 50, "maxHealth": 100,
                                "lightSource": { "ref": "flashlight", "component": "Light" } } } ] },
          { "name": "Shotgun", "id": "shotgun",
            "components": [ { "type": "ZUL_UsableItemId", "fields": { "itemType": "Shotgun" } },
                            { "type": "ZUL_PumpShotgun" } ] },
          { "name": "Firegun", "id": "firegun",
            "components": [ { "type": "ZUL_UsableItemId", "fields": { "itemType": "Firegun" } },
                            { "type": "ZUL_FireWeapon" } ] }
        ] }
    ] },
  { "name": "Door", "id": "door", "components": [ { "type": "DoorProbe" } ] },
  { "name": "Lamp", "id": "lamp", "active": false }
] })";

class InventoryWorld : public GameTest {
 public:
  static constexpr int kLoot = 16;  // usable loot slots of the game's screen (and 4 locked)

  // The fixture is constructed before SetUp runs, so the type is known by the time the scene is
  // read.
  InventoryWorld() { registry.Register<DoorProbe>("DoorProbe"); }

  void SetUp() override {
    BuildScene(kInventoryWorld);
    // One frame lets the components set themselves up before their state is read.
    Frames(1);
    inv = engine->FindObjectOfType<ZUL_InventoryManager>();
    ASSERT_NE(inv, nullptr);
    ray = engine->FindObjectOfType<ZUL_RaycastManager>();
    player = engine->FindWithTag("Player");
    health = player->GetComponent<ZUL_PlayerHealth>();
    light = engine->FindObjectOfType<ZUL_Flashlight>();
    shotgun = engine->Find("Shotgun");
    firegun = engine->Find("Firegun");
    flashlightObject = engine->Find("Flashlight");
    door = engine->Find("Door");
    lamp = engine->FindPath("Lamp");
  }

  // The index is checked by at(), which throws when it is out of range. The slot itself is
  // dereferenced unchecked.
  ZUL_InventorySlot& loot(std::size_t i) { return *inv->lootSlots.at(i); }
  ZUL_InventorySlot& equip(int n) { return *inv->equipSlot(n); }

  // The world's take of an item, as ZUL_InventoryItem.AddItem forwards it.
  struct Item {
    // Tests name just the fields that matter to them, as FillLoot does. Designated initializers
    // must follow the order of declaration, so moving a field here can break those calls.
    std::string name = "ITEM";
    ItemType type = ItemType::Consumable;
    int ammo = 0;
    float health = 0;
    GameObject* door = nullptr;
    GameObject* weapon = nullptr;
    GameObject* enable = nullptr;
    GameObject* disable = nullptr;
    std::string info = "";
  };
  // Goes straight to the manager, so there is no world object to destroy and no aiming is needed.
  // The manager takes `info` second, unlike the struct, where it comes last. Pointers left null
  // become empty Refs.
  void Add(const Item& i) {
    inv->AddItem(i.name, i.info, ResourceRef{}, i.type, i.ammo, i.health, Ref<GameObject>(i.door),
                 Ref<GameObject>(i.weapon), Ref<GameObject>(i.enable), Ref<GameObject>(i.disable));
  }
  void Select(ZUL_InventorySlot& slot) { slot.CheckSlot(); }

  std::string ErrorLine() const { return inv->errorLine ? inv->errorLine->text : "<no line>"; }
  float ErrorAlpha() const {
    auto* g = inv->errorLine->gameObject().GetComponent<CanvasGroup>();
    return g ? g->alpha() : -1;
  }
  std::string InfoLine() const {
    auto* t = player->GetComponent<ZUL_UITextManager>()->line();
    return t ? t->text : "<no line>";
  }
  int EmptyLoot() const {
    int n = 0;
    for (const auto& s : inv->lootSlots) n += s && s->Empty;
    return n;
  }
  // The counts agree with the lists and the slots.
  void ExpectCountsHold() const {
    EXPECT_EQ(inv->totalSlotsCount, static_cast<int>(inv->lootSlots.size()));
    EXPECT_EQ(inv->lockedSlotsCount, static_cast<int>(inv->lockedSlots.size()));
    EXPECT_EQ(inv->freeSlotsCount, EmptyLoot());
  }
  // A world object two metres in front of the view, with a box of `size` and the marker of `kind`.
  GameObject& MakeAimed(std::string name, interactType kind, Vector3 size = {0.6f, 0.3f, 0.4f}) {
    GameObject& o = Make(std::move(name));
    o.transform().SetPosition({0, 1.6f, 2});
    o.AddComponent<BoxCollider>().size = size;
    o.AddComponent<ZUL_InteractObject>().interactableType = kind;
    return o;
  }
  // A takeable world object with its marker, a small box collider and its item, at `at`.
  ZUL_InventoryItem& MakeItem(std::string name, interactType kind, ItemType type, Vector3 at) {
    GameObject& o = Make(name);
    o.transform().SetPosition(at);
    o.AddComponent<BoxCollider>().size = {0.3f, 0.3f, 0.3f};
    o.AddComponent<ZUL_InteractObject>().interactableType = kind;
    auto& item = o.AddComponent<ZUL_InventoryItem>();
    item.itemName = std::move(name);
    item.itemType = type;
    item.Distance = 0.6f;
    item.MovementTime = 0.5f;
    item.revealWait = 1.0f;
    return item;
  }
  // Down for one frame, then a frame with it up, so that the next press is a new one.
  void Press(std::string_view button) {
    engine->input().PressButton(button);
    Frames(1);
    Frames(1);
  }

  // Fills every free loot slot with distinct keys.
  void FillLoot() {
    // Ends when the manager's free count reaches zero, so it relies on each Add using up a slot.
    // The keys get the door as their target, because a key taken without one logs an error.
    for (int i = 0; inv->freeSlotsCount > 0; ++i) Add({.name = "FILLER " + std::to_string(i), .type = ItemType::Key, .door = door});
  }

  // None of these pointers own anything. They belong to the scene SetUp built and are not
  // refreshed when a test builds another.
  ZUL_InventoryManager* inv = nullptr;
  ZUL_RaycastManager* ray = nullptr;
  GameObject* player = nullptr;
  ZUL_PlayerHealth* health = nullptr;
  ZUL_Flashlight* light = nullptr;
  GameObject* shotgun = nullptr;
  GameObject* firegun = nullptr;
  GameObject* flashlightObject = nullptr;
  GameObject* door = nullptr;
  GameObject* lamp = nullptr;
};

}  // namespace gh::test
