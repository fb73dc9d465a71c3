// The digital camera: raised and lowered by requests that the next frame serves, each a
// 2.5-second handling move; the "DigitalCamera" button toggles it unless the kit is silenced.

#include <gtest/gtest.h>

#include "src/kit/digital_camera.h"
#include "src/kit/pause_menu.h"
#include "src/movement/mouse_zoom.h"
#include "src/shared/game_modes.h"
#include "tests/game_fixture.h"

namespace gh {
namespace {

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
    Frames(1);
    camera = engine->FindObjectOfType<ZUL_DigitalCamera>();
    zoom = engine->FindObjectOfType<ZUL_MouseZoom>();
    gui = engine->FindPath("HUD/CameraGUI");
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
  Run(2.4f);
  EXPECT_FALSE(camera->UsingCamera);
  Run(0.15f);
  EXPECT_TRUE(camera->UsingCamera);
  EXPECT_TRUE(gui->activeSelf());
  EXPECT_TRUE(camera->canZoom);

  camera->CameraUse(false);
  Frames(1);
  EXPECT_TRUE(zoom->canZoom);
  EXPECT_FALSE(camera->canZoom);
  Run(2.55f);
  EXPECT_FALSE(camera->UsingCamera);
  EXPECT_FALSE(gui->activeSelf());
}

TEST_F(ItemsCameraTest, TheButtonTogglesUnlessThePauseSilencesIt) {
  modes::GamePaused = true;
  engine->input().PressButton("DigitalCamera");
  Run(3.0f);
  EXPECT_FALSE(camera->UsingCamera);
  modes::GamePaused = false;
  engine->input().PressButton("DigitalCamera");
  Run(3.0f);
  EXPECT_TRUE(camera->UsingCamera);
  camera->HasCamera = false;
  engine->input().PressButton("DigitalCamera");
  Run(3.0f);
  EXPECT_TRUE(camera->UsingCamera) << "without the camera the button does nothing";
}

}  // namespace
}  // namespace gh
