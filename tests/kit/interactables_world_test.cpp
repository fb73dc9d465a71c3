// The world interactables of the test scene other than the keypad: shooting targets, screen
// markers, link buttons, the security camera's sweep and its monitor, the camera-breaking zone,
// the vehicle, the sound player, the laser, the key-switched light and start activation.

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "src/kit/digital_camera.h"
#include "src/kit/gui_locator.h"
#include "src/kit/item_helpers.h"
#include "src/kit/open_link_on_click.h"
#include "src/kit/playable_audio.h"
#include "src/kit/security_camera.h"
#include "src/kit/shooting_target.h"
#include "src/kit/vehicle_manager.h"
#include "src/platform/audio.h"
#include "src/platform/physics.h"
#include "src/platform/render.h"
#include "src/platform/ui.h"
#include "src/platform/ui_components.h"
#include "src/shared/game_modes.h"
#include "tests/game_fixture.h"

namespace gh {
namespace {

class InteractablesWorldTest : public test::GameTest {
 protected:
  void SetUp() override { Load("InteractablesTest"); }
  void Place(GameObject& o, Vector3 at) {
    o.transform().SetPosition(at);
    engine->Teleported(o);
  }
  // Shots that hit something (SendDamage is how the guns and the melee weapon deliver them).
  bool Shoot(std::string_view part, float amount) {
    return SendDamage(Obj(part), engine->registry().Intern("ApplyDamage"), amount);
  }
};

// --- Shooting target -------------------------------------------------------------------------

TEST_F(InteractablesWorldTest, AShotTargetGoesDownAndComesBackAfterRestoreTime) {
  auto& target = Get<ZUL_ShootingTarget>("ShootingTarget");
  auto& box = Get<BoxCollider>("ShootingTarget/Board");
  auto& anims = Get<Animation>("ShootingTarget");
  const float upLength = anims.ClipLength("TargetUp");
  ASSERT_GT(upLength, 0.0f);

  EXPECT_TRUE(Shoot("ShootingTarget/Board", 35));
  EXPECT_FALSE(box.enabled());
  EXPECT_TRUE(target.isDown());
  EXPECT_TRUE(anims.IsPlaying("TargetDown"));

  Run(2.9f);
  EXPECT_FALSE(box.enabled());
  Shoot("ShootingTarget/Board", 35);  // a second part of the same volley: no second timer
  Run(0.2f);
  EXPECT_TRUE(anims.IsPlaying("TargetUp"));
  EXPECT_FALSE(box.enabled()) << "hittable only once it stands";
  Run(upLength);
  EXPECT_TRUE(box.enabled());
  EXPECT_FALSE(target.isDown());
  Run(3.5f);
  EXPECT_TRUE(box.enabled()) << "a hit while down did not schedule another knock-down";

  EXPECT_TRUE(Shoot("ShootingTarget/Board", 1));  // down again
  EXPECT_FALSE(box.enabled());
}

TEST_F(InteractablesWorldTest, ATargetSwitchedOffWhileDownComesBackHittable) {
  auto& box = Get<BoxCollider>("ShootingTarget/Board");
  Shoot("ShootingTarget/Board", 10);
  Obj("ShootingTarget").SetActive(false);
  Run(5);
  Obj("ShootingTarget").SetActive(true);
  EXPECT_TRUE(box.enabled());
  EXPECT_TRUE(Shoot("ShootingTarget/Board", 10));
  EXPECT_FALSE(box.enabled());
}

// --- Screen marker ---------------------------------------------------------------------------

class InteractablesLocatorTest : public InteractablesWorldTest {
 protected:
  void SetUp() override {
    InteractablesWorldTest::SetUp();
    marker = &Get<ZUL_GUILocator>("Canvas/RadioMarker");
    image = &Get<Image>("Canvas/RadioMarker");
    rect = &Get<RectTransform>("Canvas/RadioMarker");
    camera = &Get<Camera>("ViewCamera");
    ui = engine->services().ui;
    ASSERT_NE(ui, nullptr);
  }
  ZUL_GUILocator* marker = nullptr;
  Image* image = nullptr;
  RectTransform* rect = nullptr;
  Camera* camera = nullptr;
  Interface* ui = nullptr;
};

TEST_F(InteractablesLocatorTest, WorldToScreenPointCases) {
  struct Case {
    Vector3 world;
    Vector3 screen;
  } cases[] = {
      {{0, 1.6f, 6}, {640, 360, 10}},                      // straight ahead: the centre
      {{0, 1.6f + 10 * std::tan(30 * mathf::kDeg2Rad), 6}, {640, 720, 10}},  // the top edge at half the fov
      {{0, 1.6f, -14}, {640, 360, -10}},                   // behind: negative depth
  };
  for (const Case& c : cases) {
    const Vector3 p = WorldToScreenPoint(*camera, c.world, 1280, 720);
    EXPECT_NEAR(p.x, c.screen.x, 0.05f);
    EXPECT_NEAR(p.y, c.screen.y, 0.05f);
    EXPECT_NEAR(p.z, c.screen.z, 1e-4f);
  }
}

TEST_F(InteractablesLocatorTest, TheMarkerSitsOverItsTargetAndFadesWithDepth) {
  Frames(1);
  const Vector3 expected = WorldToScreenPoint(*camera, Vector3(1, 1.9f, -1), 1280, 720);
  EXPECT_NEAR(marker->screenPoint().x, expected.x, 0.01f);
  EXPECT_NEAR(marker->screenPoint().y, expected.y, 0.01f);
  // Bottom-left anchors on a canvas of scale 1: the anchored position is the screen point.
  EXPECT_NEAR(rect->anchoredPosition.x, expected.x, 0.01f);
  EXPECT_NEAR(rect->anchoredPosition.y, expected.y, 0.01f);
  EXPECT_TRUE(image->enabled());
  EXPECT_NEAR(image->color.a, 3.0f / 10.0f, 1e-4f);  // depth 3, threshold 10
  EXPECT_EQ(image->color.r, 1.0f);
  auto screen = ui->ScreenRectOf(Obj("Canvas/RadioMarker"));
  ASSERT_TRUE(screen.has_value());
  EXPECT_NEAR(screen->x + screen->width / 2, expected.x, 0.5f);
  EXPECT_NEAR(screen->y + screen->height / 2, expected.y, 0.5f);
}

TEST_F(InteractablesLocatorTest, ClampingKeepsTheMarkerOnTheScreen) {
  struct Case {
    Vector3 target;
    bool clamp;
    float x, y;  // expected; NaN: beyond the screen, as projected
  } cases[] = {
      {{3, 1.6f, -2}, true, 1280, 360},   // far to the right
      {{-3, 1.6f, -2}, true, 0, 360},     // far to the left
      {{0, -1.4f, -2}, true, 640, 0},     // below
      {{3, 1.6f, -2}, false, NAN, 360},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.target.x);
    marker->clampToScreen = c.clamp;
    marker->offset = Vector3::zero();
    Place(Obj("Radio"), c.target);
    Frames(1);
    if (std::isnan(c.x)) EXPECT_GT(marker->screenPoint().x, 1280.0f);
    else EXPECT_NEAR(marker->screenPoint().x, c.x, 0.01f);
    EXPECT_NEAR(marker->screenPoint().y, c.y, 0.01f);
  }
}

TEST_F(InteractablesLocatorTest, ShownOnlyWithinDistanceToShowAndNotWhileExamining) {
  struct Case {
    float z;  // the radio's distance ahead of the camera
    bool examining;
    bool shown;
  } cases[] = {{3, false, true}, {4, false, true}, {4.01f, false, false}, {9, false, false}, {3, true, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.z);
    modes::ExaminingObject = c.examining;
    Place(Obj("Radio"), Vector3(0, 1.6f, -4 + c.z));
    Frames(1);
    EXPECT_EQ(image->enabled(), c.shown);
  }
}

// A marker with a canvas group hides as a whole, its labels too: beyond DistanceToShow, while
// examining, and behind the camera (where the projection would mirror it onto the screen).
TEST_F(InteractablesLocatorTest, AMarkersCanvasGroupHidesItsLabelsWithIt) {
  auto& group = Obj("Canvas/RadioMarker").AddComponent<CanvasGroup>();
  marker->Awake();  // binds the group, as a marker made with one does
  marker->threshold = 1;
  struct Case {
    Vector3 target;
    bool examining;
    float alpha;
  } cases[] = {
      {{0, 1.6f, -1}, false, 1},     // 3 ahead: in full
      {{0, 1.6f, -3.5f}, false, 0.5f},  // half a unit ahead: half faded by depth
      {{0, 1.6f, 1}, false, 0},      // 5 ahead: too far
      {{0, 1.6f, -1}, true, 0},      // examining
      {{0, 1.6f, -6}, false, 0},     // 2 behind the camera
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.target.z);
    modes::ExaminingObject = c.examining;
    marker->offset = Vector3::zero();
    Place(Obj("Radio"), c.target);
    Frames(1);
    EXPECT_NEAR(group.alpha(), c.alpha, 1e-4f);
  }
  modes::ExaminingObject = false;
}

TEST_F(InteractablesLocatorTest, AMarkerGoesWithItsTargetAndFollowsANewCamera) {
  // A new player brings a new main camera; "GetPlayer" hands it to the marker.
  engine->Destroy(Obj("ViewCamera"));
  GameObject& cam = Make("NewCamera");
  cam.SetTag("MainCamera");
  cam.AddComponent<Camera>();
  cam.transform().SetPosition(Vector3(1, 1.9f, -2));
  engine->Broadcast("GetPlayer");
  Frames(1);
  EXPECT_NEAR(marker->screenPoint().x, 640, 0.01f);
  EXPECT_NEAR(marker->screenPoint().y, 360, 0.01f);

  engine->Destroy(Obj("Radio"));  // picked up
  Frames(2);
  EXPECT_EQ(engine->FindPath("Canvas/RadioMarker"), nullptr);
}

TEST_F(InteractablesLocatorTest, AZeroThresholdIsOpaqueRatherThanNotANumber) {
  marker->threshold = 0;
  Frames(1);
  EXPECT_EQ(image->color.a, 1.0f);
}

// --- Link button -----------------------------------------------------------------------------

TEST_F(InteractablesWorldTest, OnlyWebLinksOpen) {
  struct Case {
    const char* url;
    bool opens;
  } cases[] = {
      {"https://example.com/grinhouse", true}, {"http://example.com/a?b=c", true},
      {"javascript:alert(1)", false},          {"file:///etc/passwd", false},
      {"https://exa mple.com; rm -rf ~", false}, {"", false},
  };
  auto& link = Get<ZUL_OpenLinkOnClick>("Canvas/LinkButton");
  link.Delay = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.url);
    Take();
    link.URL = c.url;
    link.StartLink();
    Frames(1);
    EXPECT_EQ(Logged(std::string("OpenURL ") + c.url), c.opens);
  }
}

TEST_F(InteractablesWorldTest, TheLinkButtonOpensAfterItsDelayInRealTime) {
  engine->time().timeScale = 0.01f;  // a screen that slows the game
  ASSERT_EQ(engine->services().ui->Click(Obj("Canvas/LinkButton")), "");
  Run(0.4f);
  EXPECT_FALSE(Logged("OpenURL https://example.com/grinhouse"));
  Run(0.2f);
  EXPECT_TRUE(Logged("OpenURL https://example.com/grinhouse"));
}

// --- Security camera, monitor, the breaking zone ----------------------------------------------

TEST_F(InteractablesWorldTest, TheSecurityCameraSweepsAlikeAtAnyFrameRate) {
  auto& cam = Get<ZUL_SecurityCamera>("SecurityCam");
  cam.rotationAmount = 0.5f;
  const float start = cam.transform().localEulerAngles().y;
  // At 60 frames a second each frame adds sin(real time) x rotationAmount.
  double expected = 0;
  for (int i = 0; i < 120; ++i) {
    Frames(1);
    expected += std::sin(engine->time().unscaledTime) * 0.5;
  }
  const float at60 = mathf::DeltaAngle(start, cam.transform().localEulerAngles().y);
  EXPECT_NEAR(at60, expected, 0.05);
  EXPECT_GT(at60, 20.0f);
  // The same two seconds again at 30 frames a second: each step counts for two, as wide a swing.
  GameObject& other = Make("Other");
  other.AddComponent<ZUL_SecurityCamera>().rotationAmount = 0.5f;
  EXPECT_EQ(other.transform().localEulerAngles().y, 0.0f);
  const double t0 = engine->time().unscaledTime;
  double reference = 0;
  for (int i = 0; i < 60; ++i) {
    Frames(1, 1.0f / 30);
    reference += std::sin(t0 + (i + 1) / 30.0) * 0.5 * 2;
  }
  EXPECT_NEAR(mathf::DeltaAngle(0, other.transform().localEulerAngles().y), reference, 0.05);
  EXPECT_EQ(cam.transform().localEulerAngles().x, 0.0f);
  EXPECT_EQ(cam.transform().localEulerAngles().z, 0.0f);
}

TEST_F(InteractablesWorldTest, TheMonitorShowsItsCameraOnlyWhileUsed) {
  auto& monitor = Get<ZUL_SecurityMonitor>("Monitor");
  auto& view = Get<Camera>("SecurityCam/SecurityView");
  EXPECT_FALSE(view.enabled());
  monitor.StartCam();
  EXPECT_TRUE(view.enabled());
  monitor.EndCam();
  EXPECT_FALSE(view.enabled());
}

TEST_F(InteractablesWorldTest, TheZoneBreaksOnlyACameraThatIsUpAndWhole) {
  struct Case {
    bool using_, broken, breaks;
  } cases[] = {{true, false, true}, {false, false, false}, {true, true, false}};
  auto& camera = Get<ZUL_DigitalCamera>("Player");
  camera.SetEnabled(false);  // the zone's request stays where it left it (the camera serves it)
  for (const Case& c : cases) {
    SCOPED_TRACE(c.using_ * 2 + c.broken);
    Place(Obj("Player"), Vector3(0, 0, -8));
    Frames(3);
    camera.UsingCamera = c.using_;
    camera.broken = c.broken;
    camera.BrokeIt = false;
    Place(Obj("Player"), Vector3(10, 0, 0));
    Frames(3);
    EXPECT_EQ(camera.BrokeIt, c.breaks);
  }
}

// --- Vehicle ---------------------------------------------------------------------------------

TEST_F(InteractablesWorldTest, TheVehicleIsEnteredAndLeftWithE) {
  auto& car = Get<ZUL_VehicleManager>("Car");
  GameObject& player = Obj("Player");
  GameObject& carCamera = Obj("Car/CarCamera");
  EXPECT_FALSE(carCamera.activeSelf()) << "driving objects are off until the player gets in";

  engine->input().TapKey("e");  // outside the volume: nothing
  Frames(3);
  EXPECT_FALSE(car.onCar);

  Place(player, Vector3(-12, 0, 0));
  Frames(3);
  EXPECT_TRUE(car.OnTrigger);
  engine->input().TapKey("e");
  Frames(3);
  EXPECT_TRUE(car.onCar) << "one release gets in and stays in";
  EXPECT_FALSE(car.OnTrigger);
  EXPECT_FALSE(player.activeSelf());
  EXPECT_FALSE(Obj("Canvas").activeSelf());
  EXPECT_TRUE(carCamera.activeSelf());
  EXPECT_TRUE(Get<AudioListener>("Car/CarCamera").enabled());
  EXPECT_FALSE(Get<BoxCollider>("Car").enabled());

  // A new look-up while driving keeps the player it will bring back.
  engine->Broadcast("GetPlayer");
  Run(1);
  engine->input().TapKey("e");
  Frames(3);
  EXPECT_FALSE(car.onCar);
  EXPECT_TRUE(player.activeSelf());
  EXPECT_TRUE(Obj("Canvas").activeSelf());
  EXPECT_FALSE(carCamera.activeSelf());
  EXPECT_FALSE(Get<AudioListener>("Car/CarCamera").enabled());
  EXPECT_TRUE(Get<BoxCollider>("Car").enabled());
  const Vector3 at = player.transform().position();
  EXPECT_NEAR(Vector3::Distance(at, Obj("Car/CarExit").transform().position()), 0.0f, 0.05f);
}

// --- Sound player, laser, light, start activation --------------------------------------------

TEST_F(InteractablesWorldTest, PlaySoundPlaysOneOfItsClipsAndIsPlayingFollowsTheSource) {
  auto& radio = Get<ZUL_PlayableAudio>("Radio");
  auto& source = Get<AudioSource>("Radio");
  EXPECT_FALSE(radio.isPlaying);
  engine->SendMessage(Obj("Radio"), "PlaySound");
  Frames(1);
  EXPECT_TRUE(radio.isPlaying);
  EXPECT_TRUE(source.clip.name == "beep" || source.clip.name == "click") << source.clip.name;
  EXPECT_FLOAT_EQ(source.volume, 0.7f);
  Run(1);
  EXPECT_FALSE(radio.isPlaying);

  radio.Sounds.clear();  // nothing to play is no fault
  radio.PlaySound();
  Frames(1);
  EXPECT_FALSE(radio.isPlaying);
}

TEST_F(InteractablesWorldTest, TheLaserEndsOnWhatItHitsOr5000Ahead) {
  auto& line = Get<LineRenderer>("Laser");
  Frames(2);
  ASSERT_EQ(line.positions.size(), 2u);
  EXPECT_EQ(line.positions[0], Vector3(20, 1, 0));
  EXPECT_NEAR(line.positions[1].z, 5.9f, 1e-3f);  // the wall's near face
  Obj("Laser").transform().SetEulerAngles(Vector3(0, 180, 0));
  Frames(2);
  EXPECT_NEAR(line.positions[1].x, 20, 1e-2f);
  EXPECT_NEAR(line.positions[1].z, -5000, 1e-1f);
}

TEST_F(InteractablesWorldTest, FSwitchesTheLampAndStartActivationRan) {
  EXPECT_TRUE(Obj("HiddenLamp").activeSelf());
  auto& light = Get<Light>("DeskLamp");
  EXPECT_TRUE(light.enabled());
  engine->input().TapKey("f");
  Frames(2);
  EXPECT_FALSE(light.enabled());
  engine->input().TapKey("f");
  Frames(2);
  EXPECT_TRUE(light.enabled());
}

}  // namespace
}  // namespace gh
