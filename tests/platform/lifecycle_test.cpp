// Lifecycle hooks: when Awake, OnEnable, Start, OnDisable and OnDestroy come, and when a
// component's per-frame hooks stop.

#include <functional>
#include <string>
#include <vector>

#include "tests/platform/engine_fixture.h"

namespace gh::test {
namespace {

using LifecycleTest = EngineTest;

// Recorder logs a line for each hook it receives, and Take returns the lines logged since the last
// Take, so each comparison covers just the step before it. Awake and OnEnable run inside
// AddComponent, before any frame. Start waits for the next frame and comes ahead of that frame's
// Update, once.
TEST_F(LifecycleTest, AwakeAndOnEnableRunAtCreationStartBeforeTheFirstUpdate) {
  GameObject& o = Make("A");
  o.AddComponent<Recorder>();
  EXPECT_EQ(Take(), (Lines{"A Awake", "A OnEnable"}));
  Frames(1);
  EXPECT_EQ(Take(), (Lines{"A Start", "A Update", "A LateUpdate", "A OnGUI"}));
  Frames(1);
  EXPECT_EQ(Take(), (Lines{"A Update", "A LateUpdate", "A OnGUI"}));
}

TEST_F(LifecycleTest, HooksOnAnInactiveObjectWaitForItsFirstActivation) {
  GameObject& parent = Make("P");
  GameObject& o = Make("A");
  // Two ways of being inactive: A is switched off itself, while C stays switched on under a parent
  // that is off. Neither may get a hook, not even Awake, however many frames pass.
  o.SetActive(false);
  o.AddComponent<Recorder>();
  GameObject& child = Make("C", &parent);
  parent.SetActive(false);
  child.AddComponent<Recorder>();
  Frames(3);
  EXPECT_EQ(Take(), Lines{});

  o.SetActive(true);
  EXPECT_EQ(Take(), (Lines{"A Awake", "A OnEnable"}));
  parent.SetActive(true);
  EXPECT_EQ(Take(), (Lines{"C Awake", "C OnEnable"}));
  Frames(1);
  // Each hook runs as a pass over all components before the next one begins, in creation order
  // within a pass. Both Starts therefore come before the first Update, and C can rely on A having
  // started.
  EXPECT_EQ(Take(), (Lines{"A Start", "C Start", "A Update", "C Update", "A LateUpdate", "C LateUpdate", "A OnGUI",
                           "C OnGUI"}));
}

TEST_F(LifecycleTest, StartWaitsUntilTheComponentIsEnabledAndRunsOnce) {
  GameObject& o = Make("A");
  auto& r = o.AddComponent<Recorder>();
  r.SetEnabled(false);
  // Drops the Awake, OnEnable and OnDisable lines of the setup, so the next check sees the frames
  // alone.
  Take();
  Frames(3);
  EXPECT_EQ(Take(), Lines{}) << "a disabled component gets no Start and no frames";

  r.SetEnabled(true);
  // Enabling brings OnEnable at once but no second Awake: that already ran when the component was
  // added.
  EXPECT_EQ(Take(), Lines{"A OnEnable"});
  Frames(1);
  EXPECT_EQ(Take(), (Lines{"A Start", "A Update", "A LateUpdate", "A OnGUI"}));

  // Toggles the component and then its object, the two ways to bring on another OnEnable. Neither
  // may bring Start back.
  r.SetEnabled(false);
  r.SetEnabled(true);
  o.SetActive(false);
  o.SetActive(true);
  Take();
  Frames(1);
  EXPECT_EQ(Take(), (Lines{"A Update", "A LateUpdate", "A OnGUI"})) << "Start comes once";
}

TEST_F(LifecycleTest, DisabledAgainBeforeTheFrameGetsNoStartThatFrame) {
  GameObject& o = Make("A");
  auto& r = o.AddComponent<Recorder>();
  r.SetEnabled(false);
  r.SetEnabled(true);
  // The component was enabled for a moment, but its state when the frame runs decides. An enable
  // must not commit it to a Start that comes after it was disabled again. The Start is only put
  // off: the second half of the test gets it once the component stays enabled.
  r.SetEnabled(false);
  Take();
  Frames(1);
  EXPECT_EQ(Take(), Lines{});
  r.SetEnabled(true);
  Take();
  Frames(1);
  EXPECT_EQ(Take(), (Lines{"A Start", "A Update", "A LateUpdate", "A OnGUI"}));
}

// Enable toggles and (de)activation of the object and of its parent, one step at a time.
struct ToggleStep {
  const char* what;
  std::function<void(GameObject& parent, GameObject& child, Component& c)> act;
  // The lines logged by this one step. An empty list means the step must cause no hook.
  Lines want;
};

struct ToggleCase {
  const char* name;
  std::vector<ToggleStep> steps;
};

// OnEnable and OnDisable follow one combined state: the component is enabled and its object is
// active under active parents. A hook comes when that state flips, not when one of its parts does.
// In "enabled while hidden", hiding flips it off, the disable and enable change nothing while the
// object is hidden, and showing it flips the state back on.
TEST_F(LifecycleTest, EnableTogglesAndActivationChangesTable) {
  auto disable = [](GameObject&, GameObject&, Component& c) { c.SetEnabled(false); };
  auto enable = [](GameObject&, GameObject&, Component& c) { c.SetEnabled(true); };
  auto hideChild = [](GameObject&, GameObject& o, Component&) { o.SetActive(false); };
  auto showChild = [](GameObject&, GameObject& o, Component&) { o.SetActive(true); };
  auto hideParent = [](GameObject& p, GameObject&, Component&) { p.SetActive(false); };
  auto showParent = [](GameObject& p, GameObject&, Component&) { p.SetActive(true); };
  const std::vector<ToggleCase> cases = {
      {"component toggle", {{"disable", disable, {"C OnDisable"}}, {"disable again", disable, {}},
                            {"enable", enable, {"C OnEnable"}}, {"enable again", enable, {}}}},
      {"object toggle", {{"hide", hideChild, {"C OnDisable"}}, {"show", showChild, {"C OnEnable"}}}},
      {"parent toggle", {{"hide parent", hideParent, {"C OnDisable"}}, {"show parent", showParent, {"C OnEnable"}}}},
      {"disabled component on a hidden object",
       {{"disable", disable, {"C OnDisable"}}, {"hide", hideChild, {}}, {"show", showChild, {}},
        {"enable", enable, {"C OnEnable"}}}},
      {"enabled while hidden",
       {{"hide", hideChild, {"C OnDisable"}}, {"disable", disable, {}}, {"enable", enable, {}},
        {"show", showChild, {"C OnEnable"}}}},
      {"hidden child under a hidden parent",
       {{"hide parent", hideParent, {"C OnDisable"}}, {"hide", hideChild, {}}, {"show parent", showParent, {}},
        {"show", showChild, {"C OnEnable"}}}},
  };
  for (const ToggleCase& tc : cases) {
    SCOPED_TRACE(tc.name);
    GameObject& parent = Make("P");
    GameObject& child = Make("C", &parent);
    Component& c = child.AddComponent<Recorder>();
    Take();
    for (const ToggleStep& step : tc.steps) {
      step.act(parent, child, c);
      EXPECT_EQ(Take(), step.want) << step.what;
    }
    // The child and its component go with the parent, so the next row starts in an empty scene.
    // The Take after it drops the removal's own lines.
    engine->Destroy(parent);
    Take();
  }
}

TEST_F(LifecycleTest, OnDestroyComesOnlyWhenAwakeRan) {
  struct Case {
    const char* name;
    bool everActive;
    bool activeAtRemoval;
    Lines want;
  };
  // In the last row OnDisable already came when the object was hidden, so removal adds OnDestroy
  // alone. In the first row Awake never ran, so there is nothing for OnDestroy to undo.
  const Case cases[] = {
      {"never active", false, false, {}},
      {"active", true, true, {"A OnDisable", "A OnDestroy"}},
      {"active once, hidden at removal", true, false, {"A OnDestroy"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    GameObject& o = Make("A");
    // Hidden before the component is added, so that Awake never runs. The row that hides later
    // does it after AddComponent, once Awake has come.
    if (!c.everActive) o.SetActive(false);
    o.AddComponent<Recorder>();
    if (c.everActive && !c.activeAtRemoval) o.SetActive(false);
    Take();
    engine->Destroy(o);
    EXPECT_EQ(Take(), c.want);
  }
}

TEST_F(LifecycleTest, RemovingOneComponentLeavesTheOthers) {
  GameObject& o = Make("A");
  auto& a = o.AddComponent<Recorder>();
  // Both recorders sit on one object, so the labels take the place of the object's name in the log
  // and tell the two apart.
  a.label = "a";
  auto& b = o.AddComponent<Recorder>();
  b.label = "b";
  Ref<Recorder> ra(&a);
  Take();
  // No frame is running, so the removal happens inside this call and the Ref is empty straight
  // after it.
  engine->Destroy(a);
  EXPECT_EQ(Take(), (Lines{"a OnDisable", "a OnDestroy"}));
  EXPECT_FALSE(ra);
  ASSERT_EQ(o.components().size(), 1u);
  EXPECT_EQ(o.GetComponent<Recorder>(), &b);
  Frames(1);
  EXPECT_EQ(Take(), (Lines{"b Start", "b Update", "b LateUpdate", "b OnGUI"}));
}

// A removal asked for during a frame takes effect at the frame's end; the removed component's
// hooks stop at once, and its Refs test absent afterwards.
TEST_F(LifecycleTest, RemovalDuringAFrameStopsHooksAndTakesEffectAtTheEnd) {
  enum class What { Component, Object, Parent };
  struct Case {
    const char* name;
    What what;
    bool victimFirst;  // the victim's hooks come before the remover's in each pass
  };
  const Case cases[] = {
      {"component, victim later", What::Component, false},
      {"object, victim later", What::Object, false},
      {"parent, victim later", What::Parent, false},
      {"component, victim first", What::Component, true},
      {"object, victim first", What::Object, true},
      {"parent, victim first", What::Parent, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    GameObject* holder = nullptr;
    GameObject* victimObject = nullptr;
    Recorder* victim = nullptr;
    // Hooks run in creation order, so calling this before or after the remover is made decides
    // whose Update comes first.
    auto makeVictim = [&] {
      holder = &Make("Holder");
      victimObject = &Make("V", holder);
      victim = &victimObject->AddComponent<Recorder>();
    };
    if (c.victimFirst) makeVictim();
    GameObject& remover = Make("Remover");
    auto& actor = remover.AddComponent<Actor>();
    if (!c.victimFirst) makeVictim();
    Frames(1);  // everyone started
    Take();

    // Refs and not plain pointers, because they can still be asked after the target is gone.
    Ref<Recorder> ref(victim);
    Ref<GameObject> objectRef(victimObject);
    bool presentInLateUpdate = false;
    actor.onUpdate = [&](Actor&) {
      switch (c.what) {
        case What::Component: engine->Destroy(*victim); break;
        case What::Object: engine->Destroy(*victimObject); break;
        case What::Parent: engine->Destroy(*holder); break;
      }
      actor.onUpdate = nullptr;
    };
    actor.onLateUpdate = [&](Actor&) { presentInLateUpdate = static_cast<bool>(ref); };
    Frames(1);
    Lines want;
    // A victim made first has had its Update by the time the remover acts. One made later gets
    // none, and in both orders LateUpdate and OnGUI of that frame are skipped.
    if (c.victimFirst) want.push_back("V Update");
    want.insert(want.end(), {"V OnDisable", "V OnDestroy"});
    EXPECT_EQ(Take(), want);
    EXPECT_TRUE(presentInLateUpdate) << "the removal waits for the frame's end";
    EXPECT_FALSE(ref);
    // Removing a component leaves its object alive; removing the object or its parent takes the
    // object along.
    EXPECT_EQ(static_cast<bool>(objectRef), c.what == What::Component);
    actor.onLateUpdate = nullptr;
    while (!engine->roots().empty()) engine->Destroy(*engine->roots().front());
    Take();
  }
}

TEST_F(LifecycleTest, AComponentAddedDuringUpdateWaitsForTheNextFrame) {
  GameObject& o = Make("A");
  auto& actor = o.AddComponent<Actor>();
  GameObject& other = Make("N");
  actor.onUpdate = [&](Actor& self) {
    other.AddComponent<Recorder>();
    self.onUpdate = nullptr;
  };
  Frames(1);
  // Awake and OnEnable run inside AddComponent, even in the middle of an Update pass. The Start
  // pass of this frame is already over, and no LateUpdate or OnGUI may reach a component that has
  // not started, so those wait too.
  EXPECT_EQ(Take(), (Lines{"N Awake", "N OnEnable"}));
  Frames(1);
  EXPECT_EQ(Take(), (Lines{"N Start", "N Update", "N LateUpdate", "N OnGUI"}));
}

TEST_F(LifecycleTest, AComponentAddedByStartStartsInTheSamePass) {
  GameObject& o = Make("A");
  auto& actor = o.AddComponent<Actor>();
  // The Start pass picks up components added while it runs. N is started before the Update pass
  // begins and so gets a complete first frame, unlike a component added from Update.
  actor.onStart = [&](Actor&) { Make("N").AddComponent<Recorder>(); };
  Frames(1);
  EXPECT_EQ(Take(), (Lines{"N Awake", "N OnEnable", "N Start", "N Update", "N LateUpdate", "N OnGUI"}));
}

TEST_F(LifecycleTest, AComponentDisabledInASceneFileWakesButIsNotEnabled) {
  // The enabled field has to be applied before the hooks run, or OnEnable would come first and
  // have to be taken back. Awake depends on the object being active, not on the component being
  // enabled, so it still comes.
  BuildScene(R"({"objects": [{"name": "A", "components": [{"type": "Recorder", "fields": {"enabled": false}}]}]})");
  EXPECT_EQ(Take(), Lines{"A Awake"});
  Frames(1);
  EXPECT_EQ(Take(), Lines{});
  engine->Find("A")->GetComponent<Recorder>()->SetEnabled(true);
  EXPECT_EQ(Take(), Lines{"A OnEnable"});
  Frames(1);
  EXPECT_EQ(Take(), (Lines{"A Start", "A Update", "A LateUpdate", "A OnGUI"}));
}

TEST_F(LifecycleTest, AnObjectCreatedUnderAnInactiveParentStaysAsleep) {
  GameObject& parent = Make("P");
  parent.SetActive(false);
  GameObject& child = Make("C", &parent);
  EXPECT_TRUE(child.activeSelf());
  EXPECT_FALSE(child.activeInHierarchy());
  child.AddComponent<Recorder>();
  EXPECT_EQ(Take(), Lines{});
  // Moving to the root level takes the child out from under the inactive parent. That counts as
  // its first activation, so Awake and OnEnable run inside SetParent. Moving it back below hides
  // it again, with OnDisable.
  child.transform().SetParent(nullptr);
  EXPECT_TRUE(child.activeInHierarchy());
  EXPECT_EQ(Take(), (Lines{"C Awake", "C OnEnable"}));
  child.transform().SetParent(&parent.transform());
  EXPECT_EQ(Take(), Lines{"C OnDisable"});
}

// An object that removes itself from Awake (a duplicate of a singleton) must be removed cleanly,
// however it was created, inside or outside a frame.
TEST_F(LifecycleTest, AwakeRemovingItsOwnObjectIsSafe) {
  struct Case {
    const char* name;
    std::function<void(EngineTest&)> create;
  };
  // The ways differ in what is still under way when Awake removes the object: one AddComponent
  // call, an activation with a second component waiting behind, a scene build with a child and a
  // later sibling, a copy being switched on, and an Update pass.
  const std::vector<Case> cases = {
      {"AddComponent", [](EngineTest& t) { t.Make("Dup").AddComponent<SelfRemover>(); }},
      {"activation",
       [](EngineTest& t) {
         GameObject& o = t.Make("Dup");
         o.SetActive(false);
         o.AddComponent<SelfRemover>();
         o.AddComponent<Recorder>();
         o.SetActive(true);
       }},
      {"scene build",
       [](EngineTest& t) {
         t.BuildScene(R"({"objects": [{"name": "Dup", "children": [{"name": "Kid", "components": [{"type": "Recorder"}]}],
                          "components": [{"type": "SelfRemover"}, {"type": "Recorder"}]},
                         {"name": "After", "components": [{"type": "Recorder"}]}]})");
       }},
      {"copy",
       [](EngineTest& t) {
         GameObject& original = t.Make("Original");
         original.SetActive(false);
         original.AddComponent<SelfRemover>();
         // The original is inactive, so neither it nor the copy has run Awake yet. The copy is
         // renamed before it is activated, which makes its log lines start with Dup as the shared
         // checks expect.
         GameObject& copy = t.engine->Instantiate(original);
         copy.SetName("Dup");
         copy.SetActive(true);
       }},
      {"inside a frame",
       [](EngineTest& t) {
         GameObject& o = t.Make("Spawner");
         auto& a = o.AddComponent<Actor>();
         a.onUpdate = [&t](Actor& self) {
           t.Make("Dup").AddComponent<SelfRemover>();
           self.onUpdate = nullptr;
         };
         t.Frames(1);
         t.engine->Destroy(o);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    c.create(*this);
    // Passes a frame's end, so a removal put off until then has happened by the time of the
    // checks.
    Frames(1);
    EXPECT_TRUE(log.Contains("Dup SelfRemover OnDestroy"));
    EXPECT_EQ(engine->FindPath("Dup"), nullptr);
    EXPECT_EQ(Errors(), Lines{});
    // Leave a clean world for the next case.
    while (!engine->roots().empty()) engine->Destroy(*engine->roots().front());
    ClearLog();
  }
}

TEST_F(LifecycleTest, AnObjectRemovedFromAwakeIsStillSafeToReadUntilTheRemovalRuns) {
  // AddComponent returns the new component even when its Awake removed the object; the
  // object is marked removed and goes at the next removal point.
  GameObject& o = Make("Dup");
  Ref<GameObject> ref(&o);
  SelfRemover& c = o.AddComponent<SelfRemover>();
  // Awake ran inside AddComponent, so the object is already marked, yet the reference returned can
  // still be used. The Ref turns empty after the next frame.
  EXPECT_TRUE(c.gameObject().destroyed());
  Frames(1);
  EXPECT_FALSE(ref);
}

TEST_F(LifecycleTest, EngineShutdownRemovesEverythingWithHooks) {
  Make("A").AddComponent<Recorder>();
  GameObject& b = Make("B");
  Make("C", &b).AddComponent<Recorder>();
  Take();
  engine.reset();
  // The roots go newest first here: B takes its child C along before A goes. The log is read after
  // the engine is gone, so it must not live inside it.
  EXPECT_EQ(Take(), (Lines{"C OnDisable", "C OnDestroy", "A OnDisable", "A OnDestroy"}));
}

// Runs a callback from its OnDestroy.
class Farewell : public Component {
 public:
  std::function<void(Farewell&)> onDestroy;
  void OnDestroy() override {
    if (onDestroy) onDestroy(*this);
  }
};

// Many roots go in one frame, in creation order; the hooks that run meanwhile see the
// survivors, can move one to the root level, and afterwards the roots are the survivors in
// scene order. The same holds when roots go one by one outside a frame, oldest first.
TEST_F(LifecycleTest, RemovingManyRootsKeepsTheOthersInSceneOrder) {
  registry.Register<Farewell>("Farewell");
  // A null entry is shown as "(hole)", so a slot left behind by a removal makes the comparison
  // fail.
  auto names = [&] {
    std::vector<std::string> out;
    for (GameObject* r : engine->roots()) out.push_back(r ? r->name() : "(hole)");
    return out;
  };
  GameObject& reaper = Make("Reaper");
  std::vector<GameObject*> doomed;
  GameObject* survivor = nullptr;
  for (int i = 0; i < 6; ++i) {
    doomed.push_back(&Make("D" + std::to_string(i)));
    // Keep lands between D2 and D3, so the roots removed lie on both sides of the one that stays.
    if (i == 2) survivor = &Make("Keep");
  }
  GameObject& moved = Make("Moved", survivor);
  std::vector<std::string> seen;
  // Runs while the roots are being removed at the frame's end. D4's own turn has not come yet, but
  // it is marked and lookups must already pass over it, while Keep and its child are still found.
  // Moving the child out then adds a root in the middle of the removal, and it must end up last
  // without being lost.
  doomed[1]->AddComponent<Farewell>().onDestroy = [&](Farewell& f) {
    Engine& e = f.engine();
    seen.push_back(e.Find("Keep") ? "Keep found" : "Keep missing");
    seen.push_back(e.Find("D4") ? "D4 found" : "D4 missing");
    seen.push_back(e.FindPath("Keep/Moved") ? "path found" : "path missing");
    moved.transform().SetParent(nullptr);
  };
  reaper.AddComponent<Actor>().onUpdate = [&](Actor&) {
    for (GameObject* o : doomed) engine->Destroy(*o);
  };
  Frames(1);
  EXPECT_EQ(seen, (std::vector<std::string>{"Keep found", "D4 missing", "path found"}));
  EXPECT_EQ(names(), (std::vector<std::string>{"Reaper", "Keep", "Moved"}));
  EXPECT_EQ(engine->FindPath("Moved"), &moved);

  std::vector<GameObject*> more;
  for (int i = 0; i < 5; ++i) more.push_back(&Make("M" + std::to_string(i)));
  // Removes roots one at a time and out of order, with no frame running, so gaps open in different
  // places. M3 is the one left.
  for (int i : {0, 2, 1, 4}) engine->Destroy(*more[static_cast<std::size_t>(i)]);
  EXPECT_EQ(names(), (std::vector<std::string>{"Reaper", "Keep", "Moved", "M3"}));
  // Giving a root a parent takes it off the root list at once, while lookups by path find it in
  // its new place.
  more[3]->transform().SetParent(&survivor->transform());
  EXPECT_EQ(names(), (std::vector<std::string>{"Reaper", "Keep", "Moved"}));
  engine->Destroy(moved);
  EXPECT_EQ(names(), (std::vector<std::string>{"Reaper", "Keep"}));
  EXPECT_EQ(engine->FindPath("Keep/M3"), more[3]);
}

}  // namespace
}  // namespace gh::test
