// The controls screen in its test scene, on the game's own devices and data folder: it lists
// every action of the shipped table; a cell takes the next input and the game plays with it at
// once and at the next start; another action's input is refused and named; Escape cancels;
// Reset brings back the shipped table; a refused user file is told and then replaced.
#include <filesystem>
#include <fstream>

#include "src/frontend/controls_panel.h"
#include "src/platform/input_bindings.h"
#include "src/platform/localization.h"
#include "src/platform/ui.h"
#include "src/platform/ui_components.h"
#include "tests/game_fixture.h"

namespace gh::test {
namespace {

// Fixture that drives the controls screen through the real device and interface services. Events
// are fed to the devices and take effect when the next frame runs, so each helper that feeds an
// event or clicks also runs the frames it needs. Tests that call the devices or the interface
// directly must call Frames themselves.
class ControlsScreen : public GameTest {
 protected:
  // Row objects are named after their action, signs included, so "Vertical+" lives at this prefix
  // plus "Vertical+", with its two cells below it as "/Keyboard" and "/Gamepad".
  static constexpr const char* kRows = "Canvas/Controls/Frame/Rows/";

  // These accessors look their object up on every call because Restart replaces the engine and the
  // services. A reference kept across Restart would dangle.
  ControlsPanel& panel() { return Get<ControlsPanel>("Canvas/Controls"); }
  InputDevices& devices() { return services->devices(); }
  InputRig& rig() { return engine->input(); }
  std::filesystem::path userFile() const { return data.path() / kBindingsFile; }

  ControlsRow& Row(const std::string& action) { return Get<ControlsRow>(kRows + action); }
  std::string Cell(const std::string& action, ControlDevice d) {
    ControlsRow& r = Row(action);
    return d == ControlDevice::Gamepad ? r.gamepadText->text : r.keyboardText->text;
  }
  std::string Status() { return panel().status->text; }

  // A click on a cell, as a player would: the interface takes it at the next frame.
  std::string Click(const std::string& action, ControlDevice d) {
    // The returned text is the interface's refusal and is empty when the click was accepted, so
    // callers assert on "" before feeding the input to capture.
    std::string err = engine->services().ui->Click(Obj(kRows + action + (d == ControlDevice::Gamepad ? "/Gamepad" : "/Keyboard")));
    Frames(1);
    return err;
  }
  // A key, mouse or gamepad button pressed and let go before the next frame.
  void Tap(DeviceKind kind, std::string_view name) {
    // Both events reach the devices before a single frame, so the press has to count even though
    // the input is up again by the time the frame runs.
    devices().Feed(DeviceEvent::Make(kind, name, 1));
    devices().Feed(DeviceEvent::Make(kind, name, 0));
    Frames(1);
  }
  // Reads the button in the one frame where the press is new, then releases and runs a second
  // frame so that the next call starts with the input up. The input must not be held on entry, or
  // there is no fresh press to see.
  bool Pressed(DeviceKind kind, std::string_view name, std::string_view button) {
    devices().Feed(DeviceEvent::Make(kind, name, 1));
    Frames(1);
    const bool down = rig().GetButtonDown(button);
    devices().Feed(DeviceEvent::Make(kind, name, 0));
    Frames(1);
    return down;
  }
  // The table the next start would read.
  std::vector<InputBinding> Stored() {
    std::vector<InputBinding> table;
    std::vector<std::string> errors;
    // A file that is absent or refused fails the test here and prints the reader's errors, so call
    // this only once a table should have been saved.
    EXPECT_EQ(ReadUserBindings(data.path(), table, errors), UserBindings::Read) << ::testing::PrintToString(errors);
    return table;
  }
  // Ends this run of the game and starts the next over the same store and data folder.
  void Restart() {
    // The services were built on the engine, so they go first. The store, log, registry and data
    // folder belong to the fixture and outlive both, which is what carries saved state into the
    // next run. No scene is loaded afterwards; the caller does that.
    services.reset();
    engine.reset();
    modes::Reset();
    EngineConfig config;
    config.contentDir = GH_CONTENT_DIR;
    config.store = store.get();
    config.log = &log;
    engine = std::make_unique<Engine>(registry, config);
    services = std::make_unique<GameServices>(
        *engine, ServiceOptions{.dataDir = data.path(), .sound = false, .openLinks = false, .interface = true});
  }
};

constexpr ControlDevice kKeys = ControlDevice::KeyboardMouse, kPad = ControlDevice::Gamepad;

TEST_F(ControlsScreen, ListsEveryActionWithItsInputsInTheCurrentLanguage) {
  Load("ControlsTest");
  const ControlsTable& table = panel().table();
  // Every button and axis of the shipped table has its row, and each row its object.
  for (const InputBinding& b : LoadShippedBindings(*engine)) {
    // Bindings that target a raw key and those fed by touch are left out of the check, as they
    // need no row of their own.
    if (b.target == TargetKind::Key || b.source.kind == SourceKind::Touch) continue;
    // An axis may be listed whole, as "Mouse X" is, or once for each direction. "Vertical" has a
    // row "Vertical+", so the second lookup finds it; a negative result means no such row.
    EXPECT_TRUE(table.RowOf(b.name) >= 0 || table.RowOf(b.name + "+") >= 0 || table.RowOf(b.name + "-") >= 0) << b.name;
  }
  // Equal counts rule out leftover row objects in the scene that the table does not know.
  EXPECT_EQ(Obj("Canvas/Controls/Frame/Rows").children().size(), table.rows().size());

  struct Case {
    std::string action, label, keyboard, gamepad;
    bool rebindable;
  };
  // The expected texts cover several inputs joined in one cell, an action with no gamepad input,
  // and rows whose keyboard cell cannot be changed.
  const std::vector<Case> cases = {
      {"Vertical+", "Move forward", "W, Up arrow", "Left stick", true},
      {"Horizontal-", "Move left", "A, Left arrow", "Left stick", true},
      {"Mouse X", "Look", "Mouse", "Right stick", false},
      {"Run", "Run", "Left Shift, Right Shift", "Left stick press", true},
      {"Interact", "Interact", "E", "X", true},
      {"Fire", "Fire", "Left mouse", "Right trigger", true},
      {"EyeZoom", "Eye and camera zoom", "Middle mouse", "Right stick press", true},
      {"Mouse ScrollWheel", "Zoom the view", "Mouse wheel", "Unbound", false},
      {"RightTrigger+", "Lean right", "X", "D-pad right", true},  // X is read as a key for leaning
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.action);
    EXPECT_EQ(Row(c.action).label->text, c.label);
    EXPECT_EQ(Cell(c.action, kKeys), c.keyboard);
    EXPECT_EQ(Cell(c.action, kPad), c.gamepad);
    EXPECT_EQ(Row(c.action).keyboard->interactable, c.rebindable);
  }
  EXPECT_EQ(engine->FindPath(std::string(kRows) + "DigitalCameraZoom"), nullptr)
      << "the camera zoom shares the eye zoom's row: one label, the same inputs";

  // The language changes while the screen is already open, so the rows must redraw by themselves
  // within a frame, names of keys as well as labels.
  ASSERT_TRUE(engine->services().localization->SetCurrentLanguageCode("es"));
  Frames(1);
  EXPECT_EQ(Row("Interact").label->text, "Interactuar");
  EXPECT_EQ(Cell("Jump", kKeys), "Espacio");
  EXPECT_EQ(Cell("Run", kKeys), "Mayús izquierda, Mayús derecha");
  EXPECT_EQ(Get<Text>("Canvas/Controls/Frame/Title").text, "CONTROLES");
}

TEST_F(ControlsScreen, ACellTakesTheNextInputAndTheGamePlaysWithItNowAndNextTime) {
  Load("ControlsTest");
  struct Case {
    const char* name;
    std::string action;
    ControlDevice device;
    DeviceKind kind;
    std::string input, shown;
    std::string button;   // what the new input drives ("" for the axis of Move forward)
    DeviceKind oldKind;   // the input it replaced, which drives it no more
    std::string old;
  };
  // The cases run in order on one scene and their changes add up: after the first, G belongs to
  // Interact, so no later case may ask for it. An old input of "-" means there is no button to
  // press for it; the trigger that Fire loses is an axis and is checked after the loop.
  const std::vector<Case> cases = {
      {"a key", "Interact", kKeys, DeviceKind::Key, "g", "G", "Interact", DeviceKind::Key, "e"},
      {"a mouse button", "Jump", kKeys, DeviceKind::MouseButton, "x1", "Mouse 4", "Jump", DeviceKind::Key, "space"},
      {"a gamepad button for a trigger", "Fire", kPad, DeviceKind::GamepadButton, "guide", "Guide", "Fire",
       DeviceKind::GamepadButton, "-"},
      {"both inputs of a shared row", "EyeZoom", kKeys, DeviceKind::Key, "h", "H", "DigitalCameraZoom",
       DeviceKind::MouseButton, "middle"},
      {"one direction of an axis", "Vertical+", kKeys, DeviceKind::Key, "i", "I", "", DeviceKind::Key, "w"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_EQ(Click(c.action, c.device), "");
    EXPECT_TRUE(panel().listening());
    EXPECT_TRUE(Obj("Canvas/Controls/Prompt").activeSelf());
    EXPECT_EQ(Cell(c.action, c.device), "Press...");
    // Only the press is fed. The input stays down over the next two frames, so a capture that
    // leaked into the game would show as a held button.
    devices().Feed(DeviceEvent::Make(c.kind, c.input, 1));
    Frames(1);
    EXPECT_FALSE(panel().listening());
    EXPECT_FALSE(Obj("Canvas/Controls/Prompt").activeSelf());
    EXPECT_EQ(Cell(c.action, c.device), c.shown);
    EXPECT_EQ(Status(), Row(c.action).label->text + " is now on " + c.shown + ".");
    Frames(1);
    if (!c.button.empty()) {
      EXPECT_FALSE(rig().GetButton(c.button)) << "the captured press is the screen's, not the game's";
    }
    // The release has to come before Pressed, which looks for a new press and would miss one on an
    // input still held.
    devices().Feed(DeviceEvent::Make(c.kind, c.input, 0));
    Frames(1);
    if (!c.button.empty()) {
      EXPECT_TRUE(Pressed(c.kind, c.input, c.button));
      if (c.old != "-") {
        EXPECT_FALSE(Pressed(c.oldKind, c.old, c.button));
      }
    } else {
      devices().Feed(DeviceEvent::KeyDown(c.input));
      Frames(1);
      EXPECT_EQ(rig().GetAxis("Vertical"), 1);
      devices().Feed(DeviceEvent::KeyUp(c.input));
      // The new key goes up and the old one down before the same frame, so a reading of 0 shows
      // both that the new key let go and that the old one no longer drives the axis.
      devices().Feed(DeviceEvent::KeyDown(c.old));
      Frames(1);
      EXPECT_EQ(rig().GetAxis("Vertical"), 0);
      devices().Feed(DeviceEvent::KeyUp(c.old));
      devices().Feed(DeviceEvent::PadAxis("lefty", 1));
      Frames(1);
      EXPECT_EQ(rig().GetAxis("Vertical"), 1) << "the stick on that axis stays";
      devices().Feed(DeviceEvent::PadAxis("lefty", 0));
      Frames(1);
    }
    // Checked inside the loop, so each change must reach the file before the next cell is clicked,
    // not just when the screen closes.
    EXPECT_EQ(Stored(), devices().bindings()) << "every change is stored at once";
  }
  devices().Feed(DeviceEvent::PadAxis("righttrigger", 1));
  Frames(1);
  EXPECT_FALSE(rig().GetButton("Fire")) << "the trigger no longer fires";
  devices().Feed(DeviceEvent::PadAxis("righttrigger", 0));
  EXPECT_TRUE(Logged("Controls Rebound| Interact: key g"));
  // The temporary file used for saving must not stay behind once the saves are done.
  EXPECT_FALSE(std::filesystem::exists(data.path() / "InputBindings.json.tmp"));

  // The next start plays with the stored table and shows it.
  const std::vector<InputBinding> rebound = devices().bindings();
  Restart();
  // Compared before any scene is loaded, so the stored table must come from starting the services
  // and not from opening the screen. The copy was taken before Restart because the old devices are
  // gone by now.
  EXPECT_EQ(services->devices().bindings(), rebound);
  Load("ControlsTest");
  EXPECT_EQ(Cell("Interact", kKeys), "G");
  EXPECT_EQ(Status(), "");
  EXPECT_TRUE(Pressed(DeviceKind::Key, "g", "Interact"));

  // A data folder that cannot take the file: the change works for this run and the line says so.
  std::filesystem::create_directories(data.path() / "InputBindings.json.tmp");
  // A folder now occupies the name of the temporary file, so the save fails while the file stored
  // earlier stays readable.
  ASSERT_EQ(Click("View", kKeys), "");
  Tap(DeviceKind::Key, "k");
  EXPECT_EQ(Cell("View", kKeys), "K");
  EXPECT_EQ(Status(), "The change works now, but it could not be saved for the next game.");
  EXPECT_FALSE(Errors().empty());
  EXPECT_TRUE(Pressed(DeviceKind::Key, "k", "View"));
  // View on K lives only in this run's devices; the file still holds the table from before the
  // failed save.
  EXPECT_EQ(Stored(), rebound) << "the stored file is the last good one";
}

TEST_F(ControlsScreen, AnInputOfAnotherActionIsRefusedAndNamed) {
  Load("ControlsTest");
  const std::vector<InputBinding> shipped = devices().bindings();
  struct Case {
    std::string action;
    ControlDevice device;
    DeviceKind kind;
    std::string input, status;
  };
  // The opposite direction of the same axis counts as another action, so S is refused for Move
  // forward. Nothing is changed by a refusal, so these cases do not depend on each other's order.
  const std::vector<Case> cases = {
      {"Interact", kKeys, DeviceKind::Key, "space", "Space is already used for Jump. Nothing was changed."},
      {"Vertical+", kKeys, DeviceKind::Key, "s", "S is already used for Move back. Nothing was changed."},
      {"Interact", kKeys, DeviceKind::Key, "f", "F is already used for Flashlight. Nothing was changed."},
      {"Jump", kKeys, DeviceKind::Key, "1", "1 is already used for Item slot 1. Nothing was changed."},
      {"Aim", kKeys, DeviceKind::MouseButton, "left", "Left mouse is already used for Fire. Nothing was changed."},
      {"Jump", kPad, DeviceKind::GamepadButton, "x", "X is already used for Interact. Nothing was changed."},
      {"Run", kPad, DeviceKind::GamepadButton, "rightstick",
       "Right stick press is already used for Eye and camera zoom. Nothing was changed."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.action + " " + c.input);
    ASSERT_EQ(Click(c.action, c.device), "");
    Tap(c.kind, c.input);
    // A refusal ends the listening as a success does, so every attempt needs its own click.
    EXPECT_FALSE(panel().listening());
    EXPECT_EQ(Status(), c.status);
    EXPECT_EQ(panel().status->color, panel().warningColor);
  }
  EXPECT_TRUE(Logged("Controls Refused| key space is Jump"));
  // One comparison after the loop is enough, since a change let through by any case would still be
  // in the table.
  EXPECT_EQ(devices().bindings(), shipped);
  EXPECT_FALSE(std::filesystem::exists(userFile())) << "nothing refused is stored";
  // A key the game reads for this very action is no conflict: X leans right.
  ASSERT_EQ(Click("RightTrigger+", kKeys), "");
  Tap(DeviceKind::Key, "x");
  EXPECT_EQ(Status(), "Lean right is now on X.");
}

TEST_F(ControlsScreen, EscapeCancelsAndWhileListeningNothingElseIsHeard) {
  Load("ControlsTest");
  const std::vector<InputBinding> shipped = devices().bindings();
  ASSERT_EQ(Click("Interact", kKeys), "");
  // These clicks go straight to the interface without a frame, and a non-empty answer means the
  // click was refused.
  EXPECT_NE(engine->services().ui->Click(Obj(std::string(kRows) + "Jump/Keyboard")), "")
      << "the prompt covers the other cells";
  EXPECT_NE(engine->services().ui->Click(Obj("Canvas/Controls/Frame/ResetButton")), "");
  // The other device's input is not for this cell: the screen listens on, and the game hears nothing.
  devices().Feed(DeviceEvent::PadDown("a"));
  Frames(1);
  EXPECT_TRUE(panel().listening());
  EXPECT_FALSE(rig().GetButton("Jump"));
  devices().Feed(DeviceEvent::PadUp("a"));
  devices().Feed(DeviceEvent::KeyDown("escape"));
  Frames(1);
  EXPECT_FALSE(panel().listening());
  EXPECT_FALSE(Obj("Canvas/Controls/Prompt").activeSelf());
  // Escape is fed without its release. It must be hidden in the frame that cancels, and still be
  // hidden a frame later while held, or the game would see it as a late press.
  EXPECT_FALSE(rig().GetKeyDown("escape")) << "the Escape that cancels closes no screen behind";
  Frames(1);
  EXPECT_FALSE(rig().GetKey("escape"));
  devices().Feed(DeviceEvent::KeyUp("escape"));
  EXPECT_TRUE(Logged("Controls Cancelled"));
  EXPECT_EQ(Cell("Interact", kKeys), "E");
  // The gamepad's Back cancels too, and so does leaving the screen.
  ASSERT_EQ(Click("Interact", kPad), "");
  Tap(DeviceKind::GamepadButton, "back");
  EXPECT_FALSE(panel().listening());
  ASSERT_EQ(Click("Interact", kPad), "");
  Obj("Canvas/Controls").SetActive(false);
  // No frame runs between hiding the screen and this check, so the capture must end as part of the
  // deactivation and cannot wait for an update.
  EXPECT_FALSE(devices().capturing()) << "a hidden screen leaves the devices to the game";
  EXPECT_EQ(devices().bindings(), shipped);
  EXPECT_FALSE(std::filesystem::exists(userFile()));
  EXPECT_TRUE(Pressed(DeviceKind::Key, "e", "Interact"));
}

TEST_F(ControlsScreen, ResetBringsBackTheShippedTableAndForgetsTheUsersFile) {
  Load("ControlsTest");
  ASSERT_EQ(Click("Interact", kKeys), "");
  Tap(DeviceKind::Key, "g");
  // Without this the later check that the file is gone would prove nothing.
  ASSERT_TRUE(std::filesystem::exists(userFile()));
  ASSERT_EQ(engine->services().ui->Click(Obj("Canvas/Controls/Frame/ResetButton")), "");
  Frames(1);
  EXPECT_EQ(devices().bindings(), LoadShippedBindings(*engine));
  // Reset removes the file instead of writing the shipped table into it.
  EXPECT_FALSE(std::filesystem::exists(userFile()));
  EXPECT_EQ(Cell("Interact", kKeys), "E");
  EXPECT_EQ(Status(), "The default controls are back.");
  EXPECT_TRUE(Pressed(DeviceKind::Key, "e", "Interact"));
  EXPECT_FALSE(Pressed(DeviceKind::Key, "g", "Interact"));
  // Back leaves the screen.
  ASSERT_EQ(engine->services().ui->Click(Obj("Canvas/Controls/Frame/BackButton")), "");
  Frames(1);
  EXPECT_FALSE(Obj("Canvas/Controls").activeSelf());
}

TEST_F(ControlsScreen, ARefusedUserFileIsToldAndAGoodOneTakesItsPlace) {
  std::filesystem::create_directories(data.path());
  // The first binding is valid and only the second names an unknown key. The whole file must be
  // refused, not just the bad entry, which is why the table is then compared with the complete
  // shipped one.
  std::ofstream(userFile(), std::ios::binary)
      << R"({"bindings": [{"key": "w", "axis": "Vertical"}, {"key": "nope", "button": "Jump"}]})";
  // The fixture's first run started before this file was written, so a new start is needed for it
  // to be read.
  Restart();
  EXPECT_EQ(services->devices().bindings(), LoadShippedBindings(*engine));
  ASSERT_FALSE(Errors().empty());
  // Entries are counted from zero, so bindings[1] is the second one.
  EXPECT_EQ(Errors().front(), userFile().string() + ": bindings[1]: unknown key \"nope\"");
  Load("ControlsTest");
  // The file was refused at start, before this scene was loaded, so the outcome has to be kept
  // until the screen opens and can tell the player.
  EXPECT_EQ(Status(), "Your saved controls could not be read, so the defaults are in use.");
  EXPECT_EQ(Cell("Jump", kKeys), "Space");
  ASSERT_EQ(Click("Jump", kKeys), "");
  Tap(DeviceKind::Key, "k");
  // Stored also demands that the file reads without error, so this fails if the refused text is
  // still there.
  EXPECT_EQ(Stored(), devices().bindings()) << "the refused file is replaced by a good one";
}

}  // namespace
}  // namespace gh::test
