// Time: frame time scaled and unscaled, time scale, frame count, game time, and fixed physics
// steps of 0.02 s of game time.

#include <cmath>
#include <limits>

#include "tests/platform/engine_fixture.h"

namespace gh::test {
namespace {

using TimeTest = EngineTest;

// The rows run on one engine and build on each other: time and unscaledTime are running totals, so
// moving or removing a row changes the expected values of those after it.
TEST_F(TimeTest, FrameTimesTable) {
  struct Case {
    float seconds, timeScale;
    float delta, unscaledDelta;
    double time, unscaledTime;  // after the frame
  };
  // The clamp that the rows count on, as maximumDeltaTime is left at its default here.
  const float third = 1.0f / 3.0f;
  // Row two adds 0.25 * 0.5 = 0.125 to reach 0.375. In the row of 2 s the scaled delta is cut to a
  // third while the unscaled one stays 2, taking unscaledTime from 1.25 to 3.25.
  const Case cases[] = {
      {0.25f, 1, 0.25f, 0.25f, 0.25, 0.25},
      {0.25f, 0.5f, 0.125f, 0.25f, 0.375, 0.5},
      {0.25f, 0, 0, 0.25f, 0.375, 0.75},
      {0.5f, 2, third * 2, 0.5f, 0.375 + double(third * 2), 1.25},  // clamped to maximumDeltaTime, then scaled
      {2, 1, third, 2, 0.375 + double(third * 2) + double(third), 3.25},
      {-1, 1, 0, 0, 0.375 + double(third * 2) + double(third), 3.25},  // negative: nothing passes
      {std::numeric_limits<float>::quiet_NaN(), 1, 0, 0, 0.375 + double(third * 2) + double(third), 3.25},
  };
  std::int64_t frame = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.seconds << " s at scale " << c.timeScale);
    engine->time().timeScale = c.timeScale;
    engine->Frame(c.seconds);
    const Time& t = engine->time();
    EXPECT_FLOAT_EQ(t.deltaTime(), c.delta);
    EXPECT_FLOAT_EQ(t.unscaledDeltaTime, c.unscaledDelta);
    EXPECT_NEAR(t.time, c.time, 1e-6);
    EXPECT_NEAR(t.unscaledTime, c.unscaledTime, 1e-6);
    // The frame is counted even when no time passes, as with scale 0, a negative length or NaN.
    EXPECT_EQ(t.frameCount, ++frame);
  }
}

// Start, the fixed steps and Update of a single frame each note the clock as they see it, which
// shows both the order of the hooks and the time shown to each.
TEST_F(TimeTest, HooksSeeTheirFramesTime) {
  struct Seen {
    std::int64_t frame;
    double time;
    float delta;
    bool fixed;
  };
  std::vector<Seen> seen;
  auto& a = Make("A").AddComponent<Actor>();
  Time& t = engine->time();
  // Reads through a reference to the engine's clock at the moment of the call, so it catches
  // values that hold only during a fixed step.
  auto note = [&](bool fixed) { seen.push_back({t.frameCount, t.time, t.deltaTime(), fixed}); };
  a.onStart = [&](Actor&) { note(false); };
  a.onFixedUpdate = [&](Actor&) { note(true); };
  a.onUpdate = [&](Actor&) { note(false); };
  engine->Frame(0.125f);  // game time 0.125: steps at 0.02 ... 0.12
  // One Start, six steps and one Update: 0.125 / 0.02 is 6.25, so six whole steps fit. The check
  // has to stop the test on failure because fixed indexes follow.
  ASSERT_EQ(seen.size(), 1u + 6u + 1u);
  EXPECT_EQ(seen[0].frame, 1);
  EXPECT_DOUBLE_EQ(seen[0].time, 0.125) << "Start sees its frame's time";
  EXPECT_FLOAT_EQ(seen[0].delta, 0.125f);
  for (int i = 1; i <= 6; ++i) {
    EXPECT_TRUE(seen[i].fixed);
    EXPECT_NEAR(seen[i].time, 0.02 * i, 1e-6) << "a step sees its own time";
    EXPECT_FLOAT_EQ(seen[i].delta, 0.02f);
  }
  // After the steps, Update sees the frame's own time and delta again, not those of the last step.
  EXPECT_DOUBLE_EQ(seen[7].time, 0.125);
  EXPECT_FLOAT_EQ(seen[7].delta, 0.125f);
}

TEST_F(TimeTest, ADelayStartedInStartCountsFromThatFrame) {
  // Frames of 1/8 s: a call of 0.25 s asked for in Start of frame 4 (t = 0.5) is due at 0.75.
  Frames(3, 0.125f);
  GameObject& o = Make("O");
  Recorder& r = o.AddComponent<Recorder>();
  auto& a = o.AddComponent<Actor>();
  a.onStart = [&](Actor&) { r.Invoke("Tick", 0.25f); };
  std::int64_t tickFrame = 0;
  // These are frames 4 to 7. The last one is there to catch a late or repeated call, since a later
  // tick would overwrite tickFrame.
  for (int i = 0; i < 4; ++i) {
    engine->Frame(0.125f);
    for (const std::string& l : Take())
      if (l == "O Tick") tickFrame = engine->time().frameCount;
  }
  // Counting from the end of the frame before, at 0.375, would make the call due at 0.625 and give
  // frame 5.
  EXPECT_EQ(tickFrame, 6);
}

// Sixty frames make one second, which holds 50 steps of 0.02 s. The total is checked at each whole
// second, where a step falls due exactly at the end of a frame and rounding in the summed frame
// times must not lose it.
TEST_F(TimeTest, FiftyStepsPerSecondAtSixtyFramesPerSecond) {
  GameObject& o = Make("D");
  Drifter& d = o.AddComponent<Drifter>();
  d.velocity = {1, 0, 0};
  for (int second = 1; second <= 3; ++second) {
    Frames(60);
    EXPECT_EQ(d.steps, 50 * second) << "after " << second << " s";
  }
  EXPECT_EQ(d.steps, 150);
  // 150 steps of 0.02 s at speed 1 move the object by 3.
  EXPECT_NEAR(o.transform().position().x, 3.0f, 1e-4f);
  EXPECT_EQ(engine->time().frameCount, 180);
}

// Time that does not fill a step carries over to the next row, so the rows depend on their order.
// The last one goes from 0.4583 to 0.4783 and passes just the step at 0.46.
TEST_F(TimeTest, StepsPerFrameTable) {
  struct Case {
    float seconds;
    float timeScale;
    int steps;
  };
  const Case cases[] = {
      {0.01f, 1, 0},   // game time 0.01
      {0.01f, 1, 1},   // 0.02
      {0.005f, 1, 0},  // 0.025
      {0.1f, 1, 5},    // 0.125: steps at 0.04 ... 0.12
      {1, 1, 16},      // clamped to 1/3: 0.4583, steps 0.14 ... 0.44
      {1, 0, 0},       // stopped time
      {0.2f, 0.1f, 1}, // 0.02 of game time
  };
  GameObject& o = Make("D");
  Drifter& d = o.AddComponent<Drifter>();
  // The step counter is a running total, so each row is judged by its difference from the row
  // before.
  int before = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.seconds << " s at scale " << c.timeScale);
    engine->time().timeScale = c.timeScale;
    engine->Frame(c.seconds);
    EXPECT_EQ(d.steps - before, c.steps);
    before = d.steps;
  }
}

// A stall of 5 s gives 0.1 s of game time and so 5 steps instead of 250, while the unscaled values
// still report the full 5 s.
TEST_F(TimeTest, MaximumDeltaTimeClampsALongStall) {
  engine->time().maximumDeltaTime = 0.1f;
  GameObject& o = Make("D");
  Drifter& d = o.AddComponent<Drifter>();
  engine->Frame(5);
  EXPECT_FLOAT_EQ(engine->time().deltaTime(), 0.1f);
  EXPECT_FLOAT_EQ(engine->time().unscaledDeltaTime, 5);
  EXPECT_NEAR(engine->time().time, 0.1, 1e-6);
  EXPECT_NEAR(engine->time().unscaledTime, 5, 1e-6);
  EXPECT_EQ(d.steps, 5);
}

// One second at 90 degrees per second gives 90. The next second at half scale adds 45, which makes
// 135.
TEST_F(TimeTest, SpinnerTurnsWithGameTime) {
  GameObject& o = Make("Fan");
  o.AddComponent<Spinner>().degreesPerSecond = 90;
  Frames(60);
  EXPECT_NEAR(o.transform().eulerAngles().y, 90, 1e-2);
  engine->time().timeScale = 0.5f;
  Frames(60);
  EXPECT_NEAR(o.transform().eulerAngles().y, 135, 1e-2);
}

}  // namespace
}  // namespace gh::test
