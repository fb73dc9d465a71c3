// The look controllers: turn per unit of input against the field of view, angle limits, the
// three axis modes, one-frame offsets and the freeze while an object is examined.

#include <cmath>

#include "src/kit/pause_menu.h"
#include "src/kit/raycast_manager.h"
#include "src/movement/mouse_look.h"
#include "src/platform/physics.h"
#include "src/platform/render.h"
#include "src/shared/game_modes.h"
#include "tests/game_fixture.h"

namespace gh::test {
namespace {

class ViewMouseLookTest : public GameTest {
 protected:
  // A body with a main camera among its children and a look controller on `lookOn`.
  ZUL_MouseLook& MakeLook(RotationAxes axes, float fieldOfView, bool onCamera = false) {
    body = &Make("Player");
    camera = &Make("Camera", body);
    camera->SetTag("MainCamera");
    camera->AddComponent<Camera>().fieldOfView = fieldOfView;
    ZUL_MouseLook& look = (onCamera ? camera : body)->AddComponent<ZUL_MouseLook>();
    look.axes = axes;
    return look;
  }

  // One frame with this look input, then the input is released.
  void Look(float dx, float dy) {
    engine->input().SetAxis("Mouse X", dx);
    engine->input().SetAxis("Mouse Y", dy);
    Frames(1);
    engine->input().SetAxis("Mouse X", 0);
    engine->input().SetAxis("Mouse Y", 0);
  }

  GameObject* body = nullptr;
  GameObject* camera = nullptr;
};

// Signed yaw and pitch of a rotation, in degrees, from where it sends the forward direction.
float Yaw(Quaternion q) {
  Vector3 f = q * Vector3::forward();
  return std::atan2(f.x, f.z) * mathf::kRad2Deg;
}
float PitchUp(Quaternion q) {
  Vector3 f = q * Vector3::forward();
  return std::asin(mathf::Clamp(f.y, -1.0f, 1.0f)) * mathf::kRad2Deg;
}

struct TurnCase {
  RotationAxes axes;
  float fieldOfView;
  float dx, dy;
  float rotationX, rotationY;  // expected accumulated turns
};

class ViewMouseLookTurn : public ViewMouseLookTest, public ::testing::WithParamInterface<TurnCase> {};

// One unit of input turns sensitivity × F ÷ 60 degrees in the one-axis modes (÷ 30 with both
// axes): 15 degrees at a 60-degree view, 7.5 at 30.
TEST_P(ViewMouseLookTurn, TurnScalesWithTheFieldOfView) {
  const TurnCase& c = GetParam();
  ZUL_MouseLook& look = MakeLook(c.axes, c.fieldOfView);
  Frames(1);
  Look(c.dx, c.dy);
  EXPECT_FLOAT_EQ(look.rotationX, c.rotationX);
  EXPECT_FLOAT_EQ(look.rotationY, c.rotationY);
  Quaternion q = body->transform().localRotation();
  EXPECT_NEAR(Yaw(q), c.rotationX, 1e-3);
  EXPECT_NEAR(PitchUp(q), c.rotationY, 1e-3);
}

INSTANTIATE_TEST_SUITE_P(
    Modes, ViewMouseLookTurn,
    ::testing::Values(TurnCase{RotationAxes::MouseX, 60, 1, 0, 15, 0},
                      TurnCase{RotationAxes::MouseX, 30, 1, 0, 7.5f, 0},
                      TurnCase{RotationAxes::MouseX, 60, -2, 0, -30, 0},
                      // The body controller ignores the vertical input, and the view one the horizontal.
                      TurnCase{RotationAxes::MouseX, 60, 0, 1, 0, 0},
                      TurnCase{RotationAxes::MouseY, 60, 0, 1, 0, 15},
                      TurnCase{RotationAxes::MouseY, 30, 0, 1, 0, 7.5f},
                      TurnCase{RotationAxes::MouseY, 60, 1, 0, 0, 0},
                      TurnCase{RotationAxes::MouseY, 60, 0, -1, 0, -15},
                      TurnCase{RotationAxes::MouseXAndY, 60, 1, 0, 30, 0},
                      TurnCase{RotationAxes::MouseXAndY, 30, 0.5f, -1, 7.5f, -15}));

struct ClampCase {
  float angle, min, max, expected;
};

class ViewClampAngle : public ::testing::TestWithParam<ClampCase> {};

TEST_P(ViewClampAngle, BringsBackOneTurnThenClamps) {
  const ClampCase& c = GetParam();
  EXPECT_FLOAT_EQ(ZUL_MouseLook::ClampAngle(c.angle, c.min, c.max), c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Angles, ViewClampAngle,
    ::testing::Values(ClampCase{400, -60, 60, 40}, ClampCase{-400, -60, 60, -40},
                      ClampCase{30, -60, 60, 30}, ClampCase{75, -60, 60, 60}, ClampCase{-75, -60, 60, -60},
                      // Exactly one turn is not brought back; only one turn is ever taken off.
                      ClampCase{360, -360, 360, 360}, ClampCase{-360, -360, 360, -360},
                      ClampCase{800, -360, 360, 360}, ClampCase{-800, -360, 360, -360},
                      ClampCase{370, -360, 360, 10}, ClampCase{-370, -360, 360, -10},
                      // After the turn the limits still apply.
                      ClampCase{420, -60, 60, 60}, ClampCase{-290, -60, 60, -60}));

TEST_F(ViewMouseLookTest, AccumulatedTurnIsClampedEachFrame) {
  ZUL_MouseLook& look = MakeLook(RotationAxes::MouseX, 60);
  Frames(1);
  for (int i = 0; i < 5; ++i) Look(1, 0);  // 75 degrees asked for
  EXPECT_FLOAT_EQ(look.rotationX, 60);
  Look(-1, 0);  // the limit is a wall, not a store of the extra turn
  EXPECT_FLOAT_EQ(look.rotationX, 45);
  look.rotationX = 400;
  Look(0, 0);
  EXPECT_FLOAT_EQ(look.rotationX, 40);
}

TEST_F(ViewMouseLookTest, ZoomedViewTurnsSlower) {
  ZUL_MouseLook& look = MakeLook(RotationAxes::MouseX, 60);
  Frames(1);
  camera->GetComponent<Camera>()->fieldOfView = 20;  // a zoom narrows the view later on
  Look(1, 0);
  EXPECT_FLOAT_EQ(look.rotationX, 5);
}

TEST_F(ViewMouseLookTest, ScalesWithItsOwnRigsCamera) {
  // Another rig's camera, earlier in the scene, as while a day changes: a scene-wide search
  // by tag would find it first and turn at its narrower view.
  GameObject& other = Make("DeadPlayer");
  GameObject& otherCamera = Make("Camera", &other);
  otherCamera.SetTag("MainCamera");
  otherCamera.AddComponent<Camera>().fieldOfView = 30;
  ZUL_MouseLook& look = MakeLook(RotationAxes::MouseX, 60);
  Frames(1);
  Look(1, 0);
  EXPECT_FLOAT_EQ(look.rotationX, 15);
}

TEST_F(ViewMouseLookTest, TurnsFromTheRotationAtStart) {
  ZUL_MouseLook& look = MakeLook(RotationAxes::MouseX, 60);
  body->transform().SetLocalEulerAngles({0, 90, 0});
  Frames(1);
  Look(1, 0);
  EXPECT_FLOAT_EQ(look.rotationX, 15);
  EXPECT_NEAR(Yaw(body->transform().localRotation()), 105, 1e-3);
}

TEST_F(ViewMouseLookTest, ViewTiltsUpWithUpwardInputAndKeepsItsYaw) {
  ZUL_MouseLook& look = MakeLook(RotationAxes::MouseY, 60, /*onCamera=*/true);
  Frames(1);
  Look(0, 2);
  EXPECT_FLOAT_EQ(look.rotationY, 30);
  Quaternion q = camera->transform().localRotation();
  EXPECT_NEAR(PitchUp(q), 30, 1e-3);
  EXPECT_NEAR(Yaw(q), 0, 1e-3);
  EXPECT_EQ(body->transform().localRotation(), Quaternion::identity());
}

TEST_F(ViewMouseLookTest, BothAxesTurnYawThenPitch) {
  ZUL_MouseLook& look = MakeLook(RotationAxes::MouseXAndY, 60);
  Frames(1);
  Look(1, 1);
  EXPECT_FLOAT_EQ(look.rotationX, 30);
  EXPECT_FLOAT_EQ(look.rotationY, 30);
  Quaternion q = body->transform().localRotation();
  EXPECT_NEAR(Yaw(q), 30, 1e-3);
  EXPECT_NEAR(PitchUp(q), 30, 1e-3);
}

TEST_F(ViewMouseLookTest, BothAxesModeLogsTheTurnBeforeItIsClamped) {
  MakeLook(RotationAxes::MouseXAndY, 60);
  Frames(1);
  Take();
  Look(1, 0);
  Look(1, 0);
  Look(1, 0);  // 90 asked for, 60 kept
  EXPECT_EQ(Take(), (std::vector<std::string>{"X Rotation30", "X Rotation60", "X Rotation90"}));
}

TEST_F(ViewMouseLookTest, OneAxisModesDoNotLog) {
  MakeLook(RotationAxes::MouseX, 60);
  Frames(1);
  Take();
  Look(1, 0);
  EXPECT_TRUE(Take().empty());
}

TEST_F(ViewMouseLookTest, OffsetsApplyForOneFrame) {
  ZUL_MouseLook& look = MakeLook(RotationAxes::MouseXAndY, 60);
  Frames(1);
  look.offsetX = 5;
  look.offsetY = -3;
  Look(0, 0);
  EXPECT_FLOAT_EQ(look.rotationX, 5);
  EXPECT_FLOAT_EQ(look.rotationY, -3);
  EXPECT_EQ(look.offsetX, 0);
  EXPECT_EQ(look.offsetY, 0);
  Look(0, 0);
  EXPECT_FLOAT_EQ(look.rotationX, 5);
  EXPECT_FLOAT_EQ(look.rotationY, -3);
}

TEST_F(ViewMouseLookTest, FrozenWhileExaminingOffsetsIncluded) {
  ZUL_MouseLook& look = MakeLook(RotationAxes::MouseX, 60);
  Frames(1);
  Look(1, 0);
  modes::ExaminingObject = true;
  look.offsetX = 5;
  Look(1, 0);
  Look(-3, 0);
  EXPECT_FLOAT_EQ(look.rotationX, 15);
  EXPECT_NEAR(Yaw(body->transform().localRotation()), 15, 1e-3);
  EXPECT_EQ(look.offsetX, 5);  // kept for the first frame after the examination
  modes::ExaminingObject = false;
  Look(0, 0);
  EXPECT_FLOAT_EQ(look.rotationX, 20);
  EXPECT_EQ(look.offsetX, 0);
}

TEST_F(ViewMouseLookTest, FrozenWhilePaused) {
  ZUL_MouseLook& look = MakeLook(RotationAxes::MouseX, 60);
  Frames(1);
  modes::GamePaused = true;  // the pointer moves over the pause menu's buttons
  Look(2, 0);
  EXPECT_EQ(look.rotationX, 0);
  modes::GamePaused = false;
  Look(1, 0);
  EXPECT_FLOAT_EQ(look.rotationX, 15);
}

TEST_F(ViewMouseLookTest, RigidBodyRotationIsFrozenAtStart) {
  MakeLook(RotationAxes::MouseX, 60);
  auto& rb = body->AddComponent<Rigidbody>();
  rb.isKinematic = true;
  Frames(1);
  EXPECT_TRUE(rb.freezeRotation);
}

TEST_F(ViewMouseLookTest, SetRotationReplacesTheAccumulatedTurn) {
  ZUL_MouseLook& look = MakeLook(RotationAxes::MouseX, 60);
  Frames(1);
  Look(1, 0);
  look.SetRotation(-20);
  Look(0, 0);
  EXPECT_NEAR(Yaw(body->transform().localRotation()), -20, 1e-3);
}

TEST_F(ViewMouseLookTest, WithoutAMainCameraNothingTurns) {
  GameObject& lone = Make("Lone");
  ZUL_MouseLook& look = lone.AddComponent<ZUL_MouseLook>();
  Frames(1);
  Look(1, 1);
  EXPECT_EQ(look.rotationX, 0);
  EXPECT_EQ(lone.transform().localRotation(), Quaternion::identity());
  EXPECT_TRUE(Errors().empty());
}

}  // namespace
}  // namespace gh::test
