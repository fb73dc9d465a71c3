// Stamina: the jump's cost and need, exhaustion until above readyToRun, the rates running and
// resting, the breathing volume, the bar and Busy/Melee.

#include "tests/movement/movement_world.h"

namespace gh::test {
namespace {

class MovementStaminaTest : public MovementTest {
 protected:
  // Holds "Crouch" until the controller reports crouching.
  void CrouchDown() {
    // The loop stops after 120 frames, two seconds at the 60 frames a second used here, so a
    // crouch that never comes fails the assert instead of hanging. The button stays down; the
    // caller releases it.
    input().SetButton("Crouch", true);
    for (int i = 0; i < 120 && !fpc->crouching; ++i) Frames(1);
    ASSERT_TRUE(fpc->crouching);
  }
  // Both inputs stay held on return, so the player goes on trying to run until the test lets go of
  // them.
  void StartRunning() {
    input().SetAxis("Vertical", 1);
    input().SetButton("Run", true);
    for (int i = 0; i < 60 && !fpc->isRunning; ++i) Frames(1);
    ASSERT_TRUE(fpc->isRunning);
  }
  bool Jumped() const { return fpc->m_Jumping || position().y > 0.2f; }
};

TEST_F(MovementStaminaTest, JumpCostsTenAndNeedsFifteen) {
  struct Case {
    const char* what;
    float stamina;
    bool crouch, busy, restoring;
    float after;
    bool jumps;
  };
  const Case cases[] = {
      {"full", 100, false, false, false, 90, true},
      {"exactly enough", 15, false, false, false, 5, true},
      {"just short", 14.9f, false, false, false, 14.9f, false},
      {"crouching", 50, true, false, false, 50, false},
      {"busy", 50, false, true, false, 50, true},
      {"exhausted", 50, false, false, true, 50, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Settle();
    // With both rates at zero only the jump itself can change the stamina, so the checks below can
    // compare exact values.
    stamina->speedIncrease = 0;
    stamina->speedDecrease = 0;
    stamina->stamina = c.stamina;
    stamina->Busy(c.busy);
    stamina->restoringStamina = c.restoring;
    if (c.crouch) CrouchDown();
    Frames(1);  // canJump follows the stamina
    input().PressButton("Jump");
    Frames(1);
    EXPECT_FLOAT_EQ(stamina->stamina, c.after);
    // The flag is expected only where stamina was paid: the busy row stays at 50, so it must be
    // false there although the player leaves the ground.
    EXPECT_EQ(stamina->hasJumped(), c.after < c.stamina);
    Frames(6);
    // Busy and exhaustion only keep the stamina: the controller still jumps on its own gate.
    EXPECT_EQ(Jumped(), c.jumps);
    input().SetButton("Crouch", false);
    stamina->Busy(false);
    stamina->restoringStamina = false;
    // Lets the one-second jumped flag run out. Otherwise the second row's jump would still be
    // flagged when the third row, which spends nothing, expects false.
    Run(1.5f);
  }
}

TEST_F(MovementStaminaTest, JumpedFlagLastsOneSecond) {
  input().PressButton("Jump");
  Frames(1);
  EXPECT_TRUE(stamina->hasJumped());
  Run(0.95f);
  EXPECT_TRUE(stamina->hasJumped());
  Run(0.1f);
  EXPECT_FALSE(stamina->hasJumped());
}

TEST_F(MovementStaminaTest, ExhaustedUntilAboveReadyToRun) {
  stamina->speedDecrease = 60;
  stamina->stamina = 5;
  StartRunning();
  for (int i = 0; i < 60 && !stamina->restoringStamina; ++i) Frames(1);
  ASSERT_TRUE(stamina->restoringStamina);
  EXPECT_LT(stamina->stamina, 1);
  // Run is still held; the exhausted player walks and stamina climbs again at once.
  Frames(3);
  EXPECT_FALSE(fpc->m_CanRun);
  EXPECT_FALSE(fpc->isRunning);
  EXPECT_GT(stamina->stamina, 0);
  float before = 0;
  // `before` ends as the stamina one frame before the flag cleared, so the checks after the loop
  // pin the release to the first frame above 20, within half a point.
  for (int i = 0; i < 600 && stamina->restoringStamina; ++i) {
    before = stamina->stamina;
    EXPECT_TRUE(fpc->restoringStamina || i == 0);
    Frames(1);
  }
  EXPECT_FALSE(stamina->restoringStamina);
  EXPECT_LE(before, 20.5f);
  EXPECT_GT(stamina->stamina, 20);
  Frames(3);
  EXPECT_TRUE(fpc->isRunning) << "running again once rested";
}

TEST_F(MovementStaminaTest, RatesRunningAndResting) {
  struct Case {
    bool run;
    float perSecond;
  };
  // Resting gains twice speedIncrease; running loses speedDecrease less one speedIncrease.
  const Case cases[] = {{false, 2 * 5}, {true, -(10 - 5)}};
  for (const Case& c : cases) {
    Settle();
    // Starting from 50 keeps a second of gain (to 60) or loss (to 45) well away from both limits.
    stamina->stamina = 50;
    if (c.run) StartRunning();
    const float start = stamina->stamina;
    Frames(60);
    EXPECT_NEAR(stamina->stamina - start, c.perSecond, 0.2f) << (c.run ? "running" : "resting");
    input().SetAxis("Vertical", 0);
    input().SetButton("Run", false);
  }
}

TEST_F(MovementStaminaTest, BusyFreezesSpendingAndHidesTheBar) {
  StartRunning();
  stamina->stamina = 50;
  stamina->Busy(true);
  Frames(30);
  EXPECT_GT(stamina->stamina, 50);
  auto* group = engine->Find("StaminaGroup")->GetComponent<CanvasGroup>();
  group->SetAlpha(0.5f);
  Frames(30);
  // Thirty frames are half a second: 0.5 fading at half a unit per second ends at 0.25, and the
  // half second after Busy ends adds 0.5 to reach 0.75.
  EXPECT_NEAR(group->alpha(), 0.25f, 0.02f);
  stamina->Busy(false);
  Frames(30);
  EXPECT_NEAR(group->alpha(), 0.75f, 0.02f) << "running shows the bar at 1 per second";
}

TEST_F(MovementStaminaTest, MeleeKeepsTheBarVisibleForASecond) {
  auto* group = engine->Find("StaminaGroup")->GetComponent<CanvasGroup>();
  group->SetAlpha(0);
  stamina->Melee();
  Run(0.5f);
  EXPECT_NEAR(group->alpha(), 0.5f, 0.03f);
  Run(0.6f);
  const float shown = group->alpha();
  // The bar rises for one second, up to 1, then fades for the remaining 0.1 s at 0.5 per second,
  // which leaves about 0.95.
  EXPECT_GT(shown, 0.93f);
  Run(1);
  EXPECT_NEAR(group->alpha(), shown - 0.5f, 0.03f) << "then it fades at half a unit per second";
}

TEST_F(MovementStaminaTest, BarAndBreathFollowTheStamina) {
  stamina->speedIncrease = 0;
  AudioSource* breath = engine->Find("audio_Breath")->GetComponent<AudioSource>();
  struct Case {
    float stamina, startVolume, seconds, volume;
  };
  // Up to and including 20 the volume is 1 - stamina / 100, so 10 gives 0.9. Above that it only
  // fades: 1 drops to 0.5 in half a second, and 0.2 stops at 0.
  const Case cases[] = {
      {10, 0, 1.0f / 60, 0.9f},   // low: set from the stamina
      {20, 0, 1.0f / 60, 0.8f},
      {50, 1, 0.5f, 0.5f},        // above 20: fades by 1 per second
      {80, 0.2f, 1, 0},           // never below 0
  };
  for (const Case& c : cases) {
    stamina->stamina = c.stamina;
    breath->volume = c.startVolume;
    Run(c.seconds);
    EXPECT_NEAR(breath->volume, c.volume, 0.02f) << "stamina " << c.stamina;
    EXPECT_FLOAT_EQ(engine->Find("_Stamina")->transform().localScale().x, c.stamina);
  }
}

TEST_F(MovementStaminaTest, NeverAboveAHundredOrBelowZero) {
  stamina->stamina = 99.99f;
  Frames(2);
  EXPECT_FLOAT_EQ(stamina->stamina, 100);
  // A running frame now costs about 16.6 points (995 / 60), so the 12 frames of the run below are
  // enough to empty a full bar.
  stamina->speedDecrease = 1000;
  StartRunning();
  Run(0.2f);
  EXPECT_GE(stamina->stamina, 0);
  EXPECT_TRUE(stamina->restoringStamina);
}

}  // namespace
}  // namespace gh::test
