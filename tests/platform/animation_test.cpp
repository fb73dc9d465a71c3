// Animation: state machines (conditions, triggers, exit times, cross-fades, behaviours), the
// clip player (play, cross-fade, wrap modes, per-clip speed), game-time playback, bad content.

#include "src/platform/animation.h"

#include <functional>

#include "tests/platform/engine_fixture.h"

namespace gh::test {
namespace {

// Eight steps make one second, and the expected values below are worked out from that. A step that
// rounds could leave a sum just under an exit time or the end of a fade and shift a transition by
// one frame. A new value should therefore stay a power of two, and the step counts need redoing
// with it.
constexpr float kStep = 0.125f;  // exact in binary, so times add up without rounding

// Logs its hooks as "<label> enter|exit <state> on <owner>" and bumps the owner's Counter.
class NoteBehaviour : public StateBehaviour {
 public:
  // The same text is passed to Register in the fixture and written as "type" in the machine JSON,
  // so a rename has to touch all three.
  static constexpr std::string_view kTypeName = "NoteBehaviour";
  std::string label = "note";
  // Added to the owner's count on entry. The JSON "fields" block can replace it, so a test can
  // tell from the total which state was entered.
  int bump = 1;

  void OnStateEnter(Animator& a, const AnimatorStateInfo& s) override {
    Say(a, "enter", s);
    // The Counter is looked up at each entry, so a test may add it after the animator. An owner
    // without one still gets its log line.
    if (auto* c = a.gameObject().GetComponent<Counter>()) c->count += bump;
  }
  void OnStateExit(Animator& a, const AnimatorStateInfo& s) override { Say(a, "exit", s); }

  static void Reflect(StructBuilder<NoteBehaviour>& s) {
    // The names given here are the keys the machine JSON uses under "fields". The bad content test
    // relies on "bump" existing and on "bumpp" not existing.
    s.field<&NoteBehaviour::label>("label").field<&NoteBehaviour::bump>("bump");
  }

 private:
  void Say(Animator& a, const char* what, const AnimatorStateInfo& s) {
    // Tests compare whole lines in order, so any change to this format breaks the expected lists
    // in the behaviour, any-state and redirect tests.
    a.engine().Log(label + " " + what + " " + std::string(s.name) + " on " + a.gameObject().name());
  }
};

// Sends the machine to another state as soon as its own state is entered.
class RedirectBehaviour : public StateBehaviour {
 public:
  static constexpr std::string_view kTypeName = "RedirectBehaviour";
  std::string to;
  // Play is called from inside the entry hook, while the machine is still busy entering this
  // state. That re-entrant call is what the redirect test exercises.
  void OnStateEnter(Animator& a, const AnimatorStateInfo&) override { a.Play(to); }
  static void Reflect(StructBuilder<RedirectBehaviour>& s) { s.field<&RedirectBehaviour::to>("to"); }
};

// std::to_string writes six decimals, so 0.5 becomes "0.500000". Finer values are rounded before
// they reach the JSON.
std::string Num(float v) { return std::to_string(v); }

// A clip that moves Part's x from `from` to `to` over `length` seconds.
std::string RampClip(float length, bool loop, float from, float to, const std::string& path = "Part") {
  // The curve has two keys, one at 0 and one at the clip's length, and y and z stay 0. Both uses
  // of the length go through Num, so the last key cannot fall past the end, which the loader would
  // refuse. Equal `from` and `to` give a constant pose. The path goes in unescaped, so it must not
  // contain quotes or backslashes.
  return R"({ "length": )" + Num(length) + R"(, "loop": )" + (loop ? "true" : "false") +
         R"(, "curves": [ { "path": ")" + path + R"(", "property": "position", "keys": [ { "time": 0, "value": [)" +
         Num(from) + R"(, 0, 0] }, { "time": )" + Num(length) + R"(, "value": [)" + Num(to) + R"(, 0, 0] } ] } ] })";
}

// Gives each test an engine with the animation service, the two test behaviours and four stock
// clips. Tests write their own machines, build players with the Make helpers, advance time with
// Steps and then read poses, states and log lines.
class AnimationTest : public EngineTest {
 protected:
  AnimationTest() {
    RegisterAnimationComponents(registry);
    anim = std::make_unique<AnimationSystem>(*engine);
    // Behaviour classes are registered before any machine is loaded, because a machine naming an
    // unregistered class is refused as a whole.
    anim->behaviours().Register<NoteBehaviour>("NoteBehaviour");
    anim->behaviours().Register<RedirectBehaviour>("RedirectBehaviour");
    // The two constant clips make blends easy to read: mixing x = 1 and x = 3 with weight w for
    // the second gives 1 + 2w, so x = 2 means exactly half way.
    WriteClip("AtOne", RampClip(2, false, 1, 1));     // holds x = 1 for 2 s
    WriteClip("AtThree", RampClip(0.5f, true, 3, 3)); // holds x = 3, looping every 0.5 s
    WriteClip("Ramp", RampClip(1, false, 0, 1));      // x from 0 to 1 over 1 s
    WriteClip("RampLoop", RampClip(1, true, 0, 1));
  }

  void WriteClip(const std::string& name, const std::string& text) { Write("animation/clips/" + name + ".json", text); }
  void WriteMachine(const std::string& name, const std::string& text) {
    Write("animation/machines/" + name + ".json", text);
  }

  // An object "Rig" with a part "Part" and an animator of `machine`, added by code.
  Animator& MakeAnimator(const std::string& machine, const std::string& name = "Rig") {
    GameObject& o = Make(name);
    // The child has to be called "Part", since that is the path in the stock clips and the name
    // PartX looks up.
    Make("Part", &o);
    auto& a = o.AddComponent<Animator>();
    // The controller is set after the component is added, and the first state is entered in the
    // first frame. Tests can therefore still change the object between this call and their first
    // Steps.
    a.controller = machine;
    return a;
  }

  Animation& MakePlayer(std::vector<std::string> clips, const std::string& defaultClip, const std::string& name = "Arms") {
    GameObject& o = Make(name);
    Make("Part", &o);
    auto& a = o.AddComponent<Animation>();
    a.clips = std::move(clips);
    // The default clip is named separately from the list and starts by itself in the first frame.
    // Its place in the list does not matter.
    a.clip = defaultClip;
    return a;
  }

  // Needs a child called "Part", which both Make helpers create. Reading x is enough because
  // RampClip moves nothing else.
  static float PartX(Component& c) { return c.transform().Find("Part")->localPosition().x; }

  void Steps(int n) { Frames(n, kStep); }

  // Reads the log without clearing it, so a count covers every warning still held there, including
  // those from earlier steps of the same test.
  std::vector<std::string> Warnings() const {
    std::vector<std::string> out;
    for (const auto& l : log.lines)
      if (l.level == LogLevel::Warning) out.push_back(l.text);
    return out;
  }

  std::unique_ptr<AnimationSystem> anim;  // after the engine: goes first
};

// --- State machines ----------------------------------------------------------------------------

struct ConditionCase {
  const char* label;
  // Both strings are JSON objects pasted into the machine text. They must use the parameter name
  // "p", because `hold` and `release` set it by that name.
  const char* parameter;
  const char* condition;
  std::function<void(Animator&)> hold;     // leaves the condition false
  std::function<void(Animator&)> release;  // makes it true
};

TEST_F(AnimationTest, EachConditionKindHoldsBackItsTransitionUntilItIsMet) {
  // Each default must keep its condition false, since one frame runs before `hold` is called. That
  // is why the Less cases start at 1 and 5 and IfNot starts at true: with a default of 0, Less
  // than 0.5 would leave A at once. For Greater and Less, `hold` sets exactly the threshold, which
  // shows that equality does not count.
  const ConditionCase cases[] = {
      {"float Greater is strict", R"({"name": "p", "type": "float"})",
       R"({"parameter": "p", "mode": "Greater", "threshold": 0.5})", [](Animator& a) { a.SetFloat("p", 0.5f); },
       [](Animator& a) { a.SetFloat("p", 0.51f); }},
      {"float Less is strict", R"({"name": "p", "type": "float", "default": 1})",
       R"({"parameter": "p", "mode": "Less", "threshold": 0.5})", [](Animator& a) { a.SetFloat("p", 0.5f); },
       [](Animator& a) { a.SetFloat("p", 0.49f); }},
      {"int Greater", R"({"name": "p", "type": "int"})", R"({"parameter": "p", "mode": "Greater", "threshold": 2})",
       [](Animator& a) { a.SetInt("p", 2); }, [](Animator& a) { a.SetInt("p", 3); }},
      {"int Less", R"({"name": "p", "type": "int", "default": 5})",
       R"({"parameter": "p", "mode": "Less", "threshold": 2})", [](Animator& a) { a.SetInt("p", 2); },
       [](Animator& a) { a.SetInt("p", 1); }},
      {"int Equals", R"({"name": "p", "type": "int"})", R"({"parameter": "p", "mode": "Equals", "threshold": 3})",
       [](Animator& a) { a.SetInt("p", 2); }, [](Animator& a) { a.SetInt("p", 3); }},
      {"int NotEqual", R"({"name": "p", "type": "int"})", R"({"parameter": "p", "mode": "NotEqual", "threshold": 0})",
       [](Animator& a) { a.SetInt("p", 0); }, [](Animator& a) { a.SetInt("p", -1); }},
      {"bool If", R"({"name": "p", "type": "bool"})", R"({"parameter": "p", "mode": "If"})",
       [](Animator& a) { a.SetBool("p", false); }, [](Animator& a) { a.SetBool("p", true); }},
      {"bool IfNot", R"({"name": "p", "type": "bool", "default": true})", R"({"parameter": "p", "mode": "IfNot"})",
       [](Animator& a) { a.SetBool("p", true); }, [](Animator& a) { a.SetBool("p", false); }},
      {"trigger If", R"({"name": "p", "type": "trigger"})", R"({"parameter": "p", "mode": "If"})",
       [](Animator& a) { a.ResetTrigger("p"); }, [](Animator& a) { a.SetTrigger("p"); }},
  };
  int n = 0;
  for (const ConditionCase& c : cases) {
    SCOPED_TRACE(c.label);
    // The number gives each case its own machine file and its own object. Animators from earlier
    // cases stay alive in B, which has no transitions, so they do not disturb later ones.
    const std::string name = "Cond" + std::to_string(n++);
    WriteMachine(name, std::string(R"({ "parameters": [)") + c.parameter + R"(],
      "states": [ { "name": "A", "transitions": [ { "to": "B", "conditions": [)" + c.condition + R"(] } ] },
                  { "name": "B" } ] })");
    Animator& a = MakeAnimator(name, name);
    Steps(1);
    EXPECT_TRUE(a.currentState().IsName("A"));
    c.hold(a);
    Steps(3);
    EXPECT_TRUE(a.currentState().IsName("A"));
    c.release(a);
    // The transition has neither exit time nor duration, so a single frame is enough to both see
    // the condition and complete the change.
    Steps(1);
    EXPECT_TRUE(a.currentState().IsName("B"));
  }
  EXPECT_EQ(Errors(), Lines{});
}

TEST_F(AnimationTest, ATriggerWaitsUntilATransitionUsesItAndIsUsedOnce) {
  WriteMachine("Steps", R"({
    "parameters": [ { "name": "Go", "type": "trigger" }, { "name": "Armed", "type": "bool" } ],
    "states": [
      { "name": "A", "transitions": [ { "to": "B", "conditions": [ { "parameter": "Go", "mode": "If" } ] } ] },
      { "name": "B", "transitions": [ { "to": "C", "conditions": [ { "parameter": "Go", "mode": "If" },
                                                                    { "parameter": "Armed", "mode": "If" } ] } ] },
      { "name": "C" } ] })");
  Animator& a = MakeAnimator("Steps");
  Steps(1);
  a.SetTrigger("Go");
  Steps(1);
  EXPECT_TRUE(a.currentState().IsName("B"));
  // GetBool reads a trigger as well as a bool, which lets the test see whether the trigger is
  // still pending.
  EXPECT_FALSE(a.GetBool("Go")) << "the transition used the trigger up";
  Steps(2);
  EXPECT_TRUE(a.currentState().IsName("B")) << "one trigger, one transition";

  a.SetTrigger("Go");
  // Go is set but Armed is not, so B's transition fails on its second condition. A trigger is
  // consumed by a transition that is taken, not by one that merely tested it.
  Steps(3);
  EXPECT_TRUE(a.currentState().IsName("B"));
  EXPECT_TRUE(a.GetBool("Go")) << "no transition could use it yet, so it stays set";
  // No new trigger is set here: the one left pending three frames ago completes the pair of
  // conditions.
  a.SetBool("Armed", true);
  Steps(1);
  EXPECT_TRUE(a.currentState().IsName("C"));
  EXPECT_FALSE(a.GetBool("Go"));
}

TEST_F(AnimationTest, AnyStateTransitionsWinAndDoNotRestartTheirOwnTarget) {
  WriteMachine("Any", R"({
    "parameters": [ { "name": "Hit", "type": "bool" }, { "name": "Walk", "type": "bool" } ],
    "states": [
      { "name": "Idle", "transitions": [ { "to": "Walk", "conditions": [ { "parameter": "Walk", "mode": "If" } ] } ] },
      { "name": "Walk" }, { "name": "Hurt", "behaviours": [ { "type": "NoteBehaviour" } ] } ],
    "anyState": [ { "to": "Hurt", "conditions": [ { "parameter": "Hit", "mode": "If" } ] } ] })");
  Animator& a = MakeAnimator("Any");
  Steps(1);
  a.SetBool("Walk", true);
  // Both flags are set before the same frame, so Idle's own transition and the any-state one are
  // ready together and the result shows which is tried first.
  a.SetBool("Hit", true);
  Steps(1);
  EXPECT_TRUE(a.currentState().IsName("Hurt")) << "any-state transitions are tried first";
  // Hit stays true and the any-state transition points at the state already playing. If it fired
  // again, more "enter" lines would appear in these three frames.
  Steps(3);
  EXPECT_EQ(Take(), Lines{"note enter Hurt on Rig"}) << "entered once, though its condition still holds";
}

TEST_F(AnimationTest, ExitTimeHoldsATransitionUntilTheStateHasPlayedThatFar) {
  WriteMachine("Once", R"({ "states": [
      { "name": "A", "clip": "AtOne", "transitions": [ { "to": "B", "exitTime": 0.75 } ] }, { "name": "B" } ] })");
  Animator& once = MakeAnimator("Once", "Once");
  // One frame of 0.25 s and seven of 0.125 s add up to 1.125 s. The sum of the frame times counts,
  // not how many frames there were.
  Frames(1, 0.25f);
  Steps(7);  // 1.125 s of the 2 s clip: normalized 0.5625
  EXPECT_TRUE(once.currentState().IsName("A"));
  // The second of these frames reaches 1.375 s, normalized 0.6875, which is still short. The third
  // reaches 0.75 and ends in B, so a state's time moves forward before its transitions are tested
  // in the same frame.
  Frames(3, 0.125f);  // 1.5 s: normalized 0.75
  EXPECT_TRUE(once.currentState().IsName("B"));

  // A looping state can leave each time a loop passes the exit time, and only then.
  WriteMachine("Loop", R"({ "parameters": [ { "name": "Go", "type": "bool" } ], "states": [
      { "name": "A", "clip": "AtThree", "transitions": [ { "to": "B", "exitTime": 0.5,
          "conditions": [ { "parameter": "Go", "mode": "If" } ] } ] }, { "name": "B" } ] })");
  Animator& loop = MakeAnimator("Loop", "Loop");
  Steps(3);  // 0.375 s of a 0.5 s loop: normalized 0.75, past the exit point of this loop
  // The exit points lie at normalized 0.5, 1.5, 2.5 and so on. The first went by while Go was
  // false, so setting Go now does not open the transition until the time crosses 1.5.
  loop.SetBool("Go", true);
  Steps(2);  // normalized 1.25
  EXPECT_TRUE(loop.currentState().IsName("A")) << "waits for the next loop's exit point";
  Steps(1);  // normalized 1.5
  EXPECT_TRUE(loop.currentState().IsName("B"));
}

TEST_F(AnimationTest, TransitionsCrossFadeOverTheirDurationAndReportClipLengths) {
  WriteMachine("Fade", R"({ "parameters": [ { "name": "Go", "type": "bool" } ], "states": [
      { "name": "A", "clip": "AtOne", "transitions": [ { "to": "B", "duration": 0.5,
          "conditions": [ { "parameter": "Go", "mode": "If" } ] } ] },
      { "name": "B", "clip": "AtThree" } ] })");
  Animator& a = MakeAnimator("Fade");
  Steps(1);
  AnimatorStateInfo s = a.currentState();
  EXPECT_TRUE(s.IsName("A"));
  EXPECT_FLOAT_EQ(s.length, 2);
  EXPECT_FALSE(s.loop);
  // Normalized time is seconds divided by the clip's length: 0.125 / 2 = 0.0625.
  EXPECT_FLOAT_EQ(s.normalizedTime, kStep / 2);
  EXPECT_FLOAT_EQ(PartX(a), 1);

  a.SetBool("Go", true);
  // This frame only starts the fade, so its weight is still 0. The 0.5 s duration begins to count
  // with the next frame, which makes five steps from setting Go to the end of the fade.
  Steps(1);
  ASSERT_TRUE(a.IsInTransition());
  EXPECT_TRUE(a.nextState().IsName("B"));
  EXPECT_FLOAT_EQ(a.nextState().length, 0.5f);
  EXPECT_TRUE(a.nextState().loop);
  EXPECT_FLOAT_EQ(a.transitionWeight(), 0);
  Steps(2);
  EXPECT_FLOAT_EQ(a.transitionWeight(), 0.5f);
  // The poses are 1 and 3, so a weight of 0.5 gives 1 * 0.5 + 3 * 0.5 = 2.
  EXPECT_FLOAT_EQ(PartX(a), 2) << "half of each clip's pose";
  Steps(2);
  EXPECT_FALSE(a.IsInTransition());
  EXPECT_TRUE(a.currentState().IsName("B"));
  EXPECT_FLOAT_EQ(PartX(a), 3);

  // Asked for by code: the same blend towards the state named.
  ASSERT_TRUE(a.CrossFade("A", 1));
  EXPECT_TRUE(a.IsInTransition());
  // The fade began with the call, outside a frame, so the first step already counts towards it.
  // Four steps are 0.5 s of the 1 s fade, hence half way.
  Steps(4);
  EXPECT_FLOAT_EQ(PartX(a), 2);
  Steps(4);
  // Go is still true, so further steps added here would send the machine from A back towards B.
  EXPECT_TRUE(a.currentState().IsName("A"));
  EXPECT_FLOAT_EQ(PartX(a), 1);
}

TEST_F(AnimationTest, BehavioursHearEnterAndExitAndReachTheOwner) {
  WriteMachine("Hooks", R"({ "parameters": [ { "name": "Go", "type": "trigger" } ], "states": [
      { "name": "A", "behaviours": [ { "type": "NoteBehaviour", "fields": { "label": "a", "bump": 10 } } ],
        "transitions": [ { "to": "B", "duration": 0.25, "conditions": [ { "parameter": "Go", "mode": "If" } ] } ] },
      { "name": "B", "behaviours": [ { "type": "NoteBehaviour", "fields": { "label": "b" } } ],
        "transitions": [ { "to": "A", "conditions": [ { "parameter": "Go", "mode": "If" } ] } ] } ] })");
  Animator& a = MakeAnimator("Hooks");
  auto& counter = a.gameObject().AddComponent<Counter>();
  // Drops whatever was logged during setup, so the next comparison holds just the lines of the
  // first frame.
  Take();
  Steps(1);
  EXPECT_EQ(Take(), Lines{"a enter A on Rig"});
  // The 10 comes from the JSON field. With the class default the count would be 1.
  EXPECT_EQ(counter.count, 10) << "the behaviour reached its animator's object";

  a.SetTrigger("Go");
  Steps(1);
  EXPECT_EQ(Take(), Lines{"b enter B on Rig"}) << "the target is entered when the transition starts";
  // Two steps make 0.25 s, the whole duration of A's transition. Until then both states are active
  // and A has not been told to leave.
  Steps(2);
  EXPECT_EQ(Take(), Lines{"a exit A on Rig"}) << "the source is left when the transition ends";

  a.SetTrigger("Go");
  Steps(1);
  // B's transition has no duration, so it starts and ends in the same frame. The order is still
  // that of a transition, with the target entered before the source is left.
  EXPECT_EQ(Take(), (Lines{"a enter A on Rig", "b exit B on Rig"})) << "a cut enters and leaves in one frame";

  ASSERT_TRUE(a.Play("B"));
  // Play called from code runs the hooks before it returns, with no frame in between. Here the old
  // state is left first, the reverse of a transition's order.
  EXPECT_EQ(Take(), (Lines{"a exit A on Rig", "b enter B on Rig"}));
  // Entries so far are A, B, A and B. A adds 10 from its JSON field and B adds the default 1.
  EXPECT_EQ(counter.count, 10 + 1 + 10 + 1);

  // Every animator has its own behaviour instances.
  Animator& other = MakeAnimator("Hooks", "Other");
  Steps(1);
  ASSERT_NE(a.GetBehaviour<NoteBehaviour>(), nullptr);
  // Both animators use the same machine, yet the instances differ. Fields that a behaviour changes
  // at run time are therefore not shared between objects.
  EXPECT_NE(a.GetBehaviour<NoteBehaviour>(), other.GetBehaviour<NoteBehaviour>());
  std::vector<NoteBehaviour*> all;
  a.GetBehaviours(all);
  ASSERT_EQ(all.size(), 2u);
  // The list follows the order of the states in the file, so A's behaviour comes before B's.
  EXPECT_EQ(all[0]->label, "a");
  EXPECT_EQ(all[1]->label, "b");
}

TEST_F(AnimationTest, AHookThatSendsTheMachineElsewhereWins) {
  WriteMachine("Bounce", R"({ "parameters": [ { "name": "Go", "type": "trigger" } ], "states": [
      { "name": "A", "behaviours": [ { "type": "NoteBehaviour", "fields": { "label": "a" } } ],
        "transitions": [ { "to": "Door", "duration": 0.5, "conditions": [ { "parameter": "Go", "mode": "If" } ] } ] },
      { "name": "Door", "behaviours": [ { "type": "NoteBehaviour", "fields": { "label": "door" } },
                                        { "type": "RedirectBehaviour", "fields": { "to": "C" } } ] },
      { "name": "C", "behaviours": [ { "type": "NoteBehaviour", "fields": { "label": "c" } } ] } ] })");
  Animator& a = MakeAnimator("Bounce");
  Steps(1);
  Take();
  a.SetTrigger("Go");
  Steps(1);
  // The frame starts the fade from A and enters Door, whose note logs first because it is listed
  // first. The redirect then calls Play, which leaves both states of the running fade, Door and
  // then A, before it enters C. Swapping Door's two behaviours would change this order.
  EXPECT_EQ(Take(), (Lines{"door enter Door on Rig", "door exit Door on Rig", "a exit A on Rig", "c enter C on Rig"}));
  EXPECT_TRUE(a.currentState().IsName("C"));
  EXPECT_FALSE(a.IsInTransition()) << "the hook's Play replaced the transition";
  // One second is twice the replaced fade's duration. If anything of that fade were still running,
  // it would finish in this time and log another line.
  Steps(8);
  EXPECT_EQ(Take(), Lines{});
}

TEST_F(AnimationTest, PlaybackFollowsGameTimeAndTheSpeeds) {
  WriteMachine("Slow", R"({ "states": [ { "name": "A", "clip": "Ramp" } ] })");
  WriteMachine("Half", R"({ "states": [ { "name": "A", "clip": "Ramp", "speed": 0.5 } ] })");
  Animator& plain = MakeAnimator("Slow", "Plain");
  Animator& fast = MakeAnimator("Slow", "Fast");
  // This speed belongs to the component, while the "Half" machine sets its speed on the state. The
  // test covers both ways of scaling.
  fast.speed = 2;
  Animator& half = MakeAnimator("Half", "Half");
  Animation& player = MakePlayer({"Ramp"}, "Ramp");

  // Each frame now advances game time by about 0.00017 s. Such tiny steps must add up rather than
  // be dropped.
  engine->time().timeScale = 0.01f;
  Frames(60, 1.0f / 60);  // one real second is a hundredth of a game second
  // 1/60 is not exact in binary, so these checks allow a tolerance. The clip lasts 1 s, so
  // normalized time, seconds and x share the same value: 0.01 at speed 1, 0.02 at speed 2 and
  // 0.005 at speed 0.5.
  EXPECT_NEAR(plain.currentState().normalizedTime, 0.01f, 1e-5f);
  EXPECT_NEAR(PartX(plain), 0.01f, 1e-5f) << "slowed, not stopped";
  EXPECT_NEAR(PartX(fast), 0.02f, 1e-5f);
  EXPECT_NEAR(PartX(half), 0.005f, 1e-5f);
  EXPECT_NEAR(player.State("Ramp")->time, 0.01f, 1e-5f);
  EXPECT_NEAR(PartX(player), 0.01f, 1e-5f);
  EXPECT_TRUE(player.IsPlaying("Ramp"));
}

TEST_F(AnimationTest, UnknownNamesAtRunTimeAreIgnoredWithOneLogLineEach) {
  WriteMachine("Params", R"({ "parameters": [ { "name": "Go", "type": "bool" }, { "name": "Speed", "type": "float" } ],
      "states": [ { "name": "A" } ] })");
  Animator& a = MakeAnimator("Params");
  // Frames run between the calls, so the check also shows that the warning for a name is not
  // repeated in a later frame.
  for (int i = 0; i < 5; ++i) {
    a.SetFloat("Nope", 1);
    Steps(1);
  }
  a.SetFloat("Go", 1);  // a bool, not a float
  EXPECT_FALSE(a.GetBool("Go"));
  EXPECT_FALSE(a.Play("Nowhere"));
  EXPECT_TRUE(a.currentState().IsName("A"));
  const int id = a.ParameterId("Speed");
  a.SetFloat(id, 4);
  EXPECT_FLOAT_EQ(a.GetFloat("Speed"), 4);
  // A wrong type given by id adds no warning, unlike one given by name. The count of three below
  // depends on that.
  a.SetBool(id, true);  // an id of the wrong type is ignored
  EXPECT_FLOAT_EQ(a.GetFloat("Speed"), 4);
  std::vector<std::string> w = Warnings();
  // Nope, asked for five times, gives one line, and Go and Nowhere give one each. The order is
  // that of first use.
  ASSERT_EQ(w.size(), 3u) << ::testing::PrintToString(w);
  EXPECT_NE(w[0].find("no parameter named 'Nope'"), std::string::npos) << w[0];
  EXPECT_NE(w[1].find("not a float parameter: 'Go'"), std::string::npos) << w[1];
  EXPECT_NE(w[2].find("no state named 'Nowhere'"), std::string::npos) << w[2];
  EXPECT_EQ(Errors(), Lines{});
}

// --- The clip player ---------------------------------------------------------------------------

TEST_F(AnimationTest, ThePlayerPlaysItsDefaultClipAndCrossFadesToAnother) {
  Animation& p = MakePlayer({"AtOne", "AtThree"}, "AtOne");
  Steps(1);
  EXPECT_TRUE(p.IsPlaying("AtOne")) << "plays its default clip by itself";
  EXPECT_FALSE(p.IsPlaying("AtThree"));
  EXPECT_TRUE(p.isPlaying());
  EXPECT_FLOAT_EQ(PartX(p), 1);
  EXPECT_FLOAT_EQ(p.ClipLength("AtOne"), 2);
  EXPECT_FLOAT_EQ(p.ClipLength("AtThree"), 0.5f);

  // Game code asks for the same cross-fade every frame; the fade still ends on time.
  for (int i = 0; i < 2; ++i) {
    ASSERT_TRUE(p.CrossFade("AtThree", 0.5f));
    // The fade is asked for before the frame, so the frame counts at once: two steps of 0.125 s
    // make 0.25 s, half of 0.5 s. If each repeated call started the fade anew, it would not be
    // done after four steps.
    Steps(1);
  }
  EXPECT_FLOAT_EQ(p.State("AtOne")->weight, 0.5f);
  EXPECT_FLOAT_EQ(p.State("AtThree")->weight, 0.5f);
  EXPECT_FLOAT_EQ(PartX(p), 2);
  for (int i = 0; i < 2; ++i) {
    p.CrossFade("AtThree", 0.5f);
    Steps(1);
  }
  EXPECT_FALSE(p.IsPlaying("AtOne")) << "a faded-out clip stops";
  EXPECT_TRUE(p.IsPlaying("AtThree"));
  EXPECT_FLOAT_EQ(PartX(p), 3);

  ASSERT_TRUE(p.Play("AtOne"));
  // No frame runs between Play and these checks, so the change of clip takes effect inside the
  // call.
  EXPECT_FALSE(p.IsPlaying("AtThree")) << "Play stops the other clips at once";
  EXPECT_FLOAT_EQ(p.State("AtOne")->time, 0) << "a stopped clip starts from the beginning";
  Steps(2);
  p.Play("AtOne");
  // The clip has run for two steps, 0.25 s, and a second Play must not rewind it. Game code can
  // therefore call Play each frame without freezing the clip on its first pose.
  EXPECT_FLOAT_EQ(p.State("AtOne")->time, 0.25f) << "a playing clip goes on";

  p.Stop();
  EXPECT_FALSE(p.isPlaying());
  EXPECT_FALSE(p.Play("Nope"));
  // An unknown clip has length 0. This lookup shares its warning with the Play above, so the count
  // stays at one.
  EXPECT_FLOAT_EQ(p.ClipLength("Nope"), 0);
  EXPECT_EQ(Warnings().size(), 1u) << "one line per unknown name";
}

// The table pairs a mode with a looping or non-looping ramp to show that any mode but Default
// overrides the clip's own loop flag. `x` is the expected position after 1.25 s.
TEST_F(AnimationTest, WrapModesDecideWhatHappensAtTheEndOfAClip) {
  struct Case {
    WrapMode mode;
    const char* clip;
    float x;
    bool playing;
  } cases[] = {
      {WrapMode::Default, "Ramp", 1, false},        // the clip does not loop: it stops on its last pose
      {WrapMode::Default, "RampLoop", 0.25f, true}, // the clip loops
      {WrapMode::Once, "RampLoop", 1, false},
      {WrapMode::Loop, "Ramp", 0.25f, true},
      {WrapMode::PingPong, "Ramp", 0.75f, true},
      {WrapMode::ClampForever, "Ramp", 1, true},
  };
  std::vector<Animation*> players;
  int n = 0;
  for (const Case& c : cases) {
    Animation& p = MakePlayer({c.clip}, c.clip, "P" + std::to_string(n++));
    // Set before the first frame, so the clip runs under this mode from its start.
    p.SetWrapMode(c.mode);
    players.push_back(&p);
  }
  // The clips are 0.25 s past their end. Loop wraps to 0.25, PingPong runs backwards to 1 - 0.25 =
  // 0.75, and Once and ClampForever rest at 1. Those last two differ in isPlaying, since a clamped
  // clip still counts as playing.
  Steps(10);  // 1.25 s of 1 s clips
  for (std::size_t i = 0; i < players.size(); ++i) {
    SCOPED_TRACE(::testing::Message() << "case " << i);
    EXPECT_NEAR(PartX(*players[i]), cases[i].x, 1e-5f);
    EXPECT_EQ(players[i]->isPlaying(), cases[i].playing);
  }
}

TEST_F(AnimationTest, EachClipHasItsOwnSpeed) {
  Animation& p = MakePlayer({"Ramp", "AtOne"}, "Ramp");
  // The state is available before any frame has run, and the automatic start of the default clip
  // keeps the speed set here.
  p.State("Ramp")->speed = 2;
  Steps(2);
  // Two steps are 0.25 s, doubled to 0.5 s of a 1 s ramp.
  EXPECT_FLOAT_EQ(PartX(p), 0.5f);
  EXPECT_FLOAT_EQ(p.State("Ramp")->normalizedTime(), 0.5f);
  EXPECT_FLOAT_EQ(p.State("AtOne")->speed, 1);
}

// A handle answers as the name does: play, cross-fade, state, unknown clips (one warning for
// both forms of a name).
TEST_F(AnimationTest, AClipHandleDoesWhatTheClipsNameDoes) {
  Animation& p = MakePlayer({"AtOne", "AtThree"}, "AtOne");
  // A handle is made from a name alone, without a player. Whether the clip exists is answered
  // later, by the player it is used with.
  const AnimationClipHandle one("AtOne"), three("AtThree"), nope("Nope");
  Steps(1);
  EXPECT_TRUE(p.IsPlaying(one));
  EXPECT_FALSE(p.IsPlaying(three));
  for (int i = 0; i < 2; ++i) {
    ASSERT_TRUE(p.CrossFade(three, 0.5f));
    Steps(1);
  }
  EXPECT_FLOAT_EQ(p.State(one)->weight, 0.5f);
  EXPECT_EQ(p.State(three), p.State("AtThree"));
  EXPECT_FLOAT_EQ(PartX(p), 2);
  ASSERT_TRUE(p.Play(one));
  EXPECT_FALSE(p.IsPlaying(three)) << "Play stops the other clips at once";
  // The fade has no length, so the other clip stops inside the call and no frame is needed, just
  // as with Play.
  ASSERT_TRUE(p.CrossFade(three, 0)) << "no fade length: played at once";
  EXPECT_FALSE(p.IsPlaying(one));
  // Goes through a const reference to cover State's const form, which must find the same clip.
  const Animation& seen = p;
  EXPECT_EQ(seen.State(three), p.State("AtThree"));

  EXPECT_FALSE(p.Play(nope));
  EXPECT_FALSE(p.CrossFade(nope, 0.5f));
  EXPECT_FALSE(p.IsPlaying(nope));
  EXPECT_EQ(p.State(nope), nullptr);
  EXPECT_FALSE(p.Play("Nope"));
  EXPECT_FALSE(p.Play(AnimationClipHandle()));
  std::vector<std::string> w = Warnings();
  // One warning covers Nope, whether asked for by handle or by name. The other comes from the
  // handle made without a name.
  ASSERT_EQ(w.size(), 2u) << ::testing::PrintToString(w);
  EXPECT_NE(w[0].find("no clip named 'Nope'"), std::string::npos) << w[0];
}

// The clips are read again when the player's list changes (in another order, or without the
// clip), and one handle may serve several players: it always names the same clip.
TEST_F(AnimationTest, AClipHandleFollowsItsClipWhenTheClipsAreReadAgainOrThePlayerChanges) {
  Animation& p = MakePlayer({"AtOne", "Ramp"}, "AtOne");
  // Ramp is second in one list and first in the other. A handle that kept just the position it
  // found in one player would pick the wrong clip in the next.
  Animation& other = MakePlayer({"Ramp", "AtThree", "AtOne"}, "AtThree", "Other");
  const AnimationClipHandle ramp("Ramp");
  Steps(1);
  ASSERT_TRUE(p.Play(ramp));
  EXPECT_EQ(p.State(ramp), p.State("Ramp"));
  ASSERT_TRUE(other.Play(ramp));
  EXPECT_EQ(other.State(ramp), other.State("Ramp"));
  EXPECT_FALSE(other.IsPlaying("AtThree"));
  // The handle was last used with the other player, so asking the first one again checks that it
  // finds its way back.
  EXPECT_TRUE(p.IsPlaying(ramp));
  Steps(4);
  EXPECT_FLOAT_EQ(PartX(p), 0.5f);

  p.clips = {"AtThree", "AtOne", "Ramp", "RampLoop"};  // read again at the next call
  // Ramp has moved from second to third place, and AtOne now stands where it was. The handle must
  // find it by name again instead of reusing the old position.
  ASSERT_NE(p.State(ramp), nullptr);
  EXPECT_FALSE(p.State(ramp)->enabled) << "every clip read again starts stopped";
  ASSERT_TRUE(p.Play(ramp));
  EXPECT_EQ(p.State(ramp), p.State("Ramp"));
  EXPECT_FLOAT_EQ(p.State(ramp)->time, 0);
  // The clip restarted from 0 after the list was read again, so two steps give 0.25 rather than
  // continuing from 0.5.
  Steps(2);
  EXPECT_FLOAT_EQ(PartX(p), 0.25f);

  p.clips = {"AtThree"};
  // The default clip changes together with the list, so it still names a clip the player has.
  p.clip = "AtThree";
  EXPECT_EQ(p.State(ramp), nullptr) << "a clip the player no longer has";
  EXPECT_FALSE(p.Play(ramp));
  // The other player's Ramp has run six steps, 0.75 s of its 1 s. It does not loop, so two more
  // steps above would end it and make this check fail.
  EXPECT_TRUE(other.IsPlaying(ramp));
  EXPECT_EQ(Errors(), Lines{});
}

// --- Content and lifetimes ---------------------------------------------------------------------

TEST_F(AnimationTest, PlayersBuiltFromSceneFilesUseTheirFields) {
  WriteMachine("Scene", R"({ "states": [ { "name": "A", "clip": "Ramp" } ] })");
  BuildScene(R"({ "objects": [
    { "name": "Rig", "components": [ { "type": "Animator", "fields": { "controller": "Scene", "speed": 0.5 } } ],
      "children": [ { "name": "Part" } ] },
    { "name": "Arms", "components": [ { "type": "Animation",
        "fields": { "clips": ["AtOne", "Ramp"], "clip": "Ramp", "wrapMode": "Loop", "playAutomatically": true } } ],
      "children": [ { "name": "Part" } ] } ] })");
  // 0.5 s at the component's speed of 0.5 puts the animator's ramp at 0.25.
  Steps(4);
  auto* a = engine->Find("Rig")->GetComponent<Animator>();
  auto* p = engine->Find("Arms")->GetComponent<Animation>();
  ASSERT_TRUE(a && p);
  EXPECT_FLOAT_EQ(PartX(*a), 0.25f);
  EXPECT_TRUE(p->IsPlaying("Ramp"));
  // Makes ten steps in total, 1.25 s. Ramp itself does not loop, so x = 0.25 shows that the wrap
  // mode was read from the scene; without it the part would rest at 1.
  Steps(6);
  EXPECT_FLOAT_EQ(PartX(*p), 0.25f) << "loops, as the file says";
  EXPECT_EQ(Errors(), Lines{});
}

TEST_F(AnimationTest, PartsMissingFromTheTreeAreReportedAndTheRestStillMoves) {
  // One curve names a part that exists and the other a path that does not. A curve with a single
  // key holds that value for the whole clip.
  WriteClip("Partial", R"({ "length": 1, "curves": [
      { "path": "Part", "property": "scale", "keys": [ { "time": 0, "value": [2, 2, 2] } ] },
      { "path": "Ghost/Arm", "property": "position", "keys": [ { "time": 0, "value": [1, 1, 1] } ] } ] })");
  Animation& p = MakePlayer({"Partial"}, "Partial");
  Steps(1);
  EXPECT_EQ(p.transform().Find("Part")->localScale(), (Vector3{2, 2, 2}));
  std::vector<std::string> w = Warnings();
  // One warning for the missing path, naming the clip and the path, and no refusal of the clip.
  ASSERT_EQ(w.size(), 1u);
  EXPECT_NE(w[0].find("Partial: Ghost/Arm"), std::string::npos) << w[0];
}

TEST_F(AnimationTest, OnlyActiveEnabledPlayersMoveAndRemovalMidFrameIsSafe) {
  WriteMachine("Run", R"({ "states": [ { "name": "A", "clip": "Ramp" } ] })");
  Animator& a = MakeAnimator("Run", "A");
  Animator& b = MakeAnimator("Run", "B");
  Animation& c = MakePlayer({"Ramp"}, "Ramp", "C");
  Steps(1);
  a.gameObject().SetActive(false);
  c.SetEnabled(false);
  Steps(2);
  // The ramp lasts 1 s, so normalized time equals seconds. The inactive and the disabled player
  // stay at the one step they had, while b reaches three.
  EXPECT_FLOAT_EQ(a.currentState().normalizedTime, kStep);
  EXPECT_FLOAT_EQ(c.State("Ramp")->time, kStep);
  EXPECT_FLOAT_EQ(b.currentState().normalizedTime, 3 * kStep);

  // Removed by an update in the middle of a frame: the pass skips it, the others go on.
  GameObject& bObject = b.gameObject();
  auto& remover = Make("Remover").AddComponent<Actor>();
  // The Ref tests false once its component is gone, so Destroy runs in the first update and later
  // updates do nothing. The plain reference `b` must not be used after that, which is why its
  // object was fetched beforehand.
  remover.onUpdate = [&, target = Ref<Animator>(&b)](Actor&) {
    if (target) engine->Destroy(*target);
  };
  a.gameObject().SetActive(true);
  Steps(1);
  EXPECT_EQ(bObject.GetComponent<Animator>(), nullptr);
  // Back in the active tree, the animator goes on from one step to two. The time it spent inactive
  // is neither caught up nor reset.
  EXPECT_FLOAT_EQ(a.currentState().normalizedTime, 2 * kStep);

  // The service may go before its players: they stay where they are.
  anim.reset();
  // Time moves through the service's pass, so without the service this frame leaves the animator
  // at two steps.
  Steps(1);
  EXPECT_FLOAT_EQ(a.currentState().normalizedTime, 2 * kStep);
  // Removing a player must also work when the service it belonged to is already gone, and so must
  // the frame that follows.
  engine->Destroy(a.gameObject());
  Steps(1);
}

struct BadContent {
  const char* kind;   // "clip" or "machine"
  const char* name;
  const char* text;
  const char* says;   // part of the error: the entry and what is wrong
};

TEST_F(AnimationTest, MalformedContentIsRefusedWithTheFileAndTheEntry) {
  // Each text has one fault, and `says` pins down the place as well as the problem. Entries in
  // messages count from 1, so "curve 1, key 2" is the second key of the first curve.
  const BadContent cases[] = {
      {"clip", "NotJson", "{ length: 1", "not valid JSON"},
      {"clip", "NoLength", R"({ "curves": [] })", "needs a \"length\""},
      {"clip", "ZeroLength", R"({ "length": 0 })", "\"length\" must be above 0"},
      {"clip", "Misspelt", R"({ "lenght": 1 })", "unknown key 'lenght'"},
      {"clip", "BadProperty",
       R"({ "length": 1, "curves": [ { "path": "P", "property": "rotaton", "keys": [ { "time": 0, "value": [0,0,0] } ] } ] })",
       "curve 1: unknown property 'rotaton'"},
      {"clip", "Backwards",
       R"({ "length": 1, "curves": [ { "path": "P", "property": "position",
            "keys": [ { "time": 0.5, "value": [0,0,0] }, { "time": 0.2, "value": [0,0,0] } ] } ] })",
       "curve 1, key 2: key times must increase"},
      {"clip", "PastTheEnd",
       R"({ "length": 1, "curves": [ { "path": "P", "property": "position", "keys": [ { "time": 2, "value": [0,0,0] } ] } ] })",
       "curve 1, key 1: the time lies outside the clip's length"},
      {"clip", "ShortValue",
       R"({ "length": 1, "curves": [ { "path": "P", "property": "scale", "keys": [ { "time": 0, "value": [1, 2] } ] } ] })",
       "\"value\" must be [x, y, z]"},
      {"clip", "Twice",
       R"({ "length": 1, "curves": [ { "path": "P", "property": "scale", "keys": [ { "time": 0, "value": [1,1,1] } ] },
                                     { "path": "P", "property": "scale", "keys": [ { "time": 0, "value": [1,1,1] } ] } ] })",
       "curve 2: a second curve for the same part and property"},
      {"machine", "UnknownTarget", R"({ "states": [ { "name": "A", "transitions": [ { "to": "Wlak" } ] } ] })",
       "state 'A', transition 1: unknown state 'Wlak'"},
      {"machine", "UnknownParameter",
       R"({ "states": [ { "name": "A", "transitions": [ { "to": "A", "conditions": [ { "parameter": "Sped", "mode": "If" } ] } ] } ] })",
       "state 'A', transition 1, condition 1: unknown parameter 'Sped'"},
      {"machine", "WrongMode",
       R"({ "parameters": [ { "name": "On", "type": "bool" } ], "states": [ { "name": "A", "transitions": [ { "to": "A",
            "conditions": [ { "parameter": "On", "mode": "Greater", "threshold": 1 } ] } ] } ] })",
       "mode Greater does not apply to the bool parameter 'On'"},
      {"machine", "IntThreshold",
       R"({ "parameters": [ { "name": "N", "type": "int" } ], "states": [ { "name": "A", "transitions": [ { "to": "A",
            "conditions": [ { "parameter": "N", "mode": "Equals", "threshold": 1.5 } ] } ] } ] })",
       "must be a whole number"},
      {"machine", "MissingClip", R"({ "states": [ { "name": "A", "clip": "Nowhere" } ] })",
       "state 'A': clip 'Nowhere' cannot be used"},
      {"machine", "BadClipInside", R"({ "states": [ { "name": "A", "clip": "NotJson" } ] })", "NotJson.json: not valid JSON"},
      {"machine", "UnknownBehaviour", R"({ "states": [ { "name": "A", "behaviours": [ { "type": "Ghost" } ] } ] })",
       "state 'A', behaviour 1: no state behaviour class named 'Ghost'"},
      {"machine", "BehaviourField",
       R"({ "states": [ { "name": "A", "behaviours": [ { "type": "NoteBehaviour", "fields": { "bump": "x" } } ] } ] })",
       "behaviour 1, field 'bump'"},
      {"machine", "NoSuchField",
       R"({ "states": [ { "name": "A", "behaviours": [ { "type": "NoteBehaviour", "fields": { "bumpp": 1 } } ] } ] })",
       "field 'bumpp': NoteBehaviour has no such field"},
      {"machine", "TwoStates", R"({ "states": [ { "name": "A" }, { "name": "A" } ] })", "the state name 'A' is used twice"},
      {"machine", "BadDefault", R"({ "defaultState": "Nope", "states": [ { "name": "A" } ] })",
       "\"defaultState\" names no state: 'Nope'"},
      {"machine", "AlwaysAny", R"({ "states": [ { "name": "A" } ], "anyState": [ { "to": "A" } ] })",
       "any-state transition 1: an any-state transition needs a condition"},
      {"machine", "NoStates", R"({ "states": [] })", "needs a non-empty \"states\" array"},
      {"machine", "TriggerDefault", R"({ "parameters": [ { "name": "T", "type": "trigger", "default": true } ],
            "states": [ { "name": "A" } ] })", "parameter 1: a trigger has no default"},
  };
  // Everything is written before anything is loaded, because BadClipInside refers to the clip file
  // NotJson and LoadAll has to see the whole set.
  for (const BadContent& c : cases) {
    if (std::string_view(c.kind) == "clip") WriteClip(c.name, c.text);
    else WriteMachine(c.name, c.text);
  }
  for (const BadContent& c : cases) {
    SCOPED_TRACE(c.name);
    std::string error;
    bool loaded = std::string_view(c.kind) == "clip" ? anim->Clip(c.name, &error) != nullptr
                                                     : anim->Machine(c.name, &error) != nullptr;
    EXPECT_FALSE(loaded);
    // The message must name the file that was asked for. For BadClipInside it carries the
    // machine's own file name and also the inner clip's error.
    EXPECT_NE(error.find(std::string(c.name) + ".json: "), std::string::npos) << error;
    EXPECT_NE(error.find(c.says), std::string::npos) << error;
  }
  // The up-front check names every bad file and none of the good ones.
  std::string all = anim->LoadAll();
  for (const BadContent& c : cases) EXPECT_NE(all.find(std::string(c.name) + ".json"), std::string::npos) << c.name;
  // Ramp is one of the stock clips written by the fixture and stands for the good files.
  // "RampLoop.json" does not contain this text, so it cannot match by chance.
  EXPECT_EQ(all.find("Ramp.json"), std::string::npos) << all;
  std::string error;
  EXPECT_EQ(anim->Clip("../secrets", &error), nullptr);
  EXPECT_EQ(anim->Machine("Absent", &error), nullptr);
  EXPECT_NE(error.find("no such state machine"), std::string::npos) << error;

  // At run time a player with bad content says so once and stays still.
  Animator& a = MakeAnimator("UnknownTarget");
  Animation& p = MakePlayer({"NotJson"}, "");
  // A setter on an animator whose machine was refused must do nothing and must not add an error of
  // its own.
  a.SetBool("Anything", true);
  EXPECT_FALSE(a.Play("A"));
  EXPECT_FALSE(p.Play("NotJson"));
  Steps(3);
  std::vector<std::string> errors = Errors();
  // One error per player, although the calls above and three frames each gave both a chance to
  // report again. The animator's comes first because it was used first.
  ASSERT_EQ(errors.size(), 2u) << ::testing::PrintToString(errors);
  EXPECT_NE(errors[0].find("Animator on 'Rig': "), std::string::npos) << errors[0];
  EXPECT_NE(errors[0].find("UnknownTarget.json"), std::string::npos) << errors[0];
  EXPECT_NE(errors[1].find("clip 'NotJson' cannot be used"), std::string::npos) << errors[1];
}

// Runs on the project's real content folder instead of files written by the fixture, so a broken
// clip or machine there fails here.
TEST(AnimationContentTest, TheGamesAnimationContentLoadsAndRuns) {
  ClassRegistry registry;
  RegisterAnimationComponents(registry);
  MemoryLog log;
  auto store = MakeMemoryStore();
  // The engine receives the registry, store and log from outside, so they are declared first and
  // destroyed after it. The animation service follows the engine for the same reason.
  Engine engine(registry, {1, GH_CONTENT_DIR, store.get(), &log});
  AnimationSystem anim(engine);
  EXPECT_EQ(anim.LoadAll(), "");

  GameObject& train = engine.CreateObject("Train");
  // A part missing from the tree would be logged as a warning, and the last check of this test
  // would then fail.
  for (const char* part : {"Engine", "Wagon1", "Wagon2"}) engine.CreateObject(part, &train);
  auto& a = train.AddComponent<Animator>();
  a.controller = "Train";
  engine.Frame(0.1f);
  EXPECT_TRUE(a.currentState().IsName("Idle"));
  a.SetBool("Start", true);
  // One second in all, which has to be enough for Idle to hand over to Run. Longer fades in the
  // content may need more frames here.
  for (int i = 0; i < 10; ++i) engine.Frame(0.1f);
  EXPECT_TRUE(a.currentState().IsName("Run"));
  EXPECT_NE(train.transform().Find("Engine")->localPosition(), Vector3::zero());
  // Accepts nothing above Info, so a warning about a part or a parameter name fails the test along
  // with real errors.
  for (const auto& l : log.lines) EXPECT_EQ(l.level, LogLevel::Info) << l.text;
}

}  // namespace
}  // namespace gh::test
