// The keypad at the storage door and its passcode display, in the interactables test scene:
// digits, the clear and submit keys, a wrong code that sticks, the right code that opens the
// door, and a fresh seeded five-digit code each time the display is switched on.

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>

#include "src/kit/keypad.h"
#include "src/kit/normal_door.h"
#include "src/platform/audio.h"
#include "src/platform/ui_components.h"
#include "tests/game_fixture.h"

namespace gh {
namespace {

const Color kGreen(0, 1, 0, 1), kRed(1, 0, 0, 1);

class InteractablesKeypadTest : public test::GameTest {
 protected:
  void SetUp() override {
    Load("InteractablesTest");
    keypad = engine->Find("Keypad")->GetComponent<ZUL_KeypadManager>();
    field = engine->Find("CodeField")->GetComponent<InputField>();
    label = engine->Find("CodeLabel")->GetComponent<Text>();
    door = engine->Find("StorageDoor")->GetComponentInChildren<ZUL_NormalDoor>();
    audio = engine->Find("Keypad")->GetComponent<AudioSource>();
    ASSERT_TRUE(keypad && field && label && door && audio);
  }
  ZUL_KeypadButton& Key(std::string_view name) {
    GameObject* o = engine->FindPath("Keypad/" + std::string(name));
    EXPECT_NE(o, nullptr) << name;
    return *o->GetComponent<ZUL_KeypadButton>();
  }
  // Presses the number keys of `digits`, one a frame.
  void Type(std::string_view digits) {
    for (char d : digits) {
      Key(std::string("Key") + d).Press();
      Frames(1);
    }
  }
  void Press(std::string_view key) {
    Key(key).Press();
    Frames(1);
  }
  bool Beeping() const { return audio->isPlaying(); }
  // Lets the keypad's sounds end, so the next one is seen on its own.
  void Quiet() { Run(0.6f); }

  ZUL_KeypadManager* keypad = nullptr;
  InputField* field = nullptr;
  Text* label = nullptr;
  ZUL_NormalDoor* door = nullptr;
  AudioSource* audio = nullptr;
};

TEST_F(InteractablesKeypadTest, TheSceneLoadsWithoutErrors) {
  EXPECT_TRUE(Errors().empty()) << Errors().front();
  EXPECT_EQ(door->TypeOfSafe, SafeMode::Locked);
  EXPECT_EQ(field->characterLimit(), 0);
}

TEST_F(InteractablesKeypadTest, TheRightCodeUnlocksTheDoorHidesTheKeysAndTurnsGreen) {
  Type("4711");
  EXPECT_EQ(field->text(), "4711");
  EXPECT_EQ(field->characterLimit(), 4);
  EXPECT_EQ(door->TypeOfSafe, SafeMode::Locked);
  Press("Submit");
  EXPECT_EQ(door->TypeOfSafe, SafeMode::Open);
  EXPECT_EQ(label->color, kGreen);
  EXPECT_FALSE(keypad->stuck);
  for (const Ref<GameObject>& key : keypad->buttonsInteractions) EXPECT_FALSE(key->activeSelf()) << key->name();
  EXPECT_TRUE(engine->Find("Keypad")->activeSelf()) << "only the keys go";
}

TEST_F(InteractablesKeypadTest, AWrongCodeSticksUntilTheClearKey) {
  Type("4712");
  Quiet();
  Press("Submit");
  EXPECT_TRUE(keypad->stuck);
  EXPECT_EQ(label->color, kRed);
  EXPECT_TRUE(Beeping()) << "the denied sound";
  EXPECT_EQ(door->TypeOfSafe, SafeMode::Locked);

  // While stuck a number key neither types nor beeps.
  Quiet();
  Type("4711");
  EXPECT_EQ(field->text(), "4712");
  EXPECT_FALSE(Beeping());
  Press("Submit");  // the same wrong entry again
  EXPECT_EQ(door->TypeOfSafe, SafeMode::Locked);

  Quiet();
  Press("Clear");
  EXPECT_TRUE(Beeping());
  EXPECT_FALSE(keypad->stuck);
  EXPECT_EQ(field->text(), "");
  EXPECT_EQ(field->characterLimit(), 0);
  EXPECT_EQ(label->color, Color::white());

  Type("4711");
  Press("Submit");
  EXPECT_EQ(door->TypeOfSafe, SafeMode::Open);
}

TEST_F(InteractablesKeypadTest, AnEmptySubmitOnlyBeeps) {
  Quiet();
  Press("Submit");
  EXPECT_TRUE(Beeping());
  EXPECT_FALSE(keypad->stuck);
  EXPECT_EQ(label->color, Color::white());
  EXPECT_EQ(door->TypeOfSafe, SafeMode::Locked);
}

// Digits beyond characterLim are ignored (each press still beeps).
TEST_F(InteractablesKeypadTest, TheCharacterLimitCutsTyping) {
  struct Case {
    int limit;
    std::string typed, shown;
  } cases[] = {
      {0, "123", ""}, {1, "123", "1"}, {5, "1234567", "12345"}, {5, "12", "12"}, {8, "98765432109", "98765432"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.limit);
    Press("Clear");
    keypad->characterLim = c.limit;
    Type(c.typed);
    EXPECT_EQ(field->text(), c.shown);
    EXPECT_EQ(field->characterLimit(), static_cast<int>(c.shown.size()));
  }
}

// CheckCode itself: an empty entry never opens, not even a keypad whose code is empty.
TEST_F(InteractablesKeypadTest, CheckCodeCases) {
  struct Case {
    std::string valid, entry;
    bool opens;
  } cases[] = {{"4711", "4711", true}, {"4711", "471", false}, {"4711", "", false}, {"", "", false},
               {"04711", "4711", false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.valid + " / " + c.entry);
    door->TypeOfSafe = SafeMode::Locked;
    Press("Clear");
    keypad->validCode = c.valid;
    field->SetCharacterLimit(0);
    field->SetText(c.entry);
    keypad->CheckCode();
    EXPECT_EQ(door->TypeOfSafe == SafeMode::Open, c.opens);
    EXPECT_EQ(keypad->stuck, !c.opens);
  }
}

// The display's character limit counts typed digits: a limit left in the scene does not lock
// the keypad, it starts at what the display holds.
TEST_F(InteractablesKeypadTest, ALimitLeftOnTheDisplayDoesNotBlockTyping) {
  std::string error;
  auto roots = BuildScene(R"({ "objects": [
    { "name": "Door2", "id": "d", "components": [ { "type": "ZUL_NormalDoor", "fields": { "TypeOfSafe": "Locked" } } ] },
    { "name": "Field2", "id": "f", "components": [ { "type": "InputField", "fields": { "characterLimit": 5 } } ] },
    { "name": "Pad2", "id": "p", "components": [ { "type": "ZUL_KeypadManager", "fields": {
        "validCode": "12", "characterLim": 5, "door": { "ref": "d" }, "codeText": { "ref": "f", "component": "InputField" } } } ],
      "children": [
        { "name": "One", "components": [ { "type": "ZUL_KeypadButton", "fields": {
            "keypadController": { "ref": "p", "component": "ZUL_KeypadManager" }, "numberValue": 1 } } ] },
        { "name": "Two", "components": [ { "type": "ZUL_KeypadButton", "fields": {
            "keypadController": { "ref": "p", "component": "ZUL_KeypadManager" }, "numberValue": 2 } } ] },
        { "name": "Ok", "components": [ { "type": "ZUL_KeypadButton", "fields": {
            "keypadController": { "ref": "p", "component": "ZUL_KeypadManager" }, "buttonValue": "submit_code" } } ] } ] }
  ] })");
  Frames(1);
  for (const char* k : {"Pad2/One", "Pad2/Two", "Pad2/Ok"}) engine->FindPath(k)->GetComponent<ZUL_KeypadButton>()->Press();
  EXPECT_EQ(engine->Find("Field2")->GetComponent<InputField>()->text(), "12");
  EXPECT_EQ(engine->Find("Door2")->GetComponent<ZUL_NormalDoor>()->TypeOfSafe, SafeMode::Open);
}

// --- The passcode display --------------------------------------------------------------------

class InteractablesPasscodeTest : public InteractablesKeypadTest {
 protected:
  GameObject& Display() { return *engine->FindPath("Canvas/PasscodeDisplay"); }
  // Switches the display on (a new code) and off again; returns the code it showed.
  std::string Draw() {
    Display().SetActive(true);
    std::string shown = Display().GetComponent<Text>()->text;
    EXPECT_EQ(shown, keypad->validCode);
    Display().SetActive(false);
    return shown;
  }
};

TEST_F(InteractablesPasscodeTest, EachActivationDrawsAFreshFiveDigitCodeForTheKeypad) {
  Take();
  std::set<std::string> codes;
  for (int i = 0; i < 200; ++i) {
    const std::string code = Draw();
    ASSERT_EQ(code.size(), 5u) << code;
    const int value = std::stoi(code);
    EXPECT_GE(value, 10000);
    EXPECT_LE(value, 99998);
    codes.insert(code);
  }
  EXPECT_GT(codes.size(), 190u) << "codes are drawn afresh";
  const auto lines = Take();
  EXPECT_EQ(std::count(lines.begin(), lines.end(), "PrintOnEnable: script was enabled"), 200);
}

TEST_F(InteractablesPasscodeTest, TheSeedFixesTheCodes) {
  engine->random().Seed(42);
  const std::string a = Draw(), b = Draw();
  engine->random().Seed(42);
  EXPECT_EQ(Draw(), a);
  EXPECT_EQ(Draw(), b);
  EXPECT_NE(a, b);
}

TEST_F(InteractablesPasscodeTest, TheDrawnCodeOpensTheDoorAndTheOldOneNoLonger) {
  const std::string code = Draw();
  Type("4711");
  Press("Submit");
  EXPECT_TRUE(keypad->stuck) << "the scene's code was replaced";
  Press("Clear");
  Type(code);
  Press("Submit");
  EXPECT_EQ(door->TypeOfSafe, SafeMode::Open);
}

}  // namespace
}  // namespace gh
