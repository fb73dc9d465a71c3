// The clown's contacts with the house: the door volumes that open a door in its way and hold
// it still for the swing, the knock-over object whose crash alerts every clown, and the alert
// itself.

#include "src/clown/door_ai.h"
#include "src/kit/dropable.h"
#include "src/kit/normal_door.h"
#include "src/kit/raycast_manager.h"
#include "tests/clown/clown_world.h"

namespace gh::test {
namespace {

class ClownContacts : public ClownWorld {
 protected:
  void SetUp() override {
    Floor();
    player = MakePlayer({0, 0, -15});
    clown = MakeClown({0, 0, 0}, {{0, 0, 10}, {10, 0, 0}}, 0);
    HandSight(clown);
    Frames(1);
  }

  // A hinged door from the game's template and one "DoorAI" volume for it.
  ZUL_NormalDoor& SpawnDoor(SafeMode mode) {
    std::string error;
    GameObject* root = engine->Spawn(TemplateRef{"HingedDoor"}, nullptr, &error);
    EXPECT_NE(root, nullptr) << error;
    ZUL_NormalDoor* door = root->GetComponent<ZUL_NormalDoor>();
    door->TypeOfSafe = mode;
    Place(*root, kAway);
    volume = &Make("DoorAI");
    Place(*volume, kAway);
    volume->AddComponent<BoxCollider>().isTrigger = true;
    doorAI = &volume->AddComponent<DoorAI>();
    doorAI->Door = door;
    Frames(1);
    return *door;
  }

  // Out of the clown's reach: the tests bring the contact themselves.
  static constexpr Vector3 kAway{20, 0, 20};

  PlayerRig player;
  ClownRig clown;
  GameObject* volume = nullptr;
  DoorAI* doorAI = nullptr;
};

// Any closed door swings open for the clown, whatever its lock; an open one is left alone.
TEST_F(ClownContacts, TheVolumeOpensAClosedDoorOfAnyLockAndLeavesAnOpenOne) {
  for (SafeMode mode : {SafeMode::Open, SafeMode::Locked, SafeMode::Jammed}) {
    ZUL_NormalDoor& door = SpawnDoor(mode);
    EXPECT_TRUE(doorAI->OpenDoor()) << static_cast<int>(mode);

    EXPECT_TRUE(door.isOpen);
    EXPECT_TRUE(door.performing);
    Run(1.2f);
    EXPECT_FALSE(doorAI->OpenDoor()) << "an open door";
    EXPECT_TRUE(door.isOpen) << "is not swung shut";
    if (mode != SafeMode::Jammed) {  // a jammed door without barricades is free at its next frame
      EXPECT_EQ(door.TypeOfSafe, mode) << "the lock state is not touched";
    }
  }
}

TEST_F(ClownContacts, ADoorSwingingShutIsSwungOpenAgain) {
  ZUL_NormalDoor& door = SpawnDoor(SafeMode::Open);
  door.PerformAction();
  Run(1.2f);
  door.PerformAction();  // closing
  Frames(3);
  ASSERT_TRUE(door.performing);
  ASSERT_FALSE(door.isOpen);
  EXPECT_TRUE(doorAI->OpenDoor());
  EXPECT_TRUE(door.isOpen);
}

// The contact: the pause lasts the door pause, then the clown moves on; other contacts only log.
TEST_F(ClownContacts, TheClownWaitsTheDoorPauseAtAClosedDoor) {
  struct Case {
    float pause;
    float stillAfter;  // seconds after the contact at which it must still wait (< 0: none)
  };
  for (const Case c : {Case{1.0f, 0.9f}, Case{0.0f, -1}}) {
    SpawnDoor(SafeMode::Locked);
    clown.ai->DoorOpenDuration = c.pause;
    clown.ai->OnTriggerEnter(*volume->GetComponent<BoxCollider>());
    EXPECT_TRUE(Logged("Colliding With DoorAI"));
    EXPECT_TRUE(clown.ai->DoorInWay);
    Frames(1);
    if (c.stillAfter > 0) {
      EXPECT_TRUE(clown.ai->AllMovementsPaused);
      EXPECT_TRUE(clown.agent->isStopped);
      Run(c.stillAfter - kFrame);
      EXPECT_TRUE(clown.ai->DoorInWay) << "pause " << c.pause;
      Run(0.2f);
    }
    EXPECT_FALSE(clown.ai->DoorInWay) << "pause " << c.pause;
    Frames(1);
    EXPECT_FALSE(clown.ai->AllMovementsPaused);
    EXPECT_FALSE(clown.agent->isStopped);
  }
  GameObject& wall = Wall("Shelf", {3, 1, 3}, {1, 1, 1});
  clown.ai->OnTriggerEnter(*wall.GetComponent<BoxCollider>());
  EXPECT_TRUE(Logged("Colliding With Shelf"));
  EXPECT_FALSE(clown.ai->DoorInWay);
}

// A crash counts only above the object's strength; each collision is judged on its own.
TEST_F(ClownContacts, ACrashHarderThanItsStrengthAlertsEveryClown) {
  GameObject& vase = Make("Vase");
  vase.transform().SetPosition({5, 0.2f, 5});
  vase.AddComponent<BoxCollider>();
  Rigidbody& body = vase.AddComponent<Rigidbody>();
  auto& drop = vase.AddComponent<Dropable>();
  drop.Clip = ResourceRef{"door_close"};
  Frames(1);
  EXPECT_TRUE(body.isKinematic) << "it stands until knocked";
  ASSERT_TRUE(drop.audioSource);
  EXPECT_EQ(drop.audioSource->clip.name, "door_close");

  Collision hit;
  hit.relativeVelocity = {0, -10, 0};
  drop.OnCollisionEnter(hit);
  EXPECT_TRUE(Logged("Not Enough Power 10"));
  EXPECT_FALSE(clown.ai->MoveToGO) << "at its strength: no crash";
  hit.relativeVelocity = {0, -10.01f, 0};
  drop.OnCollisionEnter(hit);
  EXPECT_TRUE(Logged("Play 10.01"));
  EXPECT_EQ(Count("Alerting Sounds"), 1);
  EXPECT_TRUE(drop.audioSource->isPlaying());
  EXPECT_TRUE(clown.ai->MoveToGO.get() == &player.object->transform()) << "the clown heads for the player";

  // On an errand the clown does not answer; the crash is still heard.
  clown.ai->MoveToGO = nullptr;
  clown.ai->isAllowedPlayerFollowAttack = false;
  drop.OnCollisionEnter(hit);
  EXPECT_EQ(Count("Alerting Sounds"), 2);
  EXPECT_FALSE(clown.ai->MoveToGO);
}

TEST_F(ClownContacts, KnockingItLetsItFallAndEndsItsInteraction) {
  GameObject& vase = Make("Vase");
  vase.transform().SetPosition({5, 2, 5});
  vase.AddComponent<BoxCollider>().size = {0.2f, 0.3f, 0.2f};
  Rigidbody& body = vase.AddComponent<Rigidbody>();
  vase.AddComponent<ZUL_InteractObject>();
  vase.AddComponent<Dropable>().strength = 3;
  Frames(1);
  engine->SendMessage(vase, "InteractDropable");
  Frames(1);
  EXPECT_FALSE(body.isKinematic);
  EXPECT_EQ(vase.GetComponent<ZUL_InteractObject>(), nullptr) << "it can't be worked again";
  Run(1.5f);
  EXPECT_LT(vase.transform().position().y, 0.5f);
  EXPECT_TRUE(Logged("Alerting Sounds")) << "a fall of about 2 m crashes harder than 3";
}

TEST_F(ClownContacts, TheAlertReachesEveryClownOnce) {
  ClownRig second = MakeClown({8, 0, 0}, {{8, 0, 10}, {18, 0, 0}}, 0);
  HandSight(second);
  Frames(1);
  ZUL_RaycastManager::AlertAllDueToSound(*engine);
  EXPECT_EQ(Count("Alerting Sounds"), 2);
  EXPECT_TRUE(clown.ai->MoveToGO.get() == &player.object->transform());
  EXPECT_TRUE(second.ai->MoveToGO.get() == &player.object->transform());
}

}  // namespace
}  // namespace gh::test
