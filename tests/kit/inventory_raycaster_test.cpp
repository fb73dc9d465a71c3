// Aiming, examining and taking items, backpacks and the info line, through the raycaster on
// the player's camera and real physics.

#include "src/kit/pause_menu.h"
#include "src/platform/animation.h"
#include "src/platform/application.h"
#include "src/shared/game_modes.h"
#include "tests/kit/inventory_world.h"

namespace gh::test {
namespace {

using T = ItemType;
using K = interactType;

// Adds an aiming shortcut and two readers to the inventory world. The pointers it relies on, such
// as ray, inv and player, are filled by the inherited SetUp, so each test starts from a freshly
// built scene with one frame already run.
class InventoryPickup : public InventoryWorld {
 public:
  // An item two metres in front of the camera, aimed at after a few physics steps.
  ZUL_InventoryItem& Aimed(std::string name, K kind, T type) {
    // The camera holder stands at y 1.6 and the camera looks along +z, so x 0 and y 1.6 put the
    // item on the view axis. At z 2, with a 0.3 box, its near face is 1.85 away, inside the
    // raycaster's reach of 3.
    ZUL_InventoryItem& item = MakeItem(std::move(name), kind, type, {0, 1.6f, 2});
    Frames(3);
    return item;
  }
  // Looked up again on each call, so it reads whatever the screen shows now. The "itemName" object
  // and its Text must exist, because neither result is checked for null.
  std::string NameLine() const { return engine->Find("itemName")->GetComponent<Text>()->text; }
  Vector3 Pos(const ZUL_InventoryItem& item) const { return item.transform().position(); }
};

TEST_F(InventoryPickup, AimingShowsTheTargetAndAnEmptyNameUntilKnown) {
  ZUL_InventoryItem& item = Aimed("BATTERY", K::FlashlightBattery, T::FlashlightBatteries);
  ASSERT_TRUE(ray->raycastedObject);
  // The target is the marker component on the object, not the item component beside it, so the
  // comparison goes through GetComponent.
  EXPECT_EQ(ray->raycastedObject.get(), item.gameObject().GetComponent<ZUL_InteractObject>());
  EXPECT_EQ(ray->raycastedObjectType, "FlashlightBattery");
  EXPECT_TRUE(modes::raycastingObj);
  EXPECT_EQ(NameLine(), "");
  // Set by hand here, without an examination. One more frame is enough for the name to appear, so
  // the line follows the flag while the aim stays on the same object.
  item.ObjectKnown = true;
  Frames(1);
  EXPECT_EQ(NameLine(), "BATTERY");
  // Looking away clears the target.
  item.transform().SetPosition({5, 0, 0});
  Frames(3);
  EXPECT_FALSE(ray->raycastedObject);
  EXPECT_FALSE(modes::raycastingObj);
}

TEST_F(InventoryPickup, ExamineThenTake) {
  ZUL_InventoryItem& item = Aimed("BATTERY", K::FlashlightBattery, T::FlashlightBatteries);
  const Vector3 start = Pos(item);
  Press("View");
  EXPECT_TRUE(modes::ExaminingObject);
  // MakeItem gives a move of 0.5 s and a reveal wait of 1.0 s. Press has already run two frames,
  // so about 0.58 s have passed here: the move is over, the reveal is not.
  Run(0.55f);
  const Vector3 at = Pos(item);
  EXPECT_NEAR(at.z, 0.6f, 1e-3);  // camera forward × Distance
  EXPECT_NEAR(at.y, 1.6f, 1e-3);
  EXPECT_FALSE(item.ObjectKnown);
  // Brings the total to about 1.08 s, just past the reveal wait of 1.0 s.
  Run(0.5f);
  EXPECT_TRUE(item.ObjectKnown);
  EXPECT_EQ(NameLine(), "BATTERY");
  // Made before the take, because the item reference must not be used once the object is
  // destroyed. The Ref then tests false, which is how the destruction is seen.
  Ref<GameObject> object(&item.gameObject());
  Press("Interact");
  EXPECT_FALSE(object);
  EXPECT_FALSE(modes::ExaminingObject);
  EXPECT_EQ(loot(0).itemName, "BATTERY");
  EXPECT_EQ(InfoLine(), "ITEM PICKED");
  (void)start;
}

TEST_F(InventoryPickup, ShortExaminationKeepsTheObjectUnknownAndPutsItBack) {
  ZUL_InventoryItem& item = Aimed("KEY", K::Key, T::Key);
  const Vector3 start = Pos(item);
  Press("View");
  // With the two frames of Press this is about 0.53 s: long enough for the item to arrive, too
  // short for the reveal at 1.0 s.
  Run(0.5f);
  Press("View");
  EXPECT_FALSE(modes::ExaminingObject);
  EXPECT_EQ(Pos(item), start);
  // Runs past the moment when the first wait would have ended, so a reveal left pending by the
  // short look would show up here.
  Run(1.0f);
  EXPECT_FALSE(item.ObjectKnown);
  EXPECT_EQ(NameLine(), "");
}

TEST_F(InventoryPickup, PutBackMidMoveStaysPut) {
  ZUL_InventoryItem& item = Aimed("KEY", K::Key, T::Key);
  const Vector3 start = Pos(item);
  Press("View");
  // With the two frames of Press, about 0.07 s of the 0.5 s move have gone by.
  Frames(2);  // the move is under way
  Press("View");
  // Longer than a whole move, so an outward move that was not stopped would have carried the item
  // off its start by now.
  Run(0.6f);
  EXPECT_EQ(Pos(item), start);
}

TEST_F(InventoryPickup, TakingWithoutExaminingFollowsTheSetting) {
  ZUL_InventoryItem& item = Aimed("FIRST AID", K::Consumable, T::Consumable);
  // The refusal has to come first: it leaves the item in the world, and the second press can then
  // take the same one under the other setting.
  ray->ShouldExamineBeforePickup = true;
  Press("Interact");
  EXPECT_TRUE(loot(0).Empty);
  ray->ShouldExamineBeforePickup = false;
  Ref<GameObject> object(&item.gameObject());
  Press("Interact");
  EXPECT_EQ(loot(0).itemName, "FIRST AID");
  EXPECT_FALSE(object);
}

TEST_F(InventoryPickup, FullInventoryLeavesTheObjectInTheWorld) {
  // FillLoot gives each filler key the door as its target, because a key without one logs an error
  // when taken. The loop ends when the manager's free count reaches zero.
  FillLoot();
  ZUL_InventoryItem& item = Aimed("AXE", K::Weapon, T::Melee);
  Ref<GameObject> object(&item.gameObject());
  Press("Interact");
  EXPECT_TRUE(object);
  EXPECT_EQ(InfoLine(), "INVENTORY IS FULL");
}

TEST_F(InventoryPickup, ExaminableOnlyObjectCannotBeTaken) {
  ZUL_InventoryItem& item = Aimed("PAINTING", K::ExaminableOnly, T::OnlyExamination);
  Ref<GameObject> object(&item.gameObject());
  // The refusal has to hold during an examination too, so the object is being examined when the
  // take is tried.
  Press("View");
  Press("Interact");
  EXPECT_TRUE(object);
  EXPECT_TRUE(Logged("Can't takeCAN'T TAKE THIS OBJECT"));
  EXPECT_EQ(InfoLine(), "CAN'T TAKE THIS OBJECT");
  EXPECT_TRUE(loot(0).Empty);
}

TEST_F(InventoryPickup, InventaryWhileExaminingPutsTheObjectBackAndOpensInTheSameFrame) {
  ZUL_InventoryItem& item = Aimed("KEY", K::Key, T::Key);
  const Vector3 start = Pos(item);
  Press("View");
  // Lets the 0.5 s move finish, so the put-back starts from the examining position and not from
  // somewhere along the way.
  Run(0.6f);
  Press("Inventary");
  EXPECT_FALSE(modes::ExaminingObject);
  EXPECT_TRUE(modes::inventoryOpen);
  EXPECT_EQ(Pos(item), start);
  EXPECT_TRUE(inv->Inventory->activeSelf());
  // The raycaster is switched off while the screen is open and comes back when the second press
  // closes it.
  EXPECT_FALSE(ray->enabled());
  auto& app = *engine->services().application;
  EXPECT_FALSE(app.pointerLocked());  // the pointer is free on the screen
  Press("Inventary");
  EXPECT_FALSE(modes::inventoryOpen);
  EXPECT_TRUE(ray->enabled());
  EXPECT_TRUE(app.pointerLocked());
}

TEST_F(InventoryPickup, TakingWithTheScreenOpenLeavesTheWorldObject) {
  ZUL_InventoryItem& item = Aimed("KEY", K::Key, T::Key);
  inv->OpenInventory();
  // Called on the item directly, since the raycaster is disabled while the screen is open and a
  // button press would not reach it.
  item.AddItem();
  EXPECT_TRUE(item.gameObject().activeSelf());
  EXPECT_FALSE(item.gameObject().destroyed());
}

// A backpack with S slots when L are locked.
struct BackpackCase {
  int locked;
  int slots;
  const char* info;
  // Slots expected to open, which is the smaller of locked and slots: 2 locked and a pack of 4
  // give 2.
  int unlocked;
  // Whether the pack leaves the world. It stays when it could unlock nothing.
  bool taken;
};

class InventoryBackpacks : public InventoryPickup, public ::testing::WithParamInterface<BackpackCase> {};

TEST_P(InventoryBackpacks, UnlockWhatIsLocked) {
  const BackpackCase& c = GetParam();
  // The screen starts with 4 locked slots, so opening 4 - locked leaves the number the case asks
  // for. For locked 2 it opens 2, and for locked 4 it opens none.
  inv->UnlockSlots(4 - c.locked);
  GameObject& pack = Make("Backpack");
  pack.transform().SetPosition({0, 1.6f, 2});
  pack.AddComponent<BoxCollider>();
  pack.AddComponent<ZUL_InteractObject>().interactableType = K::Backpack;
  pack.AddComponent<ZUL_Backpack>().slotsCount = c.slots;
  Frames(3);
  // Read after the setup unlock, so that only the pack's own effect is measured. With locked 2 the
  // total is 16 + 2 = 18 here, and a pack of 4 brings it to 20 with 0 still locked.
  const int total = inv->totalSlotsCount;
  Ref<GameObject> object(&pack);
  Press("Interact");
  EXPECT_EQ(InfoLine(), c.info);
  EXPECT_EQ(inv->totalSlotsCount, total + c.unlocked);
  EXPECT_EQ(inv->lockedSlotsCount, c.locked - c.unlocked);
  EXPECT_EQ(!object, c.taken);
  ExpectCountsHold();
}

// The rows cover a pack smaller than the locked count, one equal to it, one larger, which changes
// the wording to "ONLY", and one with nothing left to unlock.
INSTANTIATE_TEST_SUITE_P(Cases, InventoryBackpacks,
                         ::testing::Values(BackpackCase{4, 2, "YOU UNLOCKED 2 SLOTS IN YOUR LOOT", 2, true},
                                           BackpackCase{4, 4, "YOU UNLOCKED 4 SLOTS IN YOUR LOOT", 4, true},
                                           BackpackCase{2, 4, "YOU ONLY UNLOCKED 2 SLOTS IN YOUR LOOT", 2, true},
                                           BackpackCase{0, 4, "YOU CAN'T UNLOCK OTHER SLOTS", 0, false}));

TEST_F(InventoryPickup, AmmunitionWithoutAWeaponIsNamedWhenTakenAndTheGameGoesOn) {
  ZUL_InventoryItem& item = Aimed("LOOSE SHELLS", K::WeaponAmmo, T::ShotgunAmmo);
  // Starts from an empty error list, so the single error counted below must come from the take.
  ASSERT_TRUE(Errors().empty());
  Press("Interact");
  auto errors = Errors();
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_NE(errors[0].find("'LOOSE SHELLS'"), std::string::npos) << errors[0];
  // The error does not stop the take: the ammunition is still stored.
  EXPECT_EQ(loot(0).itemName, "LOOSE SHELLS");
  // More frames show that the error is reported once per take and not again on every frame.
  Frames(5);
  EXPECT_EQ(Errors().size(), 1u);
  (void)item;
}

TEST_F(InventoryPickup, KeyWithoutADoorIsNamedWhenTaken) {
  Aimed("ODD KEY", K::Key, T::Key);
  Press("Interact");
  auto errors = Errors();
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_NE(errors[0].find("'ODD KEY'"), std::string::npos) << errors[0];
  EXPECT_NE(errors[0].find("door"), std::string::npos) << errors[0];
}

TEST_F(InventoryPickup, KeyTakenOpensItsDoorAtOnce) {
  ZUL_InventoryItem& item = Aimed("TRAIN ENGINE", K::Key, T::Key);
  // DoorProbe on this door answers "UnlockDoor" and counts the calls, so a second unlock would be
  // noticed. The key is used up on the spot, which is why the first loot slot stays empty.
  item.TargetObject = door;
  Press("Interact");
  EXPECT_EQ(door->GetComponent<DoorProbe>()->unlocks, 1);
  EXPECT_TRUE(loot(0).Empty);
  EXPECT_EQ(ErrorLine(), "KEY USED");
}

// While examining, the buttons act on the examined object whatever the ray meets now: another
// item must not be sent "back" to a place it never had, and meeting nothing must not keep the
// player from ending the examination.
TEST_F(InventoryPickup, ViewEndsTheExaminationOfTheExaminedObjectWhereverTheRayPoints) {
  ZUL_InventoryItem& examined = Aimed("KEY", K::Key, T::Key);
  const Vector3 start = Pos(examined);
  // Lies on the +x side at distance 2, within the ray's reach but off the first view axis. Only a
  // quarter turn of the camera brings it under the aim.
  ZUL_InventoryItem& beside = MakeItem("BATTERY", K::FlashlightBattery, T::FlashlightBatteries, {2, 1.6f, 0});
  Transform& camera = engine->Find("Camera")->transform();
  Press("View");
  Run(0.6f);
  camera.SetLocalRotation(Quaternion::Euler(0, 90, 0));  // now the ray meets the other item
  Frames(3);
  // Without this the next press would prove nothing, because the ray might still be on the
  // examined item.
  ASSERT_EQ(ray->raycastedObject.get(), beside.gameObject().GetComponent<ZUL_InteractObject>());
  Press("View");
  EXPECT_FALSE(modes::ExaminingObject);
  EXPECT_EQ(Pos(examined), start);
  EXPECT_EQ(Pos(beside), Vector3(2, 1.6f, 0));

  // Second half: the same item, back in its place, is examined again, and this time the camera
  // turns towards an empty side.
  camera.SetLocalRotation(Quaternion::identity());
  Frames(3);
  Press("View");
  ASSERT_TRUE(modes::ExaminingObject);
  Run(0.6f);
  camera.SetLocalRotation(Quaternion::Euler(0, -90, 0));  // nothing on this side
  Frames(3);
  ASSERT_FALSE(ray->raycastedObject);
  Press("View");
  EXPECT_FALSE(modes::ExaminingObject);
  EXPECT_EQ(Pos(examined), start);
}

// The reveal belongs to one examination: a quick look at one object, then a long one at the
// next, makes only the second known.
TEST_F(InventoryPickup, RevealIsForTheObjectStillUnderExamination) {
  ZUL_InventoryItem& first = Aimed("KEY", K::Key, T::Key);
  Press("View");
  Run(0.5f);
  Press("View");
  // Clears the spot on the view axis, where the second item is about to be placed.
  first.transform().SetPosition({5, 0, 0});
  ZUL_InventoryItem& second = Aimed("BATTERY", K::FlashlightBattery, T::FlashlightBatteries);
  Press("View");
  // Counting the frames of Press and Aimed, about 1.25 s have passed since the first look began
  // but only about 0.63 s since the second. A reveal tied to the first wait would therefore fire
  // too early, for the wrong object.
  Run(0.6f);  // the first look's wait is over by now
  EXPECT_FALSE(first.ObjectKnown);
  EXPECT_FALSE(second.ObjectKnown);
  EXPECT_EQ(NameLine(), "");
  Run(0.5f);
  EXPECT_FALSE(first.ObjectKnown);
  EXPECT_TRUE(second.ObjectKnown);
  EXPECT_EQ(NameLine(), "BATTERY");
}

// The pause menu over the game: "View" and "Interact" examine and take nothing.
TEST_F(InventoryPickup, ButtonsActOnNothingWhilePaused) {
  ZUL_InventoryItem& item = Aimed("FIRST AID", K::Consumable, T::Consumable);
  modes::GamePaused = true;
  Press("View");
  Press("Interact");
  modes::GamePaused = false;
  EXPECT_FALSE(modes::ExaminingObject);
  EXPECT_TRUE(loot(0).Empty);
  EXPECT_TRUE(item.gameObject().activeSelf());
  // The same press works once the pause is lifted, so it was the pause that held the buttons back
  // and not a missed aim.
  Press("Interact");
  EXPECT_EQ(loot(0).itemName, "FIRST AID");
}

TEST_F(InventoryPickup, MoveToPositionEndsExactlyOnTheTarget) {
  ZUL_InventoryItem& item = MakeItem("BOX", K::ExaminableOnly, T::OnlyExamination, {0, 0, 0});
  item.MoveToPosition(Ref<Transform>(&item.transform()), {3, 0, 0}, 0.1f);
  EXPECT_NEAR(Pos(item).x, 3 * (1 / 60.f) / 0.1f, 1e-4);  // the first step runs at once
  // Twice the duration, so the move has ended. The comparison is exact: the last step must land on
  // the target, neither short of it nor past it.
  Run(0.2f);
  EXPECT_EQ(Pos(item), Vector3(3, 0, 0));
  // A duration of zero must arrive within the call itself, since no frame runs before the check.
  item.MoveToPosition(Ref<Transform>(&item.transform()), {0, 0, 0}, 0);
  EXPECT_EQ(Pos(item), Vector3(0, 0, 0));
}

TEST_F(InventoryWorld, InfoLineTimersRunPerCall) {
  auto* info = player->GetComponent<ZUL_UITextManager>();
  info->ShowTextInfo("ONE");
  // This and the next wait add up to 2.05 s, so they bracket a display time of two seconds from
  // both sides.
  Run(1.95f);
  EXPECT_EQ(InfoLine(), "ONE");
  Run(0.1f);
  EXPECT_EQ(InfoLine(), "");
  info->ShowTextInfo("FIRST");
  Run(1.0f);
  info->ShowTextInfo("SECOND");
  Run(1.05f);
  EXPECT_EQ(InfoLine(), "");  // the first call's timer clears the second text early
  // As a message, the way the raycaster sends it.
  const Value arg("HELLO");
  engine->SendMessage(*player, "ShowTextInfo", &arg);
  EXPECT_EQ(InfoLine(), "HELLO");
}

TEST_F(InventoryWorld, SlotButtonWithoutTextChildIsAContentErrorAtLoad) {
  std::string err;
  BuildScene(R"({ "objects": [
    { "name": "Manager", "components": [ { "type": "ZUL_InventoryManager", "fields": {
        "lootSlots": [ { "ref": "bad", "component": "ZUL_InventorySlot" } ],
        "lockedSlots": [ { "ref": "badLocked", "component": "ZUL_InventorySlot" } ] } } ],
      "children": [
        { "name": "BadSlot", "id": "bad", "components": [ { "type": "Image" }, { "type": "ZUL_InventorySlot" } ] },
        { "name": "BadLockedSlot", "id": "badLocked", "active": false,
          "components": [ { "type": "ZUL_InventorySlot", "fields": { "lockedSlot": true } } ],
          "children": [ { "name": "Quantity", "components": [ { "type": "Text" } ] } ] }
      ] }
  ] })", &err);
  // The scene text itself is valid. The faulty slots are reported through the error log instead,
  // loot slot first and locked slot second, and the second is named although its object is
  // inactive.
  EXPECT_EQ(err, "");
  auto errors = Errors();
  ASSERT_EQ(errors.size(), 2u);
  EXPECT_NE(errors[0].find("'BadSlot'"), std::string::npos) << errors[0];
  EXPECT_NE(errors[1].find("'BadLockedSlot'"), std::string::npos) << errors[1];
}


TEST_F(InventoryPickup, ThePlayersOwnColliderAndTriggersDoNotBlockTheRay) {
  auto& capsule = player->AddComponent<CapsuleCollider>();
  capsule.center = {0, 1, 0};
  GameObject& volume = Make("Volume");
  volume.transform().SetPosition({0, 1.6f, 1});
  // Stands between the camera and the item at z 1, so a ray that counted triggers would stop here.
  volume.AddComponent<BoxCollider>().isTrigger = true;
  Aimed("KEY", K::Key, T::Key);
  EXPECT_TRUE(ray->raycastedObject);
  // A solid wall in front takes the aim, and keeps the previous target.
  GameObject& wall = Make("Wall");
  wall.transform().SetPosition({0, 1.6f, 1});
  wall.AddComponent<BoxCollider>();
  // Unlike looking into empty space, which clears the target, hitting a solid object without a
  // marker leaves the last one set.
  Frames(3);
  EXPECT_TRUE(ray->raycastedObject);
  EXPECT_EQ(ray->raycastedObject->gameObject().name(), "KEY");
}

TEST_F(InventoryPickup, WeaponTargetFoundByNameAmongThePlayersObjects) {
  // Built with MakeItem and not Aimed, because the two names must be set before the broadcast that
  // turns them into references.
  ZUL_InventoryItem& item = MakeItem("SHELLS", K::WeaponAmmo, T::ShotgunAmmo, {0, 1.6f, 2});
  item.WeaponTargetName = "Shotgun";
  item.TargetObjectName = "Door";
  engine->Broadcast("GetPlayer");
  EXPECT_EQ(item.WeaponTarget.get(), shotgun);
  EXPECT_EQ(item.TargetObject.get(), door);
  Frames(3);
  Press("Interact");
  // With its weapon found, the ammunition is taken without the error that loose shells cause, and
  // the slot receives the weapon reference.
  EXPECT_TRUE(Errors().empty());
  EXPECT_EQ(loot(0).WeaponTarget.get(), shotgun);
}

TEST_F(InventoryPickup, AimedGunClearsTheTarget) {
  Aimed("KEY", K::Key, T::Key);
  ASSERT_TRUE(ray->raycastedObject);
  engine->FindObjectOfType<ZUL_WeaponsManager>()->aiming = true;
  // The manager recomputes its own flag every frame; hold it for this check.
  engine->FindObjectOfType<ZUL_WeaponsManager>()->SetEnabled(false);
  Frames(1);
  EXPECT_FALSE(ray->raycastedObject);
  Press("View");
  EXPECT_FALSE(modes::ExaminingObject);
}


// Derives from the plain fixture, as these tests build their own small scene and need no inventory
// screen or player.
class InventoryUsableItemId : public GameTest {};

TEST_F(InventoryUsableItemId, TakesTheLengthOfTheItemsDrawClip) {
  BuildScene(R"({ "objects": [
    { "name": "Gun", "id": "gun", "components": [
        { "type": "ZUL_UsableItemId", "fields": { "itemType": "Firegun" } },
        { "type": "ZUL_FireWeapon", "fields": { "Animations": {
            "weaponAnim": { "ref": "arms", "component": "Animation" }, "anim_Draw": "items_Draw" } } } ],
      "children": [ { "name": "Arms", "id": "arms", "components": [
        { "type": "Animation", "fields": { "clips": ["items_Draw"], "playAutomatically": false } } ] } ] },
    { "name": "Nothing", "components": [ { "type": "ZUL_UsableItemId", "fields": { "drawTime": 3 } } ] }
  ] })");
  Frames(1);
  auto* id = engine->Find("Gun")->GetComponent<ZUL_UsableItemId>();
  auto* arms = engine->FindPath("Gun/Arms")->GetComponent<Animation>();
  // Guards the comparison below: if the clip were missing, two zero lengths could match and the
  // test would pass for nothing.
  ASSERT_GT(arms->ClipLength("items_Draw"), 0);
  EXPECT_FLOAT_EQ(id->drawTime, arms->ClipLength("items_Draw"));
  EXPECT_EQ(engine->Find("Nothing")->GetComponent<ZUL_UsableItemId>()->drawTime, 3);  // kind None: untouched
}


TEST_F(InventoryPickup, MarkerHighlightsItsMaterialWhileAimedAt) {
  ZUL_InventoryItem& item = MakeItem("BATTERY", K::FlashlightBattery, T::FlashlightBatteries, {0, 1.6f, 2});
  // MakeItem adds no renderer, so the marker had none to find when it was created.
  auto& mesh = item.gameObject().AddComponent<MeshRenderer>();
  auto* marker = item.gameObject().GetComponent<ZUL_InteractObject>();
  marker->highlightType = highlightingType::Material;
  marker->normalMaterial.color = Color(0.2f, 0.2f, 0.2f, 1);
  marker->highlightedMaterial.color = Color(1, 1, 0, 1);
  marker->Start();  // binds the renderer added after it woke
  Frames(3);
  EXPECT_TRUE(marker->raycasted);
  EXPECT_EQ(mesh.material.color, Color(1, 1, 0, 1));
  item.transform().SetPosition({5, 0, 0});
  Frames(3);
  EXPECT_FALSE(marker->raycasted);
  EXPECT_EQ(mesh.material.color, Color(0.2f, 0.2f, 0.2f, 1));
}

// A player who died reading a note or with the screen open must not leave the next scene's kit
// silenced: the raycaster and the manager clear the states when they set up.
TEST_F(InventoryWorld, ANewSceneStartsWithNoStateLeftByTheLast) {
  BuildScene(kInventoryWorld);
  // Set after the scene is built but before its first frame, so the clearing has to happen in the
  // set-up that this frame runs.
  modes::ExaminingObject = true;
  modes::ReadingPaper = true;
  modes::UsingSecurityCam = true;
  modes::raycastingObj = true;
  modes::inventoryOpen = true;
  Frames(1);
  EXPECT_FALSE(modes::ExaminingObject);
  EXPECT_FALSE(modes::ReadingPaper);
  EXPECT_FALSE(modes::UsingSecurityCam);
  EXPECT_FALSE(modes::raycastingObj);
  EXPECT_FALSE(modes::inventoryOpen);
}

}  // namespace
}  // namespace gh::test
