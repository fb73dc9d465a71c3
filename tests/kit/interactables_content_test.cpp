// Bad content for the interactables: one load error naming the object and the field, and the
// rest of the object still works.

#include <gtest/gtest.h>

#include <string>

#include "src/kit/keypad.h"
#include "src/kit/security_camera.h"
#include "tests/game_fixture.h"

namespace gh {
namespace {

// Builds small scenes with one reference or value left out and checks that the engine logs exactly
// one error with the expected text. The first test runs a table of such scenes, each in a freshly
// loaded scene with an emptied log. The other two go on to use the incomplete object, a keypad and
// then a monitor, and check that it still responds and that the error count stays at one.
class InteractablesContentTest : public test::GameTest {};

TEST_F(InteractablesContentTest, EachMissingReferenceIsOneLoadError) {
  struct Case {
    const char* what;
    const char* objects;
    // The full message, compared exactly, so a change of wording in a component has to be repeated
    // here.
    const char* error;
  } cases[] = {
      {"keypad without a door",
       R"({ "name": "Field", "id": "f", "components": [ { "type": "InputField" } ] },
          { "name": "Pad", "components": [ { "type": "ZUL_KeypadManager", "fields": {
              "codeText": { "ref": "f", "component": "InputField" } } } ] })",
       "Keypad 'Pad': no door to unlock (door)"},
      {"keypad without a display",
       R"({ "name": "Door", "id": "d", "components": [ { "type": "ZUL_NormalDoor" } ] },
          { "name": "Pad", "components": [ { "type": "ZUL_KeypadManager", "fields": { "door": { "ref": "d" } } } ] })",
       "Keypad 'Pad': no code display (codeText)"},
      {"note without a panel", R"({ "name": "Letter", "components": [ { "type": "ZUL_Note" } ] })",
       "Note 'Letter': no note panel (UI_Note)"},
      {"monitor without a camera", R"({ "name": "Screen", "components": [ { "type": "ZUL_SecurityMonitor" } ] })",
       "Security monitor 'Screen': no camera to show (securityCam)"},
      {"passcode display without a keypad",
       R"({ "name": "Code", "components": [ { "type": "Text" }, { "type": "SetAndDisplayPasscodeOnEnable" } ] })",
       "Passcode display 'Code': no keypad for its code (CodeManager)"},
      {"number key without a digit",
       R"({ "name": "Key12", "components": [ { "type": "ZUL_KeypadButton", "fields": { "numberValue": 12 } } ] })",
       "Keypad key 'Key12': a number key needs a digit 0 to 9 (numberValue)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Drops the lines of the previous case, whose error would otherwise be counted again in this
    // one.
    log.lines.clear();
    engine->LoadScene("EngineTest");  // a fresh scene for each case
    // The fragment goes inside the array brackets, so a case can list several objects separated by
    // commas.
    BuildScene(std::string(R"({ "objects": [ )") + c.objects + " ] }");
    // Several frames, so that an error repeated on every update would raise the count above one.
    Frames(3);
    const auto errors = Errors();
    // Stops the test on a wrong count, because front() below needs at least one entry.
    ASSERT_EQ(errors.size(), 1u) << (errors.empty() ? "none" : errors.front());
    EXPECT_EQ(errors.front(), c.error);
  }
}

// A keypad without a door still takes digits, checks them and hides its keys when right.
TEST_F(InteractablesContentTest, AKeypadWithoutADoorStillWorks) {
  BuildScene(R"({ "objects": [
    { "name": "Field", "id": "f", "components": [ { "type": "InputField" } ] },
    { "name": "Pad", "id": "p", "components": [ { "type": "AudioSource", "fields": { "playOnAwake": false } },
        { "type": "ZUL_KeypadManager", "fields": { "validCode": "7", "characterLim": 3, "beep": "beep",
          "codeText": { "ref": "f", "component": "InputField" }, "buttonsInteractions": [ { "ref": "k" } ] } } ],
      "children": [ { "name": "Seven", "id": "k", "components": [ { "type": "ZUL_KeypadButton", "fields": {
          "keypadController": { "ref": "p", "component": "ZUL_KeypadManager" }, "numberValue": 7 } } ] } ] }
  ] })");
  Frames(1);
  // This one error is the missing door; the display and the key are both wired up.
  ASSERT_EQ(Errors().size(), 1u);
  GameObject* key = engine->FindPath("Pad/Seven");
  key->GetComponent<ZUL_KeypadButton>()->Press();
  auto* pad = engine->Find("Pad")->GetComponent<ZUL_KeypadManager>();
  // The single press has typed "7", which equals validCode, so this takes the accepting path with
  // no door to unlock.
  pad->SubmitCode();
  EXPECT_FALSE(pad->stuck);
  // The key is hidden because it is listed in buttonsInteractions; the keypad object itself is not
  // in that list.
  EXPECT_FALSE(key->activeSelf());
  // Still the error from loading: accepting the code adds none.
  EXPECT_EQ(Errors().size(), 1u) << Errors().back();
}

// A monitor without a camera is still used and left; nothing else goes wrong.
TEST_F(InteractablesContentTest, AMonitorWithoutACameraIsStillUsed) {
  BuildScene(R"({ "objects": [ { "name": "Screen", "components": [ { "type": "ZUL_SecurityMonitor" } ] } ] })");
  Frames(1);
  auto* monitor = engine->Find("Screen")->GetComponent<ZUL_SecurityMonitor>();
  // Called directly, in place of a player using the screen; inUse must follow both calls even with
  // no camera to switch.
  monitor->StartCam();
  EXPECT_TRUE(monitor->inUse);
  monitor->EndCam();
  EXPECT_FALSE(monitor->inUse);
  // Counted after leaving, so it covers the load, the start and the end together.
  EXPECT_EQ(Errors().size(), 1u);
}

}  // namespace
}  // namespace gh
