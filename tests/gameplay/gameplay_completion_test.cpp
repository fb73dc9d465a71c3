// The level's completion: the trigger at the way out, the progress it stores, the gift card
// screen that comes first when one is given, and repeated completions.
#include "src/gameplay/gameplay_screens_handler.h"
#include "src/shared/prefs.h"
#include "tests/game_fixture.h"

namespace gh::test {
namespace {

// Builds a small scene in memory with a completion trigger, a screens handler and two kinematic
// bodies, then drives it by moving a body into the trigger or by calling the completion code
// directly. Progress goes through the fixture's store, so a test seeds the three numbers,
// completes the level and reads the unlocked count back. The outcome is judged by that count, by
// which screen object is active and by the engine's time scale.
class GameCompletion : public GameTest {
 protected:
  // GameCompleteScreen is left active on purpose, so that a test can see the handler hide it. The
  // trigger box spans z 4 to 6 and both bodies start at z -5, so nothing overlaps it until a test
  // moves one.
  void World(bool giveCard = false) {
    BuildScene(R"({ "objects": [
      { "name": "Screens", "components": [ { "type": "GameplayScreensHandler", "fields": {
          "GCScreen": { "ref": "complete" }, "RandomCardScreen": { "ref": "card" } } } ] },
      { "name": "GameCompleteScreen", "id": "complete" },
      { "name": "RandomCardScreen", "id": "card", "active": false },
      { "name": "WayOut", "position": [0, 1, 5], "components": [
          { "type": "BoxCollider", "fields": { "isTrigger": true, "size": [2, 2, 2] } },
          { "type": "GameCompleteTrigger" } ] },
      { "name": "Player", "position": [0, 1, -5], "components": [
          { "type": "Rigidbody", "fields": { "isKinematic": true } }, { "type": "BoxCollider" } ] },
      { "name": "ClownEnemy", "position": [3, 1, -5], "components": [
          { "type": "Rigidbody", "fields": { "isKinematic": true } }, { "type": "BoxCollider" } ] }
    ] })");
    // Set before the first frames run, so the choice is in place ahead of any completion.
    Get<GameplayScreensHandler>("Screens").GiveCardOnLevelComplete = giveCard;
    Frames(2);
  }
  // May be called before or after World: the counts are looked up when the level completes, which
  // lets one scene serve several cases.
  void Progress(int unlocked, int selected, int total) {
    prefs::UnlockedLevelsCount.Write(*store, unlocked);
    prefs::SelectedLevel.Write(*store, selected);
    prefs::TotalLevels.Write(*store, total);
  }
  // Jumps straight to the trigger's centre instead of travelling there; the frames that follow
  // give physics time to report the overlap.
  void Walk(const char* who) {
    Obj(who).transform().SetPosition({0, 1, 5});
    Frames(3);
  }
  bool Shown(const char* screen) { return Obj(screen).activeSelf(); }
};

TEST_F(GameCompletion, OnlyThePlayerWalkingInCompletesTheLevel) {
  Progress(3, 2, 10);
  World();
  EXPECT_FALSE(Shown("GameCompleteScreen")) << "the screen starts hidden";
  // The clown goes first, because once the player has completed the level the screen would be up
  // whoever entered.
  Walk("ClownEnemy");
  EXPECT_FALSE(Shown("GameCompleteScreen"));
  EXPECT_FLOAT_EQ(engine->time().timeScale, 1);
  Walk("Player");
  EXPECT_TRUE(Shown("GameCompleteScreen"));
  EXPECT_FLOAT_EQ(engine->time().timeScale, GameplayScreensHandler::kScreenTimeScale);
  EXPECT_EQ(prefs::UnlockedLevelsCount.Read(*store), 4);
}

// The selected level counts from zero, so the newest one is unlocked - 1: with 3 unlocked,
// selecting 2 gives 4, while selecting 1 leaves 3. A count already at the total stays there, and 0
// stays 0.
TEST_F(GameCompletion, OnlyTheHighestUnlockedLevelOpensTheNext) {
  struct Case {
    const char* name;
    int unlocked, selected, total;
    int after;
  };
  const Case cases[] = {
      {"the newest level", 3, 2, 10, 4},
      {"an older level replayed", 3, 1, 10, 3},
      {"the last level", 10, 9, 10, 10},
      {"nothing stored yet", 0, 0, 10, 0},
  };
  World();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Hidden again so that the check below proves this pass showed it, even where no level opens.
    Obj("GameCompleteScreen").SetActive(false);
    Progress(c.unlocked, c.selected, c.total);
    // Called directly, so the cases need no walk and don't depend on the slowed time scale.
    engine->FindObjectOfType<GameCompleteTrigger>()->GameCompleted();
    EXPECT_EQ(prefs::UnlockedLevelsCount.Read(*store), c.after);
    EXPECT_TRUE(Shown("GameCompleteScreen"));
  }
}

TEST_F(GameCompletion, ASecondCompletionStoresNothingMore) {
  Progress(3, 2, 10);
  World();
  Walk("Player");
  engine->time().timeScale = 1;  // so the physics sees the walk out and in again
  Obj("Player").transform().SetPosition({0, 1, -5});
  Frames(3);
  Walk("Player");
  // After the first completion 4 levels are unlocked but the selected one is still 2, which is no
  // longer the newest, so the count holds.
  EXPECT_EQ(prefs::UnlockedLevelsCount.Read(*store), 4) << "one level opened, not two";
  EXPECT_FLOAT_EQ(engine->time().timeScale, GameplayScreensHandler::kScreenTimeScale) << "time slows again";
}

TEST_F(GameCompletion, TheGiftCardComesFirstAndProgressWaitsForIt) {
  Progress(3, 2, 10);
  World(/*giveCard=*/true);
  Walk("Player");
  EXPECT_TRUE(Shown("RandomCardScreen"));
  EXPECT_FALSE(Shown("GameCompleteScreen"));
  EXPECT_EQ(prefs::UnlockedLevelsCount.Read(*store), 3);
  // Stands in for leaving the card: showing the completion screen is the step that stores the
  // progress, taking 3 to 4.
  GameplayScreensHandler::ShowLevelCompleteScreen();
  EXPECT_TRUE(Shown("GameCompleteScreen"));
  EXPECT_EQ(prefs::UnlockedLevelsCount.Read(*store), 4);
}

// A scene without the kit's pause menu pauses through the handler's own panel; the failure
// screen takes over from that pause, and resuming behind it keeps nothing paused.
TEST_F(GameCompletion, WithoutAPauseMenuTheHandlersPanelPausesAndGivesWayToFailure) {
  // The handler gets no references here, so it has to find its screens by their object names.
  BuildScene(R"({ "objects": [
    { "name": "Screens", "components": [ { "type": "GameplayScreensHandler" } ] },
    { "name": "PauseScreen" }, { "name": "GameCompleteScreen" }, { "name": "GameFailScreen" }
  ] })");
  Frames(2);
  auto& screens = Get<GameplayScreensHandler>("Screens");
  GameObject* pause = engine->FindPath("PauseScreen");
  ASSERT_NE(pause, nullptr);
  EXPECT_FALSE(pause->activeSelf()) << "found by name and hidden at start";
  screens.PauseButtonPressed();
  EXPECT_TRUE(pause->activeSelf());
  EXPECT_FLOAT_EQ(engine->time().timeScale, GameplayScreensHandler::kScreenTimeScale);
  screens.ResumeButtonPressed();
  EXPECT_FALSE(pause->activeSelf());
  EXPECT_FLOAT_EQ(engine->time().timeScale, 1.0f);
  // Paused again so that the failure arrives while the panel is up.
  screens.PauseButtonPressed();
  GameplayScreensHandler::LevelDidFailed();
  EXPECT_FALSE(pause->activeSelf()) << "the failure screen replaces the pause panel";
  EXPECT_TRUE(engine->FindPath("GameFailScreen")->activeSelf());
}

}  // namespace
}  // namespace gh::test
