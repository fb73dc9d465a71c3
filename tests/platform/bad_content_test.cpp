// Bad content files, for every loader that reads JSON: values nested far too deep, numbers past
// the float range, huge values, duplicate keys. Each is refused with a short error that names the
// file; nothing crashes and nothing is half-read.

#include <cmath>
#include <fstream>
#include <functional>
#include <sstream>

#include "src/platform/animation_assets.h"
#include "src/platform/application.h"
#include "src/platform/audio_clip.h"
#include "src/platform/input_bindings.h"
#include "src/platform/json_file.h"
#include "src/platform/localization.h"
#include "src/platform/mesh.h"
#include "tests/platform/engine_fixture.h"

namespace gh::test {
namespace {

// Feeds malformed JSON through the content loaders and checks that each refusal is a short message
// naming the file. Loaders() hides each reader behind one function from text to error, so a table
// of bad inputs can be crossed with a table of loaders; Nested and Replace build the texts. The
// later tests take narrower paths: float ranges in scenes and script values, the depth of object
// trees, the fallback to default settings, and the JSON files under GH_CONTENT_DIR. Tuning is a
// small reflected record that gives the settings loader a float field to refuse.
struct Tuning {
  static constexpr std::string_view kTypeName = "Tuning";
  int lives = 3;
  float gravity = -9.81f;
  Vector3 spawn{0, 1, 0};
  static void Reflect(StructBuilder<Tuning>& s) {
    s.field<&Tuning::lives>("lives").field<&Tuning::gravity>("gravity").field<&Tuning::spawn>("spawn");
  }
};

// Nested(2, "[", "1", "]") gives [[1]], and depth 0 gives inner alone. It loops rather than
// recurses, so a depth of 65000 costs no stack on the test's side.
std::string Nested(std::size_t depth, const std::string& open, const std::string& inner, const std::string& close) {
  std::string s;
  s.reserve(depth * (open.size() + close.size()) + inner.size());
  for (std::size_t i = 0; i < depth; ++i) s += open;
  s += inner;
  for (std::size_t i = 0; i < depth; ++i) s += close;
  return s;
}

// Changes the first match only, so a loader's doc should hold a single "@". A text without the
// match comes back as it was, which lets mentions without "$path" or "$field" pass through
// untouched.
std::string Replace(std::string text, const std::string& what, const std::string& with) {
  std::size_t at = text.find(what);
  if (at != std::string::npos) text.replace(at, what.size(), with);
  return text;
}

// Error lines quote at most a few hundred characters of any value.
constexpr std::size_t kLongestError = 1000;

class BadContentTest : public EngineTest {
 protected:
  // One loader: a file with "@" where a number goes (a flag in language sheets), how to read a
  // text through it (the error, "" when it loaded), the file its errors name and the path to
  // the "@" value.
  struct Loader {
    std::string name;
    std::string doc;
    std::string file;
    std::string slotPath;
    std::function<std::string(const std::string& text)> load;
    // This compares the loader's name, so renaming "language sheet" in Loaders() without changing
    // it here would put 1 where that sheet has its flag.
    std::string good() const { return Replace(doc, "@", name == "language sheet" ? "true" : "1"); }
  };

  // The functions capture the fixture and use its engine and folder, so the list must not outlive
  // the test that asked for it.
  std::vector<Loader> Loaders() {
    // For readers that open a file themselves: each call overwrites the same file below the
    // content folder, then reads it. The path and the reader are captured by value because the
    // returned function is called after this one has ended.
    auto written = [this](std::string relative, std::function<std::string()> read) {
      return [this, relative, read](const std::string& text) {
        Write(relative, text);
        return read();
      };
    };
    std::vector<Loader> out;
    out.push_back({"scene", R"({"objects": [{"name": "Lamp", "components": [{"type": "Counter", "fields": {"value": @}}]}]})",
                   "scenes/Bad.json", "objects[0].components[0].fields.value", [this](const std::string& text) {
                     std::string err;
                     // The condition runs before either result is chosen, so err is already filled
                     // when it is copied. A refusal that left err empty would look like a success
                     // here, and the test's check for a non-empty error would catch it.
                     return engine->scenes().Parse(text, "scenes/Bad.json", "scene", &err) ? "" : err;
                   }});
    out.push_back({"template", R"({"root": {"name": "Lamp", "components": [{"type": "Counter", "fields": {"value": @}}]}})",
                   "templates/Bad.json", "root.components[0].fields.value", [this](const std::string& text) {
                     std::string err;
                     return engine->scenes().Parse(text, "templates/Bad.json", "template", &err) ? "" : err;
                   }});
    out.push_back({"settings asset", R"({"lives": 2, "gravity": @})", "Tuning.json", "gravity",
                   written("resources/Tuning.json", [this] {
                     Tuning t;
                     bool found = false;
                     std::string err;
                     // Only err decides the outcome; found is passed because the call takes it and
                     // is not looked at. The asset name and the file name written above have to
                     // stay in step.
                     LoadSettingsAsset(dir.path(), "Tuning", t, &found, &err);
                     return err;
                   })});
    out.push_back({"language sheet", R"({"languages": [{"name": "English", "code": "en", "enabled": @}], "terms": {}})",
                   "Sheet.json", "languages[0].enabled", written("localization/Sheet.json", [this] {
                     // Built anew on each call, so it loads the sheet just written and carries no
                     // errors over from the case before.
                     Localization loc(*engine);
                     return loc.loadErrors();
                   })});
    out.push_back({"bindings", R"({"bindings": [{"key": "w", "axis": "Vertical", "scale": @}]})", "Bindings.json",
                   "bindings[0].scale", [](const std::string& text) {
                     std::vector<InputBinding> table;
                     std::vector<std::string> errors;
                     ParseBindings(text, "Bindings.json", table, errors);
                     std::string all;
                     // This parser reports a list of errors, so they are joined into one string.
                     // An empty list gives "", and the length limit then applies to all the lines
                     // together.
                     for (const std::string& e : errors) all += e + "\n";
                     return all;
                   }});
    out.push_back({"animation clip", R"({"length": @})", "Clip.json", "length", [](const std::string& text) {
                     std::string err;
                     return ParseClip(text, "Clip.json", "Clip", &err) ? "" : err;
                   }});
    out.push_back({"animation machine",
                   R"({"defaultState": "Idle", "states": [{"name": "Idle", "clip": "Clip", "speed": @}]})",
                   "Machine.json", "states[0].speed", [](const std::string& text) {
                     std::string err;
                     auto clip = std::make_shared<const AnimationClip>();
                     StateBehaviourRegistry behaviours;
                     // Answers every clip name with the same empty clip, so the state's "Clip"
                     // resolves and the speed is the only thing left to refuse.
                     auto clips = [&](std::string_view, std::string*) { return clip; };
                     return ParseStateMachine(text, "Machine.json", "Machine", clips, behaviours, &err) ? "" : err;
                   }});
    out.push_back({"sound recipe", R"({"layers": [{"wave": "sine", "freq": @, "duration": 0.1}]})", "Recipe.json",
                   "layers[0].freq", [](const std::string& text) {
                     AudioClip clip;
                     std::string err;
                     return RenderSoundRecipe(text, "Recipe.json", clip, &err) ? "" : err;
                   }});
    // With 1 in the slot the corners are (1, 0, 0), (1, 0, 0) and (0, 1, 0). Two of them coincide,
    // so the good file also relies on the loader accepting a triangle with no area.
    out.push_back({"mesh", R"({"vertices": [@, 0, 0, 1, 0, 0, 0, 1, 0], "indices": [0, 1, 2]})", "Mesh.json",
                   "vertices[0]", written("meshes/Mesh.json", [this] {
                     TriangleMesh mesh;
                     std::string err;
                     return LoadTriangleMesh(dir.path(), "meshes/Mesh.json", mesh, &err) ? "" : err;
                   })});
    return out;
  }
};

TEST_F(BadContentTest, EveryLoaderRefusesBadFilesWithAShortErrorNamingTheFile) {
  // 1048576 characters, about a thousand times kLongestError, so an error that quoted the value or
  // key whole would fail the length check.
  const std::string huge(1 << 20, 'x');
  struct Case {
    std::string name;
    std::function<std::string(const Loader&)> text;
    std::vector<std::string> mentions;  // "$path": the loader's path to the value, "$field": its last part
  };
  // The value goes in as raw JSON, so a string has to bring its own quotes.
  auto slot = [](std::string value) {
    return [value](const Loader& l) { return Replace(l.doc, "@", value); };
  };
  // Puts members in front of the good file's own: the opening brace is dropped and written again.
  // For {"length": 1} and the twin entries this gives {"twin": 1, "twin": 2, "length": 1}. The
  // entries must not end in a comma, as one is added.
  auto atTop = [](std::string entries) {
    return [entries](const Loader& l) { return "{" + entries + ", " + l.good().substr(1); };
  };
  // 1e300 fits a double but not a float, so the error is expected to name the field; 1e999 does
  // not even fit a double, and there no field is asked for. A case with no mentions still has to
  // give an error that is short and names the file.
  const std::vector<Case> cases = {
      {"deep nesting in a field", slot(Nested(65000, "[", "1", "]")), {}},
      {"deep objects in a field", slot(Nested(40000, R"({"a": )", "1", "}")), {}},
      {"past the float range", slot("1e300"), {"$field"}},
      {"past the float range, negative", slot("-1e300"), {"$field"}},
      {"past the double range", slot("1e999"), {}},
      {"nan", slot(R"("nan")"), {}},
      {"a huge bad value", slot('"' + huge + '"'), {}},
      {"a huge key given twice", atTop('"' + huge + R"(": 1, ")" + huge + R"(": 2)"), {"duplicate key"}},
      {"a huge broken token", slot("tru" + huge), {}},
      {"duplicate key at the top", atTop(R"("twin": 1, "twin": 2)"), {"duplicate key 'twin'"}},
      {"duplicate key deep inside", slot(R"([{"a": {"twin": 1, "twin": 2}}])"), {"duplicate key 'twin'", "$path[0].a"}},
  };
  for (const Loader& loader : Loaders()) {
    SCOPED_TRACE(loader.name);
    // Without this, a loader that refused everything would pass all the cases below. ASSERT ends
    // the whole test, so the remaining loaders are not tried.
    ASSERT_EQ(loader.load(loader.good()), "") << "the good file loads";
    for (const Case& c : cases) {
      SCOPED_TRACE(c.name);
      std::string err = loader.load(c.text(loader));
      EXPECT_NE(err, "");
      // The printed error is cut, since an error that fails the length check could be a megabyte
      // long.
      EXPECT_NE(err.find(loader.file), std::string::npos) << err.substr(0, 2000);
      EXPECT_LT(err.size(), kLongestError) << err.substr(0, 2000);
      // Taken by value because the placeholders are filled in on the copy; the table is used again
      // for the next loader.
      for (std::string m : c.mentions) {
        m = Replace(m, "$path", loader.slotPath);
        // For "objects[0].components[0].fields.value" this is "value". A path without a dot, such
        // as "vertices[0]", stays whole: find_last_of returns npos, and npos + 1 wraps to 0.
        m = Replace(m, "$field", loader.slotPath.substr(loader.slotPath.find_last_of('.') + 1));
        EXPECT_NE(err.find(m), std::string::npos) << "no '" << m << "' in: " << err.substr(0, 2000);
      }
    }
  }
}

// Float fields take only finite values within the float range, from a file or a script.
TEST_F(BadContentTest, FloatFieldsRefuseValuesPastTheFloatRange) {
  const std::string scene = R"({"objects": [{"name": "Lamp", "id": "lamp", "components": [{"type": "Counter", "fields": @}]}]})";
  struct Case {
    const char* fields;
    const char* field;
  };
  // The largest float is about 3.4028e38, so -3.5e38 is only just outside it. In the offset and
  // tint cases a single element is out of range, and that must be enough to refuse the scene.
  for (const Case& c : {Case{R"({"value": 1e300})", "Counter.value"}, Case{R"({"value": -3.5e38})", "Counter.value"},
                        Case{R"({"offset": [0, 1e300, 0]})", "Counter.offset"},
                        Case{R"({"tint": [1, 1, 1, -1e39]})", "Counter.tint"}}) {
    SCOPED_TRACE(c.fields);
    std::string err;
    EXPECT_FALSE(engine->scenes().Parse(Replace(scene, "@", c.fields), "scenes/Bad.json", "scene", &err));
    for (const std::string m : {"scenes/Bad.json", "object 'Lamp'", c.field})
      EXPECT_NE(err.find(m), std::string::npos) << "no '" << m << "' in: " << err;
  }
  // Position and scale belong to the object rather than to a component, so these go through
  // without any component in the text.
  for (const char* object : {R"({"name": "Lamp", "position": [1e300, 0, 0]})", R"({"name": "Lamp", "scale": [1, 1, -1e40]})"}) {
    SCOPED_TRACE(object);
    std::string err;
    EXPECT_FALSE(engine->scenes().Parse(std::string(R"({"objects": [)") + object + "]}", "scenes/Bad.json", "scene", &err));
    EXPECT_NE(err.find("object 'Lamp'"), std::string::npos) << err;
  }
  // The template has to be on disk before the scene that places it is parsed. The bad position is
  // then an override on the placed object, and the error must name 'C', not the template's own
  // 'Crate'.
  Write("templates/Crate.json", R"({"root": {"name": "Crate"}})");
  std::string err;
  EXPECT_FALSE(engine->scenes().Parse(R"({"objects": [{"template": "Crate", "name": "C", "position": [0, 1e300, 0]}]})",
                                      "scenes/Bad.json", "scene", &err));
  EXPECT_NE(err.find("object 'C'"), std::string::npos) << err;
  EXPECT_NE(err.find("position"), std::string::npos) << err;

  // The path every script `set` and method argument takes.
  float f = 2;
  for (double bad : {1e300, -1e300, 3.5e38, std::numeric_limits<double>::infinity(), std::nan("")}) {
    SCOPED_TRACE(bad);
    EXPECT_NE(TypeOf<float>()->set(&f, Value(bad)), "");
    // A refused value must leave the target untouched, so f still has its starting 2 after each
    // attempt.
    EXPECT_EQ(f, 2);
  }
  // Just inside the limit, where 3.5e38 above is just outside, so the range is checked from both
  // sides.
  EXPECT_EQ(TypeOf<float>()->set(&f, Value(3.4e38)), "");
  EXPECT_FLOAT_EQ(f, 3.4e38f);
  Vector3 v;
  // A Vector3 given in code already holds floats, so infinity stands in for a number past the
  // range.
  EXPECT_NE(TypeOf<Vector3>()->set(&v, Value(Vector3(0, std::numeric_limits<float>::infinity(), 0))), "");
  EXPECT_EQ(v, Vector3());
}

// A tree deeper than the engine builds is refused with the file, the object path and the limit,
// however it is made deep: children in one file, or templates inside templates.
TEST_F(BadContentTest, ObjectTreesNestOnlySoDeep) {
  // Makes depth objects in all: depth - 1 parents around one innermost child, so chain(3) is A
  // holding A holding A. The depth must be at least 1, since 0 - 1 would wrap to a huge count.
  auto chain = [](std::size_t depth) {
    return Nested(depth - 1, R"({"name": "A", "children": [)", R"({"name": "A"})", "]}");
  };
  std::string err;
  // A tree of exactly the limit must still load; the first case below is one level deeper.
  auto ok = engine->scenes().Parse(R"({"objects": [)" + chain(kMaxObjectDepth) + "]}", "scenes/Deep.json", "scene", &err);
  ASSERT_NE(ok, nullptr) << err;

  // One level too deep: the object path and the limit. Far too deep: the file is refused as
  // it is read, with the path to where it went too deep.
  struct Case {
    std::size_t depth;
    std::string path, limit;
  };
  // Every object level adds two JSON levels, the object and its children array, so 6600 objects
  // make over 13000 levels of JSON. That refusal comes with a JSON path instead of object names,
  // and with the JSON limit.
  for (const Case& c : {Case{kMaxObjectDepth + 1, "A/A/A", std::to_string(kMaxObjectDepth)},
                        Case{6600, "children[0].children[0]", std::to_string(kMaxJsonDepth)}}) {
    SCOPED_TRACE(c.depth);
    for (const char* kind : {"scene", "template"}) {
      const std::string file = kind == std::string("scene") ? "scenes/Deep.json" : "templates/Deep.json";
      const std::string text = kind == std::string("scene") ? R"({"objects": [)" + chain(c.depth) + "]}"
                                                            : R"({"root": )" + chain(c.depth) + "}";
      EXPECT_FALSE(engine->scenes().Parse(text, file, kind, &err));
      for (const std::string& m : {file, c.path, c.limit}) EXPECT_NE(err.find(m), std::string::npos) << "no '" << m << "' in: " << err;
      EXPECT_LT(err.size(), kLongestError) << err;
    }
  }

  // Half the limit in a template, placed at more than half the limit in a scene.
  const std::size_t half = kMaxObjectDepth / 2 + 1;
  Write("templates/Tall.json", R"({"root": )" + chain(half) + "}");
  std::string scene = R"({"objects": [)" +
                      Nested(half - 1, R"({"name": "B", "children": [)", R"({"template": "Tall", "name": "T"})", "]}") + "]}";
  EXPECT_FALSE(engine->scenes().Parse(scene, "scenes/Deep.json", "scene", &err));
  EXPECT_NE(err.find("B/B/B"), std::string::npos) << err;
  EXPECT_NE(err.find(std::to_string(kMaxObjectDepth)), std::string::npos) << err;

  // Templates inside templates, one file each, deeper than the limit.
  const std::size_t files = kMaxObjectDepth + 2;
  for (std::size_t i = 0; i < files; ++i) {
    // Each file places the next as its only child, and the last has no children, so the chain is
    // long but finite and no template contains itself.
    std::string inner = i + 1 < files ? R"(, "children": [{"template": "Level)" + std::to_string(i + 1) + R"("}])" : "";
    Write("templates/Level" + std::to_string(i) + ".json", R"({"root": {"name": "L)" + std::to_string(i) + '"' + inner + "}}");
  }
  EXPECT_FALSE(engine->scenes().Parse(R"({"objects": [{"template": "Level0", "name": "Top"}]})", "scenes/Deep.json", "scene", &err));
  EXPECT_NE(err.find("scenes/Deep.json"), std::string::npos) << err;
  EXPECT_NE(err.find(std::to_string(kMaxObjectDepth)), std::string::npos) << err;
  EXPECT_LT(err.size(), kLongestError) << err;
}

// A bad settings asset does not stop the game: the record keeps its defaults and one error line
// names the file and the field and says the defaults are used.
TEST_F(BadContentTest, ABadApplicationAssetStartsOnTheDefaultsAndSaysSoOnce) {
  // Three different refusals: nesting too deep, a key given twice, and a value of the wrong type.
  // The last text is wrapped in std::string so that all three list elements have one type.
  for (const std::string& text : {R"({"productName": )" + Nested(65000, "[", "", "]") + "}",
                                  R"({"productName": ")" + std::string(1 << 20, 'x') + R"(", "productName": "B"})",
                                  std::string(R"({"productName": 3})")}) {
    SCOPED_TRACE(text.substr(0, 40));
    // Clears what the case before logged, so the count of one below belongs to this text alone.
    // The file is written before Application is constructed, because the constructor is what reads
    // it.
    ClearLog();
    Write("resources/Application.json", text);
    Application app(*engine, dir.path());
    // Compared with a freshly made record, so changing the default name does not break the test.
    EXPECT_EQ(app.productName(), ApplicationSettings().productName);
    ASSERT_EQ(Errors().size(), 1u);
    const std::string line = Errors()[0];
    EXPECT_LT(line.size(), kLongestError);
    for (const char* m : {"Application.json", "productName", "the defaults are used"})
      EXPECT_NE(line.find(m), std::string::npos) << "no '" << m << "' in: " << line;
  }
}

// The shipped content reads under the same rules: no key twice, nothing nested too deep.
TEST(ShippedContent, EveryJsonFileReads) {
  std::size_t files = 0;
  for (const auto& e : std::filesystem::recursive_directory_iterator(GH_CONTENT_DIR)) {
    if (e.path().extension() != ".json") continue;
    std::ifstream in(e.path(), std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    nlohmann::json j;
    std::string err;
    EXPECT_TRUE(ParseJsonFile(text.str(), e.path().string(), j, &err)) << err;
    ++files;
  }
  // Guards against a wrong or nearly empty folder, where the loop would check little and still
  // pass.
  EXPECT_GT(files, 100u);
}

}  // namespace
}  // namespace gh::test
