// Settings assets: JSON files in content/resources/ that fill a reflected record. Missing
// gives the defaults; a bad file is an error and leaves the record as it was.

#include "tests/platform/engine_fixture.h"

namespace gh::test {
namespace {

// Used as a list item inside the other record, so that errors and defaults can be checked one
// level down.
struct Difficulty {
  static constexpr std::string_view kTypeName = "Difficulty";
  std::string name = "Normal";
  float speed = 1;
  static void Reflect(StructBuilder<Difficulty>& s) { s.field<&Difficulty::name>("name").field<&Difficulty::speed>("speed"); }
};

// Holds one field for each kind of value the loader has to handle. The defaults are mostly not
// zero, so a record that was merely cleared would not pass for an untouched one.
struct Tuning {
  static constexpr std::string_view kTypeName = "Tuning";
  int lives = 3;
  float gravity = -9.81f;
  bool hardcore = false;
  std::string title = "Grinhouse";
  Vector3 spawn{0, 1, 0};
  ProbeMode mode = ProbeMode::Idle;
  std::vector<int> levels{1, 2};
  std::vector<Difficulty> difficulties;
  // Present so that a file can try to set a reference, which the loader must refuse.
  Ref<GameObject> anything;
  static void Reflect(StructBuilder<Tuning>& s) {
    s.field<&Tuning::lives>("lives")
        .field<&Tuning::gravity>("gravity")
        .field<&Tuning::hardcore>("hardcore")
        .field<&Tuning::title>("title")
        .field<&Tuning::spawn>("spawn")
        .field<&Tuning::mode>("mode")
        .field<&Tuning::levels>("levels")
        .field<&Tuning::difficulties>("difficulties")
        .field<&Tuning::anything>("anything");
  }
};

// Compares with a freshly built record, so changed defaults need no edit here, but a new field has
// to be added by hand. The list of difficulties is empty by default, so checking for emptiness is
// enough.
bool SameAsDefaults(const Tuning& t) {
  Tuning d;
  return t.lives == d.lives && t.gravity == d.gravity && t.hardcore == d.hardcore && t.title == d.title &&
         t.spawn == d.spawn && t.mode == d.mode && t.levels == d.levels && t.difficulties.empty();
}

using SettingsAssetTest = EngineTest;

TEST_F(SettingsAssetTest, AMissingFileGivesTheDefaults) {
  Tuning t;
  // Starts with the opposite of the expected result, which proves that the loader wrote it.
  bool found = true;
  std::string err;
  EXPECT_TRUE(LoadSettingsAsset(dir.path(), "Tuning", t, &found, &err));
  EXPECT_FALSE(found);
  EXPECT_EQ(err, "");
  EXPECT_TRUE(SameAsDefaults(t));
}

TEST_F(SettingsAssetTest, AGoodFileGivesItsValuesAndKeepsTheRest) {
  Write("resources/Tuning.json", R"({"lives": 5, "gravity": -20, "hardcore": true, "spawn": [1, 2, 3],
    "mode": "Busy", "levels": [7], "difficulties": [{"name": "Easy", "speed": 0.5}, {"speed": 2}]})");
  Tuning t;
  bool found = false;
  std::string err;
  ASSERT_TRUE(LoadSettingsAsset(dir.path(), "Tuning", t, &found, &err)) << err;
  EXPECT_TRUE(found);
  EXPECT_EQ(t.lives, 5);
  EXPECT_FLOAT_EQ(t.gravity, -20);
  EXPECT_TRUE(t.hardcore);
  // Not mentioned in the file, so the default stays.
  EXPECT_EQ(t.title, "Grinhouse");
  EXPECT_EQ(t.spawn, Vector3(1, 2, 3));
  EXPECT_EQ(t.mode, ProbeMode::Busy);
  // A list in the file replaces the default: {1, 2} becomes {7}, not {1, 2, 7}.
  EXPECT_EQ(t.levels, std::vector<int>{7});
  ASSERT_EQ(t.difficulties.size(), 2u);
  EXPECT_EQ(t.difficulties[0].name, "Easy");
  EXPECT_FLOAT_EQ(t.difficulties[0].speed, 0.5f);
  // The second item gives just a speed, so its name comes from the defaults of the item type.
  EXPECT_EQ(t.difficulties[1].name, "Normal");
  EXPECT_FLOAT_EQ(t.difficulties[1].speed, 2);
}

TEST_F(SettingsAssetTest, BadFilesAreErrorsAndLeaveTheRecordUntouched) {
  struct Case {
    const char* name;
    std::string text;
    // Pieces of text that the error must contain, such as the path of the offending field.
    std::vector<std::string> mentions;
  };
  // Most field errors come with a valid lives of 5, or a gravity of -1, placed before them. A
  // loader that wrote fields as it read them would leave that value behind and fail the comparison
  // with the defaults.
  const std::vector<Case> cases = {
      {"invalid JSON", R"({"lives": )", {"not valid JSON"}},
      {"number out of range", R"({"gravity": -1e999})", {"not valid JSON"}},
      {"not an object", "[1, 2]", {"JSON object"}},
      {"unknown field", R"({"lives": 5, "livez": 6})", {"livez", "unknown field"}},
      {"wrong type", R"({"lives": 5, "title": 3})", {"title", "expected string"}},
      {"fraction for an int", R"({"gravity": -1, "lives": 2.5})", {"lives"}},
      {"unknown enum value", R"({"lives": 5, "mode": "Asleep"})", {"mode", "Asleep"}},
      {"bad list item", R"({"lives": 5, "levels": [1, "x"]})", {"levels[1]"}},
      {"bad record member", R"({"lives": 5, "difficulties": [{"speed": "fast"}]})", {"difficulties[0].speed"}},
      {"a reference", R"({"lives": 5, "anything": {"ref": "x"}})", {"anything", "references are not allowed"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Write("resources/Tuning.json", c.text);
    Tuning t;
    bool found = false;
    std::string err;
    EXPECT_FALSE(LoadSettingsAsset(dir.path(), "Tuning", t, &found, &err));
    // The file exists even though it cannot be used, which sets this case apart from a missing
    // one.
    EXPECT_TRUE(found);
    EXPECT_NE(err.find("Tuning.json"), std::string::npos) << err;
    for (const std::string& m : c.mentions) EXPECT_NE(err.find(m), std::string::npos) << "no '" << m << "' in: " << err;
    EXPECT_TRUE(SameAsDefaults(t)) << "a bad file must not half-apply";
  }
}

TEST_F(SettingsAssetTest, NamesOutsideTheResourcesFolderAreRefused) {
  // A valid file just above the resources folder. A name that managed to climb out would load 99
  // instead of leaving the default of 3.
  Write("Secret.json", R"({"lives": 99})");
  // Covers a parent step, one hidden behind a subfolder, an empty name, an absolute path and a
  // backslash as separator.
  for (const char* name : {"../Secret", "sub/../../Secret", "", "/etc/passwd", "..\\Secret"}) {
    SCOPED_TRACE(name);
    Tuning t;
    bool found = true;
    std::string err;
    EXPECT_FALSE(LoadSettingsAsset(dir.path(), name, t, &found, &err));
    // A refused name is an error, yet it is reported as not found, unlike a bad file inside the
    // folder.
    EXPECT_FALSE(found);
    EXPECT_NE(err, "");
    EXPECT_EQ(t.lives, 3);
  }
}

TEST_F(SettingsAssetTest, OnlyRecordsAreSettingsAssets) {
  Write("resources/Plain.json", "5");
  int n = 0;
  bool found = false;
  std::string err;
  // Calls the overload that takes a type description and an untyped pointer. The file is valid
  // JSON and fits an int, so the type itself is the reason for the refusal.
  EXPECT_FALSE(LoadSettingsAsset(dir.path(), "Plain", *TypeOf<int>(), &n, &found, &err));
  EXPECT_NE(err.find("records"), std::string::npos) << err;
}

}  // namespace
}  // namespace gh::test
