// The hinged door: its swing by the rotate tween, its lock states and sounds, and barricades.

#include <gtest/gtest.h>

#include "src/kit/normal_door.h"
#include "src/kit/rotate_tween.h"
#include "src/platform/physics.h"
#include "tests/game_fixture.h"

namespace gh {
namespace {

// The tests share one way of getting a door: SpawnDoor builds it from the template, sets its lock
// state and runs a frame. They then read the swing through Yaw and the sound through SourceClip,
// which names the clip on the door's source and gives an empty name when there is no source.
class ItemsDoorTest : public test::GameTest {
 protected:
  // A door from the game's own template, placed at the origin.
  ZUL_NormalDoor& SpawnDoor(SafeMode mode) {
    std::string error;
    GameObject* root = engine->Spawn(TemplateRef{"HingedDoor"}, nullptr, &error);
    // These checks cannot be ASSERTs: gtest's fatal assertions work only in functions returning
    // void, and this one returns the door.
    EXPECT_NE(root, nullptr) << error;
    ZUL_NormalDoor* door = root->GetComponentInChildren<ZUL_NormalDoor>();
    EXPECT_NE(door, nullptr);
    // The mode is set before the door's first frame, so its start-up already sees it.
    door->TypeOfSafe = mode;
    Frames(1);
    return *door;
  }
  float Yaw(const ZUL_NormalDoor& door) const { return door.transform().localEulerAngles().y; }
  // The clip the door's source was last given, and whether it plays.
  std::string SourceClip(const ZUL_NormalDoor& door) const { return door.aSource ? door.aSource->clip.name : ""; }
};

TEST_F(ItemsDoorTest, TemplateLoadsWithoutErrors) {
  ZUL_NormalDoor& door = SpawnDoor(SafeMode::Open);
  EXPECT_TRUE(Errors().empty()) << Errors().front();
  EXPECT_TRUE(door.aSource);
  EXPECT_FALSE(door.IsOpen());
  EXPECT_NE(door.gameObject().GetComponent<BoxCollider>(), nullptr);
  // The navigation mesh is built from layers that leave the door's out: it swings.
  EXPECT_EQ(door.gameObject().layer(), 9);
}

TEST_F(ItemsDoorTest, SwingReachesTheOpenRotationInAnimationTimeAndBack) {
  ZUL_NormalDoor& door = SpawnDoor(SafeMode::Open);
  door.openRotation = Vector3(0, 90, 0);
  door.animationTime = 1;
  door.PerformAction();
  EXPECT_TRUE(door.IsOpen());
  EXPECT_TRUE(door.performing);
  EXPECT_EQ(SourceClip(door), "door_open");
  Run(0.5f);
  const float halfway = Yaw(door);
  // The band is wide on purpose: a steady turn would be at 45 degrees here, and an eased one may
  // be somewhat ahead or behind.
  EXPECT_GT(halfway, 20.0f);
  EXPECT_LT(halfway, 70.0f);
  EXPECT_TRUE(door.performing);
  // This brings the total to 1.05 s, just past animationTime.
  Run(0.55f);
  EXPECT_NEAR(Yaw(door), 90.0f, 0.01f);
  EXPECT_FALSE(door.performing);

  door.PerformAction();
  EXPECT_FALSE(door.IsOpen());
  EXPECT_EQ(SourceClip(door), "door_close");
  Run(1.05f);
  // A shut door may read as a hair under 360 degrees instead of 0, so the difference is taken the
  // short way round.
  EXPECT_NEAR(mathf::DeltaAngle(Yaw(door), 0), 0.0f, 0.01f);
}

TEST_F(ItemsDoorTest, TurningBackMidSwingKeepsPerformingForTheWholeNewSwing) {
  ZUL_NormalDoor& door = SpawnDoor(SafeMode::Open);
  door.animationTime = 1;
  // The first swing would end at 1.0 s. The second starts at 0.6 s and lasts until 1.6 s, so
  // `performing` must still hold at 1.2 s and be gone at 1.65 s. A timer left over from the first
  // swing would clear it too early.
  door.PerformAction();
  Run(0.6f);
  door.PerformAction();  // shut again before it finished opening
  Run(0.6f);             // the first swing's timer would have ended here
  EXPECT_TRUE(door.performing);
  Run(0.45f);
  EXPECT_FALSE(door.performing);
  EXPECT_NEAR(mathf::DeltaAngle(Yaw(door), 0), 0.0f, 0.01f);
}

// What UnlockDoor does in each lock state: only a locked door opens, with an unlock sound.
TEST_F(ItemsDoorTest, UnlockDoorByMode) {
  struct Case {
    SafeMode mode;
    SafeMode after;
    bool sound;
  };
  const Case cases[] = {
      {SafeMode::Open, SafeMode::Open, false},
      {SafeMode::Locked, SafeMode::Open, true},
      {SafeMode::Jammed, SafeMode::Jammed, false},
  };
  for (const Case& c : cases) {
    ZUL_NormalDoor& door = SpawnDoor(c.mode);
    // SpawnDoor has already run a frame, and a jammed door with no barricades left opens up, so
    // the state and a count of one are set together here.
    if (c.mode == SafeMode::Jammed) {  // one barricade still stands
      door.TypeOfSafe = SafeMode::Jammed;
      door.barricadesValue = 1;
    }
    // With the clip cleared, a name found afterwards can only come from UnlockDoor.
    door.aSource->clip = {};
    engine->SendMessage(door.gameObject(), "UnlockDoor");
    Frames(1);
    EXPECT_EQ(door.TypeOfSafe, c.after) << static_cast<int>(c.mode);
    EXPECT_EQ(SourceClip(door), c.sound ? "items_door_unlock" : "") << static_cast<int>(c.mode);
    EXPECT_EQ(door.aSource->isPlaying(), c.sound) << static_cast<int>(c.mode);
    EXPECT_FALSE(door.IsOpen()) << "unlocking never swings the door";
  }
}

TEST_F(ItemsDoorTest, JammedDoorOpensUpWhenItsLastBarricadeBreaks) {
  // The door lists its boards and each board points back at the door, so the references run both
  // ways by id. The returned roots follow the scene's order: the door, then the two boards.
  std::vector<GameObject*> roots = BuildScene(R"({ "objects": [
    { "name": "Door", "id": "door", "components": [
      { "type": "AudioSource", "fields": { "playOnAwake": false } },
      { "type": "ZUL_NormalDoor", "fields": { "TypeOfSafe": "Jammed", "animationTime": 0.5,
          "Barricades": [ { "ref": "b1", "component": "ZUL_DoorBarricade" }, { "ref": "b2", "component": "ZUL_DoorBarricade" } ] } } ] },
    { "name": "Board1", "id": "b1", "components": [
      { "type": "ZUL_DoorBarricade", "fields": { "Door": { "ref": "door", "component": "ZUL_NormalDoor" }, "health": 50 } } ] },
    { "name": "Board2", "id": "b2", "components": [
      { "type": "ZUL_DoorBarricade", "fields": { "Door": { "ref": "door", "component": "ZUL_NormalDoor" }, "health": 50 } } ] }
  ] })");
  Frames(1);
  auto* door = roots[0]->GetComponent<ZUL_NormalDoor>();
  ASSERT_NE(door, nullptr);
  // The scene never sets barricadesValue; the door arrives at 2 from its Barricades list.
  EXPECT_EQ(door->barricadesValue, 2);

  // Each board has 50 health: the first hit leaves 20, and the second takes it below zero and
  // breaks the board.
  Value hit(30.0f);
  engine->SendMessage(*roots[1], "ApplyDamage", &hit);
  Frames(1);
  EXPECT_EQ(door->barricadesValue, 2) << "a dented board still holds";
  engine->SendMessage(*roots[1], "ApplyDamage", &hit);
  Frames(1);
  EXPECT_EQ(engine->Find("Board1"), nullptr);
  EXPECT_EQ(door->barricadesValue, 1);
  EXPECT_EQ(door->TypeOfSafe, SafeMode::Jammed);

  engine->Destroy(*roots[2]);  // removed by other means: it counts all the same
  Frames(2);
  EXPECT_EQ(door->barricadesValue, 0);
  EXPECT_EQ(door->TypeOfSafe, SafeMode::Open);
}

TEST_F(ItemsDoorTest, PlayAudioClipPlaysTheGivenClip) {
  ZUL_NormalDoor& door = SpawnDoor(SafeMode::Locked);
  Value clip("door_close");
  engine->SendMessage(door.gameObject(), "PlayAudioClip", &clip);
  EXPECT_EQ(SourceClip(door), "door_close");
  EXPECT_TRUE(door.aSource->isPlaying());
  EXPECT_EQ(door.TypeOfSafe, SafeMode::Locked);
}

TEST_F(ItemsDoorTest, TweenWithoutDurationTurnsAtOnceAndStartsFromWhereItIs) {
  GameObject& o = Make("Box");
  // No frame runs between this call and the check, so a duration of 0 must set the rotation within
  // the call itself.
  RotateTween::RotateTo(o, Vector3(0, 45, 0), 0);
  EXPECT_NEAR(o.transform().localEulerAngles().y, 45.0f, 1e-3f);
  // The reference is kept to compare addresses later: a new turn has to reuse the object's tween,
  // since two of them would pull the same rotation in different directions.
  RotateTween& tween = RotateTween::RotateTo(o, Vector3(0, 135, 0), 1);
  Run(0.5f);
  EXPECT_TRUE(tween.running);
  RotateTween::RotateTo(o, Vector3(0, 45, 0), 0.5f);  // back from mid-turn
  EXPECT_EQ(o.GetComponent<RotateTween>(), &tween) << "one tween per object";
  // The way back takes 0.5 s from wherever the box was, so 0.55 s finishes it.
  Run(0.55f);
  EXPECT_FALSE(tween.running);
  EXPECT_NEAR(o.transform().localEulerAngles().y, 45.0f, 1e-3f);
}

}  // namespace
}  // namespace gh
