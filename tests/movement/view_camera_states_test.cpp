// The camera states: the head bob's state from the movement controller's speed and run flags.

#include "src/kit/inventory_manager.h"
#include "src/movement/camera_states.h"
#include "src/movement/first_person_controller.h"
#include "src/movement/head_bob.h"
#include "src/platform/physics.h"
#include "src/shared/game_modes.h"
#include "tests/game_fixture.h"

namespace gh::test {
namespace {

using State = HeadBobController::PlayerState;

// Writes the controller's speed and run flags just before the camera states read them, so
// the controller's own steps cannot change them in between.
class StatePuppet : public Component {
 public:
  Ref<FirstPersonController> fpc;
  Ref<CharacterController> body;
  Vector3 velocity;
  bool running = false;
  bool canRun = false;
  void Update() override {
    if (!fpc || !body) return;
    body->SetMoveResult(body->collisionFlags(), velocity);
    fpc->isRunning = running;
    fpc->m_CanRun = canRun;
  }
};

class ViewCameraStatesTest : public GameTest {
 protected:
  ViewCameraStatesTest() {
    registry.Register<StatePuppet>("StatePuppet");
    GameObject& driver = Make("Driver");  // first: its frame step runs before the others'
    puppet = &driver.AddComponent<StatePuppet>();
    player = &Make("Player");
    player->SetTag("Player");
    body = &player->AddComponent<CharacterController>();
    // Before the controller, whose own frame step would rewrite the run flags in between.
    states = &player->AddComponent<ZUL_CameraStates>();
    fpc = &player->AddComponent<FirstPersonController>();
    GameObject& view = Make("View", player);
    bob = &view.AddComponent<HeadBobController>();
    bob->t_Target = &view.transform();
    states->_HeadBobController = bob;
    puppet->fpc = fpc;
    puppet->body = body;
  }

  void Drive(float speed, bool running, bool canRun) {
    puppet->velocity = {speed, 0, 0};
    puppet->running = running;
    puppet->canRun = canRun;
    Frames(1);
  }

  StatePuppet* puppet = nullptr;
  GameObject* player = nullptr;
  CharacterController* body = nullptr;
  FirstPersonController* fpc = nullptr;
  HeadBobController* bob = nullptr;
  ZUL_CameraStates* states = nullptr;
};

struct StateCase {
  float speed;
  bool running, canRun;
  State expected;
};

class ViewCameraStatesRules : public ViewCameraStatesTest, public ::testing::WithParamInterface<StateCase> {};

TEST_P(ViewCameraStatesRules, LaterRulesOverrideEarlierOnes) {
  const StateCase& c = GetParam();
  Frames(1);
  bob->_PlayerState = State::OnJump;  // a state none of the rules gives
  Drive(c.speed, c.running, c.canRun);
  EXPECT_EQ(bob->_PlayerState, c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Rules, ViewCameraStatesRules,
    ::testing::Values(StateCase{0, false, false, State::Idle}, StateCase{0, false, true, State::Idle},
                      StateCase{2, false, false, State::Walking}, StateCase{2, false, true, State::Walking},
                      StateCase{4, true, false, State::Walking}, StateCase{4, true, true, State::Running},
                      // Running without the right to run walks even when standing still.
                      StateCase{0, true, false, State::Walking}, StateCase{0, true, true, State::Idle}));

TEST_F(ViewCameraStatesTest, SwitchedOffControllerLeavesTheStateUnlessHeld) {
  Frames(1);
  Drive(2, false, false);
  ASSERT_EQ(bob->_PlayerState, State::Walking);
  fpc->SetEnabled(false);
  Drive(0, false, false);
  EXPECT_EQ(bob->_PlayerState, State::Walking);
  states->Busy(true);
  Drive(0, false, false);
  EXPECT_EQ(bob->_PlayerState, State::Idle);
  states->Busy(false);
  bob->_PlayerState = State::Running;
  modes::inventoryOpen = true;
  Drive(0, false, false);
  EXPECT_EQ(bob->_PlayerState, State::Idle);
}

TEST_F(ViewCameraStatesTest, GetPlayerBindsANewPlayer) {
  GameObject& holder = Make("StatesHolder");
  auto& holderBob = holder.AddComponent<HeadBobController>();
  holderBob.t_Target = &holder.transform();
  auto& holderStates = holder.AddComponent<ZUL_CameraStates>();
  holderStates._HeadBobController = &holderBob;
  Frames(1);
  engine->Destroy(*player);  // the day failed; a new player comes
  Frames(1);
  GameObject& next = Make("Player");
  puppet->body = &next.AddComponent<CharacterController>();
  puppet->fpc = &next.AddComponent<FirstPersonController>();
  holderBob._PlayerState = State::OnJump;
  Drive(2, false, false);
  EXPECT_EQ(holderBob._PlayerState, State::OnJump);  // still bound to the removed player
  engine->Broadcast("GetPlayer");
  Drive(2, false, false);
  EXPECT_EQ(holderBob._PlayerState, State::Walking);
}

}  // namespace
}  // namespace gh::test
