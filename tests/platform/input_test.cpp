// The input rig: named buttons, axes and keys; "down" and "up" last exactly one frame; handles
// read the same state as names.

#include "tests/platform/engine_fixture.h"

namespace gh::test {
namespace {

using InputTest = EngineTest;

// Writes to the input rig between frames and checks what it reads back. Button and key writes wait
// for the next engine frame and then show as held, down and up; axis values read back at once.
// Edge gathers the three flags so that one comparison covers them and a failure prints them all.
// Several tests read through both names and Control handles, and the last one reads from inside
// component updates.
struct Edge {
  bool held, down, up;
  friend bool operator==(const Edge&, const Edge&) = default;
  friend std::ostream& operator<<(std::ostream& os, const Edge& e) {
    return os << "{held " << e.held << ", down " << e.down << ", up " << e.up << "}";
  }
};

TEST_F(InputTest, ButtonWritesTable) {
  InputRig& in = engine->input();
  struct Case {
    const char* name;
    // One write (or none) before each frame, then what the frame reads.
    std::vector<std::pair<std::function<void(InputRig&)>, Edge>> frames;
  };
  auto none = [](InputRig&) {};
  auto press = [](InputRig& r) { r.PressButton("Fire"); };
  auto hold = [](InputRig& r) { r.SetButton("Fire", true); };
  auto release = [](InputRig& r) { r.SetButton("Fire", false); };
  // A press is held for one frame and shows up in the next, unless another press follows at once:
  // then that frame shows a new down and no up. A press on a held button changes nothing. After a
  // press, a hold in the next frame keeps the button held without a second down. Set and released
  // before the same frame, the button never shows, because the last write counts.
  const std::vector<Case> cases = {
      {"press", {{press, {true, true, false}}, {none, {false, false, true}}, {none, {false, false, false}}}},
      {"hold and release",
       {{hold, {true, true, false}}, {none, {true, false, false}}, {none, {true, false, false}},
        {release, {false, false, true}}, {none, {false, false, false}}}},
      {"press while held", {{hold, {true, true, false}}, {press, {true, false, false}}, {none, {true, false, false}}}},
      {"hold and release before the frame", {{[](InputRig& r) { r.SetButton("Fire", true); r.SetButton("Fire", false); },
                                              {false, false, false}}}},
      // Each press is a press of its own, even in the frame right after the last one.
      {"press twice", {{press, {true, true, false}}, {press, {true, true, false}}, {none, {false, false, true}}}},
      {"press three times",
       {{press, {true, true, false}}, {press, {true, true, false}}, {press, {true, true, false}}, {none, {false, false, true}}}},
      {"press then hold", {{press, {true, true, false}}, {hold, {true, false, false}}, {press, {true, false, false}},
                           {release, {false, false, true}}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A case can end with the button held, as "press while held" does. The release then shows as
    // up in the first of the two frames, and the second clears it.
    in.SetButton("Fire", false);
    Frames(2);  // back to rest
    // Taken once per case and kept over all its frames, so it must follow the same state as the
    // name.
    InputRig::Control fire = in.Button("Fire");
    int frame = 0;
    for (const auto& [write, want] : c.frames) {
      SCOPED_TRACE(++frame);
      write(in);
      Frames(1);
      // The extra parentheses keep the macro from splitting the braces at their commas.
      EXPECT_EQ((Edge{in.GetButton("Fire"), in.GetButtonDown("Fire"), in.GetButtonUp("Fire")}), want);
      EXPECT_EQ((Edge{in.GetButton(fire), in.GetButtonDown(fire), in.GetButtonUp(fire)}), want) << "by handle";
    }
  }
}

TEST_F(InputTest, KeysTapAndHold) {
  InputRig& in = engine->input();
  // The handle is taken before anything is written to the key, and must still see the later taps.
  InputRig::Control esc = in.Key("Escape");
  in.TapKey("Escape");
  EXPECT_FALSE(in.GetKey("Escape")) << "writes wait for the next frame";
  Frames(1);
  EXPECT_TRUE(in.GetKey("Escape"));
  EXPECT_TRUE(in.GetKeyDown("Escape"));
  EXPECT_TRUE(in.GetKeyDown(esc));
  EXPECT_FALSE(in.GetKeyUp("Escape"));
  Frames(1);
  EXPECT_FALSE(in.GetKey(esc));
  EXPECT_FALSE(in.GetKeyDown("Escape"));
  EXPECT_TRUE(in.GetKeyUp("Escape"));
  Frames(1);
  EXPECT_FALSE(in.GetKeyUp("Escape"));
  // Two taps in consecutive frames are two presses.
  in.TapKey("Escape");
  Frames(1);
  in.TapKey("Escape");
  Frames(1);
  EXPECT_TRUE(in.GetKeyDown(esc)) << "the second tap is a press of its own";

  in.SetKey("1", true);
  // Down belongs to the first of these frames only, so by the third the key is held with no down,
  // while a tap would have ended by then.
  Frames(3);
  EXPECT_TRUE(in.GetKey("1"));
  EXPECT_FALSE(in.GetKeyDown("1"));
  in.SetKey("1", false);
  Frames(1);
  EXPECT_TRUE(in.GetKeyUp("1"));
}

TEST_F(InputTest, ButtonsKeysAndAxesAreSeparateNames) {
  InputRig& in = engine->input();
  // The button and the axis called "E" are both set while the key "E" is not, so a shared table
  // would make the key read as held.
  in.SetButton("E", true);
  in.SetAxis("E", 0.25f);
  Frames(1);
  EXPECT_TRUE(in.GetButton("E"));
  EXPECT_FALSE(in.GetKey("E"));
  EXPECT_FLOAT_EQ(in.GetAxis("E"), 0.25f);
}

TEST_F(InputTest, Axes) {
  InputRig& in = engine->input();
  InputRig::Control h = in.Axis("Horizontal");
  EXPECT_EQ(in.GetAxis(h), 0);
  in.SetAxis("Horizontal", -0.5f);
  // Read with no frame in between: unlike buttons and keys, an axis takes its value immediately.
  EXPECT_FLOAT_EQ(in.GetAxis("Horizontal"), -0.5f);
  EXPECT_FLOAT_EQ(in.GetAxis(h), -0.5f);
  Frames(3);
  EXPECT_FLOAT_EQ(in.GetAxis(h), -0.5f) << "an axis holds its value";
  in.SetAxis("Horizontal", 0);
  EXPECT_EQ(in.GetAxis(h), 0);
}

TEST_F(InputTest, UnknownNamesReadAsRestAndHandlesAreStable) {
  InputRig& in = engine->input();
  EXPECT_FALSE(in.GetButton("Nope"));
  EXPECT_FALSE(in.GetButtonDown("Nope"));
  EXPECT_FALSE(in.GetButtonUp("Nope"));
  EXPECT_FALSE(in.GetKey("Nope"));
  EXPECT_FALSE(in.GetKeyDown("Nope"));
  EXPECT_FALSE(in.GetKeyUp("Nope"));
  EXPECT_EQ(in.GetAxis("Nope"), 0);
  // A default handle refers to no control. It tests as false and can still be read, giving the
  // same rest values as an unknown name.
  InputRig::Control none;
  EXPECT_FALSE(none);
  EXPECT_FALSE(in.GetButton(none));
  EXPECT_EQ(in.GetAxis(none), 0);

  InputRig::Control jump = in.Button("Jump");
  EXPECT_TRUE(jump);
  // Adding fifty controls makes the rig's storage grow. The handle taken earlier must keep its
  // index and still find "Jump", so controls must not be moved to other indices.
  for (int i = 0; i < 50; ++i) in.Button("B" + std::to_string(i));  // many more controls later
  EXPECT_EQ(in.Button("Jump").index, jump.index);
  in.PressButton("Jump");
  Frames(1);
  EXPECT_TRUE(in.GetButtonDown(jump));
}

TEST_F(InputTest, ComponentsSeeAPressForExactlyOneFrame) {
  InputRig& in = engine->input();
  auto& a = Make("Reader").AddComponent<Actor>();
  InputRig::Control fire = in.Button("Fire");
  std::vector<Edge> seen;
  a.onUpdate = [&](Actor&) { seen.push_back({in.GetButton(fire), in.GetButtonDown(fire), in.GetButtonUp(fire)}); };
  // A press made by a component during a frame shows on the next one.
  auto& presser = Make("Presser").AddComponent<Actor>();
  // LateUpdate comes after every Update of the same frame, so the reader has already looked when
  // this press is made.
  presser.onLateUpdate = [&](Actor& self) {
    in.PressButton("Fire");
    self.onLateUpdate = nullptr;
  };
  Frames(3);
  // One entry per frame: at rest in the first, whose late update makes the press, then held with
  // down in the second, then up alone in the third.
  EXPECT_EQ(seen, (std::vector<Edge>{{false, false, false}, {true, true, false}, {false, false, true}}));
}

}  // namespace
}  // namespace gh::test
