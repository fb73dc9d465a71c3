// Scenes: loading by name, replacing the loaded scene, objects that survive the switch,
// asynchronous loads, loads asked for during a frame, and bad content.

#include "tests/platform/engine_fixture.h"

namespace gh::test {
namespace {

// Logs, when it wakes, what its reference names.
class Peeker : public Component {
 public:
  Ref<Counter> target;
  // The reference is read while waking, so the logged name shows whether it was already set at
  // that moment; an unset one logs "none".
  void Awake() override { engine().Log("peek " + (target ? target->gameObject().name() : std::string("none"))); }
  static void Reflect(ClassBuilder<Peeker>& c) { c.field<&Peeker::target>("target"); }
};

// Provides two small scenes to switch between. Only objects with a Recorder write lifecycle lines
// to the log that Take returns, so Pocket and Board never appear in the expected lines and are
// looked up by name instead. Keeper is marked persistent in the file, and its child Pocket has to
// survive along with it.
class SceneLoadTest : public EngineTest {
 protected:
  SceneLoadTest() {
    registry.Register<Peeker>("Peeker");
    Write("scenes/Hall.json", R"({"objects": [
      {"name": "Lamp", "components": [{"type": "Recorder"}]},
      {"name": "Keeper", "persistent": true, "components": [{"type": "Recorder"}],
       "children": [{"name": "Pocket"}]},
      {"name": "Board", "components": [{"type": "Counter", "fields": {"count": 3}}]}
    ]})");
    Write("scenes/Yard.json", R"({"objects": [
      {"name": "Gate", "components": [{"type": "Recorder"}]}
    ]})");
  }
};

TEST_F(SceneLoadTest, LoadingByName) {
  EXPECT_EQ(engine->LoadScene("Hall"), "");
  EXPECT_EQ(engine->activeScene(), "Hall");
  // Outside a frame the load happens at once: each object gets Awake and OnEnable together, in
  // file order, while Start waits for the first frame.
  EXPECT_EQ(Take(), (Lines{"Lamp Awake", "Lamp OnEnable", "Keeper Awake", "Keeper OnEnable"}));
  ASSERT_NE(engine->Find("Board"), nullptr);
  EXPECT_EQ(engine->Find("Board")->GetComponent<Counter>()->count, 3);
  EXPECT_NE(engine->FindPath("Keeper/Pocket"), nullptr);
  Frames(1);
  // Within a frame each phase runs over all objects before the next phase begins.
  EXPECT_EQ(Take(), (Lines{"Lamp Start", "Keeper Start", "Lamp Update", "Keeper Update", "Lamp LateUpdate",
                           "Keeper LateUpdate", "Lamp OnGUI", "Keeper OnGUI"}));
}

// First stands before Last in the file and Last is inactive, so neither file order nor activity
// may decide whether a reference is filled in time.
TEST_F(SceneLoadTest, EveryReferenceIsSetBeforeAnyComponentWakes) {
  BuildScene(R"({"objects": [
    {"name": "First", "components": [{"type": "Peeker", "fields": {"target": {"ref": "last", "component": "Counter"}}}]},
    {"name": "Last", "id": "last", "active": false, "components": [{"type": "Counter"}]}
  ]})");
  EXPECT_EQ(Take(), Lines{"peek Last"});
}

TEST_F(SceneLoadTest, ASwitchReplacesTheSceneButKeepsPersistentObjects) {
  ASSERT_EQ(engine->LoadScene("Hall"), "");
  GameObject& kept = Make("KeptByCode");
  GameObject& keptChild = Make("Child", &kept);
  engine->KeepAcrossScenes(keptChild);  // marks its root
  // These references turn false once their object is destroyed, so they can be tested after the
  // switch, when a raw pointer to Lamp would dangle.
  Ref<GameObject> lamp(engine->Find("Lamp")), keeper(engine->Find("Keeper")), keptRef(&kept);
  Frames(1);
  // Take hands over the lines logged so far and empties the log; here they are dropped so that the
  // next check sees the switch alone.
  Take();
  ASSERT_EQ(engine->LoadScene("Yard"), "");
  EXPECT_EQ(engine->activeScene(), "Yard");
  // The old scene is taken down completely before the new one wakes. Keeper has no line here:
  // surviving neither disables nor wakes it again.
  EXPECT_EQ(Take(), (Lines{"Lamp OnDisable", "Lamp OnDestroy", "Gate Awake", "Gate OnEnable"}));
  EXPECT_FALSE(lamp);
  EXPECT_TRUE(keeper);
  EXPECT_TRUE(keptRef);
  EXPECT_TRUE(keeper->survivesSceneSwitch());
  EXPECT_NE(engine->FindPath("Keeper/Pocket"), nullptr);
  EXPECT_EQ(engine->Find("Board"), nullptr);
  EXPECT_NE(engine->Find("Gate"), nullptr);
  Frames(1);
  EXPECT_EQ(Take(), (Lines{"Gate Start", "Keeper Update", "Gate Update", "Keeper LateUpdate", "Gate LateUpdate",
                           "Keeper OnGUI", "Gate OnGUI"}))
      << "a surviving object is not started again";
  // Loading the same scene again makes a second Keeper next to the surviving one.
  ASSERT_EQ(engine->LoadScene("Hall"), "");
  int keepers = 0;
  for (GameObject* r : engine->roots()) keepers += r->name() == "Keeper";
  EXPECT_EQ(keepers, 2);
}

TEST_F(SceneLoadTest, AMissingOrBadSceneChangesNothing) {
  ASSERT_EQ(engine->LoadScene("Hall"), "");
  // Well-formed JSON that names an unregistered component, so the failure comes from the content
  // and not from the syntax.
  Write("scenes/Broken.json", R"({"objects": [{"name": "X", "components": [{"type": "Nope"}]}]})");
  Take();
  std::size_t before = ObjectCount();
  // Four ways to fail: no such file, bad content, a name with a path in it and an empty name. The
  // path would lead to the real Hall file, so it has to be refused for the name itself.
  for (const char* name : {"Nowhere", "Broken", "../scenes/Hall", ""}) {
    SCOPED_TRACE(name);
    ClearLog();
    std::string err = engine->LoadScene(name);
    EXPECT_NE(err, "");
    // The text returned to the caller is also the one error logged. The log is cleared on every
    // pass, so no earlier error can stand in for it.
    EXPECT_EQ(Errors(), Lines{err});
    EXPECT_EQ(engine->activeScene(), "Hall");
    // A refused load must leave the loaded scene whole, so the count is compared with the one
    // taken before and the lifecycle log stays empty.
    EXPECT_EQ(ObjectCount(), before);
    EXPECT_EQ(Take(), Lines{});
  }
}

TEST_F(SceneLoadTest, AsyncLoadReportsProgressAndCompletes) {
  ASSERT_EQ(engine->LoadScene("Hall"), "");
  auto load = engine->LoadSceneAsync("Yard");
  EXPECT_EQ(load->progress, 0);
  EXPECT_FALSE(load->done);
  std::vector<float> progress;
  for (int i = 0; i < 3; ++i) {
    Frames(1);
    progress.push_back(load->progress);
  }
  // The first frame brings the load to 0.9, the second activates the scene and reaches 1, and a
  // further frame changes nothing.
  EXPECT_EQ(progress, (std::vector<float>{0.9f, 1, 1}));
  EXPECT_TRUE(load->done);
  EXPECT_EQ(load->error, "");
  EXPECT_EQ(engine->activeScene(), "Yard");
  EXPECT_NE(engine->Find("Gate"), nullptr);
  EXPECT_EQ(engine->Find("Lamp"), nullptr);
}

TEST_F(SceneLoadTest, AsyncLoadHoldsAtNinetyPercentUntilActivationIsAllowed) {
  ASSERT_EQ(engine->LoadScene("Hall"), "");
  auto load = engine->LoadSceneAsync("Yard");
  // Set before any frame has run, since without it the scene would be activated in the second
  // frame.
  load->allowActivation = false;
  Frames(10);
  EXPECT_FLOAT_EQ(load->progress, 0.9f);
  EXPECT_FALSE(load->done);
  EXPECT_EQ(engine->activeScene(), "Hall");
  EXPECT_NE(engine->Find("Lamp"), nullptr);
  // The content is already loaded, so a single frame is enough to finish the switch.
  load->allowActivation = true;
  Frames(1);
  EXPECT_FLOAT_EQ(load->progress, 1);
  EXPECT_TRUE(load->done);
  EXPECT_EQ(engine->activeScene(), "Yard");
}

TEST_F(SceneLoadTest, AsyncLoadOfAMissingSceneEndsWithAnError) {
  auto load = engine->LoadSceneAsync("Nowhere");
  Frames(2);
  // A failed load also counts as done, so a caller has to look at `error` to tell failure from
  // success.
  EXPECT_TRUE(load->done);
  EXPECT_NE(load->error, "");
  // Progress stays below the 0.9 that marks loaded content waiting for activation.
  EXPECT_LT(load->progress, 0.9f);
  EXPECT_EQ(Errors(), Lines{load->error});
}

TEST_F(SceneLoadTest, ALoadAskedForDuringAFrameHappensAtItsEnd) {
  ASSERT_EQ(engine->LoadScene("Hall"), "");
  Frames(1);
  // Usable only until the end of the next frame, when the switch destroys Lamp.
  GameObject* lamp = engine->Find("Lamp");
  auto& a = lamp->AddComponent<Actor>();
  // Starts with a text so that the empty string checked later proves the callback ran and
  // LoadScene accepted the request.
  std::string err = "not called";
  a.onUpdate = [&](Actor& self) {
    err = engine->LoadScene("Yard");
    self.onUpdate = nullptr;
  };
  Take();
  Frames(1);
  EXPECT_EQ(err, "");
  // The remaining phases of the frame still run on the old scene's objects; the teardown of Lamp
  // and the waking of Gate come after the last OnGUI.
  EXPECT_EQ(Take(), (Lines{"Lamp Update", "Keeper Update", "Lamp LateUpdate", "Keeper LateUpdate", "Lamp OnGUI",
                           "Keeper OnGUI", "Lamp OnDisable", "Lamp OnDestroy", "Gate Awake", "Gate OnEnable"}));
  EXPECT_EQ(engine->activeScene(), "Yard");
}

// Bad content: the error names the file, the object and the field, and nothing is built.
TEST_F(SceneLoadTest, BadContentTable) {
  // Loop holds itself directly, while Outer and Middle hold each other. A template is found by its
  // file name and not by its root's name: Shed2 has a root called "Shed", yet "Shed" remains a
  // missing template for the cases below.
  Write("templates/Loop.json", R"({"root": {"name": "Loop", "children": [{"template": "Loop", "name": "Inner"}]}})");
  Write("templates/Outer.json", R"({"root": {"name": "Outer", "children": [{"template": "Middle"}]}})");
  Write("templates/Middle.json", R"({"root": {"name": "Middle", "children": [{"template": "Outer"}]}})");
  Write("templates/Crate.json", R"({"root": {"name": "Crate", "components": [{"type": "Counter"}]}})");
  Write("templates/Shed2.json", R"({"root": {"name": "Shed", "children": [{"name": "Door", "id": "door"}]}})");
  struct Case {
    const char* name;
    std::string objects;  // the scene's "objects" array
    // Every one of these fragments must appear in the error message.
    std::vector<std::string> mentions;
  };
  // Puts the given fields on Lamp's Counter. Other is there as a target for references: its id
  // exists but it carries no Counter, which the wrong-class case needs, while the id "ghost"
  // belongs to nobody.
  auto counter = [](const std::string& fields) {
    return R"([{"name": "Lamp", "id": "lamp", "components": [{"type": "Counter", "fields": )" + fields +
           R"(}]}, {"name": "Other", "id": "other", "components": [{"type": "HookProbe"}]}])";
  };
  // Single-letter names are expected in quotes, as a bare letter would match almost any message.
  // List positions count from zero, so the bad second item is reported as [1], and nested objects
  // are named by their path. Layer 32 is just past the range; 4294967296 is 2 to the 32nd and
  // would become 0, a valid layer, if it were narrowed to 32 bits before the check.
  const std::vector<Case> cases = {
      {"unknown component", R"([{"name": "Lamp", "components": [{"type": "Lantern"}]}])", {"Lamp", "Lantern"}},
      {"unknown field", counter(R"({"brightness": 1})"), {"Lamp", "Counter.brightness", "unknown field"}},
      {"private field", counter(R"({"hidden": 1})"), {"Lamp", "Counter.hidden", "not public"}},
      {"wrong value type", counter(R"({"count": "many"})"), {"Lamp", "Counter.count", "many"}},
      {"fraction for an int", counter(R"({"count": 1.5})"), {"Lamp", "Counter.count"}},
      {"unknown enum value", counter(R"({"mode": "Sleeping"})"), {"Lamp", "Counter.mode", "Sleeping"}},
      {"wrong list item", counter(R"({"numbers": [1, "two"]})"), {"Lamp", "Counter.numbers[1]"}},
      {"unknown record field", counter(R"({"entries": [{"size": 1}]})"), {"Lamp", "Counter.entries[0].size"}},
      {"missing id", counter(R"({"target": {"ref": "ghost"}})"), {"Lamp", "Counter.target", "ghost"}},
      {"missing id in a list", counter(R"({"targets": [{"ref": "other"}, {"ref": "ghost"}]})"),
       {"Lamp", "Counter.targets[1]", "ghost"}},
      {"component of the wrong class", counter(R"({"peer": {"ref": "other", "component": "Counter"}})"),
       {"Lamp", "Counter.peer", "other", "Counter"}},
      {"component reference without a class", counter(R"({"peer": {"ref": "other"}})"), {"Lamp", "Counter.peer"}},
      {"missing template", R"([{"template": "Shed", "name": "Box"}])", {"Box", "Shed"}},
      {"missing template in a field", counter(R"({"spawnTemplate": "Shed"})"), {"Lamp", "Counter.spawnTemplate", "Shed"}},
      {"template containing itself", R"([{"template": "Loop", "name": "L"}])", {"'L'", "Loop", "contains itself"}},
      {"templates containing each other", R"([{"template": "Outer", "name": "O"}])", {"'O'", "Outer", "contains itself"}},
      {"override of a missing component", R"([{"template": "Crate", "name": "C", "fields": {"Health": {"Health": 1}}}])",
       {"'C'", "Health"}},
      {"override of a missing inner object", R"([{"template": "Crate", "name": "C", "fields": {"lid/Counter": {"count": 1}}}])",
       {"'C'", "'lid'"}},
      {"override of a missing inner component", R"([{"template": "Shed2", "name": "C", "fields": {"door/Health": {"Health": 1}}}])",
       {"'C'", "'door'", "Health"}},
      {"override of an unknown field", R"([{"template": "Crate", "name": "C", "fields": {"Counter": {"nope": 1}}}])",
       {"'C'", "Counter.nope"}},
      {"layer out of range", R"([{"name": "Lamp", "layer": 32}])", {"Lamp", "layer"}},
      {"layer far out of range", R"([{"name": "Lamp", "layer": 4294967296}])", {"Lamp", "layer"}},
      // A number too large for the reader is an error, not an exception out of the engine.
      {"number out of range", R"([{"name": "Lamp", "position": [1e999, 0, 0]}])", {"not valid JSON", "1e999"}},
      {"instance layer out of range", R"([{"template": "Crate", "name": "C", "layer": 40}])", {"'C'", "layer"}},
      {"instance tag not a string", R"([{"template": "Crate", "name": "C", "tag": 3}])", {"'C'", "tag"}},
      {"instance persistent not a flag", R"([{"template": "Crate", "name": "C", "persistent": "yes"}])",
       {"'C'", "persistent"}},
      {"nested object", R"([{"name": "Root", "children": [{"name": "Kid", "components": [{"type": "Counter",
        "fields": {"flag": 1}}]}]}])", {"Root/Kid", "Counter.flag"}},
      {"duplicate id", R"([{"name": "A", "id": "x"}, {"name": "B", "id": "x"}])", {"'B'", "x"}},
      {"unknown object key", R"([{"name": "Lamp", "colour": 1}])", {"Lamp", "colour"}},
      {"position not a vector", R"([{"name": "Lamp", "position": [1, 2]}])", {"Lamp", "position"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::string text = R"({"objects": )" + c.objects + "}";
    std::string err;
    // Parse works on the text itself; the path serves here to name the file in the message, and
    // the file is only written further down.
    auto data = engine->scenes().Parse(text, "scenes/Bad.json", "scene", &err);
    EXPECT_EQ(data, nullptr);
    EXPECT_NE(err.find("scenes/Bad.json"), std::string::npos) << err;
    for (const std::string& m : c.mentions) EXPECT_NE(err.find(m), std::string::npos) << "no '" << m << "' in: " << err;

    // The same file through LoadScene builds nothing.
    Write("scenes/Bad.json", text);
    ClearLog();
    EXPECT_NE(engine->LoadScene("Bad"), "");
    // No scene was loaded before, so even one object would mean that a bad file was partly built.
    EXPECT_EQ(ObjectCount(), 0u);
    EXPECT_EQ(Take(), Lines{});
  }
}

TEST_F(SceneLoadTest, FilesThatAreNotScenes) {
  struct Case {
    const char* name;
    std::string text;
    std::string mention;
  };
  // The cases go from text that is not JSON, through a wrong top level, to wrong entries. The one
  // with "root" has the shape of a template file, which must not pass as a scene.
  const Case cases[] = {
      {"invalid JSON", R"({"objects": [)", "not valid JSON"},
      {"empty", "", "not valid JSON"},
      {"an array", "[]", "JSON object"},
      {"no objects", R"({"root": {"name": "A"}})", "\"objects\" array"},
      {"unknown top-level key", R"({"objects": [], "lights": 1})", "lights"},
      {"object entry not an object", R"({"objects": [3]})", "JSON object"},
      {"object without a name", R"({"objects": [{"id": "a"}]})", "name"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::string err;
    EXPECT_EQ(engine->scenes().Parse(c.text, "t.json", "scene", &err), nullptr);
    // Searching backwards from position 0 matches only at the very start, so the message has to
    // begin with the file's name.
    EXPECT_EQ(err.rfind("t.json", 0), 0u) << err;
    EXPECT_NE(err.find(c.mention), std::string::npos) << err;
  }
}

TEST_F(SceneLoadTest, ATemplateMayNameItselfInAField) {
  // A spawner that makes more of itself is not a template containing itself.
  Write("templates/Spore.json",
        R"({"root": {"name": "Spore", "components": [{"type": "Counter", "fields": {"spawnTemplate": "Spore"}}]}})");
  std::string err;
  GameObject* spore = engine->Spawn(TemplateRef{"Spore"}, nullptr, &err);
  ASSERT_NE(spore, nullptr) << err;
  // The field holds just the template's name and is not expanded when the object is built; that is
  // why naming itself does not recurse.
  EXPECT_EQ(spore->GetComponent<Counter>()->spawnTemplate.name, "Spore");
  spore->GetComponent<Counter>()->SpawnCopy();
  int spores = 0;
  for (GameObject* r : engine->roots()) spores += r->name() == "Spore";
  // The spawned object and its one copy; the copy does not go on to spawn another by itself.
  EXPECT_EQ(spores, 2);
}

// One scene fills every kind of field used here. Board refers to Shelf, which comes later in the
// file and is inactive, and its list entry refers back to Board itself.
TEST_F(SceneLoadTest, SceneValuesReachTheirFields) {
  auto roots = BuildScene(R"({"objects": [
    {"name": "Board", "id": "board", "tag": "Respawn", "layer": 5, "position": [1, 2, 3], "rotation": [0, 90, 0],
     "scale": [2, 2, 2], "components": [{"type": "Counter", "fields": {
       "count": 2, "value": 0.5, "flag": true, "text": "hello", "offset": [1, 2, 3], "tint": [1, 0.5, 0],
       "mode": "Busy", "target": {"ref": "shelf"}, "anchor": {"ref": "shelf"},
       "peer": {"ref": "shelf", "component": "Counter"}, "numbers": [1, 2, 3],
       "targets": [{"ref": "shelf"}, null], "entries": [{"label": "first", "amount": 5, "owner": {"ref": "board"}}],
       "enabled": false}}]},
    {"name": "Shelf", "id": "shelf", "active": false, "components": [{"type": "Counter"}]}
  ]})");
  ASSERT_EQ(roots.size(), 2u);
  GameObject& board = *roots[0];
  GameObject& shelf = *roots[1];
  EXPECT_EQ(board.tag(), "Respawn");
  EXPECT_EQ(board.layer(), 5);
  EXPECT_EQ(board.transform().position(), Vector3(1, 2, 3));
  EXPECT_NEAR(board.transform().eulerAngles().y, 90, 1e-3);
  EXPECT_EQ(board.transform().localScale(), Vector3(2, 2, 2));
  EXPECT_FALSE(shelf.activeSelf());
  Counter& c = *board.GetComponent<Counter>();
  EXPECT_EQ(c.count, 2);
  EXPECT_FLOAT_EQ(c.value, 0.5f);
  EXPECT_TRUE(c.flag);
  EXPECT_EQ(c.text, "hello");
  EXPECT_EQ(c.offset, Vector3(1, 2, 3));
  // The file gives three numbers for the colour, and alpha is then 1.
  EXPECT_EQ(c.tint, Color(1, 0.5f, 0, 1));
  EXPECT_EQ(c.mode, ProbeMode::Busy);
  // The same id gives a different thing depending on the field's type: the object itself here, its
  // transform for `anchor`, and for `peer` the component whose class the file names.
  EXPECT_EQ(c.target.get(), &shelf);
  EXPECT_EQ(c.anchor.get(), &shelf.transform());
  EXPECT_EQ(c.peer.get(), shelf.GetComponent<Counter>());
  EXPECT_EQ(c.numbers, (std::vector<int>{1, 2, 3}));
  // A null in the list keeps its place as an empty reference and is not dropped, so the indexes
  // match those in the file.
  ASSERT_EQ(c.targets.size(), 2u);
  EXPECT_EQ(c.targets[0].get(), &shelf);
  EXPECT_FALSE(c.targets[1]);
  ASSERT_EQ(c.entries.size(), 1u);
  EXPECT_EQ(c.entries[0].owner.get(), &board);
  // "enabled" is written among the fields but sets the component's own enabled state.
  EXPECT_FALSE(c.enabled());
}

}  // namespace
}  // namespace gh::test
