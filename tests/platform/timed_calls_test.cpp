// Timed calls: a component's own method by name after a delay, optionally repeating, in game
// time; pending calls can be asked about and cancelled; they end with the component.

#include "tests/platform/engine_fixture.h"

namespace gh::test {
namespace {

constexpr float kStep = 0.125f;  // exact in binary: frame k ends at k/8 s

// Both methods change the component's own pending calls while one of them is being run, which is
// the awkward moment for whatever keeps the list of calls.
class Repeater : public Component {
 public:
  int fired = 0;
  void CancelSelf() {
    ++fired;
    // Cancels the repeating call from inside its own run, so the call must not be put back for
    // another period afterwards.
    CancelInvoke("CancelSelf");
  }
  void Again() {
    ++fired;
    // Already due when asked for. Were it served in the same round of calls, the round would never
    // end.
    Invoke("Again", 0);
  }
  // Timed calls find a method by its name, so both must be registered here under the names passed
  // to Invoke.
  static void Reflect(ClassBuilder<Repeater>& c) {
    c.method<&Repeater::CancelSelf>("CancelSelf").method<&Repeater::Again>("Again");
  }
};

class TimedCallsTest : public EngineTest {
 protected:
  TimedCallsTest() { registry.Register<Repeater>("Repeater"); }
};

// Delays count from the moment of asking, not from time zero: the rows share one engine, and each
// starts 2 s of game time after the one before.
TEST_F(TimedCallsTest, DelayAndPeriodTable) {
  struct Case {
    float delay, period;  // period < 0: once
    int calls;            // over 2 s in frames of 1/8 s
    int firstFrame;       // 0: never
  };
  // Delay 0.5 with period 0.25 is due at 0.5, 0.75 and so on up to 2.0, which makes 7 calls, the
  // first in frame 4. A delay of 0.3 falls between frames and waits for frame 3, at 0.375. Period
  // 0 repeats in each frame, unlike a negative one, and a negative delay is due at once.
  const Case cases[] = {
      {0.5f, -1, 1, 4},    {0.5f, 0.25f, 7, 4}, {0.5f, 1, 2, 4},   {0, 0, 16, 1},
      {0, 0.01f, 16, 1},   {3, -1, 0, 0},       {-1, -1, 1, 1},    {0.3f, -1, 1, 3},
      {2, -1, 1, 16},      {0.1f, 0.5f, 4, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "delay " << c.delay << " period " << c.period);
    GameObject& o = Make("O");
    Counter& counter = o.AddComponent<Counter>();
    ASSERT_TRUE(engine->Invoke(counter, "Bump", c.delay, c.period));
    int first = 0;
    for (int frame = 1; frame <= 16; ++frame) {
      engine->Frame(kStep);
      if (counter.count > 0 && first == 0) first = frame;
      // With a period of 0.01 about twelve periods pass within one frame, yet they yield a single
      // call and are not made up for.
      EXPECT_LE(counter.count, frame) << "at most one call per frame";
    }
    EXPECT_EQ(counter.count, c.calls);
    EXPECT_EQ(first, c.firstFrame);
    engine->Destroy(o);
  }
}

// The calls are asked for out of order. Both calls of 0.2 s come in frame 2, at 0.25, in the order
// they were asked for; the one of 0.3 s, though asked for first, waits for frame 3.
TEST_F(TimedCallsTest, DueCallsRunInDueOrder) {
  GameObject& o = Make("O");
  Recorder& r = o.AddComponent<Recorder>();
  r.Invoke("Hear", 0.3f);
  r.Invoke("Tick", 0.2f);
  r.Invoke("Hear", 0.2f);
  Take();
  for (int i = 0; i < 3; ++i) engine->Frame(kStep);
  Lines calls;
  // The recorder logs its ordinary hooks as well, so just the two timed methods are kept for the
  // comparison.
  for (const std::string& l : Take())
    if (l == "O Tick" || l == "O Hear") calls.push_back(l);
  EXPECT_EQ(calls, (Lines{"O Tick", "O Hear", "O Hear"}));
}

TEST_F(TimedCallsTest, IsInvokingAndCancelInvoke) {
  GameObject& o = Make("O");
  Recorder& r = o.AddComponent<Recorder>();
  EXPECT_FALSE(r.IsInvoking());
  r.Invoke("Tick", 0.5f);
  r.InvokeRepeating("Hear", 0.5f, 0.5f);
  EXPECT_TRUE(r.IsInvoking("Tick"));
  EXPECT_TRUE(r.IsInvoking("Hear"));
  // The name has to match in full: a pending "Hear" does not count for "HearNumber".
  EXPECT_FALSE(r.IsInvoking("HearNumber"));
  EXPECT_TRUE(r.IsInvoking());

  r.CancelInvoke("Tick");
  EXPECT_FALSE(r.IsInvoking("Tick"));
  EXPECT_TRUE(r.IsInvoking("Hear"));
  Take();
  // Four frames reach exactly 0.5 s, when both calls would have been due, so the single "O Hear"
  // shows that the cancelled Tick is gone.
  for (int i = 0; i < 4; ++i) engine->Frame(kStep);
  Lines calls;
  for (const std::string& l : Take())
    if (l == "O Tick" || l == "O Hear") calls.push_back(l);
  EXPECT_EQ(calls, Lines{"O Hear"});
  EXPECT_TRUE(r.IsInvoking("Hear")) << "a repeating call stays pending";

  r.Invoke("Tick", 5);
  // Without a name it cancels all of the component's calls, the repeating one as well as the one
  // just added.
  r.CancelInvoke();
  EXPECT_FALSE(r.IsInvoking());
  // 48 frames are 6 s, enough to pass the 5 s after which Tick would have come.
  for (int i = 0; i < 48; ++i) engine->Frame(kStep);
  for (const std::string& l : Take()) EXPECT_TRUE(l != "O Tick" && l != "O Hear") << l;

  r.Invoke("Tick", 0);
  engine->Frame(kStep);
  EXPECT_FALSE(r.IsInvoking("Tick")) << "a call that ran is no longer pending";
}

// Both components wait for a method of the same name, so cancelling has to match the component as
// well as the name.
TEST_F(TimedCallsTest, CancellingOneComponentLeavesAnother) {
  Counter& a = Make("A").AddComponent<Counter>();
  Counter& b = Make("B").AddComponent<Counter>();
  a.InvokeRepeating("Bump", 0, 0.125f);
  b.InvokeRepeating("Bump", 0, 0.125f);
  a.CancelInvoke("Bump");
  for (int i = 0; i < 4; ++i) engine->Frame(kStep);
  EXPECT_EQ(a.count, 0);
  EXPECT_EQ(b.count, 4);
}

// The two Repeaters share one object, so the calls of one must also stay apart from those of the
// other.
TEST_F(TimedCallsTest, ACallCancellingItselfOrSchedulingItselfAgain) {
  GameObject& o = Make("O");
  Repeater& cancel = o.AddComponent<Repeater>();
  Repeater& again = o.AddComponent<Repeater>();
  cancel.InvokeRepeating("CancelSelf", 0, 0.01f);
  again.Invoke("Again", 0);
  for (int i = 0; i < 5; ++i) engine->Frame(kStep);
  EXPECT_EQ(cancel.fired, 1);
  EXPECT_FALSE(cancel.IsInvoking());
  EXPECT_EQ(again.fired, 5) << "a call scheduled by a call waits for the next frame";
  // The fifth run has already asked for a sixth, so one call is always left pending.
  EXPECT_TRUE(again.IsInvoking("Again"));
}

// Pending calls must be tied to the component itself and not just to the slot it occupied, because
// slots are used again.
TEST_F(TimedCallsTest, CallsEndWithTheComponent) {
  GameObject& o = Make("O");
  Counter& counter = o.AddComponent<Counter>();
  // Remembered before the removal, since the component cannot be asked for it afterwards.
  Slot* slot = counter.slot();
  counter.InvokeRepeating("Bump", 0.25f, 0.25f);
  engine->Destroy(counter);
  // A component that takes over the freed slot does not inherit the call.
  Counter* heir = nullptr;
  // The freed slot need not be the first one handed out again, so several components are added
  // until one lands in it.
  for (int i = 0; i < 4 && !heir; ++i) {
    Counter& n = o.AddComponent<Counter>();
    if (n.slot() == slot) heir = &n;
  }
  ASSERT_NE(heir, nullptr);
  EXPECT_FALSE(heir->IsInvoking());
  // One second, in which the old call would have come four times, at 0.25, 0.5, 0.75 and 1.0.
  for (int i = 0; i < 8; ++i) engine->Frame(kStep);
  EXPECT_EQ(heir->count, 0);
}

// The call falls due in the very frame in which an update removes its target. A component removed
// during a frame stays listed until the frame ends, so being listed is not enough reason to run
// its call.
TEST_F(TimedCallsTest, ACallOfAComponentRemovedThisFrameDoesNotRun) {
  for (bool removeObject : {false, true}) {
    SCOPED_TRACE(removeObject ? "object removed" : "component removed");
    GameObject& o = Make("O");
    Recorder& r = o.AddComponent<Recorder>();
    auto& a = Make("A").AddComponent<Actor>();
    // Lets both objects get through their first frame before the call is asked for, so the next
    // frame holds just the removal and the due call.
    Frames(1);
    r.Invoke("Tick", 0);
    a.onUpdate = [&](Actor&) {
      if (removeObject) engine->Destroy(o);
      else engine->Destroy(r);
    };
    Take();
    Frames(1);
    for (const std::string& l : Take()) EXPECT_NE(l, "O Tick");
    engine->Destroy(a.gameObject());
    // When the object itself was removed, the reference no longer names a live object and must not
    // be used again.
    if (!removeObject) engine->Destroy(o);
  }
}

// With a period of one frame the count rises by one per frame: 1, then 4 after three frames on the
// inactive object, then 6 after two with the component disabled.
TEST_F(TimedCallsTest, CallsKeepRunningOnADeactivatedObjectAndADisabledComponent) {
  GameObject& o = Make("O");
  Counter& counter = o.AddComponent<Counter>();
  counter.InvokeRepeating("Bump", 0, 0.125f);
  engine->Frame(kStep);
  EXPECT_EQ(counter.count, 1);
  o.SetActive(false);
  for (int i = 0; i < 3; ++i) engine->Frame(kStep);
  EXPECT_EQ(counter.count, 4);
  EXPECT_TRUE(counter.IsInvoking("Bump"));
  o.SetActive(true);
  counter.SetEnabled(false);
  for (int i = 0; i < 2; ++i) engine->Frame(kStep);
  EXPECT_EQ(counter.count, 6);
}

TEST_F(TimedCallsTest, TimeScaleSlowsCallsAHundredfold) {
  GameObject& o = Make("O");
  Counter& counter = o.AddComponent<Counter>();
  engine->time().timeScale = 0.01f;
  counter.Invoke("Bump", 1);
  // 792 frames of 0.125 s at scale 0.01 are 0.99 s of game time, and 16 more make 1.01. The call
  // is due at 1, and the gap on either side leaves room for rounding in the scale.
  for (int i = 0; i < 792; ++i) engine->Frame(kStep);  // 99 s of real time
  EXPECT_EQ(counter.count, 0);
  for (int i = 0; i < 16; ++i) engine->Frame(kStep);  // 101 s
  EXPECT_EQ(counter.count, 1);
}

// The failure is reported when the call is asked for, not when it would be due: a false result,
// exactly one logged error and nothing left pending.
TEST_F(TimedCallsTest, InvokingAMissingMethodOrOneWithParametersIsAnError) {
  GameObject& o = Make("O");
  Counter& counter = o.AddComponent<Counter>();
  struct Case {
    const char* method;
    std::string error;
  };
  const Case cases[] = {
      {"Nope", "Trying to Invoke method: Counter.Nope couldn't be called."},
      {"Add", "Trying to Invoke method: Counter.Add couldn't be called."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.method);
    // Errors gathers lines until it is cleared, and each row expects just its own.
    ClearLog();
    EXPECT_FALSE(engine->Invoke(counter, c.method, 0));
    EXPECT_EQ(Errors(), Lines{c.error});
    EXPECT_FALSE(counter.IsInvoking(c.method));
  }
  ClearLog();
  counter.Invoke("Nope", 1);  // the component's own shortcut goes the same way
  EXPECT_EQ(Errors().size(), 1u);
  engine->Frame(kStep);
}

// The delay follows the same clock as timed calls: 0.25 s is still running after one frame and
// over after the second, and 1 s takes eight frames, the two already run and six more.
TEST_F(TimedCallsTest, DestroyAfterRemovesInGameTime) {
  GameObject& soon = Make("Soon");
  GameObject& later = Make("Later");
  // A Ref turns false once its object is gone, whereas the plain references could not be asked
  // about that.
  Ref<GameObject> soonRef(&soon), laterRef(&later);
  engine->DestroyAfter(soon, 0.25f);
  engine->DestroyAfter(later, 1);
  engine->Frame(kStep);
  EXPECT_TRUE(soonRef);
  engine->Frame(kStep);
  EXPECT_FALSE(soonRef);
  EXPECT_TRUE(laterRef);
  for (int i = 0; i < 6; ++i) engine->Frame(kStep);
  EXPECT_FALSE(laterRef);

  GameObject& now = Make("Now");
  Ref<GameObject> nowRef(&now);
  // Outside a frame a delay of zero removes the object before the call returns, so no frame is run
  // before the check.
  engine->DestroyAfter(now, 0);
  EXPECT_FALSE(nowRef);
}

}  // namespace
}  // namespace gh::test
