// The pause menu: the back key and the application losing focus pause; the time scale, the
// static flag, the panel, the stamina and the inventory follow.

#include <gtest/gtest.h>

#include "src/kit/inventory_manager.h"
#include "src/kit/pause_menu.h"
#include "src/movement/stamina.h"
#include "src/platform/application.h"
#include "src/shared/game_modes.h"
#include "tests/game_fixture.h"

namespace gh {
namespace {

// Runs the pause menu in a small scene: a player with stamina, an inventory with a hidden screen,
// and a HUD holding the menu and its panel. The tests cause a pause by key, by application event
// or by direct call, then compare every visible effect through ExpectPaused. Input needs a frame
// before its result can be read, while direct calls act at once. GamePaused lives outside the
// scene, so the tests also check that it is cleared when the menu goes away.
class ItemsPauseTest : public test::GameTest {
 protected:
  void SetUp() override {
    // PausePanel is not marked inactive here, unlike InventoryScreen, so a hidden panel at the
    // start is the menu's own doing.
    roots = BuildScene(R"({ "objects": [
      { "name": "Player", "id": "player", "tag": "Player", "components": [ { "type": "ZUL_Stamina" } ] },
      { "name": "Inventory", "id": "inv", "components": [
        { "type": "ZUL_InventoryManager", "fields": { "Inventory": { "ref": "screen" } } } ],
        "children": [ { "name": "InventoryScreen", "id": "screen", "active": false } ] },
      { "name": "HUD", "children": [
        { "name": "PauseMenu", "id": "menu", "components": [
          { "type": "ZUL_PauseMenu", "fields": { "PauseScreen": { "ref": "panel" } } } ],
          "children": [ { "name": "PausePanel", "id": "panel" } ] } ] }
    ] })");
    Frames(1);
    menu = engine->FindObjectOfType<ZUL_PauseMenu>();
    stamina = engine->FindObjectOfType<ZUL_Stamina>();
    inventory = engine->FindObjectOfType<ZUL_InventoryManager>();
    panel = engine->FindPath("HUD/PauseMenu/PausePanel");
    // A fatal failure in SetUp keeps the test body from running, so the tests use these pointers
    // unchecked.
    ASSERT_TRUE(menu && stamina && inventory && panel);
  }

  // A pause slows the clock to 0.01 instead of stopping it. The checks are non-fatal, so one
  // broken step reports each effect that went wrong, labelled with `when`.
  void ExpectPaused(bool paused, const char* when) {
    EXPECT_EQ(modes::GamePaused, paused) << when;
    EXPECT_FLOAT_EQ(engine->time().timeScale, paused ? 0.01f : 1.0f) << when;
    EXPECT_EQ(panel->activeSelf(), paused) << when;
    EXPECT_EQ(stamina->isBusy(), paused) << when;
  }

  std::vector<GameObject*> roots;
  ZUL_PauseMenu* menu = nullptr;
  ZUL_Stamina* stamina = nullptr;
  ZUL_InventoryManager* inventory = nullptr;
  GameObject* panel = nullptr;
};

TEST_F(ItemsPauseTest, StartsRunningWithThePanelHidden) { ExpectPaused(false, "at start"); }

TEST_F(ItemsPauseTest, BackKeyPausesAndResumes) {
  engine->input().TapKey("escape");
  Frames(1);
  ExpectPaused(true, "after the first back key");
  // Further frames without a new tap must not toggle again: one tap counts as one press.
  Frames(5);
  ExpectPaused(true, "the pause holds");
  engine->input().TapKey("escape");
  Frames(1);
  ExpectPaused(false, "after the second back key");
}

// Each application event, from a running game: whether it pauses.
TEST_F(ItemsPauseTest, ApplicationEvents) {
  struct Case {
    const char* name;
    void (*send)(Engine&);
    bool pauses;
  };
  const Case cases[] = {
      {"focus lost", [](Engine& e) { e.ApplicationFocus(false); }, true},
      {"focus regained", [](Engine& e) { e.ApplicationFocus(true); }, false},
      {"sent to background", [](Engine& e) { e.ApplicationPause(true); }, true},
      {"back from background", [](Engine& e) { e.ApplicationPause(false); }, false},
  };
  for (const Case& c : cases) {
    // Every case has to start from a running game. Regaining focus does not resume, so without
    // this the second case would still be paused by the first.
    menu->UnPause();
    c.send(*engine);
    Frames(1);
    ExpectPaused(c.pauses, c.name);
  }
  // Regaining focus leaves the pause to the player: the game stays paused.
  menu->UnPause();
  // Both events arrive before a frame runs, so the second one gets its chance to undo the first.
  engine->ApplicationFocus(false);
  engine->ApplicationFocus(true);
  Frames(1);
  ExpectPaused(true, "focus lost, then regained");
}

TEST_F(ItemsPauseTest, UnPauseRestoresAndIsHarmlessWhenRunning) {
  menu->UnPause();
  ExpectPaused(false, "UnPause while running");
  menu->Pause();
  menu->Pause();  // twice: still one pause
  ExpectPaused(true, "paused");
  // One UnPause must undo both calls, so pauses are not counted, and the second Pause must not
  // take the slowed clock for the value to restore.
  menu->UnPause();
  ExpectPaused(false, "UnPause");
}

TEST_F(ItemsPauseTest, TheInventoryClosesBeforeThePause) {
  inventory->OpenInventory();
  ASSERT_TRUE(modes::inventoryOpen);
  menu->Pause();
  // Read without running a frame: the inventory has to close inside the Pause call itself.
  EXPECT_FALSE(modes::inventoryOpen);
  EXPECT_FALSE(engine->FindPath("Inventory/InventoryScreen")->activeSelf());
  // The inventory lets the stamina go as it closes; the pause holds it again.
  ExpectPaused(true, "paused from the inventory");
}

TEST_F(ItemsPauseTest, ButtonsResumeAndLogRestartAndHome) {
  menu->Pause();
  menu->ResumeButton();
  ExpectPaused(false, "resume");
  // Restart and Home leave the scene (at once, outside a frame): the game runs again.
  struct Case {
    const char* name;
    void (ZUL_PauseMenu::*button)();
    const char* line;
    const char* scene;
  };
  // The elements name their type because a range-for cannot deduce it from bare nested braces.
  for (const Case& c : {Case{"restart", &ZUL_PauseMenu::RestartButton, "Restart Pressed", "NOLTInGameLoadingAnimated"},
                        Case{"home", &ZUL_PauseMenu::HomeButton, "Home Pressed", "LevelSelection"}}) {
    SCOPED_TRACE(c.name);
    // Each button leaves the scene, so every case loads it afresh.
    engine->LoadScene("ItemsTest");
    Frames(1);
    // The fixture's `menu` belongs to the scene built in SetUp, so the menu of the loaded scene is
    // looked up instead.
    auto* pause = engine->FindObjectOfType<ZUL_PauseMenu>();
    ASSERT_NE(pause, nullptr);
    pause->Pause();
    ASSERT_TRUE(modes::GamePaused);
    (pause->*c.button)();
    EXPECT_TRUE(Logged(c.line));
    EXPECT_EQ(engine->activeScene(), c.scene);
    // The flag and the time scale are not part of the scene; left as they were, they would slow
    // the next one.
    EXPECT_FALSE(modes::GamePaused);
    EXPECT_FLOAT_EQ(engine->time().timeScale, 1.0f);
  }
  // Read after the Home case too, so Home must leave the name stored by Restart in place.
  EXPECT_EQ(store->GetString("NOLTSceneToLoadName"), "Gameplay") << "restart goes to the house through the loading scene";
}

TEST_F(ItemsPauseTest, ThePointerIsFreedWhilePausedAndLockedAgainAfter) {
  Application* app = engine->services().application;
  ASSERT_NE(app, nullptr);
  app->SetPointerLocked(true);
  menu->Pause();
  EXPECT_FALSE(app->pointerLocked());
  // UnPause brings back the lock state that Pause found, so the two halves of this test end
  // differently: locked stays locked, free stays free.
  menu->UnPause();
  EXPECT_TRUE(app->pointerLocked());
  app->SetPointerLocked(false);  // a touch screen never locks it: resuming leaves it free
  menu->Pause();
  menu->UnPause();
  EXPECT_FALSE(app->pointerLocked());
}

TEST_F(ItemsPauseTest, NoPauseOverAnotherScreenThatHoldsTheGame) {
  // This is the same scale the pause itself uses, but with GamePaused false, so the menu must not
  // take it for its own pause.
  engine->time().timeScale = 0.01f;  // the failure screen is up
  engine->input().TapKey("escape");
  Frames(1);
  EXPECT_FALSE(modes::GamePaused);
  engine->ApplicationFocus(false);
  EXPECT_FALSE(modes::GamePaused);
  engine->input().TapKey("escape");
  Frames(2);
  EXPECT_FLOAT_EQ(engine->time().timeScale, 0.01f) << "the back key never lets that screen's game run on";
  engine->time().timeScale = 1;
}

TEST_F(ItemsPauseTest, RemovingThePausedMenuLetsTheGameRunAgain) {
  menu->Pause();
  // Destroying HUD takes the menu and the panel with it, so the checks below read only the global
  // state and leave ExpectPaused and its panel pointer alone.
  engine->Destroy(*engine->Find("HUD"));
  Frames(1);
  EXPECT_FALSE(modes::GamePaused);
  EXPECT_FLOAT_EQ(engine->time().timeScale, 1.0f);
}

}  // namespace
}  // namespace gh
