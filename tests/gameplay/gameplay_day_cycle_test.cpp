// The day cycle: health per day, the failure path down to the failure screen, the clown of the
// stored difficulty, and what every day start restores.
#include <algorithm>
#include <fstream>
#include <sstream>

#include "src/clown/final_attack.h"
#include "src/shared/prefs.h"
#include "tests/gameplay/gameplay_fixture.h"

namespace gh::test {
namespace {

class DayCycleTest : public GameplayTest {
 public:
  std::string Analytics() const {
    std::ifstream in(data.path() / "analytics.jsonl");
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }
  static int Occurrences(const std::string& text, std::string_view what) {
    int n = 0;
    for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
    return n;
  }
};

TEST_F(DayCycleTest, FirstDayStartsAsTheSceneLoads) {
  StartLevel();
  auto lines = Take();
  ASSERT_GE(lines.size(), 3u);
  EXPECT_EQ(lines[0], "Gameplay Controller Awake");
  EXPECT_EQ(lines[1], "Health To Set 100");
  EXPECT_TRUE(Logged("Gameplay Controller Start"));
  EXPECT_EQ(controller().CurrentDayCount, 1);

  GameObject* p = player();
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(p->tag(), "Player");
  EXPECT_EQ(controller().playerInstance.get(), p);
  EXPECT_TRUE(VecNear(p->transform().position(), {3, 0, -2}));
  EXPECT_NEAR(p->transform().eulerAngles().y, 90, 1e-3);
  EXPECT_TRUE(engine->Find("Banner")->activeSelf());

  GameObject* clown = engine->Find("ClownEnemy");
  ASSERT_NE(clown, nullptr);
  EXPECT_TRUE(VecNear(clown->transform().position(), {1, 0, 5}));  // the template's own pose
  FinalAttack* attack = clown->GetComponent<FinalAttack>();
  ASSERT_NE(attack, nullptr);
  ASSERT_EQ(attack->ToDisableOnDeath.size(), 2u);
  EXPECT_EQ(attack->ToDisableOnDeath[0].get(), engine->Find("Lamp"));
  EXPECT_EQ(attack->ToDisableOnDeath[1].get(), engine->Find("Radio"));
}

// Day d starts at maxHealth / MaxDays × (MaxDays + 1 − d), in single precision, and the HUD
// icon plays at the speed of that day's band.
struct DayCase {
  std::string player;
  int maxDays;
  int day;
  const char* logged;
  float health;     // after the first frame's clamp
  float iconSpeed;  // after the first frame
};

class DayHealthTest : public DayCycleTest, public ::testing::WithParamInterface<DayCase> {};

TEST_P(DayHealthTest, DayStartsWithItsShareOfHealth) {
  const DayCase& c = GetParam();
  StartLevel({.maxDays = c.maxDays, .player = c.player});
  for (int d = 1; d < c.day; ++d) KillAndFail();
  ASSERT_EQ(controller().CurrentDayCount, c.day);
  EXPECT_TRUE(Logged(c.logged)) << c.logged;
  ASSERT_NE(health(), nullptr);
  EXPECT_FLOAT_EQ(health()->Health, c.health);
  EXPECT_FLOAT_EQ(icon().speed, c.iconSpeed);
  EXPECT_FLOAT_EQ(health()->fill(), c.health / 100) << "a hundred, not maxHealth";
}

INSTANTIATE_TEST_SUITE_P(
    Days, DayHealthTest,
    ::testing::Values(DayCase{"TestPlayer", 5, 1, "Health To Set 100", 100, 1},
                      DayCase{"TestPlayer", 5, 2, "Health To Set 80", 80, 1.5f},
                      DayCase{"TestPlayer", 5, 3, "Health To Set 60", 60, 2},
                      DayCase{"TestPlayer", 5, 4, "Health To Set 40", 40, 2.5f},
                      DayCase{"TestPlayer", 5, 5, "Health To Set 20", 20, 3},
                      // 1/3 in single precision: day 1 lands a hair above 100 (the icon keeps
                      // its speed; the clamp brings health to 100), day 2 at 66.66667.
                      DayCase{"TestPlayer", 3, 1, "Health To Set 100", 100, 1},
                      DayCase{"TestPlayer", 3, 2, "Health To Set 66.66667", 66.66667f, 2},
                      DayCase{"TestPlayer90", 3, 3, "Health To Set 30", 30, 2.5f},
                      // A level without days still gives its one day full health.
                      DayCase{"TestPlayer", 0, 1, "Health To Set 100", 100, 1}));

TEST_F(DayCycleTest, TheHitOfTwoHundredKillsOnEveryDay) {
  StartLevel();
  for (int day = 1; day <= 5; ++day) {
    ASSERT_EQ(controller().CurrentDayCount, day);
    ZUL_PlayerHealth* h = health();
    ASSERT_NE(h, nullptr) << "day " << day;
    float after = -1, fill = -1;
    InFrame([&] {
      h->TakeDamage(200);
      after = h->Health;
      fill = h->fill();
    });
    EXPECT_EQ(after, 0) << "day " << day;  // never below 0
    EXPECT_EQ(fill, 0);
    EXPECT_EQ(player(), nullptr) << "day " << day;
    GameObject* dead = engine->FindWithTag("DeadPlayer");
    ASSERT_NE(dead, nullptr) << "day " << day;
    EXPECT_TRUE(VecNear(dead->transform().position(), {3, 0, -2}));
    controller().GameDidFailed();
    Frames(1);
  }
}

TEST_F(DayCycleTest, FiveFailedDaysEndOnTheFailureScreen) {
  StartLevel();
  // Says "failscreen OnEnable" each time the failure screen is shown.
  engine->FindPath("HUD/GameFailScreen")->AddComponent<HookProbe>().label = "failscreen";
  for (int day = 1; day <= 4; ++day) {
    KillAndFail();
    EXPECT_EQ(controller().CurrentDayCount, day + 1);
    EXPECT_EQ(Count("ClownEnemy"), 1) << "the old clown goes, the new one comes";
    EXPECT_EQ(engine->FindWithTag("DeadPlayer"), nullptr);
    EXPECT_EQ(engine->Find("GameFailScreen"), nullptr);
    EXPECT_EQ(engine->time().timeScale, 1);
  }
  ASSERT_NE(health(), nullptr) << "the fifth day's player";
  EXPECT_FLOAT_EQ(health()->Health, 20);

  KillAndFail();
  EXPECT_EQ(controller().CurrentDayCount, 5);  // no day 6
  EXPECT_EQ(player(), nullptr);
  EXPECT_EQ(engine->FindWithTag("DeadPlayer"), nullptr);
  EXPECT_EQ(Count("ClownEnemy"), 1) << "the last day's clown stays";
  ASSERT_NE(engine->Find("GameFailScreen"), nullptr);
  EXPECT_FLOAT_EQ(engine->time().timeScale, 0.01f);
  EXPECT_EQ(Occurrences(Analytics(), "\"GameFail v 1.0\""), 5);
  EXPECT_EQ(prefs::rating::GameFail.Read(*store), 5);
  EXPECT_TRUE(Logged("Trying to Log Flurry Event GameFail"));

  // A second failure while the screen is up changes nothing more: no day, no second screen.
  engine->time().timeScale = 1;
  controller().GameDidFailed();
  Frames(1);
  EXPECT_EQ(controller().CurrentDayCount, 5);
  EXPECT_EQ(player(), nullptr);
  EXPECT_EQ(engine->time().timeScale, 1);
  const auto shown = std::count_if(log.lines.begin(), log.lines.end(),
                                   [](const MemoryLog::Line& l) { return l.text == "failscreen OnEnable"; });
  EXPECT_EQ(shown, 1);
}

// The failure moment goes to the facade last, after the next day has started.
TEST_F(DayCycleTest, TheFailureMomentIsReportedAfterTheNextDayStarts) {
  StartLevel();
  Take();
  KillAndFail();
  const auto lines = Take();
  const auto at = [&](std::string_view text) { return std::find(lines.begin(), lines.end(), text) - lines.begin(); };
  const auto failed = at("Game Failed");
  const auto nextDay = at("Health To Set 80");
  const auto moment = at("Trying to Log Flurry Event GameFail");
  ASSERT_LT(moment, static_cast<std::ptrdiff_t>(lines.size()));
  EXPECT_LT(failed, nextDay);
  EXPECT_LT(nextDay, moment);
}

TEST_F(DayCycleTest, WithOneDayTheFirstDeathIsFinal) {
  StartLevel({.maxDays = 1});
  ASSERT_NE(health(), nullptr);
  EXPECT_FLOAT_EQ(health()->Health, 100);
  KillAndFail();
  EXPECT_EQ(controller().CurrentDayCount, 1);
  EXPECT_EQ(player(), nullptr);
  EXPECT_NE(engine->Find("GameFailScreen"), nullptr);
  EXPECT_FLOAT_EQ(engine->time().timeScale, 0.01f);
}

// The stored difficulty picks the clown; no key gives the Ghost clown, and values no settings
// screen stores play as the default difficulty (Medium, as the settings screen shows them),
// and the day starts all the same.
struct DifficultyCase {
  bool stored;
  int value;
  const char* clown;
  bool saysSo;
};

class DifficultyTest : public DayCycleTest, public ::testing::WithParamInterface<DifficultyCase> {};

TEST_P(DifficultyTest, StoredDifficultyPicksTheClown) {
  const DifficultyCase& c = GetParam();
  if (c.stored) prefs::DifficultyLevel.Write(*store, c.value);
  StartLevel();
  GameObject* clown = engine->Find("ClownEnemy");
  ASSERT_NE(clown, nullptr);
  EXPECT_EQ(clown->GetComponent<Counter>()->text, c.clown);
  const std::string line =
      "Stored DifficultyLevel " + std::to_string(c.value) + " is not a difficulty; using 2";
  const auto said = std::count_if(log.lines.begin(), log.lines.end(),
                                  [&](const MemoryLog::Line& l) { return l.text == line; });
  EXPECT_EQ(said, c.saysSo ? 1 : 0) << "one line for the day start";
  EXPECT_EQ(Errors(), std::vector<std::string>{});
  ASSERT_NE(health(), nullptr);
  EXPECT_FLOAT_EQ(health()->Health, 100);
}

INSTANTIATE_TEST_SUITE_P(Stored, DifficultyTest,
                         ::testing::Values(DifficultyCase{false, 0, "Ghost", false},
                                           DifficultyCase{true, 0, "Ghost", false},
                                           DifficultyCase{true, 1, "Easy", false},
                                           DifficultyCase{true, 2, "Medium", false},
                                           DifficultyCase{true, 3, "Hard", false},
                                           DifficultyCase{true, 4, "Medium", true},
                                           DifficultyCase{true, -1, "Medium", true},
                                           DifficultyCase{true, 1000, "Medium", true}));

TEST_F(DayCycleTest, EveryDayStartShowsTheHiddenObjectsAgainAndClearsThePanels) {
  StartLevel();
  GameObject* lamp = engine->Find("Lamp");
  GameObject* radio = engine->Find("Radio");
  auto* fade = engine->Find("FadePanel");
  CanvasGroup* group = fade->GetComponent<CanvasGroup>();
  for (int day = 2; day <= 4; ++day) {
    lamp->SetActive(false);  // as the final attack does
    radio->SetActive(false);
    Run(0.5f);
    EXPECT_GT(group->alpha(), 0.5f);  // the panel fades in meanwhile
    KillAndFail();
    ASSERT_EQ(controller().CurrentDayCount, day);
    EXPECT_TRUE(lamp->activeSelf());
    EXPECT_TRUE(radio->activeSelf());
    // Alpha 0 at the day start; the panel's own flags stay as they were, so it fades in again.
    EXPECT_LE(group->alpha(), 0.05f);
    EXPECT_TRUE(fade->GetComponent<ZUL_UIFade>()->TextIn);
  }
}

TEST_F(DayCycleTest, EveryPlayerCacheHearsOfTheNewPlayer) {
  StartLevel();
  GameObject& zone = Make("Zone");
  auto& trigger = zone.AddComponent<ZUL_DamageTrigger>();
  trigger.TypeOfDamage = DamageType::InstaKill;
  Frames(1);
  KillAndFail();
  // The zone bound the first player; the broadcast rebinds it to the second.
  ZUL_PlayerHealth* second = health();
  ASSERT_NE(second, nullptr);
  trigger.OnTriggerEnter(*player()->GetComponent<CharacterController>());
  EXPECT_EQ(second->Health, 0);
}

}  // namespace
}  // namespace gh::test

namespace gh::test {
namespace {

int LoggedCount(const MemoryLog& log, std::string_view line) {
  return static_cast<int>(std::count_if(log.lines.begin(), log.lines.end(), [&](const auto& l) { return l.text == line; }));
}

// A death that is not the clown's (a fall, a damage zone) ends the day as the clown's attack
// does: the failure three seconds later, once; the clown's own failure wins when it comes first.
TEST_F(DayCycleTest, AnyDeathEndsTheDayThreeSecondsLaterOnce) {
  StartLevel();
  ASSERT_NE(health(), nullptr);
  health()->TakeDamage(200);
  Frames(1);
  ASSERT_EQ(player(), nullptr);
  Run(GamePlayController::kDeathToFailure - 0.1f);
  EXPECT_EQ(controller().CurrentDayCount, 1) << "not yet";
  EXPECT_EQ(LoggedCount(log, "Game Failed"), 0);
  Run(0.2f);
  EXPECT_EQ(controller().CurrentDayCount, 2);
  EXPECT_EQ(LoggedCount(log, "Game Failed"), 1);
  ASSERT_NE(player(), nullptr);
  Run(5);
  EXPECT_EQ(LoggedCount(log, "Game Failed"), 1) << "one failure per death";

  // The clown's attack: the hit one second in, its own failure two seconds after the hit.
  ASSERT_NE(health(), nullptr);
  health()->TakeDamage(200);
  Run(2);
  controller().GameDidFailed();
  Run(3);
  EXPECT_EQ(controller().CurrentDayCount, 3);
  EXPECT_EQ(LoggedCount(log, "Game Failed"), 2) << "the death's own timer gave way";
}

}  // namespace
}  // namespace gh::test
