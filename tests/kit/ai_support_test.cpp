// The kit's AI support types: the root-motion and cinematic links of an enemy's animation
// states, the machine that hands itself to them, and the target record.

#include <cmath>

#include "src/kit/ai_support.h"
#include "tests/game_fixture.h"

namespace gh::test {
namespace {

// Each test builds its own machine and calls the links' enter and exit handlers by hand, with a
// default state record, so no animation has to play. A link acts on the machine only once it has
// been handed one; the tests then read the reference counts or the flag straight from that
// machine. The target record and the waypoint network are checked without it.
class AiSupportTest : public GameTest {
 protected:
  // Make already runs in the constructor, so GameTest must have its world ready once its own
  // constructor is done, not only in SetUp.
  AiSupportTest() { machine = &Make("Zombie").AddComponent<ZUL_AIStateMachine>(); }
  ZUL_AIStateMachine* machine = nullptr;
  AnimatorStateInfo state;
};

TEST_F(AiSupportTest, RootMotionIsRequestedWhileItsStatePlaysAndOnlyTakenBackOnce) {
  ZUL_RootMotionConfigurator link;
  // The two amounts differ so that a mix-up of position and rotation would show in the counts.
  link._rootPosition = 1;
  link._rootRotation = 2;
  Animator& a = machine->gameObject().AddComponent<Animator>();
  link.OnStateEnter(a, state);  // no machine yet: nothing
  EXPECT_FALSE(link._rootMotionProcessed);
  link.stateMachine(machine);
  link.OnStateEnter(a, state);
  EXPECT_TRUE(link._rootMotionProcessed);
  EXPECT_EQ(machine->rootPositionRefCount, 1);
  EXPECT_EQ(machine->rootRotationRefCount, 2);
  link.OnStateExit(a, state);
  // Without the processed flag this call would subtract again and leave -1 and -2.
  link.OnStateExit(a, state);  // a second exit has nothing to take back
  EXPECT_FALSE(link._rootMotionProcessed);
  EXPECT_EQ(machine->rootPositionRefCount, 0);
  EXPECT_EQ(machine->rootRotationRefCount, 0);
}

TEST_F(AiSupportTest, TheCinematicFlagFollowsEnterAndExit) {
  ZUL_CinematicEnabler link;
  link.OnEnter = true;
  link.OnExit = false;
  Animator& a = machine->gameObject().AddComponent<Animator>();
  link.OnStateEnter(a, state);
  EXPECT_FALSE(machine->cinematicEnabled) << "no machine set: nothing";
  link.stateMachine(machine);
  link.OnStateEnter(a, state);
  EXPECT_TRUE(machine->cinematicEnabled);
  link.OnStateExit(a, state);
  EXPECT_FALSE(machine->cinematicEnabled);
}

TEST_F(AiSupportTest, TheTargetRecordSetsAndClears) {
  AITarget t;
  EXPECT_EQ(t.type(), AITargetType::None);
  // Infinity means that any finite distance compares as nearer than an empty target.
  EXPECT_TRUE(std::isinf(t.distance()));
  GameObject& food = Make("Food");
  BoxCollider& box = food.AddComponent<BoxCollider>();
  // Moves the clock off zero, so the recorded time can be told from the 0 of a cleared record.
  Run(1.5f);
  t.Set(AITargetType::Visual_Food, &box, {1, 2, 3}, 4, engine->time());
  EXPECT_EQ(t.type(), AITargetType::Visual_Food);
  EXPECT_EQ(t.collider(), &box);
  EXPECT_EQ(t.position(), Vector3(1, 2, 3));
  EXPECT_FLOAT_EQ(t.distance(), 4);
  EXPECT_NEAR(t.time(), 1.5f, 0.02f);
  t.distance(2);
  EXPECT_FLOAT_EQ(t.distance(), 2);
  t.Clear();
  EXPECT_EQ(t.type(), AITargetType::None);
  EXPECT_EQ(t.collider(), nullptr);
  EXPECT_EQ(t.position(), Vector3::zero());
  EXPECT_TRUE(std::isinf(t.distance()));
  EXPECT_EQ(t.time(), 0);
}

TEST_F(AiSupportTest, TheWaypointNetworkReadsFromContent) {
  BuildScene(R"({ "objects": [
    { "name": "A", "id": "a" }, { "name": "B", "id": "b" },
    { "name": "Net", "components": [ { "type": "ZUL_AIWaypointNetwork", "fields": {
      "DisplayMode": "Paths", "UIStart": 0, "UIEnd": 1, "Waypoints": [ { "ref": "a" }, { "ref": "b" } ] } } ] } ] })");
  auto* net = engine->FindObjectOfType<ZUL_AIWaypointNetwork>();
  ASSERT_NE(net, nullptr);
  EXPECT_EQ(net->DisplayMode, PathDisplayMode::Paths);
  ASSERT_EQ(net->Waypoints.size(), 2u);
  // The references use the lower-case ids, not the object names, and list order is kept: entry 1
  // is the object with id "b".
  EXPECT_EQ(&net->Waypoints[1]->gameObject(), engine->Find("B"));
  // The default differs from "Paths", so the mode checked above must have come from the content.
  EXPECT_EQ(ZUL_AIWaypointNetwork{}.DisplayMode, PathDisplayMode::Connections);
}

}  // namespace
}  // namespace gh::test
