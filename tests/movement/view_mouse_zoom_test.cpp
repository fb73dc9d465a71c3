// The view zoom: scroll wheel and "EyeZoom", who may zoom when, and both cameras' fields of
// view moving toward the zoom or the normal view.

#include "src/movement/mouse_zoom.h"
#include "src/platform/render.h"
#include "src/shared/game_modes.h"
#include "tests/game_fixture.h"

namespace gh::test {
namespace {

class ViewMouseZoomTest : public GameTest {
 protected:
  ViewMouseZoomTest() {
    player = &Make("Player");
    main = &Make("Camera", player).AddComponent<Camera>();
    GameObject& holder = Make("WeaponsHolder", player);
    weapons = &Make("WeaponsCamera", &holder).AddComponent<Camera>();
    zoomer = &player->AddComponent<ZUL_MouseZoom>();
    zoomer->normal = 60;
    zoomer->zoom = 30;
    zoomer->smooth = 6;  // a tenth of the way per frame at 60 frames a second
    zoomer->canZoom = true;
  }

  void Scroll(float s) {
    engine->input().SetAxis("Mouse ScrollWheel", s);
    Frames(1);
    engine->input().SetAxis("Mouse ScrollWheel", 0);
  }
  void PressEyeZoom() {
    engine->input().PressButton("EyeZoom");
    Frames(1);
  }

  GameObject* player = nullptr;
  Camera* main = nullptr;
  Camera* weapons = nullptr;
  ZUL_MouseZoom* zoomer = nullptr;
};

TEST_F(ViewMouseZoomTest, ScrollUpZoomsAndDownUnzooms) {
  Frames(1);
  Scroll(0.1f);
  EXPECT_TRUE(zoomer->isZoomed);
  EXPECT_NEAR(main->fieldOfView, 57, 1e-4);  // 60 toward 30 by 6 × 1/60
  EXPECT_NEAR(weapons->fieldOfView, 57, 1e-4);
  Frames(1);  // the zoom stays without further input
  EXPECT_TRUE(zoomer->isZoomed);
  EXPECT_NEAR(main->fieldOfView, 54.3f, 1e-4);
  Scroll(-0.1f);
  EXPECT_FALSE(zoomer->isZoomed);
  EXPECT_NEAR(main->fieldOfView, 54.87f, 1e-4);
}

TEST_F(ViewMouseZoomTest, FieldOfViewSettlesWithinItsLimits) {
  Frames(1);
  float previous = main->fieldOfView;
  for (int i = 0; i < 300; ++i) {
    Scroll(1);  // a wheel turned on and on zooms no further
    ASSERT_LE(main->fieldOfView, previous);
    ASSERT_GE(main->fieldOfView, 30);
    previous = main->fieldOfView;
  }
  EXPECT_NEAR(main->fieldOfView, 30, 1e-3);
  EXPECT_NEAR(weapons->fieldOfView, 30, 1e-3);
  for (int i = 0; i < 300; ++i) {
    Scroll(-1);
    ASSERT_GE(main->fieldOfView, previous);
    ASSERT_LE(main->fieldOfView, 60);
    previous = main->fieldOfView;
  }
  EXPECT_NEAR(main->fieldOfView, 60, 1e-3);
}

TEST_F(ViewMouseZoomTest, FastRateReachesTheTargetWithoutOvershoot) {
  zoomer->smooth = 600;  // more than the whole way in one frame
  Frames(1);
  Scroll(1);
  EXPECT_EQ(main->fieldOfView, 30);
  EXPECT_EQ(weapons->fieldOfView, 30);
  Scroll(-1);
  EXPECT_EQ(main->fieldOfView, 60);
}

TEST_F(ViewMouseZoomTest, EyeZoomTogglesOncePerPress) {
  Frames(1);
  PressEyeZoom();
  EXPECT_TRUE(zoomer->isZoomed);
  Frames(3);  // the press lasts one frame
  EXPECT_TRUE(zoomer->isZoomed);
  PressEyeZoom();
  EXPECT_FALSE(zoomer->isZoomed);
}

TEST_F(ViewMouseZoomTest, ScrollWinsOverEyeZoom) {
  Frames(1);
  zoomer->isZoomed = true;
  engine->input().PressButton("EyeZoom");
  Scroll(1);  // would toggle the zoom off; the wheel says in
  EXPECT_TRUE(zoomer->isZoomed);
}

// Who may change the zoom. Blocked input leaves isZoomed alone; the fields of view still move
// toward the current target unless the digital camera is up.
struct GateCase {
  const char* name;
  bool canZoom, examining, cameraUp, aiming, usingGun;
  bool inputApplies;
  bool viewsMove;
  bool eyeZoom = false;  // the input is a press of "EyeZoom" rather than the wheel
};

class ViewMouseZoomGate : public ViewMouseZoomTest, public ::testing::WithParamInterface<GateCase> {};

TEST_P(ViewMouseZoomGate, ZoomInputAppliesOnlyWhenAllowed) {
  const GateCase& c = GetParam();
  zoomer->canZoom = c.canZoom;
  modes::SetHands(modes::kCameraUp, c.cameraUp);
  modes::SetHands(modes::kAiming, c.aiming);
  modes::SetHands(modes::kGunInHand, c.usingGun);
  Frames(1);
  main->fieldOfView = weapons->fieldOfView = 45;
  modes::ExaminingObject = c.examining;
  if (c.eyeZoom) PressEyeZoom();
  else Scroll(1);
  EXPECT_EQ(zoomer->isZoomed, c.inputApplies);
  const float expected = c.viewsMove ? mathf::Lerp(45, c.inputApplies ? 30 : 60, 0.1f) : 45;
  EXPECT_NEAR(main->fieldOfView, expected, 1e-4);
  EXPECT_NEAR(weapons->fieldOfView, expected, 1e-4);
}

INSTANTIATE_TEST_SUITE_P(
    Gates, ViewMouseZoomGate,
    ::testing::Values(GateCase{"Allowed", true, false, false, false, false, true, true},
                      GateCase{"NotAllowed", false, false, false, false, false, false, true},
                      GateCase{"Aiming", true, false, false, true, false, false, true},
                      GateCase{"GunInHand", true, false, false, false, true, false, true},
                      GateCase{"CameraUp", true, false, true, false, false, false, false},
                      // While an object is examined the zoom answers whatever the other flags say.
                      GateCase{"ExaminingNotAllowed", false, true, false, false, false, true, true},
                      GateCase{"ExaminingAiming", false, true, false, true, true, true, true},
                      GateCase{"ExaminingCameraUp", false, true, true, false, false, true, true},
                      // The button obeys the same gates as the wheel.
                      GateCase{"EyeZoomAllowed", true, false, false, false, false, true, true, true},
                      GateCase{"EyeZoomNotAllowed", false, false, false, false, false, false, true, true},
                      GateCase{"EyeZoomCameraUp", true, false, true, false, false, false, false, true},
                      GateCase{"EyeZoomExaminingNotAllowed", false, true, false, false, false, true, true, true},
                      GateCase{"EyeZoomExaminingCameraUp", false, true, true, true, true, true, true, true}),
    [](const ::testing::TestParamInfo<GateCase>& p) { return std::string(p.param.name); });

TEST_F(ViewMouseZoomTest, InputWaitsWhileThePauseMenuIsUp) {
  Frames(1);
  modes::GamePaused = true;  // the wheel and the pointer serve the menu
  Scroll(1);
  PressEyeZoom();
  modes::GamePaused = false;
  EXPECT_FALSE(zoomer->isZoomed);
  EXPECT_EQ(main->fieldOfView, 60);
  Scroll(1);
  EXPECT_TRUE(zoomer->isZoomed);
}

TEST_F(ViewMouseZoomTest, CameraInUseLeavesAZoomedViewAlone) {
  Frames(1);
  Scroll(1);
  modes::SetHands(modes::kCameraUp, true);
  const float before = main->fieldOfView;
  Scroll(-1);
  Frames(10);
  EXPECT_TRUE(zoomer->isZoomed);
  EXPECT_EQ(main->fieldOfView, before);
  EXPECT_EQ(weapons->fieldOfView, before);
}

TEST_F(ViewMouseZoomTest, AimAndZoomOutCalls) {
  Frames(1);
  zoomer->WeaponAimIn();
  EXPECT_TRUE(zoomer->isZoomed);
  EXPECT_FALSE(zoomer->canZoom);
  Frames(1);
  EXPECT_LT(main->fieldOfView, 60);  // the firegun's aim narrows the view although the player may not zoom
  zoomer->WeaponAimOut();
  EXPECT_FALSE(zoomer->isZoomed);
  EXPECT_TRUE(zoomer->canZoom);
  Scroll(1);
  ASSERT_TRUE(zoomer->isZoomed);
  engine->SendMessage(*player, "ZoomOut");
  EXPECT_FALSE(zoomer->isZoomed);
  EXPECT_FALSE(zoomer->canZoom);
}

TEST_F(ViewMouseZoomTest, GetPlayerBindsCamerasMadeLater) {
  zoomer->SetEnabled(false);
  GameObject& other = Make("Other");
  auto& z = other.AddComponent<ZUL_MouseZoom>();
  z.canZoom = true;
  z.smooth = 600;
  player->SetActive(false);  // no cameras to find at start
  Frames(1);
  player->SetActive(true);
  Scroll(1);
  EXPECT_EQ(main->fieldOfView, 60);
  engine->Broadcast("GetPlayer");
  Scroll(1);
  EXPECT_EQ(main->fieldOfView, 30);
  EXPECT_EQ(weapons->fieldOfView, 30);
}

TEST_F(ViewMouseZoomTest, PrefersThePlayersOwnCameras) {
  // A second rig later in the scene: a search of the whole scene would find the first rig's.
  zoomer->canZoom = false;
  GameObject& second = Make("Player2");
  auto& own = Make("Camera", &second).AddComponent<Camera>();
  auto& z = second.AddComponent<ZUL_MouseZoom>();
  z.canZoom = true;
  z.smooth = 600;
  Frames(1);
  Scroll(1);
  EXPECT_EQ(own.fieldOfView, 30);
  EXPECT_EQ(main->fieldOfView, 60);
}

}  // namespace
}  // namespace gh::test
