// Where the kit meets the day cycle and the house: the player removed mid-examination, a new
// player arriving while the inventory screen is open, and "Interact" on a hinged door.

#include "src/kit/normal_door.h"
#include "src/movement/first_person_controller.h"
#include "src/platform/application.h"
#include "src/shared/game_modes.h"
#include "tests/kit/inventory_world.h"

namespace gh::test {
namespace {

using T = ItemType;
using K = interactType;

class KitDayChange : public InventoryWorld {
 public:
  // An item two metres in front of the camera, under examination and at its examination point.
  ZUL_InventoryItem& Examined(Vector3* start) {
    ZUL_InventoryItem& item = MakeItem("KEY", K::Key, T::Key, {0, 1.6f, 2});
    Frames(3);
    *start = item.transform().position();
    Press("View");
    Run(0.6f);
    EXPECT_TRUE(modes::ExaminingObject);
    EXPECT_NEAR(item.transform().position().z, 0.6f, 1e-3);
    return item;
  }
  // The next day's player, as the day start makes it, announced by the broadcast.
  GameObject& NextPlayer() {
    GameObject& next = Make("Player");
    next.SetTag("Player");
    engine->Broadcast("GetPlayer");
    return next;
  }
};

TEST_F(KitDayChange, ThePlayerRemovedMidExaminationPutsTheObjectBack) {
  Vector3 start;
  ZUL_InventoryItem& item = Examined(&start);
  engine->Destroy(*player);
  EXPECT_FALSE(modes::ExaminingObject);
  EXPECT_EQ(item.transform().position(), start);
  NextPlayer();
  Run(1.0f);  // no move left running carries it off again
  EXPECT_EQ(item.transform().position(), start);
}

TEST_F(KitDayChange, AnObjectExaminedByAPlayerWhoIsGoneGoesBackForTheNextOne) {
  // Sent "Examine" without the raycaster knowing: only the item itself can tell.
  ZUL_InventoryItem& item = MakeItem("KEY", K::Key, T::Key, {3, 0.5f, 3});
  Frames(1);
  const Vector3 start = item.transform().position();
  item.Examine();
  Run(0.6f);
  ASSERT_NE(item.transform().position(), start);
  // Looking the same player up again (taking the item does) leaves it where it is examined.
  const Vector3 examined = item.transform().position();
  item.GetPlayer();
  EXPECT_EQ(item.transform().position(), examined);
  engine->Destroy(*player);
  NextPlayer();
  EXPECT_EQ(item.transform().position(), start);
}

TEST_F(KitDayChange, TheNextDaysPlayerFindsTheInventoryScreenClosed) {
  Application* app = engine->services().application;
  ASSERT_NE(app, nullptr);
  GameObject* hud = engine->Find("InteractionHud");
  ASSERT_NE(hud, nullptr);
  app->SetPointerLocked(true);
  inv->OpenInventory();
  ASSERT_TRUE(modes::inventoryOpen);
  EXPECT_FALSE(app->pointerLocked());
  // Looking up the same player again keeps the screen open.
  inv->GetPlayer();
  EXPECT_TRUE(modes::inventoryOpen);

  engine->Destroy(*player);
  GameObject& next = Make("Player");
  next.SetTag("Player");
  auto& fpc = next.AddComponent<FirstPersonController>();
  engine->Broadcast("GetPlayer");
  EXPECT_FALSE(modes::inventoryOpen);
  EXPECT_FALSE(inv->Inventory->activeSelf());
  EXPECT_TRUE(hud->activeSelf());  // ToDisableGUI shown again
  EXPECT_TRUE(fpc.enabled());
  EXPECT_TRUE(app->pointerLocked()) << "the new player's mouse look gets the pointer back";
}

// "Interact" held at a hinged door of the game's template, 1.5 m in front of the camera.
class KitDoorInteract : public InventoryWorld {
 public:
  void SetUp() override {
    InventoryWorld::SetUp();
    std::string error;
    GameObject* root = engine->Spawn(TemplateRef{"HingedDoor"}, nullptr, &error);
    ASSERT_NE(root, nullptr) << error;
    root->transform().SetPosition({-0.7f, 0, 1.5f});
    door = root->GetComponent<ZUL_NormalDoor>();
    ASSERT_NE(door, nullptr);
    Frames(3);
    ASSERT_TRUE(ray->raycastedObject);
    ASSERT_EQ(&ray->raycastedObject->gameObject(), root);
    ASSERT_EQ(ray->raycastedObjectType, "Door");
  }
  void HoldInteract(int frames) {
    engine->input().SetButton("Interact", true);
    Frames(frames);
    engine->input().SetButton("Interact", false);
    Frames(1);
  }
  std::string DoorClip() const { return door->aSource ? door->aSource->clip.name : ""; }
  ZUL_NormalDoor* door = nullptr;
};

TEST_F(KitDoorInteract, AnOpenDoorSwingsOnceWhileTheButtonIsHeld) {
  HoldInteract(3);
  EXPECT_TRUE(door->isOpen);
  EXPECT_TRUE(door->performing);
  EXPECT_EQ(DoorClip(), "door_open");
  Run(1.0f);
  EXPECT_TRUE(door->isOpen);
  EXPECT_FALSE(door->performing);
  EXPECT_EQ(InfoLine(), "");
}

TEST_F(KitDoorInteract, ALockedOrJammedDoorAnswersAndStaysShut) {
  struct Case {
    SafeMode mode;
    std::vector<ResourceRef> lockedClips;
    const char* info;
    const char* clip;  // what the door's source plays afterwards
  } cases[] = {
      {SafeMode::Locked, {{"door_locked_a"}}, "IT'S LOCKED", "door_locked_a"},
      {SafeMode::Jammed, {{"door_locked_a"}}, "IT'S JAMMED", "door_locked_a"},
      {SafeMode::Locked, {}, "IT'S LOCKED", ""},  // without locked clips: the text alone
  };
  for (const Case& c : cases) {
    door->TypeOfSafe = c.mode;
    door->barricadesValue = c.mode == SafeMode::Jammed ? 1 : 0;  // a jammed door without boards opens
    door->aSource->clip = {};
    ray->DoorGrab.Locked = c.lockedClips;
    HoldInteract(3);
    EXPECT_EQ(InfoLine(), c.info);
    EXPECT_EQ(DoorClip(), c.clip);
    EXPECT_FALSE(door->isOpen);
    EXPECT_FALSE(door->performing);
  }
}

}  // namespace
}  // namespace gh::test
