// The day banner in the gameplay scene: "Day N" on every day start, fading after 3 s, off
// after 4 s.
#include "src/gameplay/game_play_controller.h"
#include "src/gameplay/mission_start.h"
#include "src/platform/ui_components.h"
#include "tests/game_fixture.h"

namespace gh::test {
namespace {

class BannerTest : public GameTest {};

TEST_F(BannerTest, ShowsTheDayFadesAfterThreeSecondsAndSwitchesOffAfterFour) {
  Load("Gameplay");
  GameObject* banner = engine->Find("DayBanner");
  ASSERT_NE(banner, nullptr);
  auto* label = banner->GetComponentInChildren<Text>();
  ASSERT_NE(label, nullptr);
  EXPECT_EQ(label->text, "Day 1");
  EXPECT_EQ(banner->GetComponent<CanvasGroup>()->alpha(), 1.0f);

  Run(2.9f);
  EXPECT_FALSE(Logged("Fading Out"));
  Run(0.2f);
  EXPECT_TRUE(Logged("Fading Out"));
  EXPECT_TRUE(banner->activeSelf());
  Run(1.0f);
  EXPECT_TRUE(Logged("Turning off"));
  EXPECT_FALSE(banner->activeSelf());

  // A lost day brings it back with the next day's number.
  auto* controller = engine->FindObjectOfType<GamePlayController>();
  ASSERT_NE(controller, nullptr);
  controller->GameDidFailed();
  Frames(1);
  EXPECT_TRUE(banner->activeSelf());
  EXPECT_EQ(label->text, "Day 2");
  EXPECT_EQ(banner->GetComponent<CanvasGroup>()->alpha(), 1.0f);
}

}  // namespace
}  // namespace gh::test
