// The scene sequencers: the countdown, the enable rules, the text typer, the rotators and the
// small scene helpers, each on a small scene of its own.
#include <cmath>
#include <set>
#include <string>

#include "src/frontend/ui_fade.h"
#include "src/gameplay/counters.h"
#include "src/gameplay/enable_rules.h"
#include "src/gameplay/rotators.h"
#include "src/gameplay/scene_tweaks.h"
#include "src/gameplay/text_typer.h"
#include "src/kit/normal_door.h"
#include "src/platform/animation.h"
#include "src/platform/audio.h"
#include "src/platform/ui_components.h"
#include "src/shared/prefs.h"
#include "tests/game_fixture.h"

namespace gh::test {
namespace {

// Advance rounds to the nearest frame because the float division can land just under a whole
// number, and a plain cast would then lose a frame. Tests that check both sides of a moment
// therefore keep some distance from it, such as 1.9 and 2.1 seconds around a delay of 2.
class SequencerTest : public GameTest {
 public:
  // Advances whole frames covering `seconds` of game time.
  void Advance(float seconds) { Frames(static_cast<int>(std::lround(seconds / kFrame))); }

  std::string LabelOf(std::string_view path) { return Get<Text>(path).text; }
  // Copies the warnings in the order they were logged and leaves the log as it is, so a second
  // call returns the earlier ones again.
  std::vector<std::string> Warnings() const {
    std::vector<std::string> out;
    for (const auto& l : log.lines)
      if (l.level == LogLevel::Warning) out.push_back(l.text);
    return out;
  }
};

// ---------------------------------------------------------------------------------------------
// The countdown

std::string CounterScene(std::string_view fields) {
  // The caller's fields are pasted in after a trailing comma, so there must be at least one and
  // the last must not end in a comma, or the text is no valid JSON. The lamp starts inactive,
  // which makes its activation the sign of completion.
  return R"({ "objects": [
    { "name": "Label", "id": "label", "components": [ { "type": "Text" } ] },
    { "name": "Lamp", "id": "lamp", "active": false },
    { "name": "Counter", "components": [ { "type": "EnableOnCounterOnEnable", "fields": {
        "Display": { "ref": "label", "component": "Text" }, "ToEnable": [ { "ref": "lamp" } ], )" +
         std::string(fields) + R"( } } ] } ] })";
}

TEST_F(SequencerTest, ReverseCounterShowsWhatIsLeftCompletesAtZeroAndAgainPastIt) {
  BuildScene(CounterScene(R"("Time_S": 10, "Reverse": true, "SupportingTextPre": "Day", "SupportingTextPost": "ITEM PICKED")"));
  EXPECT_EQ(LabelOf("Label"), "Day 10 ITEM PICKED");  // on activation, before any frame
  Advance(1);
  EXPECT_EQ(LabelOf("Label"), "Day 9 ITEM PICKED");
  // This brings the time to 9.5 seconds. Nine whole seconds are counted and one is left, so the
  // lamp must still be off; the next half second reaches zero.
  Advance(8.5f);
  EXPECT_FALSE(Obj("Lamp").activeSelf());
  Advance(0.5f);
  EXPECT_EQ(LabelOf("Label"), "Day 0 ITEM PICKED");
  EXPECT_TRUE(Obj("Lamp").activeSelf());

  // Without SelfDestruct the counting goes on: below zero, completing again every second.
  Obj("Lamp").SetActive(false);
  Advance(1);
  EXPECT_EQ(LabelOf("Label"), "Day -1 ITEM PICKED");
  EXPECT_TRUE(Obj("Lamp").activeSelf());
  EXPECT_EQ(Get<EnableOnCounterOnEnable>("Counter").GetTimeRemaining(), -1);
}

TEST_F(SequencerTest, CounterReactivationKeepsTheCountAndOneCounting) {
  BuildScene(CounterScene(R"("Time_S": 10)"));
  Advance(3);
  auto& counter = Get<EnableOnCounterOnEnable>("Counter");
  EXPECT_EQ(counter.CurrentCounter, 3);
  EXPECT_EQ(LabelOf("Label"), " 3 ");  // no texts around the number
  Obj("Counter").SetActive(false);
  Advance(1);  // the counting goes on while the object is off
  Obj("Counter").SetActive(true);
  // The count was 3, went to 4 while the object was off, and reaches 6 now. Starting again from
  // zero on reactivation would give a smaller number, and a second counting running beside the
  // first would give 8.
  Advance(2);
  EXPECT_EQ(counter.CurrentCounter, 6);
}

TEST_F(SequencerTest, ForceCompleteSwitchesOnAtOnceAndCountsOnFromTimeS) {
  BuildScene(CounterScene(R"("Time_S": 10)"));
  Advance(3);
  auto& counter = Get<EnableOnCounterOnEnable>("Counter");
  // The count jumps from 3 straight to Time_S, and the counting that was already running is not
  // stopped. One second later it stands at 11, which is past the limit, so the lamp that was
  // switched off by hand comes on again.
  counter.ForceComplete();
  EXPECT_TRUE(Obj("Lamp").activeSelf());
  EXPECT_EQ(counter.CurrentCounter, 10);
  EXPECT_EQ(counter.GetTimeRemaining(), 0);
  Obj("Lamp").SetActive(false);
  Advance(1);
  EXPECT_EQ(counter.CurrentCounter, 11);
  EXPECT_TRUE(Obj("Lamp").activeSelf());
}

TEST_F(SequencerTest, SelfDestructingCounterRemovesItsObjectAtCompletion) {
  BuildScene(CounterScene(R"("Time_S": 2, "SelfDestruct": true)"));
  Advance(1);
  EXPECT_NE(engine->Find("Counter"), nullptr);
  Advance(1);
  // The lamp is a separate object, so it outlives the counter. It has to be on by the time the
  // counter's object is gone, since nothing would be left to switch it on later.
  EXPECT_TRUE(Obj("Lamp").activeSelf());
  EXPECT_EQ(engine->Find("Counter"), nullptr);
}

TEST_F(SequencerTest, CounterWithoutDisplayCountsAndCompletes) {
  // Display is left out entirely here, so the counter has to check for a label before writing to
  // it and must still complete.
  BuildScene(R"({ "objects": [ { "name": "Lamp", "id": "lamp", "active": false },
    { "name": "Counter", "components": [ { "type": "EnableOnCounterOnEnable", "fields": {
        "Time_S": 1, "ToEnable": [ { "ref": "lamp" } ] } } ] } ] })");
  Advance(1);
  EXPECT_TRUE(Obj("Lamp").activeSelf());
}

TEST_F(SequencerTest, CounterTimeThatIsNoWholeNonNegativeNumberIsAContentError) {
  struct Case {
    const char* name;
    const char* value;
    const char* reason;
  };
  // The large value is a whole number but exceeds 2147483647, the top of a 32-bit int, so it needs
  // a reason of its own. The quoted "ten" and 2.5 share one reason, as neither is an integer.
  const Case cases[] = {
      {"negative", "-1", "must not be negative, got -1"},
      {"fraction", "2.5", "expected int"},
      {"too large", "10000000000", "out of the int range"},
      {"text", "\"ten\"", "expected int"},
  };
  for (const Case& c : cases) {
    std::string error;
    auto roots = BuildScene(CounterScene(std::string(R"("Time_S": )") + c.value), &error);
    // A content error must leave no half-built objects behind, so the list of roots is empty, and
    // the message has to lead to the file, the object and the field.
    EXPECT_TRUE(roots.empty()) << c.name;
    EXPECT_NE(error.find("t.json: object 'Counter', field 'EnableOnCounterOnEnable.Time_S': "), std::string::npos)
        << c.name << ": " << error;
    EXPECT_NE(error.find(c.reason), std::string::npos) << c.name << ": " << error;
  }
  // Zero is a count like any other.
  std::string error;
  BuildScene(CounterScene(R"("Time_S": 0)"), &error);
  EXPECT_EQ(error, "");
}

// ---------------------------------------------------------------------------------------------
// Enable rules

TEST_F(SequencerTest, EnableAfterDelaySwitchesItsObjectsOnAfterTheDelay) {
  // The null stands between the two objects on purpose: B comes after it, so B switching on shows
  // that the gap is stepped over and does not end the loop.
  BuildScene(R"({ "objects": [ { "name": "A", "id": "a", "active": false }, { "name": "B", "id": "b", "active": false },
    { "name": "Rule", "components": [ { "type": "EnableAfterDelay", "fields": {
        "Objects": [ { "ref": "a" }, null, { "ref": "b" } ], "Delay": 2 } } ] } ] })");
  Advance(1.9f);
  EXPECT_FALSE(Obj("A").activeSelf());
  Advance(0.2f);
  EXPECT_TRUE(Obj("A").activeSelf());
  EXPECT_TRUE(Obj("B").activeSelf());
  // The absent entry is skipped, with one warning that names the object.
  auto warnings = Warnings();
  ASSERT_EQ(warnings.size(), 1u);
  EXPECT_NE(warnings[0].find("EnableAfterDelay on 'Rule'"), std::string::npos) << warnings[0];
  EXPECT_NE(warnings[0].find("Objects"), std::string::npos) << warnings[0];
}

TEST_F(SequencerTest, DisableOnEnableSwitchesItsListOffAtEveryActivation) {
  BuildScene(R"({ "objects": [ { "name": "A", "id": "a" }, { "name": "B", "id": "b" },
    { "name": "Rule", "components": [ { "type": "DisableOnEnable", "fields": { "ToDisable": [ { "ref": "a" }, { "ref": "b" } ] } } ] } ] })");
  // No frame has run yet, so the list is switched off during activation itself and the objects are
  // not seen active for a frame.
  EXPECT_FALSE(Obj("A").activeSelf());
  EXPECT_FALSE(Obj("B").activeSelf());
  Obj("A").SetActive(true);
  Obj("B").SetActive(true);
  Frames(2);
  EXPECT_TRUE(Obj("A").activeSelf());  // only activation acts
  Obj("Rule").SetActive(false);
  Obj("Rule").SetActive(true);
  EXPECT_FALSE(Obj("A").activeSelf());
  EXPECT_FALSE(Obj("B").activeSelf());
}

TEST_F(SequencerTest, DestroyAfterRemovesItsObjectFifteenSecondsAfterItStartsByDefault) {
  BuildScene(R"({ "objects": [ { "name": "Smoke", "components": [ { "type": "DestroyAfter" } ] } ] })");
  EXPECT_EQ(Get<DestroyAfter>("Smoke").destroyAfter, 15.0f);
  // The two steps end at 14.9 and 15.1 seconds, either side of the default that applies because
  // the scene gives no field.
  Advance(14.9f);
  EXPECT_NE(engine->Find("Smoke"), nullptr);
  Advance(0.2f);
  EXPECT_EQ(engine->Find("Smoke"), nullptr);
}

TEST_F(SequencerTest, EnableWhenAllEnableWaitsForEveryObjectOfItsList) {
  struct Case {
    const char* name;
    const char* toCheck;
    bool onAtFirstFrame;
  };
  // An empty list meets the condition because there is nothing left to wait for. A null entry is
  // treated as if it were not in the list, otherwise one lost reference would hold the rule back
  // for good.
  const Case cases[] = {
      {"empty list", "[]", true},
      {"all active", R"([ { "ref": "a" } ])", true},
      {"one inactive", R"([ { "ref": "a" }, { "ref": "b" } ])", false},
      {"absent entry skipped", R"([ { "ref": "a" }, null ])", true},
  };
  for (const Case& c : cases) {
    auto roots = BuildScene(std::string(R"({ "objects": [ { "name": "A", "id": "a" }, { "name": "B", "id": "b", "active": false },
      { "name": "Lamp", "id": "lamp", "active": false },
      { "name": "Rule", "components": [ { "type": "EnableWhenAllEnable", "fields": {
          "ToCheck": )") + c.toCheck + R"(, "ToEnable": [ { "ref": "lamp" } ] } } ] } ] })");
    Frames(1);
    EXPECT_EQ(Obj("Lamp").activeSelf(), c.onAtFirstFrame) << c.name;
    // Without SelfDestructAfter it goes on acting while the condition holds.
    Obj("Lamp").SetActive(false);
    // In the "one inactive" case this meets the condition for the first time. In the other cases
    // it changes nothing, and the lamp coming back on shows that the rule acts again in a later
    // frame.
    Obj("B").SetActive(true);
    Frames(1);
    EXPECT_TRUE(Obj("Lamp").activeSelf()) << c.name;
    EXPECT_NE(engine->Find("Rule"), nullptr) << c.name;
    // The cases reuse the same object names, so leftovers would make the next lookups find the
    // wrong lamp or rule.
    for (GameObject* r : roots) engine->Destroy(*r);
  }
}

TEST_F(SequencerTest, EnableWhenAllEnableWithSelfDestructActsOnceAndRemovesItsObject) {
  // ToCheck is not given, so the condition holds in the first frame. The rule removes its whole
  // object here, unlike EnableWhenOpen below, which removes just the component.
  BuildScene(R"({ "objects": [ { "name": "Lamp", "id": "lamp", "active": false },
    { "name": "Rule", "components": [ { "type": "EnableWhenAllEnable", "fields": {
        "ToEnable": [ { "ref": "lamp" } ], "SelfDestructAfter": true } } ] } ] })");
  Frames(1);
  EXPECT_TRUE(Obj("Lamp").activeSelf());
  EXPECT_EQ(engine->Find("Rule"), nullptr);
}

// A hinged door with the rule under test on the same object, and a second door; each has a
// barricade, which keeps a jammed one jammed.
class DoorRuleTest : public SequencerTest {
 public:
  void Build(std::string_view ruleComponent, std::string_view selfLock = "Open", std::string_view otherLock = "Open") {
    // The lock states are pasted between quotes and must be names of SafeMode values. The rule
    // component comes last in the door's list, after the door it works with. An animation time of
    // 0.2 seconds lets a test wait half a second and be sure the door has finished moving.
    BuildScene(std::string(R"({ "objects": [
      { "name": "Lamp", "id": "lamp", "active": false },
      { "name": "Other", "id": "other", "components": [ { "type": "ZUL_NormalDoor", "fields": {
          "TypeOfSafe": ")") + std::string(otherLock) + R"(", "animationTime": 0.2, "openRotation": [0, 90, 0],
          "Barricades": [ { "ref": "otherPlank", "component": "ZUL_DoorBarricade" } ] } } ] },
      { "name": "OtherPlank", "id": "otherPlank", "components": [ { "type": "ZUL_DoorBarricade" } ] },
      { "name": "Plank", "id": "plank", "components": [ { "type": "ZUL_DoorBarricade" } ] },
      { "name": "Door", "id": "door", "components": [
          { "type": "AudioSource", "fields": { "playOnAwake": false } },
          { "type": "ZUL_NormalDoor", "fields": { "TypeOfSafe": ")" + std::string(selfLock) +
               R"(", "animationTime": 0.2, "openRotation": [0, 90, 0], "Unlocked": ["items_door_unlock"],
               "Barricades": [ { "ref": "plank", "component": "ZUL_DoorBarricade" } ] } },
          )" + std::string(ruleComponent) + R"( ] } ] })");
    Frames(1);
  }
  ZUL_NormalDoor& Door() { return Get<ZUL_NormalDoor>("Door"); }
  ZUL_NormalDoor& Other() { return Get<ZUL_NormalDoor>("Other"); }
};

TEST_F(DoorRuleTest, EnableWhenOpenBindsItsOwnDoorAndLeavesItsObjectsOnWhenTheDoorCloses) {
  Build(R"({ "type": "EnableWhenOpen", "fields": { "Objects": [ { "ref": "lamp" } ],
             "Door": { "ref": "other", "component": "ZUL_NormalDoor" } } })");
  auto& rule = Get<EnableWhenOpen>("Door");
  EXPECT_EQ(rule.Door.get(), &Door());  // whatever the scene set
  // The scene pointed the rule at the other door. Opening that one must leave the lamp off, which
  // shows that the reference was replaced and is not merely kept beside the rule's own door.
  Other().PerformAction();
  Frames(2);
  EXPECT_FALSE(Obj("Lamp").activeSelf());
  Door().PerformAction();
  Frames(1);
  EXPECT_TRUE(Obj("Lamp").activeSelf());
  // Half a second outlasts the 0.2 second opening, so the next action is a clean close and not one
  // given in the middle of a movement.
  Advance(0.5f);
  Door().PerformAction();  // closes again
  Advance(0.5f);
  EXPECT_FALSE(Door().IsOpen());
  EXPECT_TRUE(Obj("Lamp").activeSelf());
}

TEST_F(DoorRuleTest, EnableWhenOpenWithSelfDestructRemovesOnlyItself) {
  Build(R"({ "type": "EnableWhenOpen", "fields": { "Objects": [ { "ref": "lamp" } ], "SelfDestruct": true } })");
  Door().PerformAction();
  Frames(2);
  EXPECT_TRUE(Obj("Lamp").activeSelf());
  // The rule shares its object with the door, so destroying the object would take the door out of
  // the scene as well.
  EXPECT_EQ(Obj("Door").GetComponent<EnableWhenOpen>(), nullptr);
  EXPECT_NE(engine->Find("Door"), nullptr);
}

TEST_F(DoorRuleTest, EnableWhenOpenWithAnEmptyListStays) {
  Build(R"({ "type": "EnableWhenOpen", "fields": { "SelfDestruct": true } })");
  Door().PerformAction();
  Frames(2);
  // With no objects to switch on, the rule does not count as having acted, so SelfDestruct has no
  // effect even though the door was opened.
  EXPECT_NE(Obj("Door").GetComponent<EnableWhenOpen>(), nullptr);
}

TEST_F(DoorRuleTest, UnlockWhenUnlockedUnlocksOnlyALockedDoorOnceTheOtherIsOpen) {
  struct Case {
    const char* self;
    const char* other;
    SafeMode after;
  };
  // The rule needs two things at once: its own door is Locked and the other one is Open. A jammed
  // door is not freed by it, and a jammed other door does not count as unlocked.
  const Case cases[] = {
      {"Locked", "Open", SafeMode::Open},
      {"Jammed", "Open", SafeMode::Jammed},
      {"Locked", "Locked", SafeMode::Locked},
      {"Locked", "Jammed", SafeMode::Locked},
  };
  for (const Case& c : cases) {
    Build(R"({ "type": "UnlockWhenUnlocked", "fields": { "OtherDoor": { "ref": "other", "component": "ZUL_NormalDoor" } } })",
          c.self, c.other);
    Frames(3);
    EXPECT_EQ(Door().TypeOfSafe, c.after) << c.self << " / " << c.other;
    EXPECT_EQ(Get<UnlockWhenUnlocked>("Door").SelfDoor.get(), &Door());
    // Build does not hand back the roots, so the five objects are removed by name. An object added
    // to the scene in Build has to be added here too, or it stays around for the next case.
    for (const char* name : {"Door", "Other", "Lamp", "Plank", "OtherPlank"}) engine->Destroy(Obj(name));
  }
  // Unlocking the other door later carries over.
  Build(R"({ "type": "UnlockWhenUnlocked", "fields": { "OtherDoor": { "ref": "other", "component": "ZUL_NormalDoor" } } })",
        "Locked", "Locked");
  Other().UnlockDoor();
  Frames(1);
  EXPECT_EQ(Door().TypeOfSafe, SafeMode::Open);
  // The Unlocked list holds a single sound, so the clip is certain. It shows that the door was
  // opened through its normal unlocking and not by setting the state silently.
  EXPECT_EQ(Door().aSource->clip.name, "items_door_unlock");
}

// ---------------------------------------------------------------------------------------------
// Text typer

TEST_F(SequencerTest, TextTyperTypesOneCharacterAtOnceAndTheWholeTextAfterFourSteps) {
  BuildScene(R"({ "objects": [ { "name": "Typer", "components": [ { "type": "Text" },
      { "type": "TextTyper", "fields": { "fullText": "Hello", "DelayPerCharacter": 0.1 } } ] } ] })");
  auto& typer = Get<TextTyper>("Typer");
  // The first letter appears on activation, before any frame. That leaves four of the five
  // letters, so at 0.1 seconds each the word is complete after 0.4 seconds, and the repetition
  // must have ended by then.
  EXPECT_EQ(LabelOf("Typer"), "H");
  EXPECT_EQ(typer.textShownOnScreen, "H");
  Advance(0.2f);
  EXPECT_EQ(LabelOf("Typer"), "Hel");
  Advance(0.2f);
  EXPECT_EQ(LabelOf("Typer"), "Hello");
  EXPECT_FALSE(typer.IsInvoking("UpdateText"));
  // Activated again after its end, it shows the whole text and stops.
  Obj("Typer").SetActive(false);
  Obj("Typer").SetActive(true);
  Advance(0.3f);
  EXPECT_EQ(LabelOf("Typer"), "Hello");
  EXPECT_FALSE(typer.IsInvoking("UpdateText"));
}

TEST_F(SequencerTest, TextTyperTranslatesItsTermAndKeepsAnUnknownOne) {
  BuildScene(R"({ "objects": [
    { "name": "Known", "components": [ { "type": "Text" },
      { "type": "TextTyper", "fields": { "fullText": "IT'S LOCKED", "DelayPerCharacter": 0.01 } } ] },
    { "name": "Unknown", "components": [ { "type": "Text" },
      { "type": "TextTyper", "fields": { "fullText": "Nobody translated me", "DelayPerCharacter": 0.01 } } ] } ] })");
  Advance(1);
  // The translation of this term reads the same as the term, so the label looks alike whether it
  // was translated or not. The second label covers the fallback: a term without a translation must
  // not leave the text blank.
  EXPECT_EQ(LabelOf("Known"), "IT'S LOCKED");
  EXPECT_EQ(LabelOf("Unknown"), "Nobody translated me");
}

TEST_F(SequencerTest, TextTyperReactivatedWhileTypingKeepsOneRepetition) {
  BuildScene(R"({ "objects": [ { "name": "Typer", "components": [ { "type": "Text" },
      { "type": "TextTyper", "fields": { "fullText": "abcdefghij", "DelayPerCharacter": 0.1 } } ] } ] })");
  Advance(0.2f);  // "abc"
  Obj("Typer").SetActive(false);
  Obj("Typer").SetActive(true);  // "abcd" at once
  // Three letters were shown, reactivation adds the fourth at once, and two more steps make six.
  // If the old repetition had survived next to a new one, each step would add two letters and the
  // label would read "abcdefgh".
  Advance(0.2f);
  EXPECT_EQ(LabelOf("Typer"), "abcdef");
}

TEST(Utf16Text, CountsAndCutsInUtf16CodeUnits) {
  // The literal is split before the b because a hex escape takes in all the hex digits that
  // follow, and b is one of them. In UTF-8 the characters take 1, 2, 4 and 1 bytes, 8 in total,
  // against 5 UTF-16 units.
  const std::string text = "a\xC3\xA9\xF0\x9F\x98\x80" "b";  // a, é, an emoji (two units), b
  EXPECT_EQ(Utf16Length(text), 5u);
  struct Case {
    std::size_t units;
    std::size_t bytes;
  };
  // Four units reach the end of the emoji: 1 + 2 + 4 = 7 bytes. Three units would cut it in half,
  // so the prefix stays at 3 bytes and remains valid UTF-8. Asking for 9 units gives the full 8
  // bytes and does not run past the end.
  const Case cases[] = {{0, 0}, {1, 1}, {2, 3}, {3, 3} /* half the emoji shows nothing */, {4, 7}, {5, 8}, {9, 8}};
  for (const Case& c : cases) EXPECT_EQ(Utf16PrefixBytes(text, c.units), c.bytes) << c.units;
}

// ---------------------------------------------------------------------------------------------
// Rotators

TEST(RotatorPick, NeverRepeatsWithTwoOrMoreAndRepeatsWithOne) {
  // The fixed seed makes each run draw the same sequence, so a failure can be repeated. Starting
  // with last at -1 stands for nothing shown yet, which leaves all indices open to the first draw.
  Random random(7);
  for (int count : {2, 3, 5}) {
    int last = -1;
    std::set<int> seen;
    for (int i = 0; i < 200; ++i) {
      int next = PickOtherIndex(random, count, last);
      ASSERT_GE(next, 0);
      ASSERT_LT(next, count);
      ASSERT_NE(next, last) << count;
      seen.insert(next);
      last = next;
    }
    EXPECT_EQ(static_cast<int>(seen.size()), count);
  }
  EXPECT_EQ(PickOtherIndex(random, 1, 0), 0);
  // An empty list gives -1, so callers have to check for it before indexing.
  EXPECT_EQ(PickOtherIndex(random, 0, -1), -1);
}

std::string EnablerScene(std::string_view objects) {
  // Both objects start active. The rotator must therefore switch off the listed one it did not
  // pick, and an object that is not in the list can be told apart by staying on. Objects is pasted
  // in as a complete JSON array.
  return R"({ "objects": [ { "name": "A", "id": "a" }, { "name": "B", "id": "b" },
    { "name": "Rotator", "components": [ { "type": "CanvasGroup" }, { "type": "ZUL_UIFade" },
      { "type": "RandomGameObjectEnabler", "fields": { "Objects": )" + std::string(objects) + R"(, "DelayPerGameObject": 5 } } ] } ] })";
}

TEST_F(SequencerTest, ObjectRotatorWithTwoEntriesAlternatesWithAFade) {
  BuildScene(EnablerScene(R"([ { "ref": "a" }, { "ref": "b" } ])"));
  Frames(1);
  auto& rotator = Get<RandomGameObjectEnabler>("Rotator");
  auto& fade = Get<ZUL_UIFade>("Rotator");
  EXPECT_EQ(rotator.Fade.get(), &fade);
  EXPECT_NE(Obj("A").activeSelf(), Obj("B").activeSelf());  // exactly one shows
  bool aShown = Obj("A").activeSelf();
  for (int change = 0; change < 4; ++change) {
    // Changes begin every 5 seconds. The checks fall at 5.5 and 7 seconds, then 10.5 and 12, and
    // so on: 0.5 after a change starts, when the old object still shows, and 2 after it, when the
    // swap is done. That is why the first wait is longer than the later ones.
    Advance(change == 0 ? 5.5f : 3.5f);  // half a second into the change: fading out
    EXPECT_TRUE(fade.TextOut) << change;
    EXPECT_EQ(Obj("A").activeSelf(), aShown) << change;
    Advance(1.5f);  // the other one is on and fades in
    EXPECT_TRUE(fade.TextIn) << change;
    EXPECT_FALSE(fade.TextOut) << change;
    EXPECT_EQ(Obj("A").activeSelf(), !aShown) << change;
    EXPECT_EQ(Obj("B").activeSelf(), aShown) << change;
    aShown = !aShown;
  }
}

TEST_F(SequencerTest, ObjectRotatorWithOneEntryShowsItAgainAtEveryChange) {
  BuildScene(EnablerScene(R"([ { "ref": "a" } ])"));
  Frames(1);
  EXPECT_TRUE(Obj("A").activeSelf());
  EXPECT_TRUE(Obj("B").activeSelf());  // not in the list: left alone
  auto& fade = Get<ZUL_UIFade>("Rotator");
  Advance(5.5f);
  EXPECT_TRUE(fade.TextOut);
  // The single entry goes through the same fade out and in, but it is picked again each time, so
  // it must not be left switched off after the swap.
  EXPECT_TRUE(Obj("A").activeSelf());
  Advance(1.5f);
  EXPECT_TRUE(fade.TextIn);
  EXPECT_TRUE(Obj("A").activeSelf());
  EXPECT_EQ(Get<RandomGameObjectEnabler>("Rotator").IsInvoking("ChangeGameObject"), true);
}

TEST_F(SequencerTest, ObjectRotatorWithAnEmptyListShowsNothing) {
  BuildScene(EnablerScene(R"([])"));
  // Seven seconds go past the time of the first change, so both the first pick and a later one
  // meet the empty list. A stays on because nothing listed it.
  Advance(7);
  EXPECT_TRUE(Obj("A").activeSelf());
  EXPECT_TRUE(Errors().empty());
}

std::string HelpScene(std::string_view texts) {
  return R"({ "objects": [ { "name": "Help", "components": [ { "type": "CanvasGroup" }, { "type": "ZUL_UIFade" },
    { "type": "Text" }, { "type": "RandomHelp", "fields": { "texts": )" + std::string(texts) + R"(, "DelayPerText": 5 } } ] } ] })";
}

TEST_F(SequencerTest, HelpRotatorLogsTheTranslationAndShowsTheTermWhenItIsEmpty) {
  BuildScene(HelpScene(R"(["A help nobody translated"])"));
  Frames(1);
  EXPECT_EQ(LabelOf("Help"), "A help nobody translated");
  // The log carries the raw translation, which is empty for this term, while the label falls back
  // to the term itself. The two are meant to differ here.
  EXPECT_EQ(Take(), std::vector<std::string>{"Localized String| "});
}

TEST_F(SequencerTest, HelpRotatorWithTwoTextsAlternatesWithAFadeOfOneSecond) {
  BuildScene(HelpScene(R"(["IT'S LOCKED", "IT'S JAMMED"])"));
  Frames(1);
  auto& fade = Get<ZUL_UIFade>("Help");
  std::string shown = LabelOf("Help");
  ASSERT_TRUE(shown == "IT'S LOCKED" || shown == "IT'S JAMMED") << shown;
  // Taking the first line out of the log now matters for the loop, where each Take must return
  // just the line of the latest change.
  EXPECT_EQ(Take(), std::vector<std::string>{"Localized String| " + shown});
  for (int change = 0; change < 4; ++change) {
    // The checks fall at 5.5 and 6.5 seconds, then at 10.5 and 11.5. The fade out lasts one
    // second, so the old text is still up halfway through it and the new one is in place half a
    // second after its end.
    Advance(change == 0 ? 5.5f : 4.0f);
    EXPECT_TRUE(fade.TextOut) << change;
    EXPECT_EQ(LabelOf("Help"), shown) << change;
    Advance(1.0f);
    EXPECT_TRUE(fade.TextIn) << change;
    EXPECT_NE(LabelOf("Help"), shown) << change;
    shown = LabelOf("Help");
    EXPECT_EQ(Take(), std::vector<std::string>{"Localized String| " + shown});
  }
}

TEST_F(SequencerTest, HelpRotatorWithoutTextsShowsNothing) {
  BuildScene(HelpScene("[]"));
  // This goes past the first change at 5 seconds, so an empty list must neither log nor write a
  // label at the start or later.
  Advance(7);
  EXPECT_EQ(LabelOf("Help"), "");
  EXPECT_TRUE(Take().empty());
}

// ---------------------------------------------------------------------------------------------
// Small scene helpers

TEST_F(SequencerTest, RandomSoundPlaysOneOfItsClipsAndRemovesItsObjectWhenItEnds) {
  BuildScene(R"({ "objects": [ { "name": "Sting", "components": [
      { "type": "AudioSource", "fields": { "playOnAwake": false } },
      { "type": "RandomSound", "fields": { "sounds": ["beep", "click"] } } ] } ] })");
  Frames(1);
  auto& source = Get<AudioSource>("Sting");
  EXPECT_TRUE(source.clip.name == "beep" || source.clip.name == "click") << source.clip.name;
  EXPECT_TRUE(source.isPlaying());
  // The length is read from the source because either clip may have been picked. It must be above
  // zero, or the wait below, which stops 0.05 seconds short of the end, would be negative.
  const float length = source.clipLength();
  ASSERT_GT(length, 0.0f);
  Advance(length - 0.05f);
  EXPECT_NE(engine->Find("Sting"), nullptr);
  Advance(0.1f);
  EXPECT_EQ(engine->Find("Sting"), nullptr);
}

TEST_F(SequencerTest, DisableWhenInvisibleBlocksTouchesExactlyWhileAlphaIsNotZero) {
  BuildScene(R"({ "objects": [ { "name": "Panel", "components": [ { "type": "CanvasGroup" }, { "type": "DisableWhenInvisible" } ] } ] })");
  auto& group = Get<CanvasGroup>("Panel");
  // The sequence returns to zero in the middle so that both directions are covered. At 0.01 the
  // panel can hardly be seen but still blocks; the rule compares with zero and has no threshold.
  const std::pair<float, bool> cases[] = {{0, false}, {0.01f, true}, {1, true}, {0, false}, {0.5f, true}};
  for (auto [alpha, blocks] : cases) {
    group.SetAlpha(alpha);
    Frames(1);
    EXPECT_EQ(group.blocksRaycasts, blocks) << alpha;
  }
}

TEST_F(SequencerTest, LevelLabelShowsThePrefixAndTheLevelsNumberFromOne) {
  const char* scene = R"({ "objects": [ { "name": "LevelNo", "components": [ { "type": "Text" }, { "type": "RefreshLevelNoOnStart" } ] } ] })";
  auto roots = BuildScene(scene);
  Frames(1);
  EXPECT_EQ(LabelOf("LevelNo"), "Level 1");  // key absent: the first level
  // The label is filled in at start, so the scene is built anew after the pref changes. The old
  // label has to go first, as both carry the same name.
  for (GameObject* r : roots) engine->Destroy(*r);
  prefs::SelectedLevel.Write(*store, 3);
  BuildScene(scene);
  Frames(1);
  EXPECT_EQ(LabelOf("LevelNo"), "Level 4") << "as its selection button shows it";
}

TEST_F(SequencerTest, AnimSpeedSetsTheSpeedOfItsClipOnly) {
  BuildScene(R"({ "objects": [ { "name": "Train", "components": [
      { "type": "Animation", "fields": { "clip": "TrainRun", "clips": ["TrainRun", "LoadingSpin"] } },
      { "type": "animSpeed", "fields": { "clipName": "TrainRun" } } ] } ] })");
  Frames(1);
  auto& player = Get<Animation>("Train");
  ASSERT_NE(player.State("TrainRun"), nullptr);
  // The scene sets no speed, so 0.2 is the component's default. The second clip staying at 1 shows
  // that the speed is set on the named state and not on the whole player.
  EXPECT_FLOAT_EQ(player.State("TrainRun")->speed, 0.2f);
  EXPECT_FLOAT_EQ(player.State("LoadingSpin")->speed, 1.0f);
}

TEST_F(SequencerTest, CamRotatTurnsOnceIn48SecondsKeepingItsDistance) {
  BuildScene(R"({ "objects": [ { "name": "Target", "id": "target", "position": [2, 0, 3] },
    { "name": "Cam", "position": [2, 1.5, -1], "components": [
      { "type": "CamRotat", "fields": { "TargetPos": { "ref": "target" } } } ] } ] })");
  Transform& cam = Obj("Cam").transform();
  const Vector3 target{2, 0, 3};
  // Measures the distance on the ground plane and leaves out height, since the camera circles at
  // its own height of 1.5 while the target lies at 0.
  auto flatDistance = [&] {
    Vector3 d = cam.position() - target;
    return std::sqrt(d.x * d.x + d.z * d.z);
  };
  // A turn in 48 seconds is 7.5 degrees a second, so 12 seconds give 90. The camera starts 4
  // behind the target at z -1 and ends at x 2 - 4 = -2, z 3. A yaw of 90 faces +X, so it keeps
  // looking at the target.
  Advance(12);  // a quarter turn: clockwise seen from above, so from -Z of the target to -X
  EXPECT_NEAR(cam.position().x, -2.0f, 0.02f);
  EXPECT_NEAR(cam.position().z, 3.0f, 0.02f);
  EXPECT_NEAR(cam.eulerAngles().y, 90.0f, 0.2f);
  Advance(12);
  EXPECT_NEAR(cam.position().z, 7.0f, 0.02f);
  EXPECT_NEAR(flatDistance(), 4.0f, 1e-3f);
  EXPECT_NEAR(cam.position().y, 1.5f, 1e-4f);
  // Completes the 48 seconds, so the camera must be back where it began. The distance is checked
  // again because small errors added up over many steps would make the circle drift.
  Advance(24);
  EXPECT_NEAR(cam.position().x, 2.0f, 0.02f);
  EXPECT_NEAR(cam.position().z, -1.0f, 0.02f);
  EXPECT_NEAR(flatDistance(), 4.0f, 1e-3f);
}

}  // namespace
}  // namespace gh::test
