// The order of one frame: Start, physics steps, Update, timed calls, sequences, animation,
// LateUpdate, render, OnGUI, removals.

#include "tests/platform/engine_fixture.h"

namespace gh::test {
namespace {

using FrameOrderTest = EngineTest;

// Checks the order of the passes within a frame by comparing log lines with an expected list.
// Recorder components, a RecordingService and a sequence write one line for each point they are
// called at, and Take returns the lines added since its last call. Tests call Take once after
// setup to drop the lines from waking up, where those are not under test. Frame lengths are chosen
// so that the number of physics steps due is known.
Sequence LogEveryFrame(Engine* engine, std::string line) {
  for (;;) {
    // Waiting comes first, so starting the sequence logs nothing and its first line appears during
    // a frame.
    co_await NextFrame();
    engine->Log(line);
  }
}

TEST_F(FrameOrderTest, PassesRunInOrderOverFrames) {
  RecordingService service;
  engine->AddService(service);
  GameObject& o = Make("R");
  auto& r = o.AddComponent<Recorder>();
  r.logFixed = true;
  // The interval is far shorter than any frame here, yet one Tick is expected per frame, even in
  // the one of 0.045 s.
  r.InvokeRepeating("Tick", 0, 0.001f);
  r.StartSequence(LogEveryFrame(engine.get(), "R Seq"));
  GameObject& doomed = Make("Doomed");
  doomed.AddComponent<HookProbe>().label = "Doomed";
  auto& remover = Make("Remover").AddComponent<Actor>();
  Take();

  struct FrameCase {
    float seconds;
    int steps;  // physics steps due: 0.02 s of game time each
    bool removeDoomed;
  };
  // Game time ends at 0.045, 0.055, 0.125: steps at 0.02, 0.04 | none | 0.06, 0.08, 0.10, 0.12.
  const FrameCase frames[] = {{0.045f, 2, false}, {0.01f, 0, true}, {0.07f, 4, false}};
  bool first = true;
  for (const FrameCase& f : frames) {
    SCOPED_TRACE(f.seconds);
    remover.onUpdate = [&](Actor&) {
      if (f.removeDoomed) engine->Destroy(doomed);
    };
    engine->Frame(f.seconds);
    Lines want;
    if (first) want.insert(want.end(), {"R Start", "Doomed Start"});
    first = false;
    for (int i = 0; i < f.steps; ++i) want.insert(want.end(), {"R FixedUpdate", "svc FixedStep"});
    want.insert(want.end(), {"R Update", "R Tick", "R Seq", "svc Animate", "R LateUpdate", "svc Render", "R OnGUI"});
    // Destroy is called during Update, but the hooks of the removed object run only after OnGUI,
    // as the last lines of the frame.
    if (f.removeDoomed) want.insert(want.end(), {"Doomed OnDisable", "Doomed OnDestroy"});
    EXPECT_EQ(Take(), want);
  }
  // The service is a local variable and the engine outlives it, so it has to be taken out before
  // the test returns.
  engine->RemoveService(service);
}

TEST_F(FrameOrderTest, StartComesBeforeTheFirstPhysicsStepOfANewComponent) {
  auto& spawner = Make("Spawner").AddComponent<Actor>();
  spawner.onLateUpdate = [&](Actor& self) {
    Make("N").AddComponent<Recorder>().logFixed = true;
    // Clearing the hook makes the spawner act once; otherwise the second frame would create
    // another N and log its waking.
    self.onLateUpdate = nullptr;
  };
  engine->Frame(0.01f);
  // N wakes as soon as it is made, but gets neither Start nor OnGUI in the frame that created it.
  EXPECT_EQ(Take(), (Lines{"N Awake", "N OnEnable"}));
  engine->Frame(0.05f);  // game time 0.06: three steps due
  EXPECT_EQ(Take(), (Lines{"N Start", "N FixedUpdate", "N FixedUpdate", "N FixedUpdate", "N Update",
                           "N LateUpdate", "N OnGUI"}));
}

TEST_F(FrameOrderTest, InputIsSampledBeforeTheFirstHook) {
  engine->input().PressButton("Jump");
  std::vector<bool> seen;
  auto& a = Make("A").AddComponent<Actor>();
  a.onStart = [&](Actor&) { seen.push_back(engine->input().GetButtonDown("Jump")); };
  a.onUpdate = [&](Actor&) { seen.push_back(engine->input().GetButtonDown("Jump")); };
  Frames(2);
  // The entries are Start and Update of the first frame, then Update of the second, when the press
  // is no longer new.
  EXPECT_EQ(seen, (std::vector<bool>{true, true, false}));
}

TEST_F(FrameOrderTest, HooksWithinAPassRunInCreationOrder) {
  for (const char* name : {"c", "a", "b"}) Make(name).AddComponent<Recorder>();
  GameObject& parent = Make("p");
  Make("child", &parent).AddComponent<Recorder>();
  // The object p is older than child, but its Recorder is added later. Hooks follow the age of the
  // component, so child comes first.
  parent.AddComponent<Recorder>();
  Frames(1);
  Take();
  Frames(1);
  EXPECT_EQ(Take(), (Lines{"c Update", "a Update", "b Update", "child Update", "p Update", "c LateUpdate",
                           "a LateUpdate", "b LateUpdate", "child LateUpdate", "p LateUpdate", "c OnGUI", "a OnGUI",
                           "b OnGUI", "child OnGUI", "p OnGUI"}));
}

}  // namespace
}  // namespace gh::test
