// The day banner, in a small world built in code.
#include <string>
#include <vector>

#include "src/frontend/ui_fade.h"
#include "src/gameplay/game_play_controller.h"
#include "src/gameplay/mission_start.h"
#include "src/platform/localization.h"
#include "src/platform/ui_components.h"
#include "tests/game_fixture.h"

namespace gh::test {
namespace {

// ---------------------------------------------------------------------------------------------
// The day banner

class MissionStartBannerTest : public GameTest {
 protected:
  // A banner as the scene has it (group, fade, banner, label child), inactive, and a controller
  // on an inactive object so that it starts no day of its own.
  void SetUp() override {
    GameObject& holder = Make("ControllerHolder");
    holder.SetActive(false);
    controller = &holder.AddComponent<GamePlayController>();
    banner = &Make("DayBanner");
    banner->SetActive(false);
    group = &banner->AddComponent<CanvasGroup>();
    fade = &banner->AddComponent<ZUL_UIFade>();
    mission = &banner->AddComponent<MissionStart>();
    label = &Make("DayText", banner).AddComponent<Text>();
    label->text = "DAY";
    mission->Controller = controller;
    mission->Text = label;
    Frames(1);
  }

  GamePlayController* controller = nullptr;
  GameObject* banner = nullptr;
  CanvasGroup* group = nullptr;
  ZUL_UIFade* fade = nullptr;
  MissionStart* mission = nullptr;
  Text* label = nullptr;
};

TEST_F(MissionStartBannerTest, ShowsTheTranslatedWordASpaceAndTheDayAtFullOpacity) {
  struct Case {
    const char* name;
    const char* language;
    int day;
    const char* shown;
  };
  const Case cases[] = {
      {"day 1", "en", 1, "Day 1"},
      {"day 4", "en", 4, "Day 4"},
      {"day 4 in Spanish", "es", 4, "D\xC3\xAD" "a 4"},
  };
  Localization* loc = engine->services().localization;
  ASSERT_NE(loc, nullptr);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_TRUE(loc->SetCurrentLanguageCode(c.language));
    banner->SetActive(false);
    group->SetAlpha(0.2f);
    fade->FadeOut();
    controller->CurrentDayCount = c.day;
    banner->SetActive(true);
    EXPECT_EQ(label->text, c.shown);
    EXPECT_EQ(group->alpha(), 1.0f);
    EXPECT_TRUE(fade->TextIn);
    EXPECT_FALSE(fade->TextOut);
  }
}

TEST_F(MissionStartBannerTest, FadesAfterThreeSecondsAndTurnsOffAfterFour) {
  controller->CurrentDayCount = 1;
  banner->SetActive(true);
  Run(2.95f);
  EXPECT_FALSE(Logged("Fading Out"));
  EXPECT_EQ(group->alpha(), 1.0f);
  Run(0.1f);
  EXPECT_TRUE(Logged("Fading Out"));
  EXPECT_TRUE(fade->TextOut);
  Run(0.75f);  // 2/3 s of fading empties it
  EXPECT_EQ(group->alpha(), 0.0f);
  EXPECT_TRUE(banner->activeSelf());
  Run(0.2f);
  EXPECT_TRUE(Logged("Turning off"));
  EXPECT_FALSE(banner->activeSelf());
}

TEST_F(MissionStartBannerTest, ADayStartWhileShownKeepsTheOldNumberAndSchedule) {
  controller->CurrentDayCount = 1;
  banner->SetActive(true);
  Run(2.0f);
  controller->CurrentDayCount = 2;
  banner->SetActive(true);  // already active: nothing happens
  EXPECT_EQ(label->text, "Day 1");
  Run(2.1f);
  EXPECT_FALSE(banner->activeSelf());
}

TEST_F(MissionStartBannerTest, ShownAgainAfterAnEarlySwitchOffItKeepsItsOwnSchedule) {
  // Something else hides the banner after 1 s; the next day shows it at 2 s. The first
  // activation's calls must not cut the second one short.
  controller->CurrentDayCount = 1;
  banner->SetActive(true);
  Run(1.0f);
  banner->SetActive(false);
  Run(1.0f);
  controller->CurrentDayCount = 2;
  banner->SetActive(true);
  Take();
  Run(2.5f);  // 4.5 s after the first activation
  EXPECT_TRUE(banner->activeSelf());
  EXPECT_EQ(group->alpha(), 1.0f);
  EXPECT_EQ(Take(), std::vector<std::string>{});
  Run(1.0f);
  EXPECT_EQ(Take(), std::vector<std::string>{"Fading Out"});
  Run(1.0f);
  EXPECT_EQ(Take(), std::vector<std::string>{"Turning off"});
  EXPECT_FALSE(banner->activeSelf());
  EXPECT_EQ(label->text, "Day 2");
}

TEST_F(MissionStartBannerTest, WithoutAControllerTheLabelKeepsItsTextAndTheBannerStillTurnsOff) {
  mission->Controller = {};
  banner->SetActive(true);
  EXPECT_EQ(label->text, "DAY");
  Run(4.1f);
  EXPECT_FALSE(banner->activeSelf());
}

}  // namespace
}  // namespace gh::test
