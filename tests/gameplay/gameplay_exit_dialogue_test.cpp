// The house's back key and exit dialogue, and the gameplay screens' buttons with the stored
// level they move on.
#include "src/frontend/scene_flow.h"
#include "src/gameplay/gameplay_back_handler.h"
#include "src/gameplay/gameplay_screens_handler.h"
#include "src/platform/application.h"
#include "src/shared/game_modes.h"
#include "tests/game_fixture.h"

namespace gh::test {
namespace {

using GameplayExit = GameTest;

// One load of the scene carries three dialogues in turn, each starting from what the last one
// left: No at full speed, the escape key at a hundredth, then Yes.
TEST_F(GameplayExit, TheHouseExitDialogueHoldsThePlayerAndGivesBackTheSpeedItFound) {
  Load("Gameplay");
  Frames(1);
  Application& app = *engine->services().application;
  // Locked beforehand so that the dialogue has a lock to release and No has one to give back.
  app.SetPointerLocked(true);
  engine->input().TapKey("escape");
  Frames(2);
  ASSERT_NE(engine->Find("GameplayExitDialogue"), nullptr);
  EXPECT_TRUE(modes::GamePaused) << "the player's input is held";
  EXPECT_FALSE(app.pointerLocked()) << "the dialogue's buttons need the pointer";
  // The pause menu must stay shut, so that one key press opens only the dialogue.
  EXPECT_FALSE(Obj("HUD/PauseMenu/PauseScreen").activeSelf());
  EXPECT_FLOAT_EQ(engine->time().timeScale, 0.01f);
  Get<ExitButtonGameplayHandler>("GameplayExitDialogue").ExitGameplayNoPressed();
  Frames(1);
  EXPECT_EQ(engine->Find("GameplayExitDialogue"), nullptr);
  EXPECT_FALSE(modes::GamePaused);
  EXPECT_TRUE(app.pointerLocked());
  EXPECT_FLOAT_EQ(engine->time().timeScale, 1.0f);

  // Over the failure screen the dialogue closes back to the screen's hundredth of the speed.
  engine->time().timeScale = 0.01f;
  Obj("HUD/GameFailScreen").SetActive(true);
  engine->input().TapKey("escape");
  Frames(2);
  ASSERT_NE(engine->Find("GameplayExitDialogue"), nullptr);
  engine->input().TapKey("escape");
  Frames(2);
  EXPECT_EQ(engine->Find("GameplayExitDialogue"), nullptr);
  // The speed found here was 0.01, so a dialogue that simply put back 1 on closing would pass the
  // first part and fail at this line.
  EXPECT_FLOAT_EQ(engine->time().timeScale, 0.01f);

  // Yes: the main menu of the gameplay settings, and the back-to-menu moment.
  engine->input().TapKey("escape");
  Frames(2);
  // Emptied so that the GameplayHome line can only come from the Yes press.
  log.lines.clear();
  Get<ExitButtonGameplayHandler>("GameplayExitDialogue").ExitGameplayYesPressed();
  // No frame runs in between, so the menu must already be the active scene when the call returns.
  EXPECT_EQ(engine->activeScene(), "MainMenu");
  EXPECT_TRUE(Logged("Trying to Log Flurry Event GameplayHome"));
  // Yes does not give back the 0.01 it found; the menu has to run at full speed.
  EXPECT_FLOAT_EQ(engine->time().timeScale, 1.0f);
  EXPECT_FALSE(modes::GamePaused);
}

// Levels count from 0, so with ten of them 4 moves on to 5, while 9 is the last and stays.
TEST_F(GameplayExit, NextLevelMovesOnUntilTheLastLevel) {
  struct Case {
    const char* name;
    // Without a value the key stays absent, which counts as level 0 and is no reason for a
    // warning.
    std::optional<StoredValue> selected;
    int total;
    int after;
    std::size_t warnings;
  };
  const std::vector<Case> cases = {
      {"first level", StoredValue(0), 10, 1, 0},
      {"middle", StoredValue(4), 10, 5, 0},
      {"last level", StoredValue(9), 10, 9, 0},
      {"nothing stored", std::nullopt, 10, 1, 0},
      {"beyond every level", StoredValue(500), 10, 1, 1},
      {"a text", StoredValue(std::string("3")), 10, 1, 1},
      {"no level count", StoredValue(0), 0, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Clearing comes before the writes, or the row with nothing stored would see the level left by
    // the row before it.
    store->Clear();
    if (c.selected) store->Put("SelectedLevel", *c.selected);
    store->SetInt("TotalLevels", c.total);
    Load("Gameplay");
    // Cleared after the load, so that only warnings from the button press are counted.
    log.lines.clear();
    engine->time().timeScale = 0.01f;
    Get<GameplayScreensHandler>("GameplayScreens").NextLevelButtonPressed();
    EXPECT_EQ(store->GetInt("SelectedLevel"), c.after);
    std::size_t warnings = 0;
    for (const auto& l : log.lines) warnings += l.level == LogLevel::Warning;
    EXPECT_EQ(warnings, c.warnings);
    EXPECT_EQ(engine->activeScene(), "NOLTInGameLoadingAnimated");
    EXPECT_FLOAT_EQ(engine->time().timeScale, 1.0f);
  }
}

}  // namespace
}  // namespace gh::test
