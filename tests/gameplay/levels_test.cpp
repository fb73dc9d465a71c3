// The level table: a bad row is reported with its file and field and plays as the house is
// built, the seed's choice of spots is stable and differs between levels, and loading the
// gameplay scene on a level applies its row before the first day starts.
#include <fstream>
#include <set>

#include "src/clown/scary_clown_ai.h"
#include "src/gameplay/game_play_controller.h"
#include "src/gameplay/levels.h"
#include "src/kit/normal_door.h"
#include "src/kit/power.h"
#include "src/platform/navigation.h"
#include "src/shared/prefs.h"
#include "tests/game_fixture.h"

namespace gh::test {
namespace {

// Writing again into the same dir replaces the file, which the defaults test relies on. The stream
// is a temporary that closes at the end of its statement, so the text is on disk before
// ReadLevelTable opens it.
LevelTable ReadTable(const TempDir& dir, std::string_view text, std::vector<std::string>* errors) {
  std::filesystem::create_directories(dir.path() / "resources");
  std::ofstream(dir.path() / "resources" / "Levels.json") << text;
  return ReadLevelTable(dir.path(), errors);
}

TEST(LevelTable, BadRowsNameFileAndFieldAndPlayAsBuilt) {
  struct Case {
    const char* row;
    const char* field;
  };
  // Each row has one bad value and sits between two good ones, hence index 1 in the expected
  // fields. The first case also carries a valid Seed of 4, which must come back as 0, so a bad row
  // is dropped whole and not field by field. In the last case the first cut runs from 0 to 10 and
  // the second starts at 5; the overlap is reported against the later entry.
  for (const Case& c : {Case{R"({"Seed": 4, "Days": 0})", "'Levels[1].Days'"},
                        Case{R"({"DifficultyFloor": 4})", "'Levels[1].DifficultyFloor'"},
                        Case{R"({"GlassZones": -1})", "'Levels[1].GlassZones'"},
                        Case{R"({"Moved": ["A", "CLOCK"]})", "'Levels[1].Moved[1]'"},
                        Case{R"({"PowerCuts": [{"At": 3, "Length": 0}]})", "'Levels[1].PowerCuts[0]'"},
                        Case{R"({"PowerCuts": [{"At": 0, "Length": 10}, {"At": 5, "Length": 1}]})",
                             "'Levels[1].PowerCuts[1]'"}}) {
    SCOPED_TRACE(c.row);
    TempDir dir;
    std::vector<std::string> errors;
    const LevelTable t = ReadTable(dir,
                                   std::string(R"({"Items": [{"Object": "A", "Spots": "S"}], "Levels": [)"
                                               R"({"Seed": 7, "Moved": ["A"], "Days": 3}, )") +
                                       c.row + R"(, {"Days": 2}]})",
                                   &errors);
    // Fatal, because errors[0] is read right after it. Exactly one error also shows that the good
    // neighbours raise none.
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find("Levels.json"), std::string::npos) << errors[0];
    EXPECT_NE(errors[0].find(c.field), std::string::npos) << errors[0];
    ASSERT_EQ(t.Levels.size(), 3u);
    // The bad row is the house as built; its neighbours keep their values.
    EXPECT_EQ(t.Row(1).Seed, 0);
    EXPECT_EQ(t.Row(1).Days, 5);
    EXPECT_TRUE(t.Row(1).Moved.empty());
    EXPECT_TRUE(t.Row(1).PowerCuts.empty());
    EXPECT_EQ(t.Row(0).Days, 3);
    EXPECT_EQ(t.Row(0).Moved, std::vector<std::string>{"A"});
    EXPECT_EQ(t.Row(2).Days, 2);
  }
}

TEST(LevelTable, MissingOrBrokenFileAndUnlistedLevelsUseTheDefaults) {
  TempDir dir;
  std::vector<std::string> errors;
  // This has to come before the first ReadTable call, which creates the file in the same
  // directory.
  EXPECT_TRUE(ReadLevelTable(dir.path(), &errors).Levels.empty());
  EXPECT_TRUE(errors.empty()) << "no file is no problem";

  // The key Lives costs the whole table and not just its row: Levels comes back empty, although
  // Days is a valid 3. A bad value, as in the test above, leaves the number of rows unchanged.
  const LevelTable broken = ReadTable(dir, R"({"Levels": [{"Days": 3, "Lives": 2}]})", &errors);
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_NE(errors[0].find("'Levels[0].Lives'"), std::string::npos) << errors[0];
  EXPECT_TRUE(broken.Levels.empty());

  errors.clear();
  const LevelTable t = ReadTable(dir, R"({"Levels": [{}, {"Days": 3}]})", &errors);
  EXPECT_TRUE(errors.empty());
  // Level 0 is a listed row with no fields, while -1, 2 and 50 lie outside the two rows. Row has
  // to accept all four and answer with the same defaults, so callers need no range check of their
  // own.
  for (int level : {-1, 0, 2, 50}) {
    SCOPED_TRACE(level);
    const LevelRow row = t.Row(level);
    EXPECT_EQ(row.Days, 5);
    EXPECT_EQ(row.DifficultyFloor, 0);
    EXPECT_EQ(row.GlassZones, 0);
    EXPECT_TRUE(row.Moved.empty() && row.PowerCuts.empty() && row.JammedDoor.empty());
  }
  EXPECT_EQ(t.Row(1).Days, 3);
}

TEST(LevelTable, SpotChoiceIsStableInRangeAndSpreads) {
  std::set<int> seen;
  // Asking twice with the same arguments must give the same spot, since the level tests below
  // recompute where the game put an item instead of asking the game.
  for (int seed = 0; seed < 64; ++seed) {
    const int spot = PickSpot(seed, "TRAIN ENGINE", 3);
    ASSERT_GE(spot, 0);
    ASSERT_LT(spot, 3);
    EXPECT_EQ(spot, PickSpot(seed, "TRAIN ENGINE", 3));
    seen.insert(spot);
  }
  EXPECT_EQ(seen.size(), 3u) << "every spot is used by some seed";
  EXPECT_EQ(PickSpot(5, "POISON", 1), 0);
  // With no spots the answer is still 0, which is no valid index into an empty list, so a caller
  // has to make sure there is a spot before using it.
  EXPECT_EQ(PickSpot(5, "POISON", 0), 0);
}

// The game's own table: it reads cleanly and no two levels lay the house out alike.
TEST(LevelTable, TheGamesLevelsAllDiffer) {
  std::vector<std::string> errors;
  const LevelTable t = ReadLevelTable(GH_CONTENT_DIR, &errors);
  for (const std::string& e : errors) ADD_FAILURE() << e;
  ASSERT_EQ(t.Levels.size(), 10u);
  EXPECT_TRUE(t.Row(0).Moved.empty()) << "the first level is the house as built";
  // A level is reduced to a list of numbers: one spot index per item, then floor, days, number of
  // power cuts, glass zones and whether a door is jammed. The reduction is coarse on purpose of
  // comparison: two levels that differ just in which door is jammed, or in when their cuts fall,
  // count as repeats. An item moved to spot 0 counts the same as one that was not moved.
  std::set<std::vector<int>> layouts;
  for (int level = 0; level < 10; ++level) {
    const LevelRow row = t.Row(level);
    std::vector<int> layout;
    for (const LevelItem& item : t.Items) {
      bool moved = false;
      for (const std::string& m : row.Moved) moved = moved || m == item.Object;
      layout.push_back(moved ? PickSpot(row.Seed, item.Object, 3) : 0);
    }
    layout.push_back(row.DifficultyFloor);
    layout.push_back(row.Days);
    layout.push_back(static_cast<int>(row.PowerCuts.size()));
    layout.push_back(row.GlassZones);
    layout.push_back(row.JammedDoor.empty() ? 0 : 1);
    // insert reports false when an equal list is already in the set. The message counts levels
    // from one, while the table counts from zero.
    EXPECT_TRUE(layouts.insert(layout).second) << "level " << level + 1 << " repeats another";
  }
}

class LevelScene : public GameTest {
 protected:
  // The prefs are written before the load because the scene takes its level and difficulty from
  // them while starting up. Difficulty 0 is the Ghost setting, and level is the zero-based row.
  // Half a second of running lets the start-up work finish before a test looks at the house.
  void Play(int level) {
    prefs::DifficultyLevel.Write(*store, 0);
    prefs::SelectedLevel.Write(*store, level);
    Load("Gameplay");
    Run(0.5f);
  }
  Vector3 At(std::string_view name) { return engine->Find(name)->transform().position(); }
  static bool Near(Vector3 a, Vector3 b) { return (a - b).magnitude() < 1e-3f; }
};

TEST_F(LevelScene, TheFirstLevelIsTheHouseAsBuilt) {
  Play(0);
  // These coordinates are written out and not derived from the table, so moving either item in the
  // house as built means changing them here too.
  EXPECT_TRUE(Near(At("TRAIN ENGINE"), {-7.1f, 0.96f, 4.4f}));
  EXPECT_TRUE(Near(At("POISON"), {6.2f, 1.28f, -5.55f}));
  EXPECT_EQ(Get<GamePlayController>("GameplayController").MaxDays, 5);
  EXPECT_TRUE(engine->Find("ClownEnemy")->GetComponent<ScaryClownAI>()->isInGhostMode);
  EXPECT_FALSE(Obj("House/Hazards/FuseBox").activeSelf());
  EXPECT_FALSE(Obj("House/Hazards/Glass_0").activeSelf());
  EXPECT_EQ(Obj("House/Lights/HallwayLamp").GetComponent<ZUL_SwitchableLamp>(), nullptr);
  EXPECT_EQ(Get<ZUL_NormalDoor>("House/Doors/Door_LivPor").TypeOfSafe, SafeMode::Open);
}

TEST_F(LevelScene, ALaterLevelAppliesItsRowBeforeTheFirstDay) {
  std::vector<std::string> errors;
  const LevelTable t = ReadLevelTable(GH_CONTENT_DIR, &errors);
  // Index 9 is the last of the ten rows. The two assertions on the row keep the test meaningful:
  // with nothing in Moved the loop below would check nothing, and an empty JammedDoor would leave
  // a path that names no door. The fuse box, lamp and glass checks depend on this row's contents
  // as well.
  const int level = 9;
  const LevelRow row = t.Row(level);
  ASSERT_FALSE(row.Moved.empty());
  ASSERT_FALSE(row.JammedDoor.empty());
  Play(level);
  // Other logged errors are let through here; the check is for messages that mention a level.
  for (const std::string& e : Errors()) EXPECT_EQ(e.find("Level "), std::string::npos) << e;
  for (const std::string& name : row.Moved) {
    SCOPED_TRACE(name);
    const GameObject& spots = Obj(t.Item(name)->Spots);
    // The expected spot is worked out again from the row's seed, the item's name and the number of
    // children in the scene. Adding or removing a spot can therefore change where existing levels
    // place the item.
    const Transform& spot = spots.transform().GetChild(
        static_cast<std::size_t>(PickSpot(row.Seed, name, static_cast<int>(spots.transform().childCount()))));
    EXPECT_TRUE(Near(At(name), spot.position()));
  }
  EXPECT_EQ(Get<GamePlayController>("GameplayController").MaxDays, row.Days);
  EXPECT_FALSE(engine->Find("ClownEnemy")->GetComponent<ScaryClownAI>()->isInGhostMode)
      << "the stored Ghost is raised to the level's floor";
  EXPECT_TRUE(Obj("House/Hazards/FuseBox").activeSelf());
  EXPECT_NE(Obj("House/Lights/HallwayLamp").GetComponent<ZUL_SwitchableLamp>(), nullptr);
  EXPECT_TRUE(Obj("House/Hazards/Glass_0").activeSelf());
  const ZUL_NormalDoor& jammed = Get<ZUL_NormalDoor>("House/Doors/" + row.JammedDoor);
  EXPECT_EQ(jammed.TypeOfSafe, SafeMode::Jammed);
  EXPECT_EQ(jammed.barricadesValue, 2);
}


// Every spot an item may be put on is within reach of floor the player can walk to from the
// start, or from the foot of the basement ladder (the ladder is climbed, not walked), so no
// level hides a pickup where nobody gets at it.
TEST_F(LevelScene, EverySpotIsWithinReachOfWalkableFloor) {
  std::vector<std::string> errors;
  const LevelTable t = ReadLevelTable(GH_CONTENT_DIR, &errors);
  Play(0);
  Navigation& nav = *engine->services().navigation;
  const Vector3 start = Obj("House/Markers/PlayerStart").transform().position();
  const Vector3 board = Obj("House/Basement/Ladder_Backboard").transform().position();
  // The second starting point takes its x and z from the ladder's backboard, 0.6 out along z, but
  // its height is fixed at -3.2. Moving the basement floor means changing that number.
  const Vector3 ladderFoot(board.x, -3.2f, board.z + 0.6f);
  for (const LevelItem& item : t.Items) {
    const GameObject& spots = Obj(item.Spots);
    // With a single spot, PickSpot could answer nothing but 0 and moving the item would make no
    // difference between levels.
    ASSERT_GE(spots.transform().childCount(), 2u) << item.Spots;
    for (std::size_t i = 0; i < spots.transform().childCount(); ++i) {
      const Transform& spot = spots.transform().GetChild(i);
      SCOPED_TRACE(item.Object + " at " + spot.gameObject().name());
      Vector3 floor;
      // From about a metre below the item: beside a table, a bed or a shelf, where one stands to take it.
      ASSERT_TRUE(nav.SamplePosition(spot.position() - Vector3(0, 1, 0), 1.6f, &floor));
      Vector3 corners[64];
      int count = 0;
      // The basement path is tried when the one from the start fails. A partial path counts as a
      // failure, because it ends short of the item. The corners are not looked at; the call needs
      // somewhere to put them.
      const bool walked = nav.CalculatePath(start, floor, corners, &count) == NavPathStatus::Complete ||
                          nav.CalculatePath(ladderFoot, floor, corners, &count) == NavPathStatus::Complete;
      EXPECT_TRUE(walked);
    }
  }
}

}  // namespace
}  // namespace gh::test
