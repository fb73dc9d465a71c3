/*
 * Turns the player's speed and running flags into the head bob's state once a frame. Bind looks up
 * the object named "Player" and keeps references to its two controllers; Update reads them and
 * writes a single PlayerState. A replaced player goes unnoticed until Bind runs again.
 */
#include "src/movement/camera_states.h"

#include "src/movement/first_person_controller.h"
#include "src/movement/head_bob.h"
#include "src/platform/physics.h"
#include "src/shared/game_modes.h"

namespace gh {

void ZUL_CameraStates::Reflect(ClassBuilder<ZUL_CameraStates>& c) {
  using S = ZUL_CameraStates;
  c.privateField<&S::Player>("Player")
      .field<&S::_HeadBobController>("_HeadBobController")
      .privateField<&S::busy>("busy")
      .method<&S::Busy>("Busy")
      .method<&S::GetPlayer>("GetPlayer");
}

void ZUL_CameraStates::OnEnable() { Bind(); }
void ZUL_CameraStates::Start() { Bind(); }
void ZUL_CameraStates::GetPlayer() { Bind(); }

void ZUL_CameraStates::Bind() {
  // Both references become null when no player is found, and Update then returns early until a
  // later Bind succeeds.
  GameObject* player = engine().Find("Player");
  Player = player ? player->GetComponent<FirstPersonController>() : nullptr;
  body_ = player ? player->GetComponent<CharacterController>() : nullptr;
}

void ZUL_CameraStates::Update() {
  using State = HeadBobController::PlayerState;
  HeadBobController* bob = _HeadBobController.get();
  FirstPersonController* fpc = Player.get();
  if (!bob || !fpc) return;
  // With the controller disabled the last state stays, unless the inventory is open or `busy` is
  // set.
  if (!fpc->enabled()) {
    if (modes::inventoryOpen || busy) bob->_PlayerState = State::Idle;
    return;
  }
  CharacterController* body = body_.get();
  const float v = body ? body->velocity().magnitude() : 0;
  // In this order; a later rule overrides an earlier one.
  State state = bob->_PlayerState;
  if (v == 0) state = State::Idle;
  if (!fpc->isRunning && v > 0) state = State::Walking;
  if (fpc->isRunning && !fpc->CanRun()) state = State::Walking;
  if (fpc->isRunning && fpc->m_CanRun && v > 0) state = State::Running;
  bob->_PlayerState = state;
}

}  // namespace gh
