// The scene flow's edges: the load through the loading scene and what it refuses, the loading
// screen's bar, what the loading scene opens for each stored name, the level selection for
// each stored level state, locked levels under a real pointer, the rate-us schedule, and the
// main menu's exit dialogue, the main menu's settings and controls panels, and the pointer the
// menus free.
#include "src/frontend/back_handlers.h"
#include "src/frontend/menus.h"
#include "src/frontend/scene_flow.h"
#include "src/platform/application.h"
#include "src/platform/ui.h"
#include "src/platform/ui_components.h"
#include "tests/game_fixture.h"

namespace gh::test {
namespace {

// Follows the game from screen to screen by loading real scenes over a store that each test
// prepares. A level load writes the target's name to the store and opens the loading scene, whose
// loader reads the name back, waits, and opens the target or falls back to the main menu. Other
// tests set stored level counts, press keys or click through the interface, and then read the
// scene, the store and the log.
class SceneFlow : public GameTest {
 protected:
  // The count is static and outlives a single test. Without the reset, the rate-us schedule would
  // depend on how many main menus earlier tests had opened.
  SceneFlow() { NOLTApplication::MainMenuDisplayCount = 0; }
  std::vector<std::string> Warnings() const {
    std::vector<std::string> out;
    for (const auto& l : log.lines)
      if (l.level == LogLevel::Warning) out.push_back(l.text);
    return out;
  }
  // Runs frames until the scene is `name` or `seconds` have passed.
  bool RunUntilScene(std::string_view name, float seconds) {
    // The scene is checked before each frame, so nothing more runs once it is reached. The check
    // after the loop covers a change made by the last frame.
    for (float t = 0; t < seconds; t += kFrame) {
      if (engine->activeScene() == name) return true;
      Frames(1);
    }
    return engine->activeScene() == name;
  }
};

TEST_F(SceneFlow, LoadLevelGoesThroughTheLoadingSceneAndRefusesWhatCannotLoad) {
  Load("MainMenu");
  // The call opens the loading scene at once, and the stored name is all that tells that scene
  // where to go next.
  ASSERT_TRUE(NOLTApplication::LoadLevel(*engine, "LevelSelection"));
  EXPECT_EQ(engine->activeScene(), "NOLTInGameLoadingAnimated");
  EXPECT_EQ(store->GetString("NOLTSceneToLoadName"), "LevelSelection");
  EXPECT_TRUE(RunUntilScene("LevelSelection", 5));

  struct Case {
    const char* name;
    const char* scene;
  };
  // A refused name must leave no trace. The store still holds the target of the successful load
  // above, so a name written before the check would show up here. The loading scene is refused as
  // a target because it would only lead back to itself.
  for (const Case& c : {Case{"missing", "Nowhere"}, Case{"a path", "../scenes/Gameplay"},
                        Case{"the loading scene itself", "NOLTInGameLoadingAnimated"}}) {
    SCOPED_TRACE(c.name);
    // Cleared for each case so that exactly one error line can be required.
    log.lines.clear();
    EXPECT_FALSE(NOLTApplication::LoadLevel(*engine, c.scene));
    Frames(1);
    EXPECT_EQ(engine->activeScene(), "LevelSelection") << "the screen stays";
    EXPECT_EQ(Errors().size(), 1u);
    EXPECT_EQ(store->GetString("NOLTSceneToLoadName"), "LevelSelection") << "nothing is stored";
  }
}

TEST_F(SceneFlow, TheLoadingSceneOpensTheStoredSceneOrTheMainMenu) {
  struct Case {
    const char* name;
    // No value means that the key is absent, which is a different case from a stored empty name.
    std::optional<StoredValue> stored;
    const char* opens;
    std::size_t warnings, errors;
  };
  // The first five cases are settled from the stored value alone, with warnings where it cannot be
  // used. The missing scene has a usable name and fails only when it is loaded, so it gives an
  // error and no warning. A number costs two warnings where an absent key costs one.
  const std::vector<Case> cases = {
      {"stored scene", StoredValue(std::string("LevelSelection")), "LevelSelection", 0, 0},
      {"nothing stored", std::nullopt, "MainMenu", 1, 0},
      {"empty name", StoredValue(std::string()), "MainMenu", 1, 0},
      {"a number", StoredValue(7), "MainMenu", 2, 0},
      {"the loading scene", StoredValue(std::string("NOLTInGameLoadingAnimated")), "MainMenu", 1, 0},
      {"a missing scene", StoredValue(std::string("Attic")), "MainMenu", 0, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Removes the name left by the case before, which the case with nothing stored would otherwise
    // pick up.
    store->Clear();
    if (c.stored) store->Put("NOLTSceneToLoadName", *c.stored);
    log.lines.clear();
    Load("NOLTInGameLoadingAnimated");
    EXPECT_TRUE(RunUntilScene(c.opens, 5)) << engine->activeScene();
    EXPECT_EQ(Warnings().size(), c.warnings);
    EXPECT_EQ(Errors().size(), c.errors);
  }
}

TEST_F(SceneFlow, TheLoadingBarStartsAtATenthAndIsFullAtNinetyPercent) {
  store->SetString("NOLTSceneToLoadName", "MainMenu");
  Load("NOLTInGameLoadingAnimated");
  auto* loader = engine->FindObjectOfType<ASyncSceneLoader>();
  ASSERT_NE(loader, nullptr);
  Image& bar = Get<Image>("LoadingCanvas/LoadingScreen/BarBack/LoadingScale");
  Text& percent = Get<Text>("LoadingCanvas/LoadingScreen/Percent");
  EXPECT_TRUE(loader->loading());
  // The second request reports success but is dropped; the check on the load's scene below shows
  // that the target is still the stored one.
  EXPECT_TRUE(loader->DemoSceneLoadAsync("LevelSelection")) << "a second load is no error";
  // The screens fade in for three seconds before the load starts.
  Run(2.9f);
  // At 2.9 s the wait of three seconds is not over, so there is no load yet and the bar is still
  // empty.
  EXPECT_EQ(loader->load(), nullptr);
  EXPECT_FLOAT_EQ(bar.fillAmount(), 0);
  while (!loader->load()) Frames(1);
  EXPECT_FLOAT_EQ(bar.fillAmount(), 0.1f);
  EXPECT_EQ(percent.text, "10%");
  EXPECT_EQ(loader->load()->scene, "MainMenu") << "the first load stands";
  // The next frame the scene is read (90%) and replaces the loading scene as the frame ends:
  // what the bar shows in that frame is read before then.
  float fill = -1;
  std::string shown;
  // A late update runs inside the frame, while the bar still exists, and copies its values out.
  // The fill starts at -1, so the test also fails if this callback never runs.
  Make("Watcher").AddComponent<Actor>().onLateUpdate = [&](Actor&) {
    fill = bar.fillAmount();
    shown = percent.text;
  };
  Frames(1);
  EXPECT_FLOAT_EQ(fill, 1.0f);
  EXPECT_EQ(shown, "100%");
  EXPECT_EQ(engine->activeScene(), "MainMenu");
}

TEST_F(SceneFlow, TheLevelSelectionFollowsTheStoredLevels) {
  struct Case {
    const char* name;
    std::optional<StoredValue> total, unlocked;
    int buttons;         // level buttons set up
    int open;            // unlocked levels shown
    // The screen writes a usable count back: an absent, textual or negative count becomes 1, while
    // a valid one stays as it was.
    int storedUnlocked;  // "UnlockedLevelsCount" afterwards
    std::size_t warnings;
  };
  // An absent value is normal on a first visit and gives no warning, while one of the wrong type
  // or below zero gives one. Without a usable level total no buttons are set up, yet one level is
  // still stored as unlocked. With four levels and two unlocked, four buttons show and two of them
  // are open.
  const std::vector<Case> cases = {
      {"first visit", StoredValue(10), std::nullopt, 10, 1, 1, 0},
      {"three open", StoredValue(10), StoredValue(3), 10, 3, 3, 0},
      {"all open", StoredValue(10), StoredValue(10), 10, 10, 10, 0},
      {"no level count yet", std::nullopt, std::nullopt, 0, 0, 1, 0},
      {"four levels", StoredValue(4), StoredValue(2), 4, 2, 2, 0},
      {"unlock count of text", StoredValue(10), StoredValue(std::string("many")), 10, 1, 1, 1},
      {"negative unlock count", StoredValue(10), StoredValue(-4), 10, 1, 1, 1},
      {"level count a float", StoredValue(2.5f), StoredValue(1), 0, 0, 1, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    store->Clear();
    if (c.total) store->Put("TotalLevels", *c.total);
    if (c.unlocked) store->Put("UnlockedLevelsCount", *c.unlocked);
    log.lines.clear();
    Load("LevelSelection");
    auto& screen = Get<SelectionSceneButtons>("SelectionScreen");
    EXPECT_EQ(static_cast<int>(screen.LevelButtons.size()), c.buttons);
    int open = 0, shown = 0;
    for (GameObject* b : Obj("SelectionCanvas/SimpleButtons").children()) {
      // The row can hold more buttons than there are levels; the ones not needed are inactive and
      // must not be counted as open.
      if (!b->activeSelf()) continue;
      ++shown;
      const bool locked = b->GetComponent<LevelSelectionButton>()->locked();
      // The lock picture and the button's response must both agree with the component's own state,
      // or a level could look open and not react, or the other way round.
      EXPECT_EQ(locked, engine->FindPath(std::string("SelectionCanvas/SimpleButtons/") + b->name() + "/Lock")->activeSelf());
      EXPECT_EQ(b->GetComponent<Button>()->interactable, !locked);
      open += !locked;
    }
    EXPECT_EQ(open, c.open);
    EXPECT_EQ(store->GetInt("UnlockedLevelsCount"), c.storedUnlocked);
    EXPECT_EQ(Warnings().size(), c.warnings);
    screen.NextButtonPressed();
    // The fallback of -1 tells a stored 0 from a key that was never written.
    EXPECT_EQ(store->GetInt("SelectedLevel", -1), 0) << "next without a choice plays level 0";
  }
}

TEST_F(SceneFlow, ALockedLevelIgnoresAPointerClick) {
  store->SetInt("TotalLevels", 10);
  store->SetInt("UnlockedLevelsCount", 2);
  Load("LevelSelection");
  auto& screen = Get<SelectionSceneButtons>("SelectionScreen");
  Interface& ui = *engine->services().ui;
  // Goes through the pointer at the centre of the drawn rectangle, so what lies under that point
  // decides who gets the press. A failed assertion leaves only this lambda, not the whole test.
  auto clickAt = [&](const char* path) {
    auto rect = ui.ScreenRectOf(Obj(path));
    ASSERT_TRUE(rect.has_value());
    Vector2 centre(rect->x + rect->width / 2, rect->y + rect->height / 2);
    ui.PointerDown(centre);
    ui.PointerUp(centre);
    Frames(1);
  };
  // Selected levels count from 0, so Level2 gives 1. With two levels unlocked, Level3 is the first
  // locked one, and the earlier choice has to stand after it is pressed.
  clickAt("SelectionCanvas/SimpleButtons/Level2");
  EXPECT_EQ(screen.selectedLevel(), 1);
  EXPECT_TRUE(Obj("SelectionCanvas/SimpleButtons/Level2/Highlight").activeSelf());
  clickAt("SelectionCanvas/SimpleButtons/Level3");
  EXPECT_EQ(screen.selectedLevel(), 1) << "the locked level's press reached nothing that reacts";
  EXPECT_FALSE(Obj("SelectionCanvas/SimpleButtons/Level3/Highlight").activeSelf());
}

TEST_F(SceneFlow, TheRateUsDialogueShowsOnTheSecondFourthAndSeventhShowing) {
  std::vector<int> shownAt;
  for (int showing = 1; showing <= 10; ++showing) {
    // Each load of the main menu counts as one showing, the first being number 1.
    Load("MainMenu");
    if (Obj("MainMenuCanvas/RateUsDialogue").activeSelf()) shownAt.push_back(showing);
  }
  // The gaps are 2, then 3, then 3 again. Ten loads go far enough to show that the dialogue keeps
  // coming after the seventh.
  EXPECT_EQ(shownAt, (std::vector<int>{2, 4, 7, 10}));
  EXPECT_EQ(NOLTApplication::MainMenuDisplayCount, 10);
}

TEST_F(SceneFlow, TheMainMenuExitDialogueOpensClosesAndQuits) {
  Load("MainMenu");
  Application& app = *engine->services().application;
  auto back = [&] {
    engine->input().TapKey("escape");
    Frames(2);
  };
  back();
  EXPECT_NE(engine->Find("MainMenuExitDialogue"), nullptr);
  // The game is slowed to a hundredth while the dialogue is open, not stopped. Both ways out,
  // going back and confirming, must restore the full speed.
  EXPECT_FLOAT_EQ(engine->time().timeScale, 0.01f);
  back();
  EXPECT_EQ(engine->Find("MainMenuExitDialogue"), nullptr);
  EXPECT_FLOAT_EQ(engine->time().timeScale, 1.0f);
  // The exit button twice: still one dialogue.
  auto& handler = Get<MainMenuBackHandler>("MainMenu");
  handler.GameExitButtonPressed();
  handler.GameExitButtonPressed();
  Frames(1);
  int dialogues = 0;
  // Counts the scene's roots, because looking the dialogue up by name would give one object even
  // if there were two.
  for (GameObject* r : engine->roots()) dialogues += r->name() == "MainMenuExitDialogue";
  EXPECT_EQ(dialogues, 1);
  EXPECT_FALSE(app.quitRequested());
  Get<ExitButtonMainMenuHandler>("MainMenuExitDialogue").ExitGameplayYesPressed();
  EXPECT_TRUE(app.quitRequested());
  EXPECT_FLOAT_EQ(engine->time().timeScale, 1.0f);
}

TEST_F(SceneFlow, TheMainMenuSettingsCoverTheMenuAndComeBackWholeFromTheControls) {
  Load("MainMenu");
  Interface& ui = *engine->services().ui;
  // Returns the interface's own answer to the click, where an empty text means that it went
  // through, and runs two frames so that the handler's effects are in place.
  auto click = [&](std::string_view path) {
    std::string error = ui.Click(Obj(path));
    Frames(2);
    return error;
  };
  GameObject& settings = Obj("MainMenuCanvas/Settings");
  GameObject& controls = Obj("MainMenuCanvas/Controls");
  ASSERT_EQ(click("MainMenuCanvas/SettingsButton"), "");
  // Lets the settings finish fading in, so that the click below meets a panel that fully covers
  // the menu.
  Run(1);
  EXPECT_NE(click("MainMenuCanvas/StartButton"), "") << "the menu's buttons lie under the settings";
  EXPECT_EQ(engine->activeScene(), "MainMenu");
  // CONTROLS pressed while the settings fade out after their BACK: back from the controls, the
  // settings come in whole and stay, past the hide their BACK had asked for.
  ASSERT_EQ(click("MainMenuCanvas/Settings/Card/Back"), "");
  ASSERT_EQ(click("MainMenuCanvas/Settings/Card/Controls"), "");
  EXPECT_TRUE(controls.activeSelf());
  EXPECT_FALSE(settings.activeSelf());
  // Waits out the hide that was asked for before the controls opened. The same wait after
  // returning shows that no late hide closes the settings again.
  Run(1.5f);
  ASSERT_EQ(click("MainMenuCanvas/Controls/Frame/BackButton"), "");
  Run(1.5f);
  EXPECT_FALSE(controls.activeSelf());
  EXPECT_TRUE(settings.activeSelf());
  EXPECT_FLOAT_EQ(settings.GetComponent<CanvasGroup>()->alpha(), 1);
  EXPECT_EQ(click("MainMenuCanvas/Settings/Card/DifficultyRow/Difficulty"), "") << "and take clicks";
}

TEST_F(SceneFlow, TheMenusFreeThePointerThatTheHouseLocks) {
  Application& app = *engine->services().application;
  struct Case {
    const char* scene;
    bool locked;
  };
  for (const Case& c : {Case{"Gameplay", true}, Case{"MainMenu", false}, Case{"Gameplay", true}, Case{"LevelSelection", false}}) {
    SCOPED_TRACE(c.scene);
    // Puts the pointer in the opposite state first, so the expected one can only come from loading
    // the scene. The order of the cases covers changes in both directions.
    app.SetPointerLocked(!c.locked);
    Load(c.scene);
    EXPECT_EQ(app.pointerLocked(), c.locked);
  }
}

}  // namespace
}  // namespace gh::test
