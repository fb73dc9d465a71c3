// The player's health: HUD bands, regeneration and its clamp, heartbeat, falling damage and
// sound, hurt cries, and the death that leaves a dead replacement.
#include "tests/gameplay/gameplay_fixture.h"

namespace gh::test {
namespace {

class HealthTest : public GameplayTest {
 public:
  void SetUp() override {
    StartLevel();
    ASSERT_NE(health(), nullptr);
  }
};

// The bands are fixed numbers with strict bounds; between them the icon keeps its speed.
struct BandCase {
  float health;
  float speed;  // kUnchanged: whatever it was
};
constexpr float kUnchanged = 7;

class BandTest : public HealthTest, public ::testing::WithParamInterface<BandCase> {};

TEST_P(BandTest, IconSpeedFollowsTheBand) {
  icon().speed = kUnchanged;
  health()->Health = GetParam().health;
  Frames(1);
  EXPECT_FLOAT_EQ(icon().speed, GetParam().speed) << "health " << GetParam().health;
}

INSTANTIATE_TEST_SUITE_P(Bands, BandTest,
                         ::testing::Values(BandCase{100, 1}, BandCase{101, kUnchanged}, BandCase{99.9f, kUnchanged},
                                           BandCase{95, kUnchanged}, BandCase{90, kUnchanged},
                                           BandCase{89.9f, 1.5f}, BandCase{70.1f, 1.5f}, BandCase{70, kUnchanged},
                                           BandCase{69.9f, 2}, BandCase{50.1f, 2}, BandCase{50, kUnchanged},
                                           BandCase{49.9f, 2.5f}, BandCase{25.1f, 2.5f}, BandCase{25, kUnchanged},
                                           BandCase{24.9f, 3}, BandCase{0.1f, 3}, BandCase{0, kUnchanged},
                                           BandCase{-5, kUnchanged}));

TEST_F(HealthTest, AnInactiveIconKeepsItsSpeed) {
  icon().speed = kUnchanged;
  icon().gameObject().SetActive(false);
  health()->Health = 20;
  Frames(1);
  EXPECT_FLOAT_EQ(icon().speed, kUnchanged);
}

TEST_F(HealthTest, IndicatorFillIsHealthOverAHundred) {
  Image* indicator = engine->Find("HealthIndicator")->GetComponent<Image>();
  health()->SetHealth(45);
  EXPECT_FLOAT_EQ(health()->fill(), 0.45f);
  Frames(1);
  EXPECT_FLOAT_EQ(indicator->fillAmount(), 0.45f);
}

// SetHealth sets health and fill and nothing else; the next update clamps and tests death.
struct SetCase {
  float value;
  float afterUpdate;
  bool dies;
};

class SetHealthTest : public HealthTest, public ::testing::WithParamInterface<SetCase> {};

TEST_P(SetHealthTest, TheNextUpdateClampsAndTestsDeath) {
  const SetCase& c = GetParam();
  ZUL_PlayerHealth& h = *health();
  h.SetHealth(c.value);
  EXPECT_EQ(h.Health, c.value);
  EXPECT_FLOAT_EQ(h.fill(), c.value / 100);
  EXPECT_NE(player(), nullptr) << "no death test yet";
  EXPECT_EQ(engine->FindWithTag("DeadPlayer"), nullptr);
  float updated = -1000;
  GameObject& probe = Make("Probe");
  probe.AddComponent<Actor>().onLateUpdate = [&](Actor&) {
    if (updated == -1000) updated = h.Health;  // before the removal at the frame's end
  };
  Frames(1);
  EXPECT_EQ(updated, c.afterUpdate);
  EXPECT_EQ(player() == nullptr, c.dies);
  EXPECT_EQ(engine->FindWithTag("DeadPlayer") != nullptr, c.dies);
}

INSTANTIATE_TEST_SUITE_P(Values, SetHealthTest,
                         ::testing::Values(SetCase{150, 100, false}, SetCase{-10, 0, true}, SetCase{0, 0, true},
                                           SetCase{0.5f, 0.5f, false}));

TEST_F(HealthTest, HeartbeatGrowsLouderAsHealthFalls) {
  AudioSource& heart = source("heart");
  EXPECT_TRUE(heart.isPlaying());
  EXPECT_EQ(heart.clip.name, "heartbeat");
  const std::pair<float, float> cases[] = {{100, 0}, {80, 0.2f}, {50, 0.5f}, {20, 0.8f}};
  for (auto [points, volume] : cases) {
    health()->Health = points;
    Frames(1);
    EXPECT_NEAR(heart.volume, volume, 1e-5f) << "health " << points;
  }
}

TEST_F(HealthTest, ReducedHealthStaysWithoutRegeneration) {
  health()->Health = 80;
  Run(3);
  EXPECT_FLOAT_EQ(health()->Health, 80);
}

TEST_F(HealthTest, RegenerationClimbsBackToTheMaximumAndStops) {
  ZUL_PlayerHealth& h = *health();
  h.Health = 90;
  h.Regeneration = true;
  h.RegenerationSpeed = 10;
  Run(0.5f);
  EXPECT_GT(h.Health, 94);
  EXPECT_LT(h.Health, 96);
  Run(1);
  EXPECT_EQ(h.Health, 100);
  EXPECT_NEAR(source("heart").volume, 0, 0.2f);  // the frame's gain is taken before the clamp
  Frames(1);
  EXPECT_EQ(h.Health, 100);
}

TEST_F(HealthTest, FallingDamageNeedsTheFlag) {
  ZUL_PlayerHealth& h = *health();
  AudioSource& hurt = source("hurt");
  h.FallingDamage(30);
  EXPECT_EQ(h.Health, 100);
  EXPECT_FALSE(hurt.isPlaying());

  h.useFallingDamage = true;
  h.FallingDamage(30);
  EXPECT_EQ(h.Health, 70);
  EXPECT_FLOAT_EQ(h.fill(), 1) << "the fill waits for the next update";
  EXPECT_TRUE(hurt.isPlaying());
  EXPECT_FLOAT_EQ(hurt.volume, 0.7f);
  EXPECT_TRUE(hurt.clip.name == "gameplay_hurt_1" || hurt.clip.name == "gameplay_hurt_2") << hurt.clip.name;
}

TEST_F(HealthTest, FallingDamageHasNoFloorUntilTheUpdate) {
  ZUL_PlayerHealth& h = *health();
  h.useFallingDamage = true;
  h.FallingDamage(130);
  EXPECT_EQ(h.Health, -30);
  EXPECT_NE(player(), nullptr);
  float clamped = -1;
  GameObject& probe = Make("Probe");
  probe.AddComponent<Actor>().onLateUpdate = [&](Actor&) {
    if (clamped < 0) clamped = h.Health;  // the health update ran; the removal waits
  };
  Frames(1);
  EXPECT_EQ(clamped, 0);
  EXPECT_EQ(player(), nullptr);
  EXPECT_NE(engine->FindWithTag("DeadPlayer"), nullptr);
}

TEST_F(HealthTest, HurtCriesPickEveryClipOfTheList) {
  bool heard[2] = {false, false};
  for (int i = 0; i < 40; ++i) {
    health()->TakeDamage(0.1f);
    heard[source("hurt").clip.name == "gameplay_hurt_2"] = true;
  }
  EXPECT_TRUE(heard[0]);
  EXPECT_TRUE(heard[1]);
}

TEST_F(HealthTest, DeathLeavesOneDeadReplacementWherePlayerStood) {
  player()->transform().SetPosition({2, 0, 7});
  player()->transform().SetEulerAngles({0, 45, 0});
  // Within a frame the removal waits for the frame's end, so later hits meet a dying player.
  Ref<ZUL_PlayerHealth> h = health();
  auto& hitter = Make("Hitter").AddComponent<Actor>();
  hitter.onUpdate = [&](Actor&) {
    if (!h) return;
    h->TakeDamage(60);
    h->TakeDamage(60);   // dies here
    h->TakeDamage(200);  // and is hit again before the removal
  };
  Frames(1);
  std::vector<GameObject*> dead;
  engine->FindAllWithTag("DeadPlayer", dead);
  ASSERT_EQ(dead.size(), 1u);
  EXPECT_TRUE(VecNear(dead[0]->transform().position(), {2, 0, 7}));
  EXPECT_NEAR(dead[0]->transform().eulerAngles().y, 45, 1e-3);
  EXPECT_EQ(player(), nullptr);
}

TEST_F(HealthTest, FallingSoundRisesWhileFallingFastAndFadesAfter) {
  CharacterController* cc = player()->GetComponent<CharacterController>();
  AudioSource& fall = source("fall");
  auto fallFor = [&](float seconds, float speed) {
    for (float t = 0; t < seconds; t += kFrame) {
      cc->SetMoveResult(kCollidedNone, {0, -speed, 0});
      Frames(1);
    }
  };
  fallFor(1, 5);  // exactly 5 is not falling fast
  EXPECT_EQ(health()->fallingLevel(), 0);
  fallFor(1, 9);
  // One second of steps of dt × 0.5 toward 1: about 1 − e^−0.5.
  EXPECT_NEAR(health()->fallingLevel(), 0.39f, 0.02f);
  EXPECT_FLOAT_EQ(fall.volume, health()->fallingLevel());
  EXPECT_FLOAT_EQ(fall.pitch, health()->fallingLevel() + 1);
  fallFor(1, 0);
  // Back toward 0 six times as fast: about e^−3 of what it was.
  EXPECT_NEAR(health()->fallingLevel(), 0.39f * 0.05f, 0.01f);
}

}  // namespace
}  // namespace gh::test
