// The raycaster's note and monitor states and the players of sound: reading a note holds the
// player and fades its panel, "View" leaves it wherever the view points; a monitor holds the
// look too and shows its camera; a radio already playing is not started again.

#include "src/frontend/ui_fade.h"
#include "src/kit/note.h"
#include "src/kit/playable_audio.h"
#include "src/kit/raycast_manager.h"
#include "src/kit/security_camera.h"
#include "src/movement/first_person_controller.h"
#include "src/movement/mouse_look.h"
#include "src/platform/render.h"
#include "src/platform/ui_components.h"
#include "src/shared/game_modes.h"
#include "tests/kit/inventory_world.h"

namespace gh::test {
namespace {

class RaycastStates : public InventoryWorld {
 public:
  void SetUp() override {
    InventoryWorld::SetUp();
    fpc = &player->AddComponent<FirstPersonController>();
    look = &player->AddComponent<ZUL_MouseLook>();
  }
  FirstPersonController* fpc = nullptr;
  ZUL_MouseLook* look = nullptr;
};

TEST_F(RaycastStates, ANoteIsReadAndPutAwayWithView) {
  GameObject& panel = Make("UI_Note");
  CanvasGroup& group = panel.AddComponent<CanvasGroup>();
  group.SetAlpha(0);
  panel.AddComponent<ZUL_UIFade>();
  GameObject& o = MakeAimed("Note", interactType::ReadablePaper);
  o.AddComponent<ZUL_Note>().UI_Note = &panel;
  Frames(3);
  Press("View");
  EXPECT_TRUE(modes::ReadingPaper);
  EXPECT_FALSE(fpc->enabled());
  EXPECT_TRUE(look->enabled()) << "a note leaves the look free";
  Run(1);
  EXPECT_FLOAT_EQ(group.alpha(), 1);
  // Looking away and pressing View again puts it away all the same.
  o.transform().SetPosition({5, 1.6f, 2});
  Frames(3);
  Press("View");
  EXPECT_FALSE(modes::ReadingPaper);
  EXPECT_TRUE(fpc->enabled());
  Run(1);
  EXPECT_FLOAT_EQ(group.alpha(), 0);
}

TEST_F(RaycastStates, AMonitorHoldsTheLookAndShowsItsCamera) {
  GameObject& eye = Make("HallCamera");
  Camera& cam = eye.AddComponent<Camera>();
  GameObject& o = MakeAimed("Monitor", interactType::SecurityMonitor);
  auto& monitor = o.AddComponent<ZUL_SecurityMonitor>();
  monitor.securityCam = &cam;
  Frames(3);
  EXPECT_FALSE(cam.enabled());
  Press("Interact");
  EXPECT_TRUE(modes::UsingSecurityCam);
  EXPECT_TRUE(monitor.inUse);
  EXPECT_TRUE(cam.enabled());
  EXPECT_FALSE(fpc->enabled());
  EXPECT_FALSE(look->enabled());
  Press("Interact");
  EXPECT_FALSE(modes::UsingSecurityCam);
  EXPECT_FALSE(cam.enabled());
  EXPECT_TRUE(fpc->enabled());
  EXPECT_TRUE(look->enabled());
  // The inventory screen opening takes the player off the monitor.
  Press("Interact");
  ASSERT_TRUE(modes::UsingSecurityCam);
  inv->OpenInventory();
  EXPECT_FALSE(modes::UsingSecurityCam);
  EXPECT_FALSE(cam.enabled());
  EXPECT_TRUE(look->enabled());
  inv->CloseInventory();
}

TEST_F(RaycastStates, TheRadioIsStartedOnlyWhenSilent) {
  GameObject& o = MakeAimed("Radio", interactType::AudioPlayer);
  AudioSource& source = o.AddComponent<AudioSource>();
  source.playOnAwake = false;
  auto& radio = o.AddComponent<ZUL_PlayableAudio>();
  radio.SourceAudio = &source;
  radio.Sounds = {ResourceRef{"heartbeat"}};
  radio.AudioVolume = 0.7f;
  Frames(3);
  Press("Interact");
  EXPECT_TRUE(source.isPlaying());
  EXPECT_TRUE(radio.isPlaying);
  const float at = source.time();
  Run(0.2f);
  Press("Interact");
  EXPECT_GT(source.time(), at) << "playing on, not started again";
}

}  // namespace
}  // namespace gh::test
