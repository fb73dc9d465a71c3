// Idle wandering: the idle point search, the 3.0-unit rule, nearest and farthest wandering,
// the first wait of a day and the walk that follows.

#include "tests/clown/clown_world.h"

namespace gh::test {
namespace {

class ClownWander : public ClownWorld {};

// The search on its own: no frame runs, so the idle points keep their places.
TEST_F(ClownWander, IdlePointSearchKeepsTheEarlierEntryOnTiesAndSkipsItself) {
  struct Case {
    const char* what;
    std::vector<Vector3> points;
    int from;  // index of the idle point searched from; -1: the probe at the origin
    bool nearflag;
    int want;  // -1: none
  };
  const Case cases[] = {
      {"farthest tie keeps the earlier", {{5, 0, 0}, {-5, 0, 0}, {1, 0, 0}}, -1, false, 0},
      {"nearest tie keeps the earlier", {{9, 0, 0}, {2, 0, 0}, {0, 0, -2}}, -1, true, 1},
      {"farthest", {{1, 0, 0}, {0, 0, 8}, {3, 0, 0}}, -1, false, 1},
      {"nearest", {{4, 0, 0}, {0, 0, 8}, {3, 0, 0}}, -1, true, 2},
      {"self at 0 of two gives the other", {{0, 0, 0}, {6, 0, 0}}, 0, true, 1},
      {"self at 0 of two, farthest", {{0, 0, 0}, {6, 0, 0}}, 0, false, 1},
      {"self elsewhere is skipped", {{3, 0, 0}, {8, 0, 0}, {20, 0, 0}}, 2, true, 1},
      {"self as the only point", {{0, 0, 0}}, 0, true, -1},
      {"no points", {}, -1, false, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    GameObject& owner = Make("Clown");
    auto& ai = owner.AddComponent<ScaryClownAI>();
    std::vector<GameObject*> points;
    for (Vector3 p : c.points) {
      GameObject& o = Make("P" + std::to_string(points.size()));
      o.transform().SetPosition(p);
      points.push_back(&o);
      ai.IdleStartPositions.push_back(&o);
    }
    GameObject& probe = Make("Probe");
    Transform* from = c.from < 0 ? &probe.transform() : &points[static_cast<std::size_t>(c.from)]->transform();
    Ref<GameObject> got = ai.GetNearestFarthestFrom(from, c.nearflag);
    GameObject* want = c.want < 0 ? nullptr : points[static_cast<std::size_t>(c.want)];
    EXPECT_EQ(got.get(), want);
    engine->Destroy(owner);
    engine->Destroy(probe);
    for (GameObject* p : points) engine->Destroy(*p);
  }
}

TEST_F(ClownWander, SearchLogsItsChoicesAndTheSkippedSelf) {
  GameObject& owner = Make("Clown");
  auto& ai = owner.AddComponent<ScaryClownAI>();
  GameObject& a = Make("A");
  GameObject& b = Make("B");
  a.transform().SetPosition({0, 0, 0});
  b.transform().SetPosition({4, 0, 0});
  ai.IdleStartPositions = {&a, &b};
  Take();
  EXPECT_EQ(ai.GetNearestFarthestFrom(&a.transform(), true).get(), &b);
  EXPECT_EQ(Take(), (std::vector<std::string>{"Ignoring Self", "Nearest from Player B", "Farthest from Player B"}));
  ai.IdleStartPositions = {&a};
  EXPECT_FALSE(ai.GetNearestFarthestFrom(&a.transform(), true));
  EXPECT_EQ(Take(), (std::vector<std::string>{"Ignoring Self", "Returning Null"}));
}

// The clown stands at the origin; the player far down -Z, so the farthest idle point is the
// one up +Z.
TEST_F(ClownWander, AFarthestPointCloserThanThreeUnitsGivesWayToTheNearestOfIt) {
  struct Case {
    float farthestAt;  // distance of the farthest idle point from the clown
    bool already;
  };
  for (Case c : {Case{2.9f, true}, Case{3.0f, false}, Case{2.99f, true}}) {
    SCOPED_TRACE(c.farthestAt);
    GameObject& owner = Make("Clown");
    auto& ai = owner.AddComponent<ScaryClownAI>();
    GameObject& player = Make("Player");
    player.transform().SetPosition({0, 0, -20});
    ai.Player = &player.transform();
    GameObject& far = Make("Far");
    far.transform().SetPosition({0, 0, c.farthestAt});
    GameObject& near = Make("NearOfFar");
    near.transform().SetPosition({0, 0, -6});
    GameObject& other = Make("Other");
    other.transform().SetPosition({0, 0, -12});
    ai.IdleStartPositions = {&other, &far, &near};
    Take();
    ai.GetBackToFarthestStartPoint();
    std::vector<std::string> lines = Take();
    if (c.already) {
      EXPECT_EQ(ai.MoveToGO.get(), &near.transform());
      EXPECT_NE(std::find(lines.begin(), lines.end(), "Far Already There Find Another Point Nearest"), lines.end());
      EXPECT_EQ(lines.back(), "Going to NearOfFar");
    } else {
      EXPECT_EQ(ai.MoveToGO.get(), &far.transform());
      EXPECT_EQ(lines.front(), "Go Away");
      EXPECT_EQ(lines.back(), "Going to Far");
    }
    for (GameObject* o : {&owner, &player, &far, &near, &other}) engine->Destroy(*o);
  }
}

TEST_F(ClownWander, ASingleIdlePointAtHandLeavesNoWhereToGo) {
  GameObject& owner = Make("Clown");
  auto& ai = owner.AddComponent<ScaryClownAI>();
  GameObject& player = Make("Player");
  player.transform().SetPosition({10, 0, 0});
  ai.Player = &player.transform();
  GameObject& only = Make("Only");
  only.transform().SetPosition({1, 0, 0});
  ai.IdleStartPositions = {&only};
  ai.MoveToGO = &only.transform();
  ai.GetBackToFarthestStartPoint();
  EXPECT_FALSE(ai.MoveToGO);
  EXPECT_TRUE(Logged("Null and Have only 1 point to go"));
}

// Full runs on the navigation mesh.
TEST_F(ClownWander, ANewClownWaitsOnItsStartPointThenWalksToThePointFarthestFromThePlayer) {
  Floor();
  MakePlayer({0, 0, -10});
  ClownRig c = MakeClown({0, 0, 0}, {{8, 0, 0}, {-8, 0, 8}, {0, 0, -8}, {8, 0, 8}}, 0);  // back to the player
  Frames(1);
  EXPECT_TRUE(Logged("null"));
  EXPECT_LT(Vector3::Distance(c.object->transform().position(), {0, 0, 0}), 0.1f);
  // Detached: the points stay where they were while the clown moves.
  EXPECT_EQ(c.idle[0]->transform().parent(), nullptr);
  EXPECT_EQ(c.start->transform().parent(), nullptr);
  EXPECT_EQ(c.neck->target.get(), c.neckDefault);
  Run(4.9f);
  EXPECT_FALSE(Logged("Go Away"));
  Run(0.2f);
  EXPECT_TRUE(Logged("Go Away"));
  // (-8,0,8) and (8,0,8) are equally far from the player: the earlier one wins.
  EXPECT_TRUE(Logged("Going to Idle1"));
  EXPECT_EQ(c.ai->MoveToGO.get(), &c.idle[1]->transform());
  EXPECT_FLOAT_EQ(c.agent->stoppingDistance, 2);
  Frames(2);
  EXPECT_FLOAT_EQ(c.agent->speed, c.ai->WalkSpeed);
  EXPECT_FLOAT_EQ(c.agent->angularSpeed, 120);
  const Vector3 before = c.object->transform().position();
  Run(1);
  EXPECT_LT(Vector3::Distance(c.object->transform().position(), c.idle[1]->transform().position()),
            Vector3::Distance(before, c.idle[1]->transform().position()));
  // It arrives, waits and goes on to the next point.
  for (int i = 0; i < 60 * 15 && Count("null") < 2; ++i) Frames(1);
  ASSERT_EQ(Count("null"), 2);
  EXPECT_FALSE(c.ai->MoveToGO);
  EXPECT_LE(Vector3::Distance(c.object->transform().position(), c.idle[1]->transform().position()), 2.01f);
  EXPECT_TRUE(engine->IsInvoking(*c.ai, "GetBackToFarthestStartPoint"));
}

TEST_F(ClownWander, WalkingToTheNearestPointWhenTheTemplateSaysSo) {
  Floor();
  MakePlayer({0, 0, -10});
  ClownRig c = MakeClown({0, 0, 0}, {{8, 0, 0}, {0, 0, 8}, {0, 0, -7}, {-8, 0, 8}}, 0);
  c.ai->WalktoNearestPosition = true;
  c.ai->idleStaytime = 1;
  Run(1.2f);
  EXPECT_EQ(c.ai->MoveToGO.get(), &c.idle[2]->transform());
}

TEST_F(ClownWander, AWanderingClownFarFromItsPointWalksAndNeverFlashes) {
  Floor();
  MakePlayer({0, 0, 25});
  ClownRig c = MakeClown({0, 0, -10}, {{0, 0, 20}, {0, 0, -25}}, 180);  // back to the player
  c.ai->idleStaytime = 0.1f;
  Run(0.3f);
  ASSERT_EQ(c.ai->MoveToGO.get(), &c.idle[1]->transform());  // 15 from the clown, 50 from the player
  c.ai->MoveToGO = &c.idle[0]->transform();
  c.ai->MoveToDestination = c.idle[0]->transform().position();  // 30 away
  Frames(3);
  EXPECT_FLOAT_EQ(c.agent->speed, c.ai->WalkSpeed);
  EXPECT_FLOAT_EQ(c.agent->angularSpeed, 120);
}

TEST_F(ClownWander, ADoorInTheWayHoldsTheAgentUntilItClears) {
  Floor();
  MakePlayer({0, 0, -10});
  ClownRig c = MakeClown({0, 0, 0}, {{0, 0, 10}, {0, 0, -5}}, 0);
  c.ai->idleStaytime = 0.1f;
  Run(0.3f);
  ASSERT_TRUE(c.ai->MoveToGO);
  c.ai->DoorInWay = true;
  Frames(1);
  const Vector3 held = c.object->transform().position();
  Run(0.5f);
  EXPECT_TRUE(c.agent->isStopped);
  EXPECT_TRUE(c.ai->AllMovementsPaused);
  EXPECT_EQ(c.object->transform().position(), held);
  c.ai->DoorOpenedSuccesssfully();
  Run(0.5f);
  EXPECT_FALSE(c.agent->isStopped);
  EXPECT_NE(c.object->transform().position(), held);
}

TEST_F(ClownWander, LookAroundPicksANewTargetEveryTwoSecondsUntilCancelled) {
  Floor();
  MakePlayer({0, 0, -10});
  ClownRig c = MakeClown({0, 0, 0}, {{0, 0, 10}, {10, 0, 0}}, 0);
  Frames(1);
  c.ai->StopFollowPlayer();
  EXPECT_TRUE(engine->IsInvoking(*c.ai, "ChangeLookAt"));
  auto onLookAround = [&] {
    return std::find(c.lookArounds.begin(), c.lookArounds.end(), c.neck->target.get()) != c.lookArounds.end();
  };
  Frames(1);
  EXPECT_TRUE(onLookAround());  // the first pick at once
  // Each pick shows as the neck leaving the default target it is put back on.
  for (float pick : {2.0f, 4.0f}) {
    SCOPED_TRACE(pick);
    c.neck->target = c.neckDefault;
    Run(1.75f);
    EXPECT_FALSE(onLookAround());
    Run(0.3f);
    EXPECT_TRUE(onLookAround());
  }
  c.ai->CancelLookArrount();
  EXPECT_FALSE(engine->IsInvoking(*c.ai, "ChangeLookAt"));
  c.ai->LookArrounds.clear();
  c.neck->target = c.neckDefault;
  c.ai->ChangeLookAt();  // nothing to pick from: unchanged
  EXPECT_EQ(c.neck->target.get(), c.neckDefault);
}


// Without a player the clown has nobody to pursue: no target is not the player's, so it
// keeps waiting and retrying its idle points, one pending call at a time.
TEST_F(ClownWander, WithoutAPlayerTheClownWaitsAndNeverSearches) {
  Floor();
  ClownRig c = MakeClown({0, 0, 0}, {{0, 0, 10}, {10, 0, 0}}, 0);
  c.ai->idleStaytime = 1;
  Run(3.5f);
  EXPECT_FALSE(c.ai->Player);
  EXPECT_FALSE(c.ai->isFollowingPlayer());
  EXPECT_FALSE(Logged("Stop Following Player"));
  EXPECT_FALSE(engine->IsInvoking(*c.ai, "ChangeLookAt"));
  EXPECT_EQ(Count("Go Away"), 3);  // one attempt per wait
  EXPECT_EQ(Count("Null and Have only 1 point to go"), 3);
}

// Detached at start, the points keep their world placement while the clown walks away, and
// stay in the scene when the day's clown is removed.
TEST_F(ClownWander, DetachedPointsStayPutAndOutliveTheClown) {
  Floor();
  MakePlayer({0, 0, -10});
  ClownRig c = MakeClown({0, 0, 0}, {{0, 0, 10}, {10, 0, 0}}, 0);
  c.ai->idleStaytime = 0.1f;
  Run(0.3f);
  ASSERT_TRUE(c.ai->MoveToGO);
  Run(1);
  ASSERT_GT(Vector3::Distance(c.object->transform().position(), {0, 0, 0}), 0.5f);  // it walked
  EXPECT_EQ(c.start->transform().position(), Vector3(0, 0, 0));
  EXPECT_EQ(c.idle[0]->transform().position(), Vector3(0, 0, 10));
  EXPECT_EQ(c.idle[1]->transform().position(), Vector3(10, 0, 0));
  Ref<GameObject> start = c.start, idle = c.idle[0];
  engine->Destroy(*c.object);
  Frames(1);
  EXPECT_TRUE(start);
  EXPECT_TRUE(idle);
}

}  // namespace
}  // namespace gh::test
