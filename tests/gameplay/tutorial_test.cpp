// The day banner, the tutorial's help panels and the delayed animation start: small worlds
// built in code for the rules, the real gameplay scene for the house's own tutorial.
#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "src/frontend/ui_fade.h"
#include "src/gameplay/exit_start_delay.h"
#include "src/gameplay/game_play_controller.h"
#include "src/gameplay/mission_start.h"
#include "src/gameplay/tutorial_manager.h"
#include "src/platform/animation.h"
#include "src/platform/localization.h"
#include "src/platform/ui.h"
#include "src/platform/ui_components.h"
#include "src/shared/game_modes.h"
#include "src/shared/prefs.h"
#include "tests/game_fixture.h"

namespace gh::test {
namespace {

constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kInf = std::numeric_limits<float>::infinity();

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

// ---------------------------------------------------------------------------------------------
// The tutorial, in a small world

class TutorialTest : public GameTest {
 protected:
  // A manager on its own object, a parent holding one fading panel per delay (all active, as
  // an editor leaves them), built before the first frame so that Start sees the fields.
  void MakeTutorial(const std::vector<float>& delays, bool enabled = true) {
    GameObject& owner = Make("TutorialOwner");
    manager = &owner.AddComponent<TutotialManager>();
    parent = &Make("HelpPanels");
    panels.clear();
    for (std::size_t i = 0; i < delays.size(); ++i) {
      GameObject& panel = Make("Help" + std::to_string(i), parent);
      panel.AddComponent<CanvasGroup>();
      panel.AddComponent<ZUL_UIFade>();
      panels.push_back(&panel);
      manager->Tutorial.push_back({&panel, delays[i]});
    }
    manager->EnableTutorial = enabled;
    manager->TutorialUIParent = parent;
  }
  void StoreIndex(int index) { prefs::HelpToShow.Write(*store, index); }
  std::vector<bool> Shown() const {
    std::vector<bool> out;
    for (GameObject* p : panels) out.push_back(p->activeSelf());
    return out;
  }

  TutotialManager* manager = nullptr;
  GameObject* parent = nullptr;
  std::vector<GameObject*> panels;
};

TEST_F(TutorialTest, ShowsEachPanelAfterItsDelayAndMovesOnWhenItIsDismissed) {
  MakeTutorial({1.0f, 0.5f});
  Frames(1);  // Start: every panel hidden, the first scheduled
  EXPECT_TRUE(parent->activeSelf());
  EXPECT_EQ(Shown(), (std::vector<bool>{false, false}));
  Run(0.95f);
  EXPECT_EQ(Shown(), (std::vector<bool>{false, false}));
  Run(0.1f);
  EXPECT_EQ(Shown(), (std::vector<bool>{true, false}));
  // A fading panel comes in from transparent.
  EXPECT_LT(panels[0]->GetComponent<CanvasGroup>()->alpha(), 0.2f);
  EXPECT_TRUE(panels[0]->GetComponent<ZUL_UIFade>()->TextIn);
  Run(0.7f);
  EXPECT_EQ(panels[0]->GetComponent<CanvasGroup>()->alpha(), 1.0f);

  manager->TutorialHelpDidCompleted(0);
  EXPECT_EQ(Shown(), (std::vector<bool>{false, false}));
  EXPECT_EQ(manager->CurrentHelpToShowShownIndex, 1);
  EXPECT_EQ(prefs::HelpToShow.Read(*store), 1);
  Run(0.45f);
  EXPECT_EQ(Shown(), (std::vector<bool>{false, false}));
  Run(0.1f);
  EXPECT_EQ(Shown(), (std::vector<bool>{false, true}));

  manager->TutorialHelpDidCompleted(1);
  EXPECT_EQ(prefs::HelpToShow.Read(*store), 2);
  EXPECT_FALSE(manager->IsInvoking("ShowHelp"));
  Run(5.0f);
  EXPECT_EQ(Shown(), (std::vector<bool>{false, false}));
}

TEST_F(TutorialTest, ResumesAtTheStoredIndexAfterItsDelay) {
  StoreIndex(1);
  MakeTutorial({0.5f, 1.0f, 0.5f});
  Frames(1);
  EXPECT_EQ(manager->CurrentHelpToShowShownIndex, 1);
  Run(0.95f);
  EXPECT_EQ(Shown(), (std::vector<bool>{false, false, false}));
  Run(0.1f);
  EXPECT_EQ(Shown(), (std::vector<bool>{false, true, false}));
}

TEST_F(TutorialTest, DismissingAnyPanelButTheCurrentOneDoesNothing) {
  MakeTutorial({0.2f, 0.2f});
  Frames(1);
  Run(0.3f);
  ASSERT_EQ(Shown(), (std::vector<bool>{true, false}));
  for (int ind : {1, -1, 2, 1000}) {
    SCOPED_TRACE(ind);
    manager->TutorialHelpDidCompleted(ind);
    EXPECT_EQ(Shown(), (std::vector<bool>{true, false}));
    EXPECT_EQ(manager->CurrentHelpToShowShownIndex, 0);
    EXPECT_FALSE(prefs::HelpToShow.Present(*store));
  }
}

TEST_F(TutorialTest, AStoredIndexAtOrPastTheEndShowsNothingButActivatesTheParent) {
  for (int stored : {2, 3, 100}) {
    SCOPED_TRACE(stored);
    StoreIndex(stored);
    MakeTutorial({0.1f, 0.1f});
    parent->SetActive(false);
    Frames(1);
    EXPECT_TRUE(parent->activeSelf());
    EXPECT_FALSE(manager->IsInvoking("ShowHelp"));
    Run(1.0f);
    EXPECT_EQ(Shown(), (std::vector<bool>{false, false}));
    // Over: no panel is current, so no dismissal moves the stored index back.
    EXPECT_EQ(manager->CurrentHelpToShowShownIndex, 2);
    manager->TutorialHelpDidCompleted(0);
    manager->TutorialHelpDidCompleted(1);
    EXPECT_EQ(prefs::HelpToShow.Read(*store), stored);
    engine->Destroy(manager->gameObject());
    engine->Destroy(*parent);
  }
}

TEST_F(TutorialTest, ANegativeStoredIndexStartsFromTheFirstPanel) {
  StoreIndex(-3);
  MakeTutorial({0.2f, 0.2f});
  Frames(1);
  EXPECT_EQ(manager->CurrentHelpToShowShownIndex, 0);
  Run(0.3f);
  EXPECT_EQ(Shown(), (std::vector<bool>{true, false}));
}

TEST_F(TutorialTest, SwitchedOffItHidesTheParentAndNeverWritesTheStoredIndex) {
  // First on a fresh store, then with an index stored by an earlier run.
  for (bool storedBefore : {false, true}) {
    SCOPED_TRACE(storedBefore);
    if (storedBefore) StoreIndex(1);
    MakeTutorial({0.1f, 0.1f}, /*enabled=*/false);
    Frames(1);
    EXPECT_FALSE(parent->activeSelf());
    EXPECT_FALSE(manager->IsInvoking("ShowHelp"));
    manager->TutorialHelpDidCompleted(0);
    manager->TutorialHelpDidCompleted(1);
    Run(1.0f);
    if (storedBefore) EXPECT_EQ(prefs::HelpToShow.Read(*store), 1);
    else EXPECT_FALSE(prefs::HelpToShow.Present(*store));
    EXPECT_EQ(manager->CurrentHelpToShowShownIndex, 0);
    engine->Destroy(manager->gameObject());
    engine->Destroy(*parent);
  }
}

TEST_F(TutorialTest, DelaysAreGameTimeAndStretchAtTimeScaleOneHundredth) {
  MakeTutorial({2.0f});
  Frames(1);
  engine->time().timeScale = 0.01f;
  Run(150.0f, 0.25f);  // 1.5 s of game time
  EXPECT_FALSE(panels[0]->activeSelf());
  Run(60.0f, 0.25f);
  EXPECT_TRUE(panels[0]->activeSelf());
}

TEST_F(TutorialTest, NegativeAndNonFiniteDelaysShowThePanelOnTheNextFrame) {
  for (float delay : {-1.0f, -kInf, kNaN, kInf}) {
    SCOPED_TRACE(delay);
    MakeTutorial({delay});
    Frames(1);
    Frames(1);
    EXPECT_TRUE(panels[0]->activeSelf());
    engine->Destroy(manager->gameObject());
    engine->Destroy(*parent);
  }
}

TEST_F(TutorialTest, EntriesWithoutAPanelAreSkippedWithOneLineAtStart) {
  MakeTutorial({0.2f, 0.3f, 0.2f});
  manager->Tutorial[0].HelpGO = {};
  engine->Destroy(*panels[2]);
  Frames(1);
  std::vector<std::string> lines;
  for (const auto& l : log.lines)
    if (l.text.find("TutotialManager") != std::string::npos) lines.push_back(l.text);
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_NE(lines[0].find("TutorialOwner"), std::string::npos) << lines[0];
  EXPECT_EQ(manager->CurrentHelpToShowShownIndex, 1);
  Take();
  Run(0.35f);
  EXPECT_TRUE(panels[1]->activeSelf());
  manager->TutorialHelpDidCompleted(1);
  EXPECT_EQ(prefs::HelpToShow.Read(*store), 2);
  EXPECT_FALSE(manager->IsInvoking("ShowHelp"));  // the last entry has no panel: over
  Run(1.0f);
  EXPECT_EQ(Take(), std::vector<std::string>{});  // nothing more, frame after frame
}

TEST_F(TutorialTest, APanelRemovedWhileItWaitsIsSkippedForTheNext) {
  MakeTutorial({0.5f, 0.3f});
  Frames(1);
  engine->Destroy(*panels[0]);
  Frames(1);
  Run(0.6f);  // the first one's turn: it is gone, the second is scheduled
  EXPECT_EQ(manager->CurrentHelpToShowShownIndex, 1);
  Take();
  Run(0.35f);
  EXPECT_TRUE(panels[1]->activeSelf());
  EXPECT_FALSE(prefs::HelpToShow.Present(*store));
}

TEST_F(TutorialTest, SchedulingAgainReplacesTheWaitingPanel) {
  // Dismissed before it showed (a script, a double binding): the first panel's wait must not
  // show the second panel early, nor twice.
  MakeTutorial({0.5f, 2.0f});
  Frames(1);
  manager->TutorialHelpDidCompleted(0);
  Run(1.0f);
  EXPECT_EQ(Shown(), (std::vector<bool>{false, false}));
  Run(1.1f);
  EXPECT_EQ(Shown(), (std::vector<bool>{false, true}));
  manager->ScheduleHelpWithIndex(-1);  // out of range: nothing
  EXPECT_EQ(manager->CurrentHelpToShowShownIndex, 1);
}

// ---------------------------------------------------------------------------------------------
// The house's tutorial in the real scene

class TutorialSceneTest : public GameTest {
 protected:
  GameObject* Panel(std::string_view name) {
    return engine->FindPath(std::string("HUD/HudGameplay/Tutorial/HelpPanels/") + std::string(name));
  }
};

TEST_F(TutorialSceneTest, TheHouseHasTwoPanelsClosedByTheirButtonsAndResumesAfterAReload) {
  Load("Gameplay");
  auto* manager = engine->FindObjectOfType<TutotialManager>();
  ASSERT_NE(manager, nullptr);
  ASSERT_GE(manager->Tutorial.size(), 2u);
  GameObject* first = Panel("HelpMoveLook");
  GameObject* second = Panel("HelpExamineTake");
  ASSERT_TRUE(first && second);
  EXPECT_EQ(manager->Tutorial[0].HelpGO.get(), first);
  EXPECT_EQ(manager->Tutorial[1].HelpGO.get(), second);
  Run(manager->Tutorial[0].Delay + 0.8f);
  ASSERT_TRUE(first->activeSelf());
  EXPECT_EQ(Errors(), std::vector<std::string>{});

  // The pause menu holds the player's input: Enter closes nothing behind it.
  modes::GamePaused = true;
  engine->input().TapKey("return");
  Frames(2);
  EXPECT_TRUE(first->activeSelf());
  modes::GamePaused = false;

  GameObject* close = engine->FindPath("HUD/HudGameplay/Tutorial/HelpPanels/HelpMoveLook/CloseButton");
  ASSERT_NE(close, nullptr);
  EXPECT_EQ(engine->services().ui->Click(*close), "");
  Frames(1);
  EXPECT_FALSE(first->activeSelf());
  EXPECT_EQ(prefs::HelpToShow.Read(*store), 1);

  // A later load resumes with the second panel, after its own delay.
  Load("Gameplay");
  first = Panel("HelpMoveLook");
  second = Panel("HelpExamineTake");
  manager = engine->FindObjectOfType<TutotialManager>();
  Run(manager->Tutorial[1].Delay - 0.1f);
  EXPECT_FALSE(second->activeSelf());
  Run(0.2f);
  EXPECT_TRUE(second->activeSelf());
  EXPECT_FALSE(first->activeSelf());
  engine->input().TapKey("return");
  Frames(2);
  EXPECT_FALSE(second->activeSelf());
  EXPECT_EQ(prefs::HelpToShow.Read(*store), 2);
}

// ---------------------------------------------------------------------------------------------
// The delayed animation start

TEST_F(TutorialTest, ExitStartDelaySetsTheBoolStartAfterItsDelay) {
  struct Case {
    float delay;
    float before;  // seconds after the first frame: still false
    float after;   // true
  };
  const Case cases[] = {{1.5f, 1.4f, 1.6f}, {0.0f, -1.0f, 0.05f}, {-2.0f, -1.0f, 0.05f}, {kNaN, -1.0f, 0.05f}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.delay);
    GameObject& train = Make("Train");
    auto& anim = train.AddComponent<Animator>();
    anim.controller = "Train";
    train.AddComponent<ExitStartDelay>().Delay = c.delay;
    Frames(1);
    if (c.before >= 0) {
      Run(c.before);
      EXPECT_FALSE(anim.GetBool("Start"));
      Run(c.after - c.before);
    } else {
      Run(c.after);
    }
    EXPECT_TRUE(anim.GetBool("Start"));
    engine->Destroy(train);
  }
}

}  // namespace
}  // namespace gh::test
