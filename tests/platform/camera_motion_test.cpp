// The landing bob and the field-of-view kick of the input rig's camera-motion utilities.

#include <gtest/gtest.h>

#include <vector>

#include "src/platform/camera_motion.h"
#include "src/platform/render.h"
#include "tests/platform/engine_fixture.h"

namespace gh {
namespace {

// Drives the landing bob, the motion curve and the field-of-view kick with hand-picked time steps
// and compares the results with values worked out by hand. The bob and the curve need no engine
// and are tested on their own. The kick tests build an engine with one Camera, since Setup takes a
// camera and Step writes the angle into it. Step moves a bob or a kick only while it is running,
// so each test starts one first and then advances time.
constexpr float kStep = 0.02f;

// Offsets after each physics step of one cycle, until the bob stops.
std::vector<float> RunCycle(LandingBob& bob) {
  std::vector<float> out;
  // The guard ends the loop after 1000 steps, so a bob that never stops shows up as a wrong size
  // instead of a hang.
  for (int guard = 0; bob.running() && guard < 1000; ++guard) {
    bob.Step(kStep);
    out.push_back(bob.offset);
  }
  return out;
}

TEST(LandingBob, DipsLinearlyToTheAmountAndBackOverTwiceTheDuration) {
  LandingBob bob;
  bob.duration = 0.1f;
  bob.amount = 0.2f;
  bob.StartCycle();
  EXPECT_TRUE(bob.running());
  EXPECT_FLOAT_EQ(bob.offset, 0);
  std::vector<float> offsets = RunCycle(bob);
  // Five steps down, five back up.
  ASSERT_EQ(offsets.size(), 10u);
  // Each step covers 0.02 / 0.1 = one fifth of the duration, so the offset moves by 0.2 / 5 =
  // 0.04.
  const float expected[] = {0.04f, 0.08f, 0.12f, 0.16f, 0.2f, 0.16f, 0.12f, 0.08f, 0.04f, 0.0f};
  for (std::size_t i = 0; i < offsets.size(); ++i) EXPECT_NEAR(offsets[i], expected[i], 1e-4f) << "step " << i;
  EXPECT_FALSE(bob.running());
  bob.Step(kStep);  // an idle bob stays at rest
  EXPECT_EQ(bob.offset, 0);
}

TEST(LandingBob, RestartsFromZeroAndStopLeavesTheOffset) {
  LandingBob bob;
  bob.duration = 0.1f;
  bob.amount = 1;
  bob.StartCycle();
  bob.Step(kStep);
  bob.Step(kStep);
  EXPECT_NEAR(bob.offset, 0.4f, 1e-4f);
  bob.Stop();
  bob.Step(kStep);
  EXPECT_NEAR(bob.offset, 0.4f, 1e-4f);
  bob.StartCycle();
  // StartCycle itself puts the offset back to zero, before any Step. The full ten steps that
  // follow show that the stopped cycle is not resumed.
  EXPECT_EQ(bob.offset, 0);
  EXPECT_EQ(RunCycle(bob).size(), 10u);
}

TEST(LandingBob, ZeroDurationEndsWithoutDividingByZero) {
  LandingBob bob;
  bob.duration = 0;
  bob.amount = 0.3f;
  bob.StartCycle();
  std::vector<float> offsets = RunCycle(bob);
  // Each half still takes one step: the first lands on the full amount, the second returns to
  // rest.
  ASSERT_EQ(offsets.size(), 2u);
  EXPECT_FLOAT_EQ(offsets[0], 0.3f);
  EXPECT_FLOAT_EQ(offsets[1], 0);
}

TEST(CameraMotionCurve, InterpolatesBetweenKeysAndHoldsTheEnds) {
  struct Case {
    std::vector<Vector2> keys;
    float t, want;
  };
  // In each key x is the time and y the value. At 0.25 the curve is halfway from (0, 0) to (0.5,
  // 1), which gives 0.5.
  const Case cases[] = {
      {{}, 0.25f, 0.25f},                              // no keys: identity
      {{}, 2, 1},                                      // clamped
      {{{0, 0}, {0.5f, 1}, {1, 0}}, 0.25f, 0.5f},      // rising part
      {{{0, 0}, {0.5f, 1}, {1, 0}}, 0.75f, 0.5f},      // falling part
      {{{0.2f, 0.1f}, {1, 0.9f}}, 0, 0.1f},            // before the first key
      {{{0.2f, 0.1f}, {1, 0.9f}}, 1.5f, 0.9f},         // after the last
      {{{0.5f, 0.3f}, {0.5f, 0.7f}}, 0.5f, 0.3f},      // a step: the first key at its time
  };
  for (const Case& c : cases) {
    MotionCurve curve{c.keys};
    EXPECT_NEAR(curve.Evaluate(c.t), c.want, 1e-5f) << "t " << c.t << " keys " << c.keys.size();
  }
}

class FovKickTest : public ::testing::Test {
 protected:
  FovKickTest() {
    RegisterRenderComponents(registry);
    engine = std::make_unique<Engine>(registry, EngineConfig{1, dir.path(), store.get(), &log});
    camera = &engine->CreateObject("Cam").AddComponent<Camera>();
    camera->fieldOfView = 60;
  }
  test::TempDir dir;
  ClassRegistry registry;
  MemoryLog log;
  std::unique_ptr<KeyValueStore> store = MakeMemoryStore();
  // Declared last so that it is destroyed first, while the log and store it was given pointers to
  // still exist.
  std::unique_ptr<Engine> engine;
  Camera* camera = nullptr;
};

TEST_F(FovKickTest, KicksUpAlongTheCurveAndBackDown) {
  FovKick kick;
  kick.increase = 10;
  kick.timeToIncrease = 0.5f;
  kick.timeToDecrease = 0.25f;
  kick.Setup(camera);
  EXPECT_FLOAT_EQ(kick.originalFov, 60);

  kick.KickUp();
  // Half of timeToIncrease puts the kick halfway, so the angle is 60 + 10 * 0.5 = 65.
  kick.Step(0.25f);
  EXPECT_NEAR(camera->fieldOfView, 65, 1e-4f);
  kick.Step(0.25f);
  EXPECT_NEAR(camera->fieldOfView, 70, 1e-4f);
  EXPECT_FALSE(kick.running());
  kick.Step(0.25f);  // held at the top
  EXPECT_NEAR(camera->fieldOfView, 70, 1e-4f);

  kick.KickDown();
  kick.Step(0.125f);
  EXPECT_NEAR(camera->fieldOfView, 65, 1e-4f);
  kick.Step(0.125f);
  EXPECT_FLOAT_EQ(camera->fieldOfView, 60);
  EXPECT_FALSE(kick.running());
}

TEST_F(FovKickTest, DownFromHalfWayTakesHalfTheTimeAndStopFreezes) {
  FovKick kick;
  kick.increase = 4;
  kick.timeToIncrease = 1;
  kick.timeToDecrease = 1;
  // A straight line makes the level equal to the elapsed share of the time, so 0.5 s gives 60 + 4
  // * 0.5 = 62.
  kick.curve.keys = {{0, 0}, {1, 1}};
  kick.Setup(camera);
  kick.KickUp();
  kick.Step(0.5f);
  EXPECT_NEAR(camera->fieldOfView, 62, 1e-4f);
  kick.Stop();
  kick.Step(0.5f);
  EXPECT_NEAR(camera->fieldOfView, 62, 1e-4f);
  kick.KickDown();
  // The way down starts at level 0.5, not 1, so half of timeToDecrease is enough to reach the
  // original angle.
  kick.Step(0.5f);
  EXPECT_FLOAT_EQ(camera->fieldOfView, 60);
  EXPECT_FALSE(kick.running());
}

TEST_F(FovKickTest, WithoutCameraKeepsItsStateOnly) {
  FovKick kick;
  kick.KickUp();
  kick.Step(0.5f);
  EXPECT_NEAR(kick.level(), 0.5f, 1e-5f);
  // Setup was not called, so this angle comes from the kick's own defaults, and the scene's camera
  // must stay at 60.
  EXPECT_NEAR(kick.fieldOfView(), 61.5f, 1e-4f);
  EXPECT_FLOAT_EQ(camera->fieldOfView, 60);
}

}  // namespace
}  // namespace gh
