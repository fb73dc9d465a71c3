// The player template's view rig in the gameplay scene: the body turns, the view tilts, both
// cameras zoom and the head bob follows the walk.

#include <cmath>

#include "src/movement/camera_states.h"
#include "src/movement/first_person_controller.h"
#include "src/movement/head_bob.h"
#include "src/movement/mouse_look.h"
#include "src/movement/mouse_zoom.h"
#include "src/platform/render.h"
#include "tests/game_fixture.h"

namespace gh::test {
namespace {

// Loads the Gameplay scene and keeps borrowed pointers to the parts of the rig, so that a test can
// set input axes, run frames and read the outcome. Two frames have already run when a test body
// starts.
class ViewPlayerTemplateTest : public GameTest {
 protected:
  void SetUp() override {
    Load("Gameplay");
    player = engine->Find("Player");
    ASSERT_NE(player, nullptr);
    view = engine->Find("MouseLook");
    ASSERT_NE(view, nullptr);
    GameObject* camHolder = engine->Find("CamHolder");
    ASSERT_NE(camHolder, nullptr);
    bob = camHolder->GetComponent<HeadBobController>();
    ASSERT_NE(bob, nullptr);
    main = engine->Find("Camera")->GetComponent<Camera>();
    weapons = engine->Find("WeaponsCamera")->GetComponent<Camera>();
    ASSERT_TRUE(main && weapons);
    Frames(2);
  }

  GameObject* player = nullptr;
  GameObject* view = nullptr;
  HeadBobController* bob = nullptr;
  Camera* main = nullptr;
  Camera* weapons = nullptr;
};

// Heading in degrees from the x and z parts: (0, 0, 1) gives 0 and (1, 0, 0) gives 90. The y part
// is left out, so it does not measure tilt.
float Yaw(Vector3 f) { return std::atan2(f.x, f.z) * mathf::kRad2Deg; }

TEST_F(ViewPlayerTemplateTest, BodyTurnsAndViewTilts) {
  auto* bodyLook = player->GetComponent<ZUL_MouseLook>();
  auto* viewLook = view->GetComponent<ZUL_MouseLook>();
  ASSERT_TRUE(bodyLook && viewLook);
  EXPECT_EQ(bodyLook->axes, RotationAxes::MouseX);
  EXPECT_EQ(viewLook->axes, RotationAxes::MouseY);
  const float yaw = Yaw(player->transform().forward());
  engine->input().SetAxis("Mouse X", 10);
  engine->input().SetAxis("Mouse Y", 10);
  // The axes are held for a single frame and then zeroed, so the angle below is one frame's turn.
  Frames(1);
  engine->input().SetAxis("Mouse X", 0);
  engine->input().SetAxis("Mouse Y", 0);
  // The turn scales with the field of view: a sensitivity of 2 at 60 degrees gives 10 * 2 / 60 *
  // 60 = 20 degrees, and half of that at 30.
  const float turn = 10 * bodyLook->sensitivityX / 60 * main->fieldOfView;
  // DeltaAngle works across the wrap: from 175 to -175 is 10, where plain subtraction gives -350.
  EXPECT_NEAR(mathf::DeltaAngle(yaw, Yaw(player->transform().forward())), turn, 0.05f);
  EXPECT_GT(view->transform().forward().y, 0.1f);  // looks up
  EXPECT_NEAR(player->transform().forward().y, 0, 1e-4);  // the body stays upright
}

TEST_F(ViewPlayerTemplateTest, ScrollZoomsBothCameras) {
  auto* zoom = player->GetComponent<ZUL_MouseZoom>();
  ASSERT_NE(zoom, nullptr);
  engine->input().SetAxis("Mouse ScrollWheel", 0.1f);
  Frames(1);
  engine->input().SetAxis("Mouse ScrollWheel", 0);
  EXPECT_TRUE(zoom->isZoomed);
  // The flag flips within the scroll's own frame, but the fields of view get three seconds to
  // reach the zoom value.
  Run(3);
  EXPECT_NEAR(main->fieldOfView, zoom->zoom, 0.1f);
  EXPECT_NEAR(weapons->fieldOfView, zoom->zoom, 0.1f);
}

TEST_F(ViewPlayerTemplateTest, WalkingSwaysTheViewAndStandingSettlesIt) {
  ASSERT_NE(player->GetComponent<FirstPersonController>(), nullptr);
  Transform& target = *bob->t_Target;
  // A copy taken before walking, as the target itself moves later.
  const Vector3 rest = target.localPosition();
  Run(0.5f);
  engine->input().SetAxis("Vertical", 1);
  Run(1);
  EXPECT_EQ(bob->_PlayerState, HeadBobController::PlayerState::Walking);
  EXPECT_GT(Vector3::Distance(target.localPosition(), rest), 1e-3f);
  engine->input().SetAxis("Vertical", 0);
  Run(1.5f);
  EXPECT_EQ(bob->_PlayerState, HeadBobController::PlayerState::Idle);
  EXPECT_LT(Vector3::Distance(target.localPosition(), rest), 1e-5f);
}

TEST_F(ViewPlayerTemplateTest, HoldingRunSwitchesTheBobToRunning) {
  Run(0.5f);
  engine->input().SetAxis("Vertical", 1);
  engine->input().SetButton("Run", true);
  Run(0.5f);
  EXPECT_EQ(bob->_PlayerState, HeadBobController::PlayerState::Running);
  engine->input().SetButton("Run", false);
  // Vertical is still 1, so letting go of Run must lead back to Walking, not to Idle.
  Run(0.3f);
  EXPECT_EQ(bob->_PlayerState, HeadBobController::PlayerState::Walking);
}

}  // namespace
}  // namespace gh::test
