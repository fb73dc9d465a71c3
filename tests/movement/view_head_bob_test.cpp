// The head bob: walk and run sways by style, the settling once per idle period, and the
// jump-start and jump-end tilts that hold the sway.

#include <cmath>

#include "src/movement/head_bob.h"
#include "tests/game_fixture.h"

namespace gh::test {
namespace {

using State = HeadBobController::PlayerState;
using WalkStyle = HeadBobController::WalkBobStyle;
using RunStyle = HeadBobController::RunBobStyle;

Vector3 Wave(float t, Vector3 amounts, Vector3 speeds) {
  return {std::sin(t * speeds.x) * amounts.x, std::sin(t * speeds.y) * amounts.y, std::sin(t * speeds.z) * amounts.z};
}

void ExpectNear(Vector3 a, Vector3 b, float tolerance = 1e-4f) {
  EXPECT_NEAR(a.x, b.x, tolerance);
  EXPECT_NEAR(a.y, b.y, tolerance);
  EXPECT_NEAR(a.z, b.z, tolerance);
}
void ExpectRotation(Quaternion a, Quaternion b, float degrees = 0.05f) {
  EXPECT_LE(Quaternion::Angle(a, b), degrees);
}

class ViewHeadBobTest : public GameTest {
 protected:
  ViewHeadBobTest() {
    GameObject& holder = Make("CamHolder");
    view = &Make("View", &holder).transform();
    view->SetLocalPosition(kRest);
    bob = &holder.AddComponent<HeadBobController>();
    bob->t_Target = view;
    bob->v3_WALK_POS_Amounts = {0.05f, 0.1f, 0};
    bob->v3_WALK_POS_Speeds = {5, 10, 0};
    bob->v3_WALK_EUL_Amounts = {2, 1, 0.5f};
    bob->v3_WALK_EUL_Speeds = {6, 3, 4};
    bob->v3_RUN_POS_Amounts = {0.1f, 0.2f, 0};
    bob->v3_RUN_POS_Speeds = {9, 18, 0};
    bob->v3_RUN_EUL_Amounts = {4, 2, 1};
    bob->v3_RUN_EUL_Speeds = {11, 5, 7};
    // Rates over 60 per second go the whole way each frame: the sway shows its wave exactly.
    bob->f_WALK_POS_Smooth = bob->f_WALK_EUL_Smooth = 120;
    bob->f_RUN_POS_Smooth = bob->f_RUN_EUL_Smooth = 120;
    bob->f_ResetSpeed = 2;  // half a second to settle
    bob->v3_JUMPSTART_MaximumIncrease = {10, 0, 0};
    bob->f_JUMPSTART_InterpolationSpeed = 4;
    bob->v3_JUMPEND_MaximumDecrease = {6, 0, 0};
    bob->f_JUMPEND_InterpolationSpeed = 4;
    bob->f_JUMPEND_ResetSpeed = 4;
  }

  float Now() const { return static_cast<float>(engine->time().time); }

  static constexpr Vector3 kRest{0, 0.6f, 0};
  Transform* view = nullptr;
  HeadBobController* bob = nullptr;
};

struct BobCase {
  const char* name;
  State state;
  WalkStyle walk;
  RunStyle run;
  bool position, rotation;  // which the state's style moves
};

class ViewHeadBobStyles : public ViewHeadBobTest, public ::testing::WithParamInterface<BobCase> {};

TEST_P(ViewHeadBobStyles, SwaysWithTheStatesOwnWaves) {
  const BobCase& c = GetParam();
  bob->_WalkBobStyle = c.walk;
  bob->_RunBobStyle = c.run;
  Frames(1);
  bob->_PlayerState = c.state;
  const bool running = c.state == State::Running;
  for (int i = 0; i < 20; ++i) {
    Frames(1);
    const Vector3 pos = c.position ? Wave(Now(), running ? bob->v3_RUN_POS_Amounts : bob->v3_WALK_POS_Amounts,
                                          running ? bob->v3_RUN_POS_Speeds : bob->v3_WALK_POS_Speeds)
                                   : kRest;
    const Quaternion rot =
        c.rotation ? Quaternion::Euler(Wave(Now(), running ? bob->v3_RUN_EUL_Amounts : bob->v3_WALK_EUL_Amounts,
                                            running ? bob->v3_RUN_EUL_Speeds : bob->v3_WALK_EUL_Speeds))
                   : Quaternion::identity();
    ExpectNear(view->localPosition(), pos);
    ExpectRotation(view->localRotation(), rot);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Styles, ViewHeadBobStyles,
    ::testing::Values(
        BobCase{"WalkPosition", State::Walking, WalkStyle::OnlyPosition, RunStyle::Both, true, false},
        BobCase{"WalkRotation", State::Walking, WalkStyle::OnlyRotation, RunStyle::Both, false, true},
        BobCase{"WalkBoth", State::Walking, WalkStyle::Both, RunStyle::OnlyPosition, true, true},
        BobCase{"RunPosition", State::Running, WalkStyle::Both, RunStyle::OnlyPosition, true, false},
        BobCase{"RunRotation", State::Running, WalkStyle::Both, RunStyle::OnlyRotation, false, true},
        BobCase{"RunBoth", State::Running, WalkStyle::OnlyPosition, RunStyle::Both, true, true}),
    [](const ::testing::TestParamInfo<BobCase>& p) { return std::string(p.param.name); });

TEST_F(ViewHeadBobTest, SwayEasesTowardTheWaveAtItsRate) {
  bob->f_WALK_POS_Smooth = 6;  // a tenth of the way per frame
  Frames(1);
  bob->_PlayerState = State::Walking;
  Vector3 before = view->localPosition();
  Frames(1);
  ExpectNear(view->localPosition(), Vector3::Lerp(before, Wave(Now(), bob->v3_WALK_POS_Amounts, bob->v3_WALK_POS_Speeds), 0.1f));
}

TEST_F(ViewHeadBobTest, OnJumpStateHoldsStill) {
  bob->_WalkBobStyle = WalkStyle::Both;
  Frames(1);
  bob->_PlayerState = State::Walking;
  Frames(5);
  bob->_PlayerState = State::OnJump;
  const Vector3 pos = view->localPosition();
  const Quaternion rot = view->localRotation();
  Frames(30);
  EXPECT_EQ(view->localPosition(), pos);
  EXPECT_EQ(view->localRotation(), rot);
}

TEST_F(ViewHeadBobTest, StandingStillAfterWalkingSettlesOnce) {
  bob->_WalkBobStyle = WalkStyle::Both;
  Frames(1);
  bob->_PlayerState = State::Walking;
  Frames(30);
  ASSERT_GT(Vector3::Distance(view->localPosition(), kRest), 0.1f);
  bob->_PlayerState = State::Idle;
  Frames(15);  // half-way
  EXPECT_GT(Vector3::Distance(view->localPosition(), kRest), 0.01f);
  Frames(20);
  ExpectNear(view->localPosition(), kRest, 1e-6f);
  ExpectRotation(view->localRotation(), Quaternion::identity(), 1e-3f);
  // Settled for this idle period: something else may move the view now and it stays.
  view->SetLocalPosition({0.3f, 0.3f, 0.3f});
  Frames(60);
  EXPECT_EQ(view->localPosition(), Vector3(0.3f, 0.3f, 0.3f));
  // The next idle period settles again.
  bob->_PlayerState = State::Walking;
  Frames(5);
  bob->_PlayerState = State::Idle;
  Frames(40);
  ExpectNear(view->localPosition(), kRest, 1e-6f);
}

TEST_F(ViewHeadBobTest, WalkingAgainResumesFromWhereTheSettlingReached) {
  bob->f_WALK_POS_Smooth = 6;
  Frames(1);
  bob->_PlayerState = State::Walking;
  Frames(30);
  bob->_PlayerState = State::Idle;
  Frames(10);
  bob->_PlayerState = State::Walking;
  const Vector3 reached = view->localPosition();
  Frames(1);
  ExpectNear(view->localPosition(), Vector3::Lerp(reached, Wave(Now(), bob->v3_WALK_POS_Amounts, bob->v3_WALK_POS_Speeds), 0.1f));
  // The interrupted settling does not come back to pull the view to rest.
  for (int i = 0; i < 40; ++i) {
    const Vector3 before = view->localPosition();
    Frames(1);
    ExpectNear(view->localPosition(), Vector3::Lerp(before, Wave(Now(), bob->v3_WALK_POS_Amounts, bob->v3_WALK_POS_Speeds), 0.1f));
  }
}

TEST_F(ViewHeadBobTest, SettlingLeavesWhatNoStyleMoves) {
  bob->_WalkBobStyle = WalkStyle::OnlyPosition;
  bob->_RunBobStyle = RunStyle::OnlyPosition;
  const Quaternion tilted = Quaternion::Euler(5, 0, 0);
  view->SetLocalRotation(tilted);
  Frames(1);
  bob->_PlayerState = State::Walking;
  Frames(10);
  bob->_PlayerState = State::Idle;
  Frames(40);
  ExpectNear(view->localPosition(), kRest, 1e-6f);
  ExpectRotation(view->localRotation(), tilted, 1e-3f);
}

TEST_F(ViewHeadBobTest, JumpStartTiltsAndHoldsTheSway) {
  Frames(1);
  bob->_PlayerState = State::Walking;
  Frames(3);
  const Vector3 pos = view->localPosition();
  const Quaternion from = view->localRotation();
  bob->JumpStarted();
  Frames(20);  // a quarter of a second and more
  ExpectRotation(view->localRotation(), Quaternion::Euler(from.eulerAngles() - Vector3(10, 0, 0)));
  EXPECT_EQ(view->localPosition(), pos);  // walking, but the tilt holds the sway
  Frames(30);
  EXPECT_EQ(view->localPosition(), pos);
}

TEST_F(ViewHeadBobTest, JumpEndTiltsDownReturnsToRestAndFreesTheSway) {
  bob->f_JUMPEND_InterpolationSpeed = bob->f_JUMPEND_ResetSpeed = 4.5f;  // 14 frames each way
  Frames(1);
  bob->_PlayerState = State::Walking;
  Frames(1);  // walking ends the first idle period's settling
  bob->JumpStarted();
  Frames(20);
  const Vector3 pos = view->localPosition();
  bob->JumpEnded();  // its first step comes at once, as from another component's frame step
  Frames(13);
  ExpectRotation(view->localRotation(), Quaternion::Euler(6, 0, 0), 1e-3f);
  EXPECT_EQ(view->localPosition(), pos);
  Frames(1);
  EXPECT_GT(Quaternion::Angle(view->localRotation(), Quaternion::Euler(6, 0, 0)), 0.1f);  // on its way back
  Frames(13);
  ExpectRotation(view->localRotation(), Quaternion::identity(), 1e-3f);
  EXPECT_EQ(view->localPosition(), pos);  // held until the tilt is done
  Frames(2);
  EXPECT_GT(Vector3::Distance(view->localPosition(), pos), 1e-3f);  // swaying again
}

TEST_F(ViewHeadBobTest, JumpEndCutsAJumpStartShort) {
  bob->f_JUMPSTART_InterpolationSpeed = 0.5f;  // two seconds: still tilting when the jump ends
  Frames(1);
  bob->JumpStarted();
  Frames(10);
  bob->JumpEnded();
  Frames(40);
  ExpectRotation(view->localRotation(), Quaternion::identity());
  Frames(60);  // the jump start does not come back
  ExpectRotation(view->localRotation(), Quaternion::identity());
}

TEST_F(ViewHeadBobTest, SecondJumpStartReplacesTheFirst) {
  bob->f_JUMPSTART_InterpolationSpeed = 0.5f;  // two seconds: both starts still tilting
  Frames(1);
  bob->JumpStarted();
  Frames(10);
  bob->JumpStarted();
  Frames(10);
  bob->JumpEnded();  // must stop every start, not only the latest
  Frames(40);
  ExpectRotation(view->localRotation(), Quaternion::identity());
  Frames(60);
  ExpectRotation(view->localRotation(), Quaternion::identity());
}

TEST_F(ViewHeadBobTest, IdleSettlingAlsoFreesTheSway) {
  Frames(1);
  bob->_PlayerState = State::Walking;
  bob->JumpStarted();
  Frames(20);
  bob->_PlayerState = State::Idle;  // landed standing: the settling ends the hold
  Frames(40);
  bob->_PlayerState = State::Walking;
  const Vector3 pos = view->localPosition();
  Frames(2);
  EXPECT_GT(Vector3::Distance(view->localPosition(), pos), 1e-3f);
}

TEST_F(ViewHeadBobTest, SwitchedOffLeavesTheTargetWhereItIs) {
  Frames(1);
  bob->_PlayerState = State::Walking;
  Frames(30);
  bob->_PlayerState = State::Idle;
  Frames(10);  // settling under way
  bob->SetEnabled(false);  // the player left the ground
  const Vector3 pos = view->localPosition();
  Frames(60);
  EXPECT_EQ(view->localPosition(), pos);
  bob->SetEnabled(true);  // landed, still standing: the settling starts again
  Frames(40);
  ExpectNear(view->localPosition(), kRest, 1e-6f);
}

}  // namespace
}  // namespace gh::test
