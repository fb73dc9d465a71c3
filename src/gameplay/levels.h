#pragma once
// The level table: what makes one level of the house differ from another, read from
// content/resources/Levels.json through the settings-asset loader. The table lists the movable
// items with the group of spot markers each may lie on, and one row per level (0-based, as the
// stored "SelectedLevel"): the seed that picks a spot per moved item, the clown's lowest
// difficulty, the number of days, the power cuts, the extra broken-glass zones and a door
// that is jammed. A level without a row, or with a bad one, plays the house as it is built.
//
// LevelSetup, on the gameplay controller's object ahead of the controller, applies the row of
// the selected level in its Awake, before the first day's clown is spawned.

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "src/platform/engine.h"

namespace gh {

class GamePlayController;
class ZUL_DoorBarricade;
class ZUL_PowerControl;

struct LevelItem {
  static constexpr std::string_view kTypeName = "LevelItem";
  std::string Object;  // the item's object name ("TRAIN ENGINE")
  std::string Spots;   // path of the group whose children are its spots; the first is where it is built
  static void Reflect(StructBuilder<LevelItem>& s);
};

struct PowerCut {
  static constexpr std::string_view kTypeName = "PowerCut";
  float At = 0;      // seconds after the level starts
  float Length = 0;  // seconds until the power returns by itself (the fuse box restores it sooner)
  static void Reflect(StructBuilder<PowerCut>& s);
};

struct LevelRow {
  static constexpr std::string_view kTypeName = "LevelRow";
  static constexpr int kMaxDays = 20;
  int Seed = 0;
  std::vector<std::string> Moved;  // objects of the item list that take a spot picked by the seed
  int DifficultyFloor = 0;         // 0 Ghost .. 3 Hard: the clown is at least this
  int Days = 5;
  std::vector<PowerCut> PowerCuts;
  int GlassZones = 0;              // how many of the house's extra glass zones are strewn
  std::string JammedDoor;          // a door nailed shut on this level: it opens once its planks are broken
  static void Reflect(StructBuilder<LevelRow>& s);
};

struct LevelTable {
  static constexpr std::string_view kTypeName = "LevelTable";
  static constexpr std::string_view kAssetName = "Levels";
  std::vector<LevelItem> Items;
  std::vector<LevelRow> Levels;
  static void Reflect(StructBuilder<LevelTable>& s);

  // The row of a 0-based level; the house as built (a default row) past the table's end.
  LevelRow Row(int level) const;
  const LevelItem* Item(std::string_view object) const;
};

// Reads and checks the table. A file that cannot be read gives an empty table; a bad value in
// a row replaces that row by the default one. Each problem adds one line, naming the file and
// the field, to *errors.
LevelTable ReadLevelTable(const std::filesystem::path& contentDir, std::vector<std::string>* errors);

// The spot (0 .. count-1) a level's seed picks for an item: the same every time, and
// independent of the game's random generator.
int PickSpot(int seed, std::string_view item, int count);

class LevelSetup : public Component {
 public:
  std::vector<Ref<GameObject>> Lamps;       // the house's lamps, on the fuse box's circuit on levels with power cuts
  Ref<ZUL_PowerControl> FuseBox;            // inactive until a level cuts the power
  std::vector<Ref<GameObject>> GlassZones;  // inactive damage zones, strewn in order
  std::vector<Ref<ZUL_DoorBarricade>> Barricades;  // inactive planks, nailed across the jammed door they name
  int Level = 0;                            // the level applied
  int CutsDone = 0;                         // power cuts begun so far

  void Awake() override;
  void Update() override;
  static void Reflect(ClassBuilder<LevelSetup>& c);

 private:
  void Place(const LevelTable& table);
  void PowerTheLamps();
  void Jam();
  LevelRow row_;
  float clock_ = 0;
  float restoreAt_ = -1;
};

}  // namespace gh
