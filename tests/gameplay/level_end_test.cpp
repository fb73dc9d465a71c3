// The ending cut (the fade to black, the sequence that swaps the scene, the blinking panel) and
// the stored keys that the end screens' buttons leave behind.
#include "src/frontend/ui_fade.h"
#include "src/gameplay/ending_cut.h"
#include "src/gameplay/gameplay_screens_handler.h"
#include "src/platform/ui_components.h"
#include "src/shared/prefs.h"
#include "tests/game_fixture.h"

namespace gh::test {
namespace {

// Only the tests that need a fade or a blinking panel use this fixture; the button and
// missing-screen tests below run on GameTest itself.
class EndingCut : public GameTest {
 protected:
  float Alpha(const char* path) { return Get<CanvasGroup>(path).alpha(); }
};

// One timeline is checked in slices. Fade starts inactive and is switched on by the test, so its
// 1.5 s Delay counts from that moment: at 1.0 s the screen is black and nothing has been removed,
// and at 1.6 s the sequence is active.
TEST_F(EndingCut, BlackFirstThenThePlayerGoesThenTheEndingObjectsAfterTheDuration) {
  // ObjectsToDestroy names the clown alone, yet the test expects Player to go as well, so the
  // sequence has to remove the player without being told to.
  BuildScene(R"({ "objects": [
    { "name": "Player" }, { "name": "Clown", "id": "clown" }, { "name": "Yard", "id": "yard", "active": false },
    { "name": "Canvas", "components": [ { "type": "Canvas" } ], "children": [
      { "name": "BlackOut", "id": "black", "components": [ { "type": "RectTransform" },
          { "type": "CanvasGroup", "fields": { "alpha": 0 } }, { "type": "ZUL_UIFade" } ] } ] },
    { "name": "Fade", "active": false, "components": [ { "type": "GameCompleteFadeOut", "fields": {
        "BlackOut": { "ref": "black", "component": "ZUL_UIFade" }, "Delay": 1.5, "GCSequence": { "ref": "seq" } } } ] },
    { "name": "Sequence", "id": "seq", "active": false, "components": [ { "type": "GameCompleteSequence", "fields": {
        "ObjectsToDestroy": [ { "ref": "clown" } ], "ObjectstoEnableAfterDuration": [ { "ref": "yard" } ],
        "Duration": 2 } } ] }
  ] })");
  Frames(2);
  Obj("Fade").SetActive(true);
  Run(1.0f);
  EXPECT_GT(Alpha("Canvas/BlackOut"), 0.99f) << "black within two thirds of a second";
  EXPECT_FALSE(Obj("Sequence").activeSelf());
  EXPECT_NE(engine->Find("Player"), nullptr);
  Run(0.6f);
  EXPECT_TRUE(Obj("Sequence").activeSelf()) << "the sequence starts at 1.5 s";
  Frames(1);
  EXPECT_EQ(engine->Find("Player"), nullptr);
  EXPECT_EQ(engine->Find("Clown"), nullptr);
  EXPECT_FALSE(Obj("Yard").activeSelf());
  Take();
  // The sequence was already about 0.1 s old at the last check, so this brings it to roughly 1.9
  // s, just short of its Duration of 2; the next 0.3 s carries it past.
  Run(1.8f);
  EXPECT_FALSE(Obj("Yard").activeSelf());
  Run(0.3f);
  EXPECT_TRUE(Obj("Yard").activeSelf()) << "2 s after the sequence began";
  EXPECT_TRUE(Logged("Trying to Log Flurry Event GameComplete"));
}

// A Count of 0 still gives one showing, and SelfDestructAfter decides whether the panel object is
// gone at the end.
TEST_F(EndingCut, TheBlinkingPanelShowsCountTimesAndAtLeastOnce) {
  struct Case { int count; bool selfDestruct; int showings; };
  const Case cases[] = {{3, false, 3}, {0, false, 1}, {1, true, 1}, {2, true, 2}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.count);
    // The four names differ (Blink3, Blink0, Blink1x, Blink2x), so a lookup by name can't pick up
    // the panel of another case.
    const std::string name = "Blink" + std::to_string(c.count) + (c.selfDestruct ? "x" : "");
    BuildScene(R"({ "objects": [ { "name": ")" + name + R"(", "components": [ { "type": "RectTransform" },
        { "type": "CanvasGroup", "fields": { "alpha": 0 } }, { "type": "ZUL_UIFade" },
        { "type": "FadeInOutAdvanced", "fields": { "Count": )" + std::to_string(c.count) +
               R"(, "SelfDestructAfter": )" + (c.selfDestruct ? "true" : "false") + R"( } } ] } ] })");
    // Sampled every half second: a showing is a run of samples above zero.
    int showings = 0;
    // Holds the previous sample. A showing is counted only on the step from hidden to visible, so
    // one that spans several samples still counts once.
    bool visible = false;
    // Thirty half-second steps make 15 s. The longest case, Count 3, begins its last fade-out at
    // about 9 s, which leaves time for an unwanted fourth showing to be seen.
    for (int step = 0; step < 30; ++step) {
      Run(0.5f);
      // Looked up again after each run, because a panel that destroys itself may have gone in the
      // meantime.
      GameObject* o = engine->Find(name);
      if (!o) break;
      const bool now = o->GetComponent<CanvasGroup>()->alpha() > 0;
      if (now && !visible) ++showings;
      visible = now;
      // Step 0 samples at 0.5 s, so step 1 is the sample at 1 s.
      if (step == 1) {
        EXPECT_FALSE(now) << "nothing before 1 s";
      }
    }
    EXPECT_EQ(showings, c.showings);
    EXPECT_EQ(engine->Find(name) == nullptr, c.selfDestruct);
  }
}

// Each showing takes a 3 s cycle: fade in at 1, 4 and 7 s, fade out 2 s later at 3, 6 and 9 s.
TEST_F(EndingCut, WithCountThreeTheFadesStartAtOneFourAndSevenSeconds) {
  BuildScene(R"({ "objects": [ { "name": "Panel", "components": [ { "type": "RectTransform" },
      { "type": "CanvasGroup", "fields": { "alpha": 0 } }, { "type": "ZUL_UIFade" },
      { "type": "FadeInOutAdvanced", "fields": { "Count": 3 } } ] } ] })");
  auto& fade = Get<ZUL_UIFade>("Panel");
  struct Step { float at; bool in, out; };
  // Sampled just after each moment: the flag last set tells which fade runs.
  const Step steps[] = {{0.9f, false, false}, {1.1f, true, false}, {3.1f, false, true},
                        {4.1f, true, false},  {6.1f, false, true}, {7.1f, true, false}, {9.1f, false, true}};
  float t = 0;
  for (const Step& s : steps) {
    // The table holds absolute times but Run takes a duration, so only the difference is run: 0.9
    // s first, then 0.2 s, then 2 s.
    Run(s.at - t);
    t = s.at;
    EXPECT_EQ(fade.TextIn, s.in) << s.at;
    EXPECT_EQ(fade.TextOut, s.out) << s.at;
  }
}

TEST_F(GameTest, NextLevelMovesOnUnlessLastAndEveryButtonLeavesForItsScene) {
  struct Case { const char* button; int selected, total; int after; const char* scene; };
  // Levels count from zero, so with 10 in total level 9 is the last and "next" stays there, as it
  // does at level 0 of 1.
  const Case cases[] = {{"next", 2, 10, 3, "Gameplay"}, {"next", 9, 10, 9, "Gameplay"},
                        {"next", 0, 1, 0, "Gameplay"},  {"restart", 4, 10, 4, "Gameplay"},
                        {"home", 4, 10, 4, "LevelSelection"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.button) + " at " + std::to_string(c.selected));
    BuildScene(R"({ "objects": [ { "name": "Screens", "components": [ { "type": "GameplayScreensHandler" } ] } ] })");
    Frames(1);
    // The cases share one store, so the keys are written afresh each time; otherwise an earlier
    // press would decide what this case reads.
    prefs::SelectedLevel.Write(*store, c.selected);
    prefs::TotalLevels.Write(*store, c.total);
    prefs::UnlockedLevelsCount.Write(*store, 10);
    prefs::NOLTSceneToLoadName.Write(*store, "");
    // Puts time at the end screens' scale, so the later check for 1 shows that the press itself
    // restored it.
    engine->time().timeScale = GameplayScreensHandler::kScreenTimeScale;
    auto& handler = Get<GameplayScreensHandler>("Screens");
    const std::string button = c.button;
    if (button == "next") handler.NextLevelButtonPressed();
    else if (button == "restart") handler.RestartButtonPressed();
    else handler.HomeButtonPressed();
    EXPECT_EQ(prefs::SelectedLevel.Read(*store), c.after);
    EXPECT_EQ(prefs::UnlockedLevelsCount.Read(*store), 10) << "no button unlocks";
    EXPECT_FLOAT_EQ(engine->time().timeScale, 1);
    // The house comes back through the loading scene; home goes straight to the selection.
    if (button == "home") EXPECT_EQ(engine->activeScene(), "LevelSelection");
    else EXPECT_EQ(prefs::NOLTSceneToLoadName.Read(*store), "Gameplay");
  }
}

TEST_F(GameTest, MissingScreensAreReportedOnceAndTheLevelStillEnds) {
  // Level 2 is the third level and so the newest of the three unlocked; completing it should raise
  // the count to 4.
  prefs::UnlockedLevelsCount.Write(*store, 3);
  prefs::SelectedLevel.Write(*store, 2);
  prefs::TotalLevels.Write(*store, 10);
  BuildScene(R"({ "objects": [ { "name": "Screens", "components": [ { "type": "GameplayScreensHandler",
      "fields": { "GiveCardOnLevelComplete": true } } ] } ] })");
  // A second frame gives a report that is repeated per frame the chance to show up as a fourth
  // error.
  Frames(2);
  const std::vector<std::string> errors = Errors();
  ASSERT_EQ(errors.size(), 3u);
  EXPECT_NE(errors[0].find("'Screens': GCScreen"), std::string::npos) << errors[0];
  EXPECT_NE(errors[1].find("GFScreen"), std::string::npos) << errors[1];
  EXPECT_NE(errors[2].find("RandomCardScreen"), std::string::npos) << errors[2];
  // With no card to give, completion does not wait for one: progress is stored at once.
  GameplayScreensHandler::LevelDidCompleted();
  EXPECT_EQ(prefs::UnlockedLevelsCount.Read(*store), 4);
  EXPECT_TRUE(Logged("Trying to Log Flurry Event GameComplete"));
  GameplayScreensHandler::LevelDidFailed();
  EXPECT_FLOAT_EQ(engine->time().timeScale, GameplayScreensHandler::kScreenTimeScale);
  // Still the three errors from the start: neither completing nor failing the level reported the
  // missing screens again.
  EXPECT_EQ(Errors().size(), 3u);
}

}  // namespace
}  // namespace gh::test
