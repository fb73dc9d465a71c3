// Copies of templates and of live trees: every field is copied, references inside the copied
// tree point to the copy, references outside stay; hooks as for new objects.

#include "tests/platform/engine_fixture.h"

namespace gh::test {
namespace {

// Counter's private field, through its class table as scripts reach it.
int& Hidden(Counter& c) {
  // The field is looked up by its registered name, so renaming it in Counter breaks this helper
  // when it runs, not when it compiles.
  const FieldInfo* f = c.classInfo().FindField("hidden");
  // The class table hands back an untyped address. The cast to int holds only while "hidden" is
  // declared as an int.
  return *static_cast<int*>(f->address(static_cast<Counter*>(&c)));
}

// Each test gets a fresh fixture, so the Crate template is written again before every test body
// and no test sees changes left by another.
class TemplateCopyTest : public EngineTest {
 protected:
  // The ids "root" and "lid" are local to the template, and "lid" is used before the child that
  // declares it. The same ref is read as an object, a transform or a component, depending on the
  // type of the field that holds it. Only the root has a Recorder, so a spawned Crate logs hook
  // lines for the root alone.
  TemplateCopyTest() {
    Write("templates/Crate.json", R"({"root": {
      "name": "Crate", "id": "root", "position": [0, 1, 0],
      "components": [
        {"type": "Counter", "fields": {"count": 4, "target": {"ref": "lid"}, "anchor": {"ref": "lid"},
          "peer": {"ref": "lid", "component": "Counter"}, "targets": [{"ref": "root"}, {"ref": "lid"}],
          "entries": [{"label": "e", "owner": {"ref": "lid"}}]}},
        {"type": "Recorder", "fields": {"label": "Crate"}}
      ],
      "children": [
        {"name": "Lid", "id": "lid", "position": [0, 0.5, 0],
         "components": [{"type": "Counter", "fields": {"target": {"ref": "root"}}}]}
      ]}})");
  }
};

// Both copies are alive when the checks run. A reference left pointing at the first copy, or at
// something shared by the two, would fail on one of the passes.
TEST_F(TemplateCopyTest, SpawnedCopiesReferToThemselves) {
  std::string err;
  GameObject* a = engine->Spawn(TemplateRef{"Crate"}, nullptr, &err);
  ASSERT_NE(a, nullptr) << err;
  GameObject* b = engine->Spawn(TemplateRef{"Crate"});
  ASSERT_NE(b, nullptr);
  for (GameObject* crate : {a, b}) {
    SCOPED_TRACE(crate == a ? "first" : "second");
    // Find goes by the object's name "Lid", not by its template id "lid".
    GameObject* lid = &crate->transform().Find("Lid")->gameObject();
    Counter& c = *crate->GetComponent<Counter>();
    EXPECT_EQ(c.count, 4);
    EXPECT_EQ(c.target.get(), lid);
    EXPECT_EQ(c.anchor.get(), &lid->transform());
    EXPECT_EQ(c.peer.get(), lid->GetComponent<Counter>());
    ASSERT_EQ(c.targets.size(), 2u);
    EXPECT_EQ(c.targets[0].get(), crate);
    EXPECT_EQ(c.targets[1].get(), lid);
    ASSERT_EQ(c.entries.size(), 1u);
    EXPECT_EQ(c.entries[0].owner.get(), lid);
    EXPECT_EQ(lid->GetComponent<Counter>()->target.get(), crate);
    // The root sits at y 1 and the lid at local y 0.5, which gives 1.5 in the world.
    EXPECT_EQ(lid->transform().position(), Vector3(0, 1.5f, 0));
  }
}

TEST_F(TemplateCopyTest, SpawnUnderAParentAndInstanceOverrides) {
  GameObject& shelf = Make("Shelf");
  shelf.transform().SetPosition({10, 0, 0});
  GameObject* crate = engine->Spawn(TemplateRef{"Crate"}, &shelf);
  ASSERT_NE(crate, nullptr);
  EXPECT_EQ(crate->parent(), &shelf);
  // The template's position counts as local to the parent: shelf (10, 0, 0) plus crate (0, 1, 0).
  EXPECT_EQ(crate->transform().position(), Vector3(10, 1, 0));

  // An instance's position replaces the template's as a whole, so y becomes 0 rather than staying
  // 1. From outside, an inner object is addressed as instance id, slash, template id, while plain
  // "c1" means the instance's root.
  auto roots = BuildScene(R"({"objects": [
    {"template": "Crate", "id": "c1", "name": "Big", "position": [5, 0, 0], "fields": {"Counter": {"count": 9}}},
    {"name": "Pointer", "components": [{"type": "Counter", "fields": {"target": {"ref": "c1/lid"},
      "peer": {"ref": "c1", "component": "Counter"}}}]}
  ]})");
  ASSERT_EQ(roots.size(), 2u);
  GameObject& big = *roots[0];
  EXPECT_EQ(big.name(), "Big");
  EXPECT_EQ(big.transform().position(), Vector3(5, 0, 0));
  EXPECT_EQ(big.GetComponent<Counter>()->count, 9);
  GameObject* lid = &big.transform().Find("Lid")->gameObject();
  EXPECT_EQ(big.GetComponent<Counter>()->target.get(), lid) << "references inside the template still resolve";
  Counter& pointer = *roots[1]->GetComponent<Counter>();
  EXPECT_EQ(pointer.target.get(), lid);
  EXPECT_EQ(pointer.peer.get(), big.GetComponent<Counter>());
}

// An override addressed "childId/Class" reaches an object inside the template, and its
// references resolve in the scene that places the instance.
TEST_F(TemplateCopyTest, InstanceOverridesReachInnerObjects) {
  // "post" is a scene id declared after the instance that uses it, so the override can resolve
  // only once the later object is known. It replaces the lid's own target, which the template
  // points at "root".
  auto roots = BuildScene(R"({"objects": [
    {"template": "Crate", "id": "c1", "fields": {"lid/Counter": {"count": 7, "target": {"ref": "post"}}}},
    {"name": "Post", "id": "post"}
  ]})");
  ASSERT_EQ(roots.size(), 2u);
  GameObject* lid = &roots[0]->transform().Find("Lid")->gameObject();
  EXPECT_EQ(lid->GetComponent<Counter>()->count, 7);
  EXPECT_EQ(lid->GetComponent<Counter>()->target.get(), roots[1]);
  EXPECT_EQ(roots[0]->GetComponent<Counter>()->count, 4) << "the root keeps its own values";
}

TEST_F(TemplateCopyTest, AMissingTemplateGivesNothing) {
  std::string err;
  // The failure is reported twice, in the caller's string and as exactly one logged error, and
  // both name the template.
  EXPECT_EQ(engine->Spawn(TemplateRef{"Barrel"}, nullptr, &err), nullptr);
  EXPECT_NE(err.find("Barrel"), std::string::npos);
  ASSERT_EQ(Errors().size(), 1u);
  EXPECT_NE(Errors()[0].find("Barrel"), std::string::npos);
  // The fixture adds no objects of its own, so zero shows that the failed spawn left nothing half
  // built.
  EXPECT_EQ(ObjectCount(), 0u);
}

TEST_F(TemplateCopyTest, HooksRunAtOnceAndStartOnTheNextFrame) {
  for (bool inFrame : {false, true}) {
    SCOPED_TRACE(inFrame ? "inside a frame" : "outside a frame");
    GameObject& original = Make("Original");
    original.AddComponent<Recorder>().label = "orig";
    Make("Part", &original).AddComponent<Recorder>().label = "part";
    // This frame uses up the Start calls of the original, and Take drops their lines. Any "orig
    // Start" seen later must therefore come from a copy.
    Frames(1);
    Take();
    struct Way {
      const char* name;
      std::function<GameObject*()> copy;
      Lines hooks;        // of the copy, at once
      std::string start;  // the copy's Start line, on the next frame
    };
    // Expected order for a tree is parent before child, with Awake and OnEnable paired on each
    // object. The lambdas hold references to locals of this pass, so the list must not outlive it.
    const std::vector<Way> ways = {
        {"Spawn", [&] { return engine->Spawn(TemplateRef{"Crate"}); }, {"Crate Awake", "Crate OnEnable"}, "Crate Start"},
        {"Instantiate", [&] { return &engine->Instantiate(original); },
         {"orig Awake", "orig OnEnable", "part Awake", "part OnEnable"}, "orig Start"},
    };
    for (const Way& w : ways) {
      SCOPED_TRACE(w.name);
      GameObject* copy = nullptr;
      if (inFrame) {
        auto& a = Make("Copier").AddComponent<Actor>();
        a.onUpdate = [&](Actor& self) {
          copy = w.copy();
          // Clearing the callback limits it to one copy. It stays the last statement, since
          // replacing the function can destroy this lambda and its captures.
          self.onUpdate = nullptr;
        };
        Frames(1);
        // The original's hooks, with the copy's in the middle and none of its frame hooks.
        Lines want = {"orig Update", "part Update"};
        // The copier was made after the original, so its Update comes after "part Update" and the
        // copy's hooks land there. For Spawn that gives 2 + 2 + 4 = 8 lines, for Instantiate 2 + 4
        // + 4 = 10.
        want.insert(want.end(), w.hooks.begin(), w.hooks.end());
        want.insert(want.end(), {"orig LateUpdate", "part LateUpdate", "orig OnGUI", "part OnGUI"});
        EXPECT_EQ(Take(), want);
        engine->Destroy(a.gameObject());
      } else {
        copy = w.copy();
        EXPECT_EQ(Take(), w.hooks);
      }
      ASSERT_NE(copy, nullptr);
      Frames(1);
      Lines lines = Take();
      // Counted rather than compared as a whole, because the original's frame hooks are in the
      // same log.
      EXPECT_EQ(std::count(lines.begin(), lines.end(), w.start), 1);
      // Removing the copy and emptying the log lets the next way start with only the original
      // present.
      engine->Destroy(*copy);
      Take();
    }
    engine->Destroy(original);
    ClearLog();
  }
}

TEST_F(TemplateCopyTest, InstantiateCopiesEveryFieldAndRemapsInnerReferences) {
  GameObject& outside = Make("Outside");
  Counter& outsideCounter = outside.AddComponent<Counter>();
  GameObject& root = Make("Root");
  root.SetTag("Crate");
  root.SetLayer(3);
  root.transform().SetPosition({1, 2, 3});
  root.transform().SetEulerAngles({0, 90, 0});
  root.transform().SetLocalScale({2, 2, 2});
  GameObject& child = Make("Child", &root);
  child.transform().SetLocalPosition({0, 1, 0});
  GameObject& sleeper = Make("Sleeper", &root);
  sleeper.SetActive(false);
  sleeper.AddComponent<Recorder>();
  Counter& rc = root.AddComponent<Counter>();
  Counter& cc = child.AddComponent<Counter>();
  rc.count = 5;
  rc.value = 1.5f;
  rc.flag = true;
  rc.text = "copy me";
  rc.offset = {1, 2, 3};
  rc.tint = Color(0.5f, 0.5f, 0.5f, 1);
  rc.mode = ProbeMode::Done;
  rc.target = &child;
  rc.anchor = &child.transform();
  rc.peer = &cc;
  rc.numbers = {4, 5};
  // One list mixes a child, an outside object and the root itself, so each element has to be
  // decided separately.
  rc.targets = {&child, &outside, &root};
  rc.entries = {{"in", 1, &child}, {"out", 2, &outside}};
  rc.spawnTemplate = TemplateRef{"Crate"};
  cc.target = &outside;
  cc.peer = &outsideCounter;
  Hidden(cc) = 42;
  cc.SetEnabled(false);
  // The tree holds two Counters, on Root and Child, so the number rises by 2. The outside Counter
  // is referenced by the child but must not be duplicated.
  const int instancesBefore = Counter::instances;

  GameObject& copy = engine->Instantiate(root);
  EXPECT_EQ(Counter::instances, instancesBefore + 2) << "the static field is shared, not copied";
  ASSERT_NE(&copy, &root);
  EXPECT_EQ(copy.name(), "Root");
  EXPECT_EQ(copy.tag(), "Crate");
  EXPECT_EQ(copy.layer(), 3);
  EXPECT_EQ(copy.parent(), nullptr);
  EXPECT_EQ(copy.transform().position(), Vector3(1, 2, 3));
  EXPECT_NEAR(copy.transform().eulerAngles().y, 90, 1e-3);
  EXPECT_EQ(copy.transform().localScale(), Vector3(2, 2, 2));
  GameObject& copyChild = copy.transform().Find("Child")->gameObject();
  GameObject& copySleeper = copy.transform().Find("Sleeper")->gameObject();
  EXPECT_FALSE(copySleeper.activeSelf());
  EXPECT_NE(&copyChild, &child);

  Counter& k = *copy.GetComponent<Counter>();
  Counter& kc = *copyChild.GetComponent<Counter>();
  EXPECT_EQ(k.count, 5);
  EXPECT_FLOAT_EQ(k.value, 1.5f);
  EXPECT_TRUE(k.flag);
  EXPECT_EQ(k.text, "copy me");
  EXPECT_EQ(k.offset, Vector3(1, 2, 3));
  EXPECT_EQ(k.tint, Color(0.5f, 0.5f, 0.5f, 1));
  EXPECT_EQ(k.mode, ProbeMode::Done);
  EXPECT_EQ(k.spawnTemplate.name, "Crate");
  EXPECT_EQ(k.numbers, (std::vector<int>{4, 5}));
  // Inside the tree: to the copy. Outside: unchanged.
  EXPECT_EQ(k.target.get(), &copyChild);
  EXPECT_EQ(k.anchor.get(), &copyChild.transform());
  EXPECT_EQ(k.peer.get(), &kc);
  ASSERT_EQ(k.targets.size(), 3u);
  EXPECT_EQ(k.targets[0].get(), &copyChild);
  EXPECT_EQ(k.targets[1].get(), &outside);
  EXPECT_EQ(k.targets[2].get(), &copy);
  ASSERT_EQ(k.entries.size(), 2u);
  EXPECT_EQ(k.entries[0].label, "in");
  EXPECT_EQ(k.entries[0].owner.get(), &copyChild);
  EXPECT_EQ(k.entries[1].amount, 2);
  EXPECT_EQ(k.entries[1].owner.get(), &outside);
  EXPECT_EQ(kc.target.get(), &outside);
  EXPECT_EQ(kc.peer.get(), &outsideCounter);
  EXPECT_FALSE(kc.enabled());
  EXPECT_EQ(Hidden(kc), 42) << "private fields are copied too";
  // The original is untouched.
  EXPECT_EQ(rc.target.get(), &child);
  EXPECT_EQ(rc.peer.get(), &cc);
}

TEST_F(TemplateCopyTest, InstantiateUnderAParentKeepsTheLocalPose) {
  GameObject& original = Make("Original");
  original.transform().SetPosition({1, 0, 0});
  GameObject& holder = Make("Holder");
  holder.transform().SetPosition({0, 0, 10});
  GameObject& copy = engine->Instantiate(original, &holder);
  EXPECT_EQ(copy.parent(), &holder);
  // Under a parent the local pose is kept, so the world position shifts by the holder: (1, 0, 0) +
  // (0, 0, 10) = (1, 0, 10).
  EXPECT_EQ(copy.transform().localPosition(), Vector3(1, 0, 0));
  EXPECT_EQ(copy.transform().position(), Vector3(1, 0, 10));

  // A copy of a child made without a parent keeps the child's world pose.
  GameObject& child = Make("Child", &holder);
  child.transform().SetLocalPosition({0, 2, 0});
  // Keeping the local pose here would give (0, 2, 0); the expected (0, 2, 10) includes the former
  // parent's offset.
  GameObject& loose = engine->Instantiate(child);
  EXPECT_EQ(loose.parent(), nullptr);
  EXPECT_EQ(loose.transform().position(), Vector3(0, 2, 10));
}

TEST_F(TemplateCopyTest, AComponentReferenceRemapsPastAComponentBeingRemoved) {
  GameObject& original = Make("Original");
  // The probe is added before the Counter on purpose of order: the Counter is second on the
  // original but first on the copy, so matching components by list position would miss it.
  HookProbe& going = original.AddComponent<HookProbe>();
  Counter& self = original.AddComponent<Counter>();
  self.peer = &self;
  auto& a = Make("Copier").AddComponent<Actor>();
  GameObject* copy = nullptr;
  // Destroying and copying happen in one callback because the removed component stays listed only
  // until that frame ends.
  a.onUpdate = [&](Actor& me) {
    engine->Destroy(going);  // still listed until the frame ends, but not copied
    copy = &engine->Instantiate(original);
    me.onUpdate = nullptr;
  };
  Frames(1);
  ASSERT_NE(copy, nullptr);
  Counter& k = *copy->GetComponent<Counter>();
  EXPECT_EQ(copy->GetComponent<HookProbe>(), nullptr);
  EXPECT_EQ(k.peer.get(), &k);
}

}  // namespace
}  // namespace gh::test
