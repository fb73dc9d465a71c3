// The digital camera: raised and lowered by requests that the next frame serves, each a
// 2.5-second handling move; the "DigitalCamera" button toggles it unless the kit is silenced.
// Its zoom steps and the two fields of view, night vision on its own charge, the overlay and
// the broken state.

#include <gtest/gtest.h>

#include "src/kit/digital_camera.h"
#include "src/kit/pause_menu.h"
#include "src/platform/ui_components.h"
#include "src/movement/mouse_zoom.h"
#include "src/shared/game_modes.h"
#include "tests/game_fixture.h"

namespace gh {
namespace {

// Runs the camera in a small scene: a view zoom, the camera and an overlay that starts inactive,
// so an active overlay later is the camera's own doing. There is no lens, volume or zoom sound
// here; tests that need those use CameraTest.
class ItemsCameraTest : public test::GameTest {
 protected:
  void SetUp() override {
    BuildScene(R"({ "objects": [
      { "name": "Player", "tag": "Player", "components": [
        { "type": "ZUL_MouseZoom", "fields": { "canZoom": true } },
        { "type": "ZUL_DigitalCamera", "fields": { "HasCamera": true, "FoleySound": ["items_draw"] } } ],
        "children": [ { "name": "audio_Camera", "components": [ { "type": "AudioSource", "fields": { "playOnAwake": false } } ] } ] },
      { "name": "HUD", "components": [ { "type": "Canvas" },
          { "type": "ZUL_GUIReferences", "fields": { "CameraGUI": { "ref": "cameraGui" } } } ],
        "children": [ { "name": "CameraGUI", "id": "cameraGui", "active": false, "components": [ { "type": "CanvasGroup" } ] } ] }
    ] })");
    // One frame runs before the lookups, so each test starts from a scene that has already been
    // through an update.
    Frames(1);
    camera = engine->FindObjectOfType<ZUL_DigitalCamera>();
    zoom = engine->FindObjectOfType<ZUL_MouseZoom>();
    gui = engine->FindPath("HUD/CameraGUI");
    // A fatal failure in SetUp keeps gtest from running the test body, so the tests can use all
    // three pointers without checking them.
    ASSERT_TRUE(camera && zoom && gui);
  }
  ZUL_DigitalCamera* camera = nullptr;
  ZUL_MouseZoom* zoom = nullptr;
  GameObject* gui = nullptr;
};

TEST_F(ItemsCameraTest, CameraUseRaisesAndLowersOverTheHandlingMove) {
  camera->CameraUse(true);
  EXPECT_FALSE(camera->UsingCamera) << "a request waits for the next frame";
  Frames(1);
  EXPECT_FALSE(zoom->canZoom) << "raising sends ZoomOut to the view zoom";
  // The request frame plus 2.4 s stays short of the 2.5 s move. The further 0.15 s takes the total
  // to at least 2.55 s, so the two checks bracket the end of the move.
  Run(2.4f);
  EXPECT_FALSE(camera->UsingCamera);
  Run(0.15f);
  EXPECT_TRUE(camera->UsingCamera);
  EXPECT_TRUE(gui->activeSelf());
  EXPECT_TRUE(camera->canZoom);

  camera->CameraUse(false);
  Frames(1);
  // The right to zoom changes hands when the lowering is served, not when it ends. The view zoom
  // has it back after one frame, while UsingCamera is expected to clear only after the move.
  EXPECT_TRUE(zoom->canZoom);
  EXPECT_FALSE(camera->canZoom);
  Run(2.55f);
  EXPECT_FALSE(camera->UsingCamera);
  EXPECT_FALSE(gui->activeSelf());
}

TEST_F(ItemsCameraTest, TheButtonTogglesUnlessThePauseSilencesIt) {
  modes::GamePaused = true;
  engine->input().PressButton("DigitalCamera");
  // Three seconds outlast the 2.5 s move, so a press that had wrongly started one would show as a
  // raised camera by now.
  Run(3.0f);
  EXPECT_FALSE(camera->UsingCamera);
  modes::GamePaused = false;
  engine->input().PressButton("DigitalCamera");
  Run(3.0f);
  EXPECT_TRUE(camera->UsingCamera);
  // Ownership is taken away while the camera is up. A working button would lower it, so a camera
  // still in use shows that the press was ignored.
  camera->HasCamera = false;
  engine->input().PressButton("DigitalCamera");
  Run(3.0f);
  EXPECT_TRUE(camera->UsingCamera) << "without the camera the button does nothing";
}

// --- The whole camera: its overlay, zoom, night vision and broken state ------------------------

constexpr const char* kCameraScene = R"({ "objects": [
  { "name": "Player", "tag": "Player", "components": [
      { "type": "ZUL_MouseZoom", "fields": { "normal": 65, "zoom": 40, "smooth": 6, "canZoom": true } },
      { "type": "ZUL_DigitalCamera", "fields": { "HasCamera": true, "FoleySound": ["items_draw"],
          "normal": 65, "zoom": 40, "smooth": 6, "lenght": 0.5,
          "CameraOn": "camera_on", "ZoomIn": "camera_zoom_in", "ZoomOut": "camera_zoom_out", "brokenZoom": "camera_zoom_broken",
          "broke_sound": "camera_break", "BrokenNoise": { "ref": "noise", "component": "AudioSource" },
          "camera_effect": { "ref": "weapons", "component": "GlitchEffect" },
          "nv_canUse": true, "nv_Life": 100, "nv_MaxLife": 100, "nv_SpeedIncrease": 10, "nv_SpeedDecrease": 20,
          "nv_on": "camera_nv_on", "nv_off": "camera_nv_off", "nv_batterydead": "camera_nv_dead",
          "nv_audiosource": { "ref": "nvAudio", "component": "AudioSource" }, "nv_soundvolume": 0.7,
          "DefaultProfile": "PostNormal", "NightModeProfile": "PostNightVision" } } ],
    "children": [
      { "name": "CamHolder", "components": [ { "type": "Animation", "fields": { "playAutomatically": false } } ], "children": [
        { "name": "Camera", "components": [ { "type": "Camera", "fields": { "fieldOfView": 65 } },
            { "type": "PostProcessVolume", "fields": { "profile": "PostNormal" } } ], "children": [
          { "name": "WeaponsCamera", "id": "weapons", "components": [ { "type": "Camera", "fields": { "fieldOfView": 65 } },
              { "type": "GlitchEffect", "fields": { "enabled": false } } ] } ] } ] },
      { "name": "audio_Camera", "components": [ { "type": "AudioSource", "fields": { "playOnAwake": false } } ] },
      { "name": "audio_CameraZoom", "components": [ { "type": "AudioSource", "fields": { "playOnAwake": false } } ] },
      { "name": "audio_NightVision", "id": "nvAudio", "components": [ { "type": "AudioSource", "fields": { "playOnAwake": false } } ] },
      { "name": "audio_CameraNoise", "id": "noise", "active": false,
        "components": [ { "type": "AudioSource", "fields": { "clip": "camera_broken_noise", "loop": true } } ] } ] },
  { "name": "HUD", "components": [ { "type": "Canvas" },
      { "type": "ZUL_GUIReferences", "fields": { "CameraGUI": { "ref": "cameraGui" },
          "DigitalCameraZoomLine": { "ref": "zoomLine", "component": "Slider" },
          "BrokenDigitalCameraGUI": { "ref": "brokenGui" },
          "DigitalCameraNightVisionLife": { "ref": "nvLife", "component": "Image" } } } ],
    "children": [ { "name": "CameraGUI", "id": "cameraGui", "active": false, "components": [ { "type": "CanvasGroup" } ], "children": [
      { "name": "ZoomLine", "id": "zoomLine", "components": [ { "type": "Slider", "fields": { "minValue": 0, "maxValue": 1 } } ] },
      { "name": "NightVisionLife", "id": "nvLife", "components": [ { "type": "Image", "fields": { "type": "Filled" } } ] },
      { "name": "Broken", "id": "brokenGui", "active": false, "components": [ { "type": "CanvasGroup" } ] } ] } ] }
] })";

// Runs the full camera scene, with both lenses, the effects, the sounds and the whole overlay. The
// glitch, the noise and the broken overlay start off, so a test that finds them on has seen the
// camera switch them. The view zoom and the digital camera share the values 65, 40 and 6, so a
// test must check who drives the lens by other means than its end value.
class CameraTest : public test::GameTest {
 protected:
  void SetUp() override {
    BuildScene(kCameraScene);
    Frames(1);
    camera = engine->FindObjectOfType<ZUL_DigitalCamera>();
    ASSERT_NE(camera, nullptr);
    // These paths must match the object names in kCameraScene, because GetComponent is called
    // directly on what FindPath returns.
    view = engine->FindPath("Player/CamHolder/Camera")->GetComponent<Camera>();
    weapons = engine->FindPath("Player/CamHolder/Camera/WeaponsCamera")->GetComponent<Camera>();
    volume = engine->FindPath("Player/CamHolder/Camera")->GetComponent<PostProcessVolume>();
    glitch = engine->FindPath("Player/CamHolder/Camera/WeaponsCamera")->GetComponent<GlitchEffect>();
    line = engine->FindPath("HUD/CameraGUI/ZoomLine")->GetComponent<Slider>();
    nvFill = engine->FindPath("HUD/CameraGUI/NightVisionLife")->GetComponent<Image>();
    brokenGui = engine->FindPath("HUD/CameraGUI/Broken");
    noise = engine->FindPath("Player/audio_CameraNoise");
    nvAudio = engine->FindPath("Player/audio_NightVision")->GetComponent<AudioSource>();
    zoomAudio = engine->FindPath("Player/audio_CameraZoom")->GetComponent<AudioSource>();
  }
  // Goes through the request, as the game does, and runs 0.1 s past the 2.5 s move. A failed
  // ASSERT leaves only this helper, and the calling test goes on.
  void Raise() {
    camera->CameraUse(true);
    Run(2.6f);
    ASSERT_TRUE(camera->UsingCamera);
  }
  void Lower() {
    camera->CameraUse(false);
    Run(2.6f);
    ASSERT_FALSE(camera->UsingCamera);
  }
  // Three frames pass in here, so charges and zoom steps have already moved on when it returns.
  // Tests that measure a rate take their starting value after the call.
  void Press(const char* button) {
    engine->input().PressButton(button);
    Frames(3);  // down, up, and the frame that shows what the release asked for
  }
  // Reads the profile on the main camera's volume, so it tells what the picture shows. The flag
  // nv_Enabled is checked separately.
  bool Night() const { return volume->profile.name == "PostNightVision"; }

  ZUL_DigitalCamera* camera = nullptr;
  Camera* view = nullptr;
  Camera* weapons = nullptr;
  PostProcessVolume* volume = nullptr;
  GlitchEffect* glitch = nullptr;
  Slider* line = nullptr;
  Image* nvFill = nullptr;
  GameObject* brokenGui = nullptr;
  GameObject* noise = nullptr;
  AudioSource* nvAudio = nullptr;
  AudioSource* zoomAudio = nullptr;
};

// Each press of "DigitalCameraZoom" is one step, in then out then in again; a press while a
// step runs is ignored. The zoom line follows the steps.
TEST_F(CameraTest, ZoomStepsWrapInAndOutAndWaitForTheStep) {
  Raise();
  // The expected state after each accepted press, starting from not zoomed. Four rounds cover the
  // wrap from zoomed out to zoomed in a second time.
  const bool after[] = {true, false, true, false};
  for (bool zoomed : after) {
    Press("DigitalCameraZoom");
    EXPECT_EQ(camera->isZoomed, zoomed);
    EXPECT_TRUE(zoomAudio->isPlaying());
    Press("DigitalCameraZoom");  // within the 0.5 s step
    EXPECT_EQ(camera->isZoomed, zoomed) << "a step runs";
    // Outlasts the rest of the 0.5 s step, so that the first press of the next round is accepted.
    Run(0.6f);
    // At 0.5 per second, a 0.5 s step moves the line from 0 to 0.25, not to its maximum of 1. The
    // step out brings it back to 0.
    EXPECT_NEAR(line->value(), zoomed ? 0.5f * 0.5f : 0.0f, 1e-4f)
        << "the line moves by lenght per second while the step runs";
  }
}

TEST_F(CameraTest, TheViewNarrowsTowardTheZoomAndTheWeaponsCameraFollowsBackTowardNormal) {
  Raise();
  Press("DigitalCameraZoom");
  // Both lenses are set by hand so that the result of a single frame can be computed. The 10
  // appears nowhere in the expected values: the weapons camera starts from the main camera's new
  // angle, not from its own last one.
  view->fieldOfView = 65;
  weapons->fieldOfView = 10;
  Frames(1);
  // The blend is smooth times the frame time. With a frame of 0.02 s, for example, t is 0.12, the
  // main view goes from 65 to 62, and the weapons camera gets 62 + 3 * 0.12 = 62.36.
  const float t = 6 * test::kFrame;
  const float main = mathf::Lerp(65.0f, 40.0f, t);
  EXPECT_FLOAT_EQ(view->fieldOfView, main);
  EXPECT_FLOAT_EQ(weapons->fieldOfView, mathf::Lerp(main, 65.0f, t));
  Run(3.0f);
  EXPECT_NEAR(view->fieldOfView, 40, 0.1f);
  // With the main view settled at 40, the weapons camera is still blended one frame's share back
  // toward 65, so it rests at 40 + 25 * t and never reaches 40 while the camera is up.
  EXPECT_NEAR(weapons->fieldOfView, 40 + 25 * t, 0.2f);
  Lower();
  Run(3.0f);
  EXPECT_NEAR(view->fieldOfView, 65, 0.1f) << "lowering drops the zoom";
}

TEST_F(CameraTest, DownTheCameraLeavesTheFieldsOfViewToTheViewZoom) {
  auto* zoom = engine->FindObjectOfType<ZUL_MouseZoom>();
  // Only the view zoom is told to zoom. Both lenses must settle at 40; if the digital camera still
  // took part, the weapons camera would rest above that by 25 * t, as in the test before.
  zoom->isZoomed = true;
  Run(3.0f);
  EXPECT_NEAR(view->fieldOfView, 40, 0.1f);
  EXPECT_NEAR(weapons->fieldOfView, 40, 0.1f);
}

// Zoom by the right to zoom and the broken state: only a whole camera allowed to zoom steps.
TEST_F(CameraTest, TheZoomAsksForTheRightAndAWholeCamera) {
  Raise();
  struct Case {
    // The first two members are the set-up and the last two the expected result. A zoom needs
    // canZoom and a camera that is not broken, while the sound needs either canZoom or broken.
    // With neither, the press is silent.
    bool canZoom, broken, zooms, sound;
  } cases[] = {{true, false, true, true}, {true, true, false, true}, {false, true, false, true}, {false, false, false, false}};
  for (const Case& c : cases) {
    // Labels a failure with one number for the pair: the rounds print 2, 3, 1 and 0 in that order.
    SCOPED_TRACE(c.canZoom * 2 + c.broken);
    // Lets the step of the round before run out, since a press during it would be ignored.
    // Stopping the sound then ties a playing source to this round's press.
    Run(1.0f);
    zoomAudio->Stop();
    camera->isZoomed = false;
    camera->canZoom = c.canZoom;
    camera->broken = c.broken;
    Press("DigitalCameraZoom");
    EXPECT_EQ(camera->isZoomed, c.zooms);
    EXPECT_EQ(zoomAudio->isPlaying(), c.sound);
  }
}

TEST_F(CameraTest, NightVisionShowsWhileUpDrainsAndRechargesWhileOff) {
  Press("NightMode");
  EXPECT_FALSE(Night()) << "the camera is down";
  Raise();
  // A press remembered from when the camera was down would make this one switch night vision off.
  // The next check therefore also shows that the earlier press left nothing behind.
  Press("NightMode");
  EXPECT_TRUE(camera->nv_Enabled);
  EXPECT_TRUE(Night());
  EXPECT_TRUE(nvAudio->isPlaying());
  // Read after the press, so the frames spent in Press are not counted in the drain of 20 per
  // second.
  const float on = camera->nv_Life;
  Run(1.0f);
  EXPECT_NEAR(camera->nv_Life, on - 20, 0.5f);
  EXPECT_NEAR(nvFill->fillAmount(), camera->nv_Life / 100, 0.01f);
  Press("NightMode");
  EXPECT_FALSE(camera->nv_Enabled);
  EXPECT_FALSE(Night());
  const float off = camera->nv_Life;
  Run(1.0f);
  EXPECT_NEAR(camera->nv_Life, off + 10, 0.5f);
  // Ten seconds at 10 per second could add 100, far more than is missing, so the charge has to run
  // into its ceiling.
  Run(10.0f);
  // The cap is applied before the gain, so the charge may stand above 100 by one frame's gain.
  // That is why the tolerance is 10 * kFrame.
  EXPECT_NEAR(camera->nv_Life, 100, 10 * test::kFrame) << "capped at the ceiling (before the frame's gain)";
}

// The camera item used from the inventory raises the camera: from then on the player owns it,
// so its button works and its night vision runs on its charge.
TEST_F(CameraTest, RaisedFromTheInventoryTheCameraIsThePlayers) {
  // Raise calls CameraUse directly, which works without ownership, unlike the button.
  camera->HasCamera = false;
  Raise();
  EXPECT_TRUE(camera->HasCamera);
  Press("NightMode");
  Run(1.0f);
  // One second at 20 per second takes the charge from 100 to about 80. The limit of 85 leaves room
  // for timing and still fails if the charge does not drain.
  EXPECT_LT(camera->nv_Life, 85);
  Press("DigitalCamera");
  Run(2.6f);
  EXPECT_FALSE(camera->UsingCamera);
}

TEST_F(CameraTest, LoweringHidesNightVisionAndRaisingShowsItAgain) {
  Raise();
  Press("NightMode");
  ASSERT_TRUE(Night());
  Lower();
  EXPECT_FALSE(Night());
  EXPECT_FALSE(camera->nv_Enabled);
  // Taken once the camera is down. It has to be below the ceiling for a gain in the next second to
  // show.
  const float down = camera->nv_Life;
  Run(1.0f);
  EXPECT_GT(camera->nv_Life, down) << "recharges with the camera down";
  // There is no second press here. Lowering clears nv_Enabled, but the player's wish is held apart
  // from it and turns night vision on again.
  Raise();
  EXPECT_TRUE(Night()) << "the want is kept";
}

TEST_F(CameraTest, AMonitorStopsTheChargeAndAnExaminationHidesTheImage) {
  Raise();
  Press("NightMode");
  // A charge in the middle of its range can move both ways, so an unchanged value rules out a
  // drain as well as a recharge.
  camera->nv_Life = 50;
  modes::UsingSecurityCam = true;
  const float before = camera->nv_Life;
  Run(1.0f);
  EXPECT_FLOAT_EQ(camera->nv_Life, before);
  modes::UsingSecurityCam = false;
  Press("NightMode");  // off
  modes::ExaminingObject = true;
  camera->nv_Enabled = false;
  Frames(1);
  EXPECT_FALSE(Night());
  // The camera is still up during the examination, so the overlay is checked by the alpha of its
  // group and not by whether its object is active.
  EXPECT_EQ(engine->FindPath("HUD/CameraGUI")->GetComponent<CanvasGroup>()->alpha(), 0) << "the overlay makes way";
}

// At zero the want ends with one battery-dead sound; an empty charge nobody wants stays quiet.
TEST_F(CameraTest, AnEmptyChargeEndsNightVisionOnce) {
  // Without a recharge the charge stays at exactly 0 after it runs out, which the later checks
  // depend on.
  camera->nv_SpeedIncrease = 0;
  Raise();
  Press("NightMode");
  // A charge of 100 at 20 per second lasts 5 s, and 5.2 s goes just past that.
  Run(5.2f);
  EXPECT_FLOAT_EQ(camera->nv_Life, 0);
  EXPECT_FALSE(camera->nv_Enabled);
  EXPECT_FALSE(Night());
  EXPECT_FLOAT_EQ(nvFill->fillAmount(), 0);
  // Gives the battery-dead sound time to finish. A source playing after this would mean it had
  // been started again.
  Run(1.5f);
  EXPECT_FALSE(nvAudio->isPlaying()) << "the battery-dead sound is not repeated";
  Press("NightMode");
  EXPECT_FALSE(Night()) << "no charge, no night vision";
}

TEST_F(CameraTest, TheChargeDisplayIsFullAtTheCeiling) {
  // Ceilings other than 100 show that the fill is a share of nv_MaxLife. With a fixed divisor of
  // 100, a full charge of 50 would fill half the display, and a quarter of 200 would also show as
  // 0.5.
  const float ceilings[] = {100, 50, 200};
  for (float ceiling : ceilings) {
    camera->nv_MaxLife = ceiling;
    camera->nv_Life = ceiling;
    Frames(1);
    EXPECT_FLOAT_EQ(nvFill->fillAmount(), 1) << ceiling;
    camera->nv_Life = ceiling / 4;
    Frames(1);
    // The camera is down and recharging, so the fill may be slightly over a quarter. With a frame
    // of 0.02 s and a ceiling of 50, the gain is 0.2 / 50 = 0.004, within the tolerance.
    EXPECT_NEAR(nvFill->fillAmount(), 0.25f, 0.01f) << ceiling;
  }
}

TEST_F(CameraTest, BreakingWhileZoomedDropsTheZoomAndGlitchesWhileUp) {
  Raise();
  Press("DigitalCameraZoom");
  ASSERT_TRUE(camera->isZoomed);
  // BrokeIt is a request that the next frame serves and clears, while broken is the lasting state
  // it leaves behind.
  camera->BrokeIt = true;
  Frames(1);
  EXPECT_TRUE(camera->broken);
  EXPECT_FALSE(camera->BrokeIt);
  EXPECT_FALSE(camera->isZoomed);
  EXPECT_FALSE(camera->canZoom);
  EXPECT_TRUE(brokenGui->activeSelf());
  EXPECT_TRUE(glitch->enabled());
  EXPECT_TRUE(noise->activeSelf());
  // Lowering takes away the signs of the damage but not the damage: raising the camera brings them
  // back with no new request.
  Lower();
  EXPECT_FALSE(brokenGui->activeSelf());
  EXPECT_FALSE(glitch->enabled());
  EXPECT_FALSE(noise->activeSelf());
  Raise();
  EXPECT_TRUE(brokenGui->activeSelf()) << "broken for good";
  EXPECT_TRUE(glitch->enabled());
  EXPECT_FALSE(camera->canZoom);
  Run(0.6f);
  Press("DigitalCameraZoom");
  EXPECT_FALSE(camera->isZoomed);
  EXPECT_TRUE(zoomAudio->isPlaying()) << "the refused zoom sounds";
  // The camera stays up and broken here, so the note alone must hide the glitch and the broken
  // overlay.
  modes::ReadingPaper = true;
  Frames(1);
  EXPECT_FALSE(glitch->enabled()) << "a note hides the broken camera's glitch";
  EXPECT_EQ(brokenGui->GetComponent<CanvasGroup>()->alpha(), 0);
}

// The button does nothing while the kit is silenced or the camera is being handled.
TEST_F(CameraTest, TheButtonWaitsForTheKitAndTheHandlingMove) {
  // Pointers to the flags let the loop set one at a time and clear it before the next, so each
  // flag must silence the button by itself.
  bool* flags[] = {&modes::inventoryOpen, &modes::ReadingPaper, &modes::ExaminingObject, &modes::UsingSecurityCam,
                   &modes::GamePaused};
  for (bool* flag : flags) {
    *flag = true;
    Press("DigitalCamera");
    Run(3.0f);
    EXPECT_FALSE(camera->UsingCamera);
    *flag = false;
  }
  Press("DigitalCamera");
  // One second into the 2.5 s raise, so the next press falls in the middle of the move. The 2 s
  // after it carry the raise past its end.
  Run(1.0f);
  Press("DigitalCamera");  // while being raised
  Run(2.0f);
  EXPECT_TRUE(camera->UsingCamera);
  Run(1.0f);
  EXPECT_TRUE(camera->UsingCamera) << "the press during the move left no request";
}

// A HUD without the camera's overlay is bad content; the camera still works without it.
class CameraContent : public test::GameTest {};

TEST_F(CameraContent, ACameraWithoutItsOverlayReportsItOnceAndStillRaises) {
  BuildScene(R"({ "objects": [ { "name": "Player", "tag": "Player", "components": [
      { "type": "ZUL_DigitalCamera", "fields": { "HasCamera": true } } ] },
    { "name": "HUD", "components": [ { "type": "Canvas" }, { "type": "ZUL_GUIReferences" } ] } ] })");
  // Three frames give a report made on each frame the chance to appear three times, so a count of
  // one shows it is made once.
  Frames(3);
  ASSERT_EQ(Errors().size(), 1u);
  const std::string e = Errors()[0];
  EXPECT_NE(e.find("'Player'"), std::string::npos) << e;
  // The message uses the camera's own field names, which differ from those in ZUL_GUIReferences:
  // lineIndicator, for example, stands for DigitalCameraZoomLine. All four must be in the one
  // message.
  for (const char* field : {"CameraUI", "lineIndicator", "brokenGUI", "nv_LifeGUI"})
    EXPECT_NE(e.find(field), std::string::npos) << field;
  auto* camera = engine->FindObjectOfType<ZUL_DigitalCamera>();
  camera->CameraUse(true);
  Run(2.6f);
  EXPECT_TRUE(camera->UsingCamera);
  // The break and the lowering are requested together, so both are served while the overlay and
  // its broken part are absent. Neither may add an error.
  camera->BrokeIt = true;
  camera->CameraUse(false);
  Run(2.6f);
  EXPECT_FALSE(camera->UsingCamera);
  EXPECT_TRUE(camera->broken);
  EXPECT_EQ(Errors().size(), 1u);
}

}  // namespace
}  // namespace gh
