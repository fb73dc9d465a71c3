// Timed sequences: coroutines that wait for game seconds, real seconds, the next frame or a
// condition; several per component; stopped by handle, all at once, with the component and
// when its object deactivates.

#include "tests/platform/engine_fixture.h"

namespace gh::test {
namespace {

// Eight of these steps add up to exactly one second, so the timing table can demand exact frame
// counts instead of a range.
constexpr float kStep = 0.125f;  // exact in binary

using SequencesTest = EngineTest;

// Logs "<name> gone" when the coroutine frame holding it is destroyed.
struct FrameGuard {
  // Not owned. The destructor logs through it, so the engine must outlive the coroutine frame that
  // holds the guard.
  Engine* engine;
  std::string name;
  FrameGuard(Engine* e, std::string n) : engine(e), name(std::move(n)) {}
  // A copy would log a second "gone" line for the same coroutine, so copying is ruled out.
  FrameGuard(const FrameGuard&) = delete;
  FrameGuard& operator=(const FrameGuard&) = delete;
  ~FrameGuard() { engine->Log(name + " gone"); }
};

// Both log how many frames after their start they ended.
Sequence WaitGameSeconds(Engine* e, std::string name, double seconds) {
  // Read in the first step, which runs inside StartSequence, so the count begins at the frame in
  // which the sequence was started.
  const std::int64_t start = e->time().frameCount;
  co_await Seconds(seconds);
  e->Log(name + " done after " + std::to_string(e->time().frameCount - start) + " frames");
}

Sequence WaitRealSeconds(Engine* e, std::string name, double seconds) {
  const std::int64_t start = e->time().frameCount;
  // Counts unscaled time: the table expects 8 frames for one second whether the time scale is 0 or
  // 2.
  co_await RealSeconds(seconds);
  e->Log(name + " done after " + std::to_string(e->time().frameCount - start) + " frames");
}

// The name is taken by value because a coroutine keeps its parameters in its own frame. A
// reference to the caller's temporary string would dangle after the first wait.
Sequence EveryFrame(Engine* e, std::string name) {
  // The loop below has no exit, so "gone" can be logged only when the suspended coroutine is
  // destroyed from outside.
  FrameGuard guard(e, name);
  for (;;) {
    e->Log(name + " frame " + std::to_string(e->time().frameCount));
    co_await NextFrame();
  }
}

// The flag is passed by pointer and the condition captures that pointer, so a later change by the
// test is seen. The bool must outlive the sequence.
Sequence WaitFlag(Engine* e, std::string name, const bool* flag) {
  co_await Until([flag] { return *flag; });
  e->Log(name + " saw the flag at frame " + std::to_string(e->time().frameCount));
}

// Takes the address of the handle because the handle's value does not exist until StartSequence
// has returned, which is after "a" has been logged.
Sequence StopsItself(Engine* e, const SequenceHandle* self) {
  e->Log("a");
  co_await NextFrame();
  // Stopping the running sequence does not cut the current step short. The body goes on to its
  // next wait, so "b" is logged and "c" is not.
  e->StopSequence(*self);
  e->Log("b");
  co_await NextFrame();
  e->Log("c");
}

Sequence StartsAnother(Engine* e, Component* owner) {
  e->Log("parent begins");
  co_await NextFrame();
  // The child runs up to its own first wait inside this call, so its first line comes before
  // "parent ends".
  owner->StartSequence(EveryFrame(e, "child"));
  e->Log("parent ends");
}

TEST_F(SequencesTest, WaitsTable) {
  struct Case {
    const char* name;
    float timeScale;
    // A factory rather than a finished sequence, so that the coroutine is created when its case
    // runs, after the time scale has been set.
    std::function<Sequence(Engine*)> make;
    std::string want;  // the line the sequence ends with
  };
  // At half speed a step of 0.125 adds 0.0625 game seconds, so one second takes 16 frames instead
  // of 8. A wait of zero still gives up the current frame and ends in the next one.
  const std::vector<Case> cases = {
      {"game seconds", 1, [](Engine* e) { return WaitGameSeconds(e, "s", 1); }, "s done after 8 frames"},
      {"game seconds, half speed", 0.5f, [](Engine* e) { return WaitGameSeconds(e, "s", 1); }, "s done after 16 frames"},
      {"zero seconds waits a frame", 1, [](Engine* e) { return WaitGameSeconds(e, "s", 0); }, "s done after 1 frames"},
      {"real seconds, stopped time", 0, [](Engine* e) { return WaitRealSeconds(e, "r", 1); }, "r done after 8 frames"},
      {"real seconds, double speed", 2, [](Engine* e) { return WaitRealSeconds(e, "r", 1); }, "r done after 8 frames"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    engine->time().timeScale = c.timeScale;
    GameObject& o = Make("O");
    Counter& owner = o.AddComponent<Counter>();
    SequenceHandle h = owner.StartSequence(c.make(engine.get()));
    EXPECT_TRUE(engine->IsRunning(h));
    // Drops whatever the setup logged, so that the comparison below sees the closing line alone.
    Take();
    // Twenty frames exceed the longest wait in the table, 16, and leave room for a line logged
    // twice to show up.
    for (int i = 0; i < 20; ++i) engine->Frame(kStep);
    EXPECT_EQ(Take(), Lines{c.want});
    EXPECT_FALSE(engine->IsRunning(h));
    engine->Destroy(o);
  }
}

TEST_F(SequencesTest, NextFrameAndUntil) {
  GameObject& o = Make("O");
  Counter& owner = o.AddComponent<Counter>();
  // Has to stay in scope while the sequence is waiting, since the condition reads it through a
  // pointer.
  bool flag = false;
  owner.StartSequence(EveryFrame(engine.get(), "e"));
  owner.StartSequence(WaitFlag(engine.get(), "u", &flag));
  EXPECT_EQ(Take(), Lines{"e frame 0"}) << "a sequence runs at once up to its first wait";
  EXPECT_EQ(engine->runningSequences(), 2u);
  Frames(2);
  // The condition is still false in both frames, so the waiting sequence adds no line.
  EXPECT_EQ(Take(), (Lines{"e frame 1", "e frame 2"}));
  flag = true;
  Frames(1);
  // The flag was set between frames and is noticed in the very next one. The lines follow the
  // order in which the sequences were started.
  EXPECT_EQ(Take(), (Lines{"e frame 3", "u saw the flag at frame 3"}));
  EXPECT_EQ(engine->runningSequences(), 1u);
}

TEST_F(SequencesTest, StopByHandleAndStopAll) {
  GameObject& o = Make("O");
  Counter& a = o.AddComponent<Counter>();
  // Sits on another object, to show that stopping everything on the first component leaves this
  // one running.
  Counter& b = Make("B").AddComponent<Counter>();
  SequenceHandle a1 = a.StartSequence(EveryFrame(engine.get(), "a1"));
  SequenceHandle a2 = a.StartSequence(EveryFrame(engine.get(), "a2"));
  SequenceHandle b1 = b.StartSequence(EveryFrame(engine.get(), "b1"));
  EXPECT_NE(a1, a2);
  Take();
  a.StopSequence(a1);
  // No frame has run since the stop, so the coroutine frame is destroyed within StopSequence
  // itself.
  EXPECT_EQ(Take(), Lines{"a1 gone"});
  EXPECT_FALSE(engine->IsRunning(a1));
  EXPECT_TRUE(engine->IsRunning(a2));
  Frames(1);
  EXPECT_EQ(Take(), (Lines{"a2 frame 1", "b1 frame 1"}));
  a.StopSequence(a1);  // stopping twice is harmless
  // An empty handle is accepted as well. Neither this call nor the repeated stop may add a line to
  // the "a2 gone" expected below.
  engine->StopSequence(SequenceHandle{});
  a.StopAllSequences();
  EXPECT_EQ(Take(), Lines{"a2 gone"});
  Frames(1);
  EXPECT_EQ(Take(), Lines{"b1 frame 2"});
  EXPECT_TRUE(engine->IsRunning(b1));
  EXPECT_EQ(engine->runningSequences(), 1u);
}

TEST_F(SequencesTest, EndingWithTheComponentAndTheObjectsActivation) {
  struct Case {
    const char* name;
    std::function<void(GameObject& parent, GameObject& o, Component& c)> act;
    // True when the action must end the sequence. Disabling the component is the one case that
    // must not.
    bool stops;
  };
  const std::vector<Case> cases = {
      {"component removed", [&](GameObject&, GameObject&, Component& c) { engine->Destroy(c); }, true},
      {"object removed", [&](GameObject&, GameObject& o, Component&) { engine->Destroy(o); }, true},
      {"object deactivated", [](GameObject&, GameObject& o, Component&) { o.SetActive(false); }, true},
      {"parent deactivated", [](GameObject& p, GameObject&, Component&) { p.SetActive(false); }, true},
      {"component disabled", [](GameObject&, GameObject&, Component& c) { c.SetEnabled(false); }, false},
  };
  // Each action is tried between frames and also from another component's update, while the engine
  // is in the middle of a frame.
  for (bool inFrame : {false, true}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(c.name) + (inFrame ? ", inside a frame" : ", outside a frame"));
      GameObject& parent = Make("P");
      GameObject& o = Make("O", &parent);
      Counter& owner = o.AddComponent<Counter>();
      SequenceHandle h = owner.StartSequence(EveryFrame(engine.get(), "s"));
      // Lets the sequence take a step first, so the action meets one that is already resumed and
      // waiting again.
      Frames(1);
      Take();
      if (inFrame) {
        // The actor gets an object of its own, so it outlives whatever the action removes or
        // deactivates.
        auto& actor = Make("A").AddComponent<Actor>();
        actor.onUpdate = [&](Actor& self) {
          c.act(parent, o, owner);
          // Clears the callback so that the action happens once. It comes last, after the captured
          // variables have been used.
          self.onUpdate = nullptr;
        };
        Frames(1);
        engine->Destroy(actor.gameObject());
      } else {
        c.act(parent, o, owner);
        Frames(1);
      }
      Lines lines = Take();
      if (c.stops) {
        EXPECT_EQ(lines, Lines{"s gone"}) << "no step after the stop, and the coroutine frame is freed";
        EXPECT_FALSE(engine->IsRunning(h));
      } else {
        // Exactly one step is expected in both variants, because one frame has run since the log
        // was emptied.
        EXPECT_EQ(lines, Lines{"s frame " + std::to_string(engine->time().frameCount)});
        EXPECT_TRUE(engine->IsRunning(h));
      }
      // Takes the child object with it, which also ends the sequence that survived the disabled
      // component.
      engine->Destroy(parent);
      ClearLog();
      // A fatal check, because a leftover sequence would write into the log of the following
      // cases.
      ASSERT_EQ(engine->runningSequences(), 0u);
      for (int i = 0; i < 2; ++i) engine->Frame(kStep);  // the engine's frame count moves on
    }
  }
}

TEST_F(SequencesTest, ASequenceStoppingItself) {
  GameObject& o = Make("O");
  Counter& owner = o.AddComponent<Counter>();
  SequenceHandle self;
  // The first step runs before the result is assigned to the handle. The body reads it after its
  // first wait, when the assignment has been made.
  self = owner.StartSequence(StopsItself(engine.get(), &self));
  Frames(3);
  EXPECT_EQ(Take(), (Lines{"a", "b"}));
  EXPECT_FALSE(engine->IsRunning(self));
  EXPECT_EQ(engine->runningSequences(), 0u);
}

TEST_F(SequencesTest, StartingOnAnInactiveObjectIsRefused) {
  GameObject& o = Make("Sleeper");
  Counter& owner = o.AddComponent<Counter>();
  o.SetActive(false);
  Take();
  SequenceHandle h = owner.StartSequence(EveryFrame(engine.get(), "s"));
  EXPECT_FALSE(h);
  // The coroutine object already exists when StartSequence refuses it. Not even its guard logs,
  // since the guard is created inside the body, which is entered only on a successful start.
  EXPECT_EQ(Take(), Lines{}) << "the body never runs";
  EXPECT_EQ(Errors(), Lines{"Coroutine couldn't be started because the game object 'Sleeper' is inactive!"});
  EXPECT_EQ(engine->runningSequences(), 0u);
}

TEST_F(SequencesTest, ASequenceStartingAnother) {
  GameObject& o = Make("O");
  Counter& owner = o.AddComponent<Counter>();
  owner.StartSequence(StartsAnother(engine.get(), &owner));
  EXPECT_EQ(Take(), Lines{"parent begins"});
  Frames(1);
  // The child was started during this frame and is not stepped a second time in it.
  EXPECT_EQ(Take(), (Lines{"child frame 1", "parent ends"}));
  Frames(2);
  EXPECT_EQ(Take(), (Lines{"child frame 2", "child frame 3"}));
  // The child goes on after its parent has ended, so one sequence remains.
  EXPECT_EQ(engine->runningSequences(), 1u);
}

// The first step of a sequence started outside a frame stops the sequences of another
// component, which started earlier; its own wait and its handle must still be its own.
Sequence StopsOthers(Engine* e, Component* other) {
  // Runs while StartSequence is still at work on this very sequence, so the set of running
  // sequences shrinks in the middle of a start.
  other->StopAllSequences();
  e->Log("stopped the others");
  co_await Seconds(0.5);
  e->Log("went on");
}

TEST_F(SequencesTest, AFirstStepThatStopsEarlierSequences) {
  // The first round shows that the wait belongs to the new sequence, the second that its handle
  // does: stopping by handle must prevent "went on".
  for (bool stopIt : {false, true}) {
    SCOPED_TRACE(stopIt ? "then stopped" : "left to run");
    Counter& first = Make("First").AddComponent<Counter>();
    Counter& second = Make("Second").AddComponent<Counter>();
    first.StartSequence(EveryFrame(engine.get(), "f1"));
    first.StartSequence(EveryFrame(engine.get(), "f2"));
    Take();
    SequenceHandle h = second.StartSequence(StopsOthers(engine.get(), &first));
    EXPECT_EQ(Take(), (Lines{"f1 gone", "f2 gone", "stopped the others"}));
    EXPECT_TRUE(engine->IsRunning(h));
    if (stopIt) {
      engine->StopSequence(h);
      EXPECT_FALSE(engine->IsRunning(h));
    }
    Frames(1);
    EXPECT_EQ(Take(), Lines{}) << "half a second has not passed";
    Frames(30);
    EXPECT_EQ(Take(), stopIt ? Lines{} : Lines{"went on"});
    EXPECT_EQ(engine->runningSequences(), 0u);
    engine->Destroy(first.gameObject());
    engine->Destroy(second.gameObject());
    Frames(1);
  }
}

Sequence RemovesItsOwnObject(Engine* e, GameObject* o) {
  FrameGuard guard(e, "self remover");
  co_await NextFrame();
  // The object owns the component that runs this coroutine, so the pointer must not be used after
  // this call.
  e->Destroy(*o);
  co_await NextFrame();
  e->Log("never");
}

TEST_F(SequencesTest, ASequenceRemovingItsOwnObject) {
  GameObject& o = Make("O");
  Counter& owner = o.AddComponent<Counter>();
  // Taken before the removal, so the test can ask whether the object still exists without touching
  // the plain reference, which is dangling by then.
  Ref<GameObject> ref(&o);
  owner.StartSequence(RemovesItsOwnObject(engine.get(), &o));
  Frames(3);
  EXPECT_EQ(Take(), Lines{"self remover gone"});
  EXPECT_FALSE(ref);
}

TEST_F(SequencesTest, SequencesRunAfterTimedCallsAndBeforeLateUpdate) {
  GameObject& o = Make("R");
  Recorder& r = o.AddComponent<Recorder>();
  r.StartSequence(EveryFrame(engine.get(), "s"));
  // A delay of zero makes the call due in the next frame, the same one in which the sequence takes
  // its next step.
  r.Invoke("Tick", 0);
  Take();
  Frames(1);
  EXPECT_EQ(Take(), (Lines{"R Start", "R Update", "R Tick", "s frame 1", "R LateUpdate", "R OnGUI"}));
}

}  // namespace
}  // namespace gh::test
