/*
 * Tests the rating prompt, the update prompt and the date arithmetic behind the first. A test pins
 * the clock, writes the preferences an earlier run would have left, then calls Launch, which
 * builds a rating system that reads them as it starts; clock and preferences must therefore be set
 * first. Preferences outlive the rating system within a test, so repeated launches count up as
 * real ones do. Events reach the prompt through AdInitializer, and the tests find an open prompt
 * through RatingSystem::Instance.
 */
#include "src/platform/ui_components.h"
#include "src/shared/prefs.h"
#include "tests/monetisation/monetisation_world.h"

namespace gh::test {
namespace {

// The limits a launched rating system gets. dayLimit is compared in hours: the cases below find 48
// hours due and 47.5 hours not. Under OR one met limit is enough; under AND both must be met.
struct Limits {
  ConditionType type = ConditionType::OR;
  int dayLimit = 48, dayReminder = 24, launchLimit = 5, launchReminder = 3;
};

class Rating : public MonetisationWorld {
 public:
  // One launch of the game: a fresh rating system (the last one goes first), started.
  RatingSystem& Launch(const Limits& l = Limits{}, std::vector<RateEvent> events = {}) {
    // The old system has to be gone before the new one starts, because a second rating system
    // removes itself while the first one lives. The frame lets the destruction finish.
    if (RatingSystem* old = RatingSystem::Instance.get()) {
      engine->Destroy(old->gameObject());
      Frames(1);
    }
    auto& r = Make("RatingSystem").AddComponent<RatingSystem>();
    // The fields are filled before the frame below, in which the system starts and tests its
    // launch conditions against them.
    r.LaunchConditionType = l.type;
    r.OnLaunchDayLimit = l.dayLimit;
    r.OnLaunchDayReminder = l.dayReminder;
    r.OnLaunchLaunchLimit = l.launchLimit;
    r.OnLaunchLaunchReminder = l.launchReminder;
    r.RatingEvents = std::move(events);
    r.RatingDialogueTemplate.name = "RatingDialogue";
    Frames(1);
    return r;
  }
  // Null both when no rating system lives and when the living one has no prompt open.
  GameObject* Prompt() { return RatingSystem::Instance ? RatingSystem::Instance->RatingDialogueInstance.get() : nullptr; }
  // Closes by the "not now" button, and merely runs a frame when no prompt is open, so loops can
  // call it after each case.
  void ClosePrompt() {
    if (GameObject* p = Prompt()) {
      auto* handler = p->GetComponent<RatingDialogueHandler>();
      ASSERT_NE(handler, nullptr) << p->name();
      handler->NotNowButtonPressed();
    }
    Frames(1);
  }
};

TEST_F(Rating, TheFirstLaunchStoresItsStartCountsOneAndStoresTheLaunchTime) {
  RatingSystem::NowOverride = "2026-03-01 10:00:00";
  Launch();
  EXPECT_TRUE(Logged("Game Is Launching For The First Time"));
  EXPECT_EQ(prefs::DayBasedRatingTimeStart.Read(*store), "2026-03-01 10:00:00");
  EXPECT_EQ(prefs::LaunchedCount.Read(*store), 1);
  EXPECT_EQ(prefs::LastLaunchTime.Read(*store), "2026-03-01 10:00:00");
  EXPECT_EQ(Prompt(), nullptr);
}

TEST_F(Rating, ARunWithAStartingClockReadsItsDatesFromItAndItsRealTime) {
  // 2026-03-01 10:00:00 in local seconds: a replay of a run reads the dates the run read.
  engine->time().localClockAtStart = 1772359200;
  // The override is empty here, so the date comes from localClockAtStart.
  Launch();
  EXPECT_EQ(prefs::LastLaunchTime.Read(*store), "2026-03-01 10:00:00");
  Run(61.5f);
  // Just over 61.5 seconds have passed, counting the frame Launch ran. The fraction is dropped,
  // not rounded: 10:00:00 plus 61 whole seconds is 10:01:01.
  EXPECT_EQ(RatingSystem::Now(*engine), "2026-03-01 10:01:01");
}

TEST_F(Rating, TheLaunchConditionsAtAndBesideTheirLimits) {
  struct Case {
    const char* what;
    ConditionType type;
    // The launch adds itself before the limit is compared, so 4 stored launches reach the limit of
    // 5.
    int storedLaunches;  // before this launch
    const char* start;   // day-based start; now is 2026-03-03 12:00
    RatingDialogueType result;
    int launchesAfter;
    bool startReset;
  };
  // A prompt resets what triggered it. The fifth launch sets the count to 0 and keeps the start;
  // 48 hours move the start to now and keep the count at 1 + 1 = 2. With AND, 60 hours and 5
  // launches reset both, and the prompt is typed as launch based. A case without a prompt keeps
  // its raised count.
  const Case cases[] = {
      {"OR, fifth launch", ConditionType::OR, 4, "2026-03-03 00:00:00", RatingDialogueType::LaunchCountBased, 0, false},
      {"OR, fourth launch", ConditionType::OR, 3, "2026-03-03 00:00:00", RatingDialogueType::None, 4, false},
      {"OR, 48 hours", ConditionType::OR, 1, "2026-03-01 12:00:00", RatingDialogueType::DayBased, 2, true},
      {"OR, 47.5 hours", ConditionType::OR, 1, "2026-03-01 12:30:00", RatingDialogueType::None, 2, false},
      {"AND, both", ConditionType::AND, 4, "2026-03-01 00:00:00", RatingDialogueType::LaunchCountBased, 0, true},
      {"AND, launches only", ConditionType::AND, 4, "2026-03-03 00:00:00", RatingDialogueType::None, 5, false},
      {"AND, hours only", ConditionType::AND, 1, "2026-03-01 00:00:00", RatingDialogueType::None, 2, false},
      {"a start that is no date", ConditionType::OR, 1, "yesterday", RatingDialogueType::None, 2, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    store->Clear();
    RatingSystem::NowOverride = "2026-03-03 12:00:00";
    // Together these three values stand for a game that has been launched before, so the case does
    // not run as a first launch.
    prefs::LastLaunchTime.Write(*store, "2026-03-03 11:00:00");
    prefs::DayBasedRatingTimeStart.Write(*store, c.start);
    prefs::LaunchedCount.Write(*store, c.storedLaunches);
    Launch({.type = c.type});
    EXPECT_TRUE(Logged("Testing Launch Conditions" + std::string(NameOf(c.result))));
    EXPECT_EQ(prefs::LaunchedCount.Read(*store), c.launchesAfter);
    // No case starts its day count at the present time, so finding that time stored means the
    // launch reset it.
    EXPECT_EQ(prefs::DayBasedRatingTimeStart.Read(*store) == "2026-03-03 12:00:00", c.startReset);
    ASSERT_EQ(Prompt() != nullptr, c.result != RatingDialogueType::None);
    if (Prompt()) {
      EXPECT_EQ(Prompt()->GetComponent<RatingDialogueHandler>()->Type, c.result);
    }
    ClosePrompt();
    // Five of the cases expect None and so look for the same log line; without clearing, an
    // earlier case's line would satisfy a later one.
    log.lines.clear();
  }
}

TEST_F(Rating, RemindMeLaterAsksAgainAfterTheReminderAndRatingEndsTheReminder) {
  RatingSystem::NowOverride = "2026-03-03 12:00:00";
  prefs::LastLaunchTime.Write(*store, "2026-03-03 11:00:00");
  prefs::DayBasedRatingTimeStart.Write(*store, "2026-03-03 11:00:00");
  // This launch makes it five, which meets the default launch limit.
  prefs::LaunchedCount.Write(*store, 4);
  Launch();
  ASSERT_NE(Prompt(), nullptr);
  EXPECT_FLOAT_EQ(engine->time().timeScale, 0.1f);
  Prompt()->GetComponent<RatingDialogueHandler>()->RemindMeLatterButtonPressed();
  Frames(1);
  EXPECT_EQ(Prompt(), nullptr);
  EXPECT_EQ(engine->time().timeScale, 1);
  EXPECT_EQ(prefs::LaunchCountRemindMeLatterStarted.Read(*store), 1);
  // The count went back to 0 with the prompt, so the reminder's three launches are counted from
  // here: two quiet ones, then the prompt.
  EXPECT_EQ(prefs::LaunchedCount.Read(*store), 0);
  // The reminder is 3 launches, not the limit of 5.
  for (int launch = 1; launch <= 2; ++launch) {
    Launch();
    EXPECT_EQ(Prompt(), nullptr) << launch;
  }
  Launch();
  ASSERT_NE(Prompt(), nullptr);
  // Rating clears the pending reminder and sets the disabled flag, which the event test below
  // shows to hold back later prompts.
  Prompt()->GetComponent<RatingDialogueHandler>()->RateButtonPressed();
  Frames(1);
  EXPECT_EQ(prefs::LaunchCountRemindMeLatterStarted.Read(*store), 0);
  EXPECT_EQ(prefs::RatingSystemDisabled.Read(*store), 1);
  EXPECT_TRUE(Logged("OpenURL https://grinhouse.example/store"));
}

TEST_F(Rating, AnEventShowsThePromptAtItsLimitAndCountsAgainFromNothing) {
  RatingSystem::NowOverride = "2026-03-03 12:00:00";
  // A first launch is far from the default launch limits, so a prompt seen below comes from the
  // events.
  auto& r = Launch({}, {{"GameFail", 5}, {"GameComplete", 3}});
  struct Step {
    int stored;
    bool prompt;
  };
  for (bool rated : {false, true}) {
    SCOPED_TRACE(rated ? "after rating" : "before rating");
    prefs::RatingSystemDisabled.Write(*store, rated ? 1 : 0);
    // GameComplete has a limit of 3: the count goes 1, 2, and the third event stores 0 again.
    // Counting goes on the same way after rating, where just the prompt is held back.
    for (Step s : {Step{1, false}, Step{2, false}, Step{0, true}}) {
      AdInitializer::ShowGameCompleteScreenAdd(*engine);
      EXPECT_EQ(prefs::rating::GameComplete.Read(*store), s.stored);
      // The prompt exists as soon as the call returns; no frame is run in between.
      EXPECT_EQ(Prompt() != nullptr, s.prompt && !rated);
    }
    if (Prompt()) {
      EXPECT_EQ(Prompt()->GetComponent<RatingDialogueHandler>()->Type, RatingDialogueType::EventBaseds);
    }
    ClosePrompt();
  }
  // Over the level-complete screen, held at 0.01, the prompt keeps the game held and leaves it so.
  prefs::RatingSystemDisabled.Write(*store, 0);
  engine->time().timeScale = 0.01f;
  // The loop above left the count at 0, so three more events reach the limit again.
  for (int i = 0; i < 3; ++i) AdInitializer::ShowGameCompleteScreenAdd(*engine);
  Frames(1);
  ASSERT_NE(Prompt(), nullptr);
  EXPECT_FLOAT_EQ(engine->time().timeScale, 0.01f);
  ClosePrompt();
  EXPECT_FLOAT_EQ(engine->time().timeScale, 0.01f);
  engine->time().timeScale = 1;
  // Names not listed are not counted.
  AdInitializer::ShowMainMenuExitDialogueAdd(*engine);
  // Present tells a key that was never written from one that holds 0.
  EXPECT_FALSE(prefs::rating::MainMenuExit.Present(*store));
  EXPECT_EQ(&r, RatingSystem::Instance.get());
}

TEST_F(Rating, ASecondRatingSystemGoesAndThePromptLeftAnotherWayGivesTheSpeedBack) {
  auto& first = Launch();
  // This component destroys itself by the end of the next frame, so nothing may be read through
  // the reference after it.
  auto& second = Make("Second").AddComponent<RatingSystem>();
  Frames(1);
  EXPECT_TRUE(Logged("DestroyingSecond"));
  EXPECT_EQ(RatingSystem::Instance.get(), &first);
  (void)second;
  first.ShowRatingUnconditionaly();
  Frames(1);
  ASSERT_NE(Prompt(), nullptr);
  EXPECT_FLOAT_EQ(engine->time().timeScale, 0.1f);
  // Destroying the object bypasses the handler's buttons, so the speed has to come back through
  // the destruction itself.
  engine->Destroy(*Prompt());
  Frames(1);
  EXPECT_TRUE(Logged("Script was destroyed"));
  EXPECT_EQ(engine->time().timeScale, 1);
}

// --- The update prompt ---

TEST_F(Rating, TheUpdatePromptShowsOnTheLaunchesItsSkipCountLeaves) {
  struct Case {
    const char* what;
    int skipCount;
    float live;
    std::vector<bool> shown;  // launch after launch
  };
  // With a skip count of 2, launches 1 and 2 are passed over, launch 3 shows the prompt and the
  // count begins again, giving launch 6. A live version equal to or below the installed one never
  // shows it, whatever the skip count.
  const Case cases[] = {
      {"skip 2: one launch in three", 2, 1.5f, {false, false, true, false, false, true}},
      {"skip 0: every launch", 0, 1.5f, {true, true, true}},
      {"the installed version", 0, 1.0f, {false, false}},
      {"an older live version", 1, 0.9f, {false, false, false}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    store->Clear();
    for (std::size_t i = 0; i < c.shown.size(); ++i) {
      // These statics belong to one run, so they are set afresh before each decision, while the
      // store carries over between a case's launches.
      AdInitializer::ShouldShowUpdateDialogue = true;
      AdInitializer::UpdateDialogueVersion = c.live;
      AdInitializer::UpdateDialogueSkipCount = c.skipCount;
      AdInitializer::DecideUpdateDialogue(*engine);
      EXPECT_EQ(AdInitializer::WillShowUpdateDialogueOnMainMenu, c.shown[i]) << "launch " << i + 1;
    }
  }
}

TEST_F(Rating, TheMenuMakesOneUpdatePromptPerDecisionWithItsTextAndItsButtonsClose) {
  auto& test = Make("Menu").AddComponent<UpdateDialogueShowTest>();
  test.UpdateDialogue.name = "UpdateDialogue";
  AdInitializer::UpdateDialogueText = "THE HOUSE HAS NEW ROOMS";
  AdInitializer::WillShowUpdateDialogueOnMainMenu = true;
  // The flag is set once but three frames pass, which would make three prompts if the menu did not
  // use the decision up.
  Frames(3);
  std::vector<UpdateDialogueHandler*> prompts;
  engine->FindObjectsOfType(prompts);
  EXPECT_EQ(prompts.size(), 1u);
  ASSERT_TRUE(test.UpdateDialogueInstance);
  auto* handler = test.UpdateDialogueInstance->GetComponent<UpdateDialogueHandler>();
  ASSERT_NE(handler, nullptr);
  ASSERT_TRUE(handler->UpdateText);
  EXPECT_EQ(handler->UpdateText->text, "THE HOUSE HAS NEW ROOMS");
  handler->UpdateButtonPress();
  Frames(1);
  // The reference tests false once the prompt it pointed to is destroyed.
  EXPECT_FALSE(test.UpdateDialogueInstance);
  EXPECT_TRUE(Logged("OpenURL https://grinhouse.example/store"));
  EXPECT_EQ(engine->time().timeScale, 1);
}

}  // namespace
}  // namespace gh::test

namespace gh::test {
namespace {

TEST(StoredDates, AreReadLenientlyAndAnythingElseCountsAsNoHours) {
  // The result is signed, so a clock set back two days gives -48. Text that cannot be read, a
  // month of 13, an hour of 25, a year too large to hold or a negative year all give 0, which is
  // below a launch limit of 48 and so prompts nobody. Missing seconds or a missing time count as
  // zero.
  const struct {
    const char* from;
    const char* to;
    double hours;
  } cases[] = {
      {"2026-03-01 10:00:00", "2026-03-03 10:30:00", 48.5},
      {"2026-03-01T10:00", "2026-03-01 12:00:00", 2},
      {"2026-02-28", "2026-03-01", 24},
      {"2028-02-28 00:00:00", "2028-03-01 00:00:00", 48},  // a leap year
      {"2026-03-03 10:00:00", "2026-03-01 10:00:00", -48},
      {"", "2026-03-01 10:00:00", 0},
      {"yesterday", "2026-03-01 10:00:00", 0},
      {"2026-13-01 10:00:00", "2026-03-01 10:00:00", 0},
      {"2026-03-01 25:00:00", "2026-03-01 10:00:00", 0},
      {"99999999999999999999-1-1", "2026-03-01 10:00:00", 0},
      {"-5-01-01", "2026-03-01 10:00:00", 0},
  };
  for (const auto& c : cases) EXPECT_DOUBLE_EQ(RatingSystem::HoursBetween(c.from, c.to), c.hours) << c.from;
}

}  // namespace
}  // namespace gh::test
