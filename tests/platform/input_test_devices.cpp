// Device input through the bindings table into the rig: edges across frames from device
// events, axes combined from several inputs, touch regions, focus loss, virtual buttons,
// and the bindings file (defaults, user override, malformed entries, rebinding).

#include <limits>
#include <optional>
#include <sstream>

#include "src/platform/input_bindings.h"
#include "tests/platform/engine_fixture.h"

namespace gh::test {
namespace {

// The three answers the rig gives about one button or key after a frame, kept together so that a
// single EXPECT_EQ checks a whole state. The tests here feed device events, run a frame and then
// read the rig. The defaulted comparison goes member by member, and the stream operator lets a
// failure print named flags.
struct Edge {
  bool held, down, up;
  friend bool operator==(const Edge&, const Edge&) = default;
  friend std::ostream& operator<<(std::ostream& os, const Edge& e) {
    return os << "{held " << e.held << ", down " << e.down << ", up " << e.up << "}";
  }
};

class DevicesTest : public EngineTest {
 protected:
  // The base class and the devices member are built before this body runs, so the engine must
  // already exist once EngineTest is constructed. A test that wants other bindings changes the
  // table of these attached devices.
  DevicesTest() { devices.Attach(engine->input()); }

  InputRig& rig() { return engine->input(); }
  // The three reads happen with no frame between them, so they describe the same frame. The braces
  // fill held, down and up in that order, so the calls must keep it.
  Edge Button(std::string_view name) { return {rig().GetButton(name), rig().GetButtonDown(name), rig().GetButtonUp(name)}; }
  Edge Key(std::string_view name) { return {rig().GetKey(name), rig().GetKeyDown(name), rig().GetKeyUp(name)}; }
  void Feed(std::initializer_list<DeviceEvent> events) {
    for (const DeviceEvent& e : events) devices.Feed(e);
  }
  std::size_t IndexOf(std::string_view target, const BindingSource& source) const {
    for (std::size_t i = 0; i < devices.bindings().size(); ++i)
      if (devices.bindings()[i].name == target && devices.bindings()[i].source == source) return i;
    ADD_FAILURE() << "no binding of " << target;
    return 0;
  }

  // Declared in the derived class, so it is destroyed before the engine that the base class holds:
  // the rig outlives the devices attached to it.
  InputDevices devices;
};

// A press frame counts as held as well as down, while a release frame is no longer held. A full
// press therefore reads kDown, kHeld for as long as it lasts, kUp for one frame, then kRest.
constexpr Edge kRest{false, false, false}, kDown{true, true, false}, kHeld{true, false, false}, kUp{false, false, true};

TEST_F(DevicesTest, ButtonsGoDownStayHeldAndComeUpAcrossFrames) {
  struct Case {
    const char* name;
    // Entry f goes in before frame f and is judged by want[f]. The loop counts over want, so this
    // list needs at least as many entries; a frame without events still needs its empty braces.
    std::vector<std::vector<DeviceEvent>> beforeFrame;  // events fed before each frame
    std::vector<Edge> want;                             // "Jump" on each frame
  };
  // In the tap row both events arrive before frame 0, yet the press shows on frame 0 and the
  // release on frame 1, so a press has to last until a frame has shown it. In the two-input row
  // space comes up on frame 2 while the pad button is still down, and the up edge waits for frame
  // 3, when the last input lets go.
  const std::vector<Case> cases = {
      {"key held three frames",
       {{DeviceEvent::KeyDown("space")}, {}, {}, {DeviceEvent::KeyUp("space")}, {}},
       {kDown, kHeld, kHeld, kUp, kRest}},
      {"a tap shorter than a frame still counts",
       {{DeviceEvent::KeyDown("space"), DeviceEvent::KeyUp("space")}, {}},
       {kDown, kUp}},
      {"key repeat while held is no new press",
       {{DeviceEvent::KeyDown("space")}, {DeviceEvent::KeyDown("space")}, {}},
       {kDown, kHeld, kHeld}},
      {"two inputs of one button: held while either is",
       {{DeviceEvent::KeyDown("space")}, {DeviceEvent::PadDown("a")}, {DeviceEvent::KeyUp("space")},
        {DeviceEvent::PadUp("a")}},
       {kDown, kHeld, kHeld, kUp}},
      {"an unknown key is ignored", {{DeviceEvent::KeyDown("no such key")}}, {kRest}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // All rows share one device layer, so whatever the last row left held must go first. The key
    // repeat row ends with space down: the first frame then shows its up edge, and the second
    // brings Jump back to rest.
    Feed({DeviceEvent::FocusLost()});
    Frames(2);
    for (std::size_t f = 0; f < c.want.size(); ++f) {
      SCOPED_TRACE(f);
      for (const DeviceEvent& e : c.beforeFrame[f]) devices.Feed(e);
      Frames(1);
      EXPECT_EQ(Button("Jump"), c.want[f]);
    }
  }
}

TEST_F(DevicesTest, EveryKeyReachesTheRigByItsCanonicalName) {
  // The events use one spelling of each key and the checks below use several others, so names have
  // to resolve to the same key on both sides, when fed and when asked for.
  Feed({DeviceEvent::KeyDown("Escape"), DeviceEvent::KeyDown("1"), DeviceEvent::KeyDown("LSHIFT")});
  Frames(1);
  EXPECT_TRUE(rig().GetBackKeyDown());
  for (const char* name : {"escape", "Escape", "ESC"}) EXPECT_EQ(Key(name), kDown) << name;
  for (const char* name : {"1", "Alpha1"}) EXPECT_EQ(Key(name), kDown) << name;
  for (const char* name : {"left shift", "LeftShift", "Left Shift"}) EXPECT_EQ(Key(name), kDown) << name;
  EXPECT_EQ(Button("Run"), kDown) << "left shift is also bound";
  // The key was pressed as "Escape" and is released as "escape". If the two spellings were tracked
  // apart, the key would stay held here.
  Feed({DeviceEvent::KeyUp("escape")});
  Frames(1);
  EXPECT_EQ(Key("Escape"), kUp);
  // The back key answer is a press edge, so it must be off on the release frame. That also makes
  // the gamepad check below prove a new press and not a leftover of this one.
  EXPECT_FALSE(rig().GetBackKeyDown());
  // The gamepad's back button is the back key too.
  Feed({DeviceEvent::PadDown("back")});
  Frames(1);
  EXPECT_TRUE(rig().GetBackKeyDown());
}

TEST_F(DevicesTest, AxesCombineTheirInputs) {
  struct Case {
    const char* name;
    std::vector<DeviceEvent> events;
    float horizontal, vertical;
  };
  // The stick figures fit a dead zone of 0.2 with the rest of the travel stretched back to the
  // full range: (0.6 - 0.2) / (1 - 0.2) = 0.5. A push of -0.2 sits on the edge and still reads 0.
  // A raw -7 ends at -1, so no device value drives an axis past its range.
  const std::vector<Case> cases = {
      {"nothing", {}, 0, 0},
      {"w", {DeviceEvent::KeyDown("w")}, 0, 1},
      {"w and up do not add", {DeviceEvent::KeyDown("w"), DeviceEvent::KeyDown("up")}, 0, 1},
      {"w and s cancel", {DeviceEvent::KeyDown("w"), DeviceEvent::KeyDown("s")}, 0, 0},
      {"a and d, s", {DeviceEvent::KeyDown("a"), DeviceEvent::KeyDown("s")}, -1, -1},
      {"stick half way", {DeviceEvent::PadAxis("leftx", 0.6f)}, 0.5f, 0},
      {"stick in its dead zone", {DeviceEvent::PadAxis("leftx", 0.15f), DeviceEvent::PadAxis("lefty", -0.2f)}, 0, 0},
      {"stick and key: the stronger push", {DeviceEvent::PadAxis("leftx", 0.6f), DeviceEvent::KeyDown("d")}, 1, 0},
      {"stick beyond its range is clamped", {DeviceEvent::PadAxis("lefty", -7)}, 0, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Drops the keys and sticks of the row before. Without it the w of "w and s cancel" would
    // still count in the next row, and Vertical would read 0 instead of -1. No settling frame is
    // needed, because an axis is a level and not an edge.
    Feed({DeviceEvent::FocusLost()});
    for (const DeviceEvent& e : c.events) devices.Feed(e);
    Frames(1);
    EXPECT_NEAR(rig().GetAxis("Horizontal"), c.horizontal, 1e-5f);
    EXPECT_NEAR(rig().GetAxis("Vertical"), c.vertical, 1e-5f);
  }
}

TEST_F(DevicesTest, MouseMotionAndWheelAreDeltasOfOneFrame) {
  // Motion within one frame adds up: x is 4 + 6 = 10 px, which gives 1.0, and y is -2 + 1 = -1 px,
  // which gives -0.1. One wheel step gives 0.1.
  Feed({DeviceEvent::MouseMove(4, -2), DeviceEvent::MouseMove(6, 1), DeviceEvent::Wheel(1)});
  Frames(1);
  EXPECT_NEAR(rig().GetAxis("Mouse X"), 1.0f, 1e-5f) << "10 px at 0.1";
  EXPECT_NEAR(rig().GetAxis("Mouse Y"), -0.1f, 1e-5f);
  EXPECT_NEAR(rig().GetAxis("Mouse ScrollWheel"), 0.1f, 1e-5f);
  // A frame without events must read zero. The sums are used up by the frame that showed them; if
  // they stayed, the view would go on turning after the mouse had stopped.
  Frames(1);
  EXPECT_EQ(rig().GetAxis("Mouse X"), 0) << "no motion this frame";
  EXPECT_EQ(rig().GetAxis("Mouse ScrollWheel"), 0);
  // A script's axis value and the device share add.
  rig().SetAxis("Mouse X", 0.25f);
  // The script's share is a level that stays set, while the device share is this frame's motion:
  // 0.25 + 10 * 0.1 = 1.25.
  Feed({DeviceEvent::MouseMove(10, 0)});
  Frames(1);
  EXPECT_NEAR(rig().GetAxis("Mouse X"), 1.25f, 1e-5f);
  // Garbage from a device never reaches the game.
  rig().SetAxis("Mouse X", 0);
  // The script's share was set to zero just before, so the result shows the device share alone.
  // NaN compares unequal to everything, so the exact check against 0 fails if it gets through.
  Feed({DeviceEvent::MouseMove(std::numeric_limits<float>::quiet_NaN(), 0)});
  Frames(1);
  EXPECT_EQ(rig().GetAxis("Mouse X"), 0);
}

TEST_F(DevicesTest, LosingFocusReleasesEverythingHeld) {
  // Holds one input of several kinds, two keys, a mouse button and a stick, since focus loss has
  // to clear each kind of state and not just the keys.
  Feed({DeviceEvent::KeyDown("space"), DeviceEvent::KeyDown("w"), DeviceEvent::MouseDown("left"),
        DeviceEvent::PadAxis("leftx", 1)});
  Frames(1);
  ASSERT_EQ(Button("Jump"), kDown);
  Feed({DeviceEvent::FocusLost()});  // the key-up events never come
  Frames(1);
  // The lost hold ends in an ordinary up edge and does not vanish silently, so game code that
  // waits for the release of a button still gets it.
  EXPECT_EQ(Button("Jump"), kUp);
  EXPECT_EQ(Button("Fire"), kUp);
  EXPECT_EQ(Key("w"), kUp);
  EXPECT_EQ(rig().GetAxis("Vertical"), 0);
  EXPECT_EQ(rig().GetAxis("Horizontal"), 0);
}

TEST_F(DevicesTest, TouchRegionsHoldButtonsMoveSticksAndDragLook) {
  InputBinding jump;
  // The region is x0, y0, x1, y1 in fractions of the screen, with y growing upwards: the lower
  // right corner here. The taps at (0.9, 0.1) fall inside it.
  jump.source = BindingSource::Touch({0.8f, 0, 1, 0.2f});
  jump.name = "Jump";
  // SetBindings replaces the whole table, so the new region is added to a copy of the defaults.
  // The move stick and look pad tested further down come from those defaults and would be missing
  // from a table holding jump alone.
  std::vector<InputBinding> table = DefaultBindings();
  table.push_back(jump);
  devices.SetBindings(table);

  // A tap on the jump region: down, then up.
  Feed({DeviceEvent::Touch(7, TouchPhase::Began, 0.9f, 0.1f), DeviceEvent::Touch(7, TouchPhase::Ended, 0.9f, 0.1f)});
  Frames(1);
  EXPECT_EQ(Button("Jump"), kDown) << "a tap within one frame";
  Frames(1);
  EXPECT_EQ(Button("Jump"), kUp);

  // The move stick: a finger starting in the lower left, pushed right by half the radius.
  Feed({DeviceEvent::Touch(1, TouchPhase::Began, 0.1f, 0.1f), DeviceEvent::Touch(1, TouchPhase::Moved, 0.15f, 0.1f)});
  Frames(1);
  // The finger moved 0.05 from where it landed, and that reads as half deflection, so the stick's
  // full radius is 0.1. Deflection is measured from the landing point and not from a fixed centre.
  EXPECT_NEAR(rig().GetAxis("Horizontal"), 0.5f, 1e-4f);
  EXPECT_NEAR(rig().GetAxis("Vertical"), 0, 1e-4f);
  // The finger is now 0.4 above its start, four times the radius, and the axis stops at 1. Its x
  // is back at the start, so this is a push straight up.
  Feed({DeviceEvent::Touch(1, TouchPhase::Moved, 0.1f, 0.5f)});  // far up: full deflection
  Frames(1);
  EXPECT_NEAR(rig().GetAxis("Vertical"), 1, 1e-4f);
  Feed({DeviceEvent::Touch(1, TouchPhase::Ended, 0.1f, 0.5f)});
  Frames(1);
  EXPECT_EQ(rig().GetAxis("Vertical"), 0) << "the stick springs back when lifted";

  // The look pad: the drag of a finger that started on the right half, per frame.
  Feed({DeviceEvent::Touch(2, TouchPhase::Began, 0.6f, 0.5f), DeviceEvent::Touch(2, TouchPhase::Moved, 0.61f, 0.5f)});
  Frames(1);
  // The drag was 0.01 of the screen width and reads 0.4, a factor of 40. The finger landed and
  // moved before the same frame, so motion counts from the landing point at once.
  EXPECT_NEAR(rig().GetAxis("Mouse X"), 0.4f, 1e-4f);
  Frames(1);
  EXPECT_EQ(rig().GetAxis("Mouse X"), 0) << "a resting finger does not turn the view";
  // A finger that started on the stick does not look around when it crosses to the right.
  Feed({DeviceEvent::Touch(2, TouchPhase::Ended, 0.61f, 0.5f), DeviceEvent::Touch(3, TouchPhase::Began, 0.3f, 0.3f),
        DeviceEvent::Touch(3, TouchPhase::Moved, 0.7f, 0.3f)});
  // A touch belongs to the region where it began. Finger 3 lands at x = 0.3 and ends at 0.7,
  // inside the look half, yet adds nothing to the look. Finger 2 was lifted first, so it cannot
  // blur the result.
  Frames(1);
  EXPECT_EQ(rig().GetAxis("Mouse X"), 0);
}

TEST_F(DevicesTest, DeviceScriptAndVirtualHoldsCombine) {
  // Three independent holders act on one button here: the on-screen control, the device layer and
  // the script. The button goes down with the first hold and up when the last one ends, with no
  // edges in between.
  VirtualButton onScreen(rig(), "Jump");
  onScreen.Press();
  Frames(1);
  EXPECT_EQ(Button("Jump"), kDown);
  Feed({DeviceEvent::KeyDown("space")});
  Frames(1);
  Feed({DeviceEvent::KeyUp("space")});
  Frames(1);
  EXPECT_EQ(Button("Jump"), kHeld) << "releasing the key leaves the on-screen hold";
  // The script takes its hold before the on-screen one lets go, and both changes fall in the same
  // gap between frames. No frame sees the button without a holder, so neither an up nor a new down
  // edge may appear.
  rig().SetButton("Jump", true);
  onScreen.Release();
  Frames(1);
  EXPECT_EQ(Button("Jump"), kHeld) << "the script still holds it";
  rig().SetButton("Jump", false);
  Frames(1);
  EXPECT_EQ(Button("Jump"), kUp);
}

TEST_F(DevicesTest, ACaptureTakesTheFirstPressAndTheGameHearsNoneOfIt) {
  struct Case {
    const char* name;
    std::vector<DeviceEvent> during;  // fed while capturing, before one frame
    BindingSource want;
    DeviceEvent release;              // lets the captured input go after the capture
    const char* button;               // the button the captured input drives in the shipped table
  };
  // In the two-key row q is pressed as well but must not replace e. In the trigger row 0.3 is too
  // little to be captured and 0.9 is enough, and falling back to 0.1 counts as letting go.
  const std::vector<Case> cases = {
      {"a key", {DeviceEvent::KeyDown("space")}, BindingSource::Key("space"), DeviceEvent::KeyUp("space"), "Jump"},
      {"the first of two keys",
       {DeviceEvent::KeyDown("e"), DeviceEvent::KeyDown("q")}, BindingSource::Key("e"), DeviceEvent::KeyUp("e"), "Interact"},
      {"a mouse button", {DeviceEvent::MouseDown("left")}, BindingSource::Mouse("left"), DeviceEvent::MouseUp("left"), "Fire"},
      {"a gamepad button", {DeviceEvent::PadDown("a")}, BindingSource::PadButton("a"), DeviceEvent::PadUp("a"), "Jump"},
      {"a trigger pulled past half way",
       {DeviceEvent::PadAxis("righttrigger", 0.3f), DeviceEvent::PadAxis("righttrigger", 0.9f)},
       BindingSource::PadAxis("righttrigger"), DeviceEvent::PadAxis("righttrigger", 0.1f), "Fire"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Feed({DeviceEvent::KeyDown("w")});  // walking on while the capture starts
    engine->Frame(kFrame);
    devices.BeginCapture();
    // A new capture starts empty. From the second row on this also shows that the result of the
    // previous capture does not linger and pass for a new press.
    EXPECT_FALSE(devices.captured().valid());
    for (const DeviceEvent& e : c.during) devices.Feed(e);
    engine->Frame(kFrame);
    // Compares the descriptions and not the sources themselves, so that a mismatch prints readable
    // text.
    EXPECT_EQ(DescribeSource(devices.captured()), DescribeSource(c.want));
    EXPECT_EQ(Button(c.button), kRest) << "the press meant for the binding drives no action";
    EXPECT_EQ(rig().GetAxis("Vertical"), 0) << "nor does anything held";
    // Raw key queries are silenced as well as bound actions, because a script may ask for a key
    // directly and would otherwise react to the key being chosen.
    EXPECT_FALSE(rig().GetKey("e") || rig().GetKey("space") || rig().GetKey("w"));
    // The captured input is still down at this point. Ending the capture must not turn that old
    // hold into a press, or binding a key to an action would trigger the action at once.
    devices.EndCapture();
    engine->Frame(kFrame);
    EXPECT_EQ(Button(c.button), kRest) << "held through the end of the capture: still silent";
    devices.Feed(c.release);
    // The captured input was let go just above; w and q are still down in some rows. They are
    // released here so that the rest of the row starts with nothing held. Releasing a key that is
    // not down changes nothing.
    Feed({DeviceEvent::KeyUp("w"), DeviceEvent::KeyUp("q")});
    engine->Frame(kFrame);
    // The release is silent too: the game never saw the press, so it must not see an up edge
    // without a down before it.
    EXPECT_EQ(Button(c.button), kRest);
    // Replays the same events outside a capture. This shows that the silence ends with the release
    // and that the input is not muted for good.
    for (const DeviceEvent& e : c.during) devices.Feed(e);
    engine->Frame(kFrame);
    EXPECT_TRUE(rig().GetButtonDown(c.button)) << "once let go, the input works again";
    // Lets go again and runs a frame, so that the up edge is spent before the next row begins.
    devices.Feed(c.release);
    Feed({DeviceEvent::KeyUp("q")});
    engine->Frame(kFrame);
  }
  // Held before the capture began: no press, nothing captured.
  Feed({DeviceEvent::KeyDown("space")});
  engine->Frame(kFrame);
  devices.BeginCapture();
  // Space was already down when the capture began, so this repeat is not a fresh press. Taking it
  // would bind a key the player had merely been holding.
  Feed({DeviceEvent::KeyDown("space")});  // key repeat
  engine->Frame(kFrame);
  EXPECT_FALSE(devices.captured().valid());
  devices.EndCapture();
}

TEST_F(DevicesTest, DetachingLeavesNothingHeld) {
  Feed({DeviceEvent::KeyDown("space"), DeviceEvent::KeyDown("w"), DeviceEvent::KeyDown("e")});
  Frames(1);
  // Detaching takes back what the devices had contributed, but the rig shows it on the next frame
  // like any release, so the held button and key end with an up edge.
  devices.Detach();
  Frames(1);
  EXPECT_EQ(Button("Jump"), kUp);
  EXPECT_EQ(Key("e"), kUp);
  EXPECT_EQ(rig().GetAxis("Vertical"), 0);
  // A new press, because events fed after the detach must be kept out as well as the holds from
  // before it.
  Feed({DeviceEvent::KeyDown("q")});
  Frames(1);
  EXPECT_EQ(Button("View"), kRest) << "a detached device layer feeds nothing";
}

// --- Virtual buttons -------------------------------------------------------------------------

using VirtualButtonTest = EngineTest;

TEST_F(VirtualButtonTest, HoldsItsButtonUntilReleased) {
  InputRig& in = engine->input();
  VirtualButton latch(in, "DigitalCamera");
  auto edge = [&] { return Edge{in.GetButton("DigitalCamera"), in.GetButtonDown("DigitalCamera"), in.GetButtonUp("DigitalCamera")}; };
  latch.Press();
  EXPECT_TRUE(latch.pressed());
  // Press records the hold at once, which pressed() shows, but the rig's answers change only when
  // a frame runs. A control pressed in the middle of a frame therefore cannot give two readers of
  // that frame different answers.
  EXPECT_EQ(edge(), kRest) << "shows from the next frame";
  Frames(1);
  EXPECT_EQ(edge(), kDown);
  latch.Press();  // a second press holds it once, not twice
  // Several frames pass without another call, so the hold must not lapse. The single Release below
  // then has to end it; had the two presses been counted, the button would stay held.
  Frames(3);
  EXPECT_EQ(edge(), kHeld);
  latch.Release();
  Frames(1);
  EXPECT_EQ(edge(), kUp);
  latch.Release();  // releasing a released button does nothing
  Frames(1);
  EXPECT_EQ(edge(), kRest);
}

TEST_F(VirtualButtonTest, HandlersOfOneNameCombineAndARemovedOneLetsGo) {
  InputRig& in = engine->input();
  VirtualButton a(in, "Run");
  // Kept on the heap so that it can be destroyed in the middle of the test while it is still
  // pressed.
  auto b = std::make_unique<VirtualButton>(in, "Run");
  a.Press();
  b->Press();
  Frames(1);
  a.Release();
  Frames(1);
  EXPECT_TRUE(in.GetButton("Run")) << "the other handler still holds it";
  b.reset();  // an on-screen control removed while held
  Frames(1);
  EXPECT_TRUE(in.GetButtonUp("Run"));

  VirtualButton moved(in, "Crouch");
  moved.Press();
  // The move hands the hold over to target. Crouch must stay held throughout, with exactly one
  // owner, so that letting go through the old handler cannot end it.
  VirtualButton target = std::move(moved);
  EXPECT_FALSE(moved.pressed());
  moved.Release();  // the moved-from handler holds nothing
  Frames(1);
  EXPECT_TRUE(in.GetButton("Crouch"));
  target.Bind(in, "Jump");  // rebinding lets go of the old button
  Frames(1);
  EXPECT_TRUE(in.GetButtonUp("Crouch"));
}

// --- The bindings file -----------------------------------------------------------------------

TEST(BindingsFile, ShippedFileIsTheBuiltInTableAndWritesBackTheSame) {
  // Opened in binary mode so that line endings are not translated: the text is compared with the
  // writer's output byte for byte below.
  std::ifstream in(std::filesystem::path(GH_CONTENT_DIR) / "resources" / kBindingsFile, std::ios::binary);
  ASSERT_TRUE(in);
  std::stringstream text;
  text << in.rdbuf();
  std::vector<InputBinding> table;
  std::vector<std::string> errors;
  ASSERT_TRUE(ParseBindings(text.str(), "InputBindings.json", table, errors)) << ::testing::PrintToString(errors);
  EXPECT_EQ(table, DefaultBindings()) << "content/resources/InputBindings.json and the built-in table differ";
  // Field order, number format and white space all count here. A change to the built-in table or
  // to the writer needs the shipped file updated with it, best by writing it out with
  // WriteBindings.
  EXPECT_EQ(WriteBindings(table), text.str());
  for (const InputBinding& b : table) EXPECT_TRUE(b.source.valid()) << DescribeSource(b.source);
}

TEST(BindingsFile, MalformedEntriesAreNamedAndTheTableRefused) {
  struct Case {
    std::string text;
    std::string error;  // expected within the first error line
  };
  // Indices count from 0, so the misspelt key in the second entry is reported as bindings[1]. A
  // misspelt field name such as sclae is refused too, since ignoring it would leave the entry with
  // a scale nobody asked for. Touch corners must lie within 0 to 1 and be in order, so both x1 = 2
  // and x0 = 0.5 with x1 = 0.2 fail.
  const std::vector<Case> cases = {
      {"{\"bindings\": [", "user.json: not valid JSON"},
      {"[]", "user.json: expected an object with a \"bindings\" array"},
      {R"({"bindings": [], "extra": 1})", "user.json: unknown field 'extra'"},
      {R"({"bindings": [{"key": "space", "button": "Jump"}, {"key": "spacebarr", "button": "Jump"}]})",
       "user.json: bindings[1]: unknown key \"spacebarr\""},
      {R"({"bindings": [{"key": "w", "mouse": "left", "button": "Jump"}]})", "user.json: bindings[0]: needs exactly one input"},
      {R"({"bindings": [{"key": "w"}]})", "user.json: bindings[0]: needs exactly one target"},
      {R"({"bindings": [{"key": "w", "axis": "Vertical", "sclae": 2}]})", "user.json: bindings[0]: unknown field 'sclae'"},
      {R"({"bindings": [{"key": "w", "axis": "Vertical", "scale": "big"}]})", "bindings[0]: 'scale' must be a finite number"},
      {R"({"bindings": [{"key": "", "button": "Jump"}]})", "bindings[0]: 'key' must be a non-empty string"},
      {R"({"bindings": [{"key": "w", "button": ""}]})", "bindings[0]: 'button' must be a non-empty string"},
      {R"({"bindings": [{"mouse": "fourth", "button": "Jump"}]})", "bindings[0]: unknown mouse \"fourth\""},
      {R"({"bindings": [{"padAxis": "leftz", "axis": "Horizontal"}]})", "bindings[0]: unknown padAxis \"leftz\""},
      {R"({"bindings": [{"padAxis": "leftx", "axis": "Horizontal", "deadZone": 1.5}]})", "bindings[0]: 'deadZone' must be in [0, 1)"},
      {R"({"bindings": [{"touch": [0, 0, 2, 1], "button": "Jump"}]})", "bindings[0]: 'touch' must be [x0, y0, x1, y1]"},
      {R"({"bindings": [{"touch": [0.5, 0, 0.2, 1], "button": "Jump"}]})", "bindings[0]: 'touch' must be [x0, y0, x1, y1]"},
      {R"({"bindings": [{"touch": [0, 0, 1, 1], "drag": "x", "button": "Jump"}]})", "bindings[0]: a touch stick or drag pad drives an axis"},
      {R"({"bindings": [{"touch": [0, 0, 1, 1], "drag": "z", "axis": "Mouse X"}]})", "bindings[0]: 'drag' must be \"x\" or \"y\""},
      {R"({"bindings": [{"key": "w", "stick": "x", "axis": "Vertical"}]})", "bindings[0]: 'stick' and 'drag' belong to a touch region"},
      {R"({"bindings": [{"padButton": "back", "asKey": "the any key"}]})", "bindings[0]: unknown key \"the any key\" for 'asKey'"},
      {R"({"bindings": [7]})", "bindings[0]: expected an object"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    // Starts with one blank entry as a marker. A size of 1 afterwards shows that the parser
    // neither cleared the caller's table nor added the good entries it met before the bad one.
    std::vector<InputBinding> table = {InputBinding{}};
    std::vector<std::string> errors;
    EXPECT_FALSE(ParseBindings(c.text, "user.json", table, errors));
    ASSERT_FALSE(errors.empty());
    EXPECT_NE(errors.front().find(c.error), std::string::npos) << errors.front();
    EXPECT_EQ(table.size(), 1u) << "a refused table leaves the caller's as it was";
  }
  // Every bad entry is reported, not only the first.
  std::vector<InputBinding> table;
  std::vector<std::string> errors;
  ParseBindings(R"({"bindings": [{"key": "?!"}, {"key": "w", "axis": "Vertical"}, {"mouse": "x9", "button": "B"}]})",
                "user.json", table, errors);
  // The first entry has both an unknown key and no target, the second is good, and the third names
  // an unknown mouse button: 2 + 0 + 1 = 3.
  EXPECT_EQ(errors.size(), 3u) << ::testing::PrintToString(errors);
}

class BindingsLoadTest : public EngineTest {
 protected:
  // The folder is not created here, so a test begins without any user file until WriteUser makes
  // one. Content files go under resources in the same temporary folder.
  std::filesystem::path data = dir.path() / "data";
  // A table with a single key. Each file in these tests gets its own key or action, so comparing
  // the loaded table tells which file it came from.
  std::vector<InputBinding> One(std::string_view key, std::string button) {
    InputBinding b;
    b.source = BindingSource::Key(key);
    b.name = std::move(button);
    return {b};
  }
  void WriteUser(const std::string& text) {
    std::filesystem::create_directories(data);
    // The temporary stream closes at the end of the statement, so the text is on disk before a
    // test loads it. Opening it also empties an earlier file.
    std::ofstream(data / kBindingsFile, std::ios::binary) << text;
  }
};

TEST_F(BindingsLoadTest, TheUserFileWinsABadFileFallsBackWithAnErrorNamingIt) {
  // No files at all: the built-in table.
  EXPECT_EQ(LoadBindings(*engine, data), DefaultBindings());
  // A missing file is the normal first run, not an error, so nothing is logged.
  EXPECT_EQ(Errors(), Lines{});

  Write("resources/InputBindings.json", WriteBindings(One("k", "Kick")));
  EXPECT_EQ(LoadBindings(*engine, data), One("k", "Kick")) << "the content file";

  WriteUser(WriteBindings(One("j", "Jump")));
  EXPECT_EQ(LoadBindings(*engine, data), One("j", "Jump")) << "the user's file replaces the table";

  // The first entry is good on its own, but one bad entry refuses the whole file. The result must
  // be the content table, without the j binding mixed in.
  WriteUser(R"({"bindings": [{"key": "j", "button": "Jump"}, {"key": "nope", "button": "Jump"}]})");
  EXPECT_EQ(LoadBindings(*engine, data), One("k", "Kick")) << "a bad user file: the content file";
  ASSERT_EQ(Errors().size(), 2u);
  const std::string user = (data / kBindingsFile).string();
  EXPECT_EQ(Errors()[0], user + ": bindings[1]: unknown key \"nope\"");
  EXPECT_EQ(Errors()[1], user + ": key bindings not used");

  ClearLog();
  Write("resources/InputBindings.json", "{ not json");
  EXPECT_EQ(LoadBindings(*engine, data), DefaultBindings()) << "both bad: the game still starts";
  // The bad user file from the step above is still there and logs its two lines first. The content
  // file adds two more, which puts its parse error at index 2.
  ASSERT_EQ(Errors().size(), 4u);
  EXPECT_NE(Errors()[2].find((dir.path() / "resources" / kBindingsFile).string() + ": not valid JSON"), std::string::npos);
}

TEST_F(BindingsLoadTest, TheUsersFileReadAloneAndRemoved) {
  const std::string good = WriteBindings(One("j", "Jump"));
  struct Case {
    const char* name;
    std::optional<std::string> file;  // none: no file
    UserBindings want;
    std::string error;  // in the first error line
  };
  // The oversized row is a good table followed by spaces, which JSON allows after the value. Its
  // size is therefore the one reason to refuse it.
  const std::vector<Case> cases = {
      {"no file", std::nullopt, UserBindings::Absent, ""},
      {"a good file", good, UserBindings::Read, ""},
      {"a bad entry", R"({"bindings": [{"key": "j"}]})", UserBindings::Refused, "bindings[0]: needs exactly one target"},
      {"past the size a table can need", good + std::string(kMaxBindingsFileBytes, ' '), UserBindings::Refused,
       "larger than"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::string error;
    // In the first row there is no file and not even a folder, so removing what is not there has
    // to count as success. In later rows it clears the file of the row before.
    ASSERT_TRUE(RemoveUserBindings(data, &error)) << error;
    if (c.file) WriteUser(*c.file);
    std::vector<InputBinding> table;
    std::vector<std::string> errors;
    EXPECT_EQ(ReadUserBindings(data, table, errors), c.want);
    // The table starts empty and must stay so unless the file was read: a refused file must not
    // leave half its entries behind.
    EXPECT_EQ(table, c.want == UserBindings::Read ? One("j", "Jump") : std::vector<InputBinding>{});
    if (c.error.empty()) {
      EXPECT_EQ(errors, Lines{});
    } else {
      ASSERT_FALSE(errors.empty());
      EXPECT_NE(errors.front().find((data / kBindingsFile).string() + ": " + c.error), std::string::npos) << errors.front();
    }
  }
  // The last row left its oversized file on disk, so this call has something to remove: a file too
  // big to be read can still be deleted.
  std::string error;
  EXPECT_TRUE(RemoveUserBindings(data, &error));
  EXPECT_FALSE(std::filesystem::exists(data / kBindingsFile));
}

TEST_F(BindingsLoadTest, RebindingMovesAnActionAndSurvivesARestart) {
  InputDevices devices(LoadBindings(*engine, data));
  devices.Attach(engine->input());
  std::size_t jump = 0;
  for (std::size_t i = 0; i < devices.bindings().size(); ++i)
    if (devices.bindings()[i].source == BindingSource::Key("space")) jump = i;
  // The index starts at 0 and keeps that value if no entry uses space. This check stops the test
  // before it rebinds some unrelated entry.
  ASSERT_EQ(devices.bindings()[jump].name, "Jump");

  // Two refusals: an input that does not exist, and an index one past the end of the table.
  EXPECT_FALSE(devices.Rebind(jump, BindingSource::Key("no such key")));
  EXPECT_FALSE(devices.Rebind(devices.bindings().size(), BindingSource::Key("j")));
  ASSERT_TRUE(devices.Rebind(jump, BindingSource::Key("j")));
  devices.Feed(DeviceEvent::KeyDown("space"));
  engine->Frame(kFrame);
  EXPECT_FALSE(engine->input().GetButton("Jump")) << "space no longer jumps";
  devices.Feed(DeviceEvent::KeyDown("j"));
  engine->Frame(kFrame);
  EXPECT_TRUE(engine->input().GetButtonDown("Jump"));

  std::string error;
  ASSERT_TRUE(SaveUserBindings(data, devices.bindings(), &error)) << error;
  // The temporary file beside the real one must be gone after a successful save, so the data
  // folder holds just the finished table.
  EXPECT_FALSE(std::filesystem::exists(data / "InputBindings.json.tmp"));
  EXPECT_EQ(LoadBindings(*engine, data), devices.bindings()) << "the next run reads the user's table";
  EXPECT_EQ(Errors(), Lines{});

  // A data folder that cannot hold the file: an error, and nothing else breaks.
  Write("blocker", "a file, not a folder");
  // The target folder is a plain file, so no bindings file can be created below it on any
  // platform.
  EXPECT_FALSE(SaveUserBindings(dir.path() / "blocker", devices.bindings(), &error));
  EXPECT_FALSE(error.empty());
}

}  // namespace
}  // namespace gh::test

namespace gh::test {
namespace {

// A number past what JSON readers hold used to escape as an exception and end the game; it
// must come back as an error naming the file.
TEST(BindingsParse, NumbersPastTheirRangeAreErrorsNotCrashes) {
  const std::string huge(400, '8');
  // The three numbers fail at different limits. 400 digits is beyond a double, which ends near
  // 1.8e308. 1e300 fits a double but not a float, which ends near 3.4e38, so a check on the double
  // alone would let it through. The last row puts the same value in a touch corner.
  const std::vector<std::string> cases = {
      "{\"bindings\": [{\"key\": \"w\", \"axis\": \"Vertical\", \"scale\": " + huge + "}]}",
      "{\"bindings\": [{\"key\": \"w\", \"axis\": \"Vertical\", \"scale\": 1e300}]}",
      "{\"bindings\": [{\"touch\": [0, 0, 1e300, 1], \"button\": \"Jump\"}]}",
  };
  for (const std::string& text : cases) {
    // Trimmed because the first text carries a 400-digit number that would swamp the failure
    // message.
    SCOPED_TRACE(text.substr(0, 80));
    std::vector<InputBinding> out;
    std::vector<std::string> errors;
    EXPECT_FALSE(ParseBindings(text, "user.json", out, errors));
    ASSERT_FALSE(errors.empty());
    EXPECT_NE(errors.front().find("user.json"), std::string::npos) << errors.front();
  }
}

}  // namespace
}  // namespace gh::test
