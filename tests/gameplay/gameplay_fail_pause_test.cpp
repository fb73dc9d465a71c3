// A pause taken during the last day's attack meets the failure screen: the screen ends the
// pause and keeps the game at its own hundredth of the speed.
#include "src/kit/pause_menu.h"
#include "src/platform/application.h"
#include "src/shared/game_modes.h"
#include "tests/gameplay/gameplay_fixture.h"

namespace gh::test {
namespace {

TEST_F(GameplayTest, TheFailureScreenEndsAPauseAndTheBackKeyLeavesItsSpeed) {
  StartLevel({.maxDays = 1});
  BuildScene(R"({ "objects": [
    { "name": "PauseMenu", "components": [ { "type": "ZUL_PauseMenu", "fields": { "PauseScreen": { "ref": "panel" } } } ],
      "children": [ { "name": "PausePanel", "id": "panel" } ] } ] })");
  Frames(1);
  Application* app = engine->services().application;
  ASSERT_NE(app, nullptr);
  app->SetPointerLocked(true);
  GameObject* panel = engine->FindPath("PauseMenu/PausePanel");
  ASSERT_NE(panel, nullptr);

  engine->input().TapKey("escape");
  Frames(1);
  ASSERT_TRUE(modes::GamePaused);
  KillAndFail();
  ASSERT_NE(engine->Find("GameFailScreen"), nullptr);
  EXPECT_FALSE(modes::GamePaused);
  EXPECT_FALSE(panel->activeSelf());
  EXPECT_FLOAT_EQ(engine->time().timeScale, 0.01f);
  EXPECT_FALSE(app->pointerLocked()) << "the failure screen's buttons need the pointer";

  for (int i = 0; i < 2; ++i) {  // neither a resume nor a new pause over the screen
    engine->input().TapKey("escape");
    Frames(2);
    EXPECT_FLOAT_EQ(engine->time().timeScale, 0.01f);
    EXPECT_FALSE(modes::GamePaused);
    EXPECT_FALSE(panel->activeSelf());
  }
  EXPECT_FALSE(Logged("Game Resumed"));
}

}  // namespace
}  // namespace gh::test
