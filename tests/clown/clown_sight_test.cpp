// The clown's sight: the view angle and distance, the rays and layer 23, the two-pass sting,
// the chainsaw and attack ranges, ghost mode, errands and the neck in high alert.

#include "tests/clown/clown_world.h"

namespace gh::test {
namespace {

// The clown stands at the origin facing +Z; its sight runs only when a test asks.
class ClownSight : public ClownWorld {
 protected:
  // The player starts 30 units behind the clown because the sight still runs during the first
  // frame and is switched off only after it; a player in front could be noticed before the test
  // begins. The origin is read after that frame, so later offsets count from where the clown
  // really stands.
  void SetUp() override {
    Floor();
    player = MakePlayer({0, 0, -30});
    clown = MakeClown({0, 0, 0}, {{0, 0, 10}, {10, 0, 0}}, 0);
    Frames(1);
    HandSight(clown);
    origin = clown.object->transform().position();
  }
  // Puts the player at an offset from the clown, at the clown's own height.
  void PlayerAt(Vector3 offset) { Place(*player.object, origin + offset); }

  PlayerRig player;
  ClownRig clown;
  Vector3 origin;
};

// The offsets lie 8 units away, beyond the 5-unit attack, so the sight outlives all the passes.
// The row just behind the right is about 90.4 degrees off the facing (0.05 back over 8 across),
// enough to fall outside an inclusive limit of 90.
TEST_F(ClownSight, TheViewAngleIncludesExactlyNinetyDegrees) {
  struct Case {
    const char* what;
    Vector3 offset;
    bool inAngle;
  } cases[] = {
      {"ahead", {0, 0, 8}, true},
      {"exactly 90 to the right", {8, 0, 0}, true},
      {"exactly 90 to the left", {-8, 0, 0}, true},
      {"just behind the right", {8, 0, -0.05f}, false},
      {"behind", {0, 0, -8}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    PlayerAt(c.offset);
    Pass(clown);
    EXPECT_EQ(clown.sight->isInAngleRange, c.inAngle);
    EXPECT_TRUE(clown.sight->isInRay);  // the rays are cast whatever the angle
    EXPECT_EQ(clown.sight->isInSight, c.inAngle);
  }
}

// The limit moves and the player stays, so the measured distance is the same 30 in both passes: 30
// against 30 is inside, 30 against 29.99 is outside.
TEST_F(ClownSight, ThePlayerAtExactlyTheViewDistanceIsInside) {
  PlayerAt({0, 0, 30});
  clown.sight->InSightDistance = 30;
  Pass(clown);
  EXPECT_FLOAT_EQ(clown.sight->distance, 30);
  EXPECT_TRUE(clown.sight->isInDistanceRange);
  EXPECT_TRUE(clown.sight->isInSight);
  clown.sight->InSightDistance = 29.99f;
  Pass(clown);
  EXPECT_FALSE(clown.sight->isInDistanceRange);
  EXPECT_FALSE(clown.sight->isInSight);
}

TEST_F(ClownSight, APlayerBehindTheClownAtTwoUnitsIsNeitherAttackedNorPursued) {
  // The attack removes the controller and the sight, which empties a Ref but leaves the rig's raw
  // pointers dangling. The Ref must therefore be asserted before anything reads through the rig.
  Ref<ScaryClownAI> ai = clown.ai;
  PlayerAt({0, 0, -2});
  Pass(clown);
  ASSERT_TRUE(ai) << "attacked from behind";
  EXPECT_FALSE(clown.sight->isInSight);
  EXPECT_FALSE(clown.ai->isFollowingPlayer());
  // This flag depends on distance alone, so it is set at 2 units even though the player is unseen;
  // being seen is what holds back the saw and the attack.
  EXPECT_TRUE(clown.sight->isInInitiateAttackDistance);
  EXPECT_FALSE(clown.saw->isOn);  // the saw starts only for a seen player
}

// One clear ray is enough. Over the 1.4 wall the ray from the eye at 1.6 to the head at 1.6 passes
// level, while the one to the feet at 0.2 is down to about 0.9 at the wall and is stopped. The
// last row expects a trigger collider to hide the player as a solid wall does.
TEST_F(ClownSight, WallsHideThePlayerUnlessOnLayer23OrTooLowForTheHead) {
  struct Case {
    const char* what;
    float height;
    int layer;
    bool seen;
  } cases[] = {
      {"full wall", 3, 0, false},
      {"full wall on layer 23", 3, RayofSight::kIgnoredLayer, true},
      {"low wall: the head shows", 1.4f, 0, true},
      {"trigger volume", 3, 0, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    GameObject& wall = Wall("Wall", origin + Vector3{0, c.height / 2, 4}, {6, c.height, 0.2f}, c.layer);
    // The choice hangs on the row's text, so this string and the one in the table must change
    // together; otherwise the row would just repeat the full wall.
    if (std::string_view(c.what) == "trigger volume") wall.GetComponent<BoxCollider>()->isTrigger = true;
    PlayerAt({0, 0, 8});
    Pass(clown);
    EXPECT_EQ(clown.sight->isInRay, c.seen);
    EXPECT_EQ(clown.sight->isInSight, c.seen);
    // Each row needs its own wall only, since a full wall left standing would hide the player in
    // the rows after it.
    engine->Destroy(wall);
    engine->services().physics->SyncTransforms();
  }
}

// The first pass starts the pursuit and arms the sound, the second plays it, disarms it and raises
// high alert, and a third must not repeat it. At 12 units the player is outside the saw's 10, so
// no saw lines get into the exact log comparisons.
TEST_F(ClownSight, TheStingPlaysOnTheSecondSightingOfAPursuit) {
  PlayerAt({0, 0, 12});
  Take();
  Pass(clown);
  EXPECT_TRUE(clown.ai->isFollowingPlayer());
  EXPECT_TRUE(clown.ai->FirstTimeAlertSound);  // armed by the new pursuit
  EXPECT_FALSE(clown.ai->isInHighAlertZone);
  EXPECT_FALSE(clown.ai->SourceScareLoop->isPlaying());
  EXPECT_EQ(Take(), std::vector<std::string>{});
  Pass(clown);
  EXPECT_EQ(Take(), std::vector<std::string>{"Loop Music Play"});
  EXPECT_TRUE(clown.ai->isInHighAlertZone);
  EXPECT_TRUE(clown.ai->ShouldRunWhenFollowing);
  EXPECT_FALSE(clown.ai->FirstTimeAlertSound);
  EXPECT_TRUE(clown.ai->SourceScareShot->isPlaying());
  EXPECT_TRUE(clown.ai->SourceScareLoop->isPlaying());
  Pass(clown);
  EXPECT_EQ(Count("Loop Music Play"), 1);
}

// The message starts the pursuit without any sighting, so the first pass already finds one under
// way and goes straight to the sting and high alert.
TEST_F(ClownSight, APursuitStartedByAlertPlaysTheStingAtItsFirstSighting) {
  PlayerAt({0, 0, 12});
  engine->SendMessage(*clown.object, "Alert");
  EXPECT_TRUE(clown.ai->isFollowingPlayer());
  EXPECT_FALSE(clown.ai->isInHighAlertZone);
  Pass(clown);
  EXPECT_TRUE(Logged("Loop Music Play"));
  EXPECT_TRUE(clown.ai->isInHighAlertZone);
}

// Outside a frame the attack's removal of the controller and the sight is at once, so the
// handles tell whether it started.
TEST_F(ClownSight, TheFinalAttackStartsBelowTheAttackDistanceOnly) {
  Ref<ScaryClownAI> ai = clown.ai;
  Ref<RayofSight> sight = clown.sight;
  PlayerAt({0, 0, 5});
  Pass(clown);
  // The distance must be exactly 5 here, or the pass would not show that the limit itself is
  // excluded. Keeping the offset on one axis avoids rounding.
  ASSERT_EQ(clown.sight->distance, 5.0f);
  ASSERT_TRUE(ai) << "attacked at exactly the attack distance";
  EXPECT_TRUE(clown.sight->isInSight);
  EXPECT_FALSE(clown.sight->isInAttackSight);
  EXPECT_TRUE(clown.saw->isOn);  // but within chainsaw range
  EXPECT_FLOAT_EQ(clown.agent->stoppingDistance, 2);

  PlayerAt({0, 0, 4.99f});
  Pass(clown);
  // From here only the Refs, the agent and the object may be used; the rig's pointers to the
  // controller and the sight are no longer valid.
  EXPECT_FALSE(ai);
  EXPECT_FALSE(sight);
  EXPECT_TRUE(clown.agent->isStopped);
  EXPECT_TRUE(AnimatorBool(clown, "Attack"));
}

// The passes go out, in and out again: 10 is outside, 9.99 inside. The agent's stopping distance
// changes with the saw, 0.5 while it is off and 2 while it runs.
TEST_F(ClownSight, TheChainsawRunsForASeenPlayerBelowTenUnits) {
  PlayerAt({0, 0, 10});
  Take();
  Pass(clown);
  EXPECT_FALSE(clown.saw->isOn);
  EXPECT_FALSE(clown.sight->isInInitiateAttackDistance);
  EXPECT_FLOAT_EQ(clown.agent->stoppingDistance, 0.5f);
  EXPECT_EQ(Take(), std::vector<std::string>{});  // a saw that is off stops silently

  PlayerAt({0, 0, 9.99f});
  Pass(clown);
  EXPECT_TRUE(clown.saw->isOn);
  EXPECT_TRUE(Logged("Turning On"));
  EXPECT_FLOAT_EQ(clown.agent->stoppingDistance, 2);

  PlayerAt({0, 0, 10});
  Take();
  Pass(clown);
  EXPECT_FALSE(clown.saw->isOn);
  // Taken once into a variable because both searches need the same lines, and a second Take would
  // not return them again.
  std::vector<std::string> lines = Take();
  EXPECT_NE(std::find(lines.begin(), lines.end(), "Turning Off 2"), lines.end());
  EXPECT_NE(std::find(lines.begin(), lines.end(), "Turning Off 3"), lines.end());
}

// Three units is inside both the saw and the attack range with nothing in between, so only ghost
// mode can explain the missing ray. The stopping distance is still set, as it does not wait for a
// sighting.
TEST_F(ClownSight, AGhostNeverSeesButStillStopsShort) {
  clown.ai->isInGhostMode = true;
  PlayerAt({0, 0, 3});
  Pass(clown);
  EXPECT_FALSE(clown.sight->isInRay);
  EXPECT_FALSE(clown.sight->isInSight);
  EXPECT_FALSE(clown.ai->isFollowingPlayer());
  EXPECT_FALSE(clown.saw->isOn);
  EXPECT_FLOAT_EQ(clown.agent->stoppingDistance, clown.sight->StoppingDistanceWhenInRay);
  EXPECT_FALSE(clown.sight->TestRay());
  // A noise still sends it after the player.
  engine->SendMessage(*clown.object, "Alert");
  EXPECT_TRUE(clown.ai->isFollowingPlayer());
}

TEST_F(ClownSight, OnAnErrandTheSightOnlyReturnsTheNeck) {
  PlayerAt({0, 0, 8});
  clown.ai->isAllowedPlayerFollowAttack = false;
  // The neck is first turned to the player so that its return to the default target shows as a
  // change.
  clown.neck->target = player.object;
  Pass(clown);
  EXPECT_EQ(clown.neck->target.get(), clown.neckDefault);
  EXPECT_FALSE(clown.sight->isInSight);
  EXPECT_FALSE(clown.ai->isFollowingPlayer());
}

TEST_F(ClownSight, InHighAlertTheNeckFollowsTheViewAngleEvenBehindAWall) {
  PlayerAt({3, 0, 8});
  // Two passes are needed: the first starts the pursuit and the second raises high alert. The
  // player is about 8.5 units away, so neither pass triggers the attack.
  Pass(clown);
  Pass(clown);
  ASSERT_TRUE(clown.ai->isInHighAlertZone);
  EXPECT_EQ(clown.neck->target.get(), player.object);
  Wall("Wall", origin + Vector3{0, 1.5f, 4}, {20, 3, 0.2f});
  PlayerAt({2, 0, 9});
  Pass(clown);
  EXPECT_FALSE(clown.sight->isInSight);
  EXPECT_EQ(clown.neck->target.get(), player.object);
  PlayerAt({0, 0, -9});
  Pass(clown);
  EXPECT_EQ(clown.neck->target.get(), clown.neckDefault);
}

// The rays aim from the eye at the player's points wherever the clown stands, not only near
// the world's origin; a wall between them still hides the player.
class ClownSightAnywhere : public ClownWorld {};

TEST_F(ClownSightAnywhere, TheRaysAimAtThePlayerFromAnyPlace) {
  struct Case {
    const char* what;
    Vector3 clownAt;
    float yaw;
    bool wall;
    bool seen;
  } cases[] = {
      {"at the origin", {0, 0, 0}, 0, false, true},
      {"far corner, facing +Z", {20, 0, -20}, 0, false, true},
      {"other corner, facing -Z", {-20, 0, 20}, 180, false, true},
      {"far corner behind a wall", {20, 0, -20}, 0, true, false},
  };
  Floor();
  PlayerRig player = MakePlayer({0, 0, 0});
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Nine units behind in the clown's own frame: with yaw 180 the offset turns into +9 on Z,
    // which puts the player at Z 29, still on the floor that ends at 30.
    const Vector3 behind = Quaternion::Euler(0, c.yaw, 0) * Vector3{0, 0, -9};
    Place(*player.object, c.clownAt + behind);  // unseen on the clown's first frame
    ClownRig clown = MakeClown(c.clownAt, {{0, 0, 25}}, c.yaw);
    Frames(1);
    HandSight(clown);
    const Transform& t = clown.object->transform();
    Place(*player.object, t.position() + t.forward() * 8);
    GameObject* wall = c.wall ? &Wall("Wall", t.position() + t.forward() * 4 + Vector3{0, 1.5f, 0}, {6, 3, 0.2f}) : nullptr;
    Pass(clown);
    EXPECT_TRUE(clown.sight->isInAngleRange);
    EXPECT_EQ(clown.sight->isInRay, c.seen);
    EXPECT_EQ(clown.sight->isInSight, c.seen);
    if (wall) engine->Destroy(*wall);
    engine->Destroy(*clown.object);
    // The idle points and the start point are detached from the clown on its first frame, so
    // destroying the clown does not remove them and the next row would inherit them.
    for (GameObject* p : clown.idle) engine->Destroy(*p);
    engine->Destroy(*clown.start);
    Frames(1);
  }
}

}  // namespace
}  // namespace gh::test
