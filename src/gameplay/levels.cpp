/*
 * Reads the level table, checks it and changes the house to suit the selected level. Awake takes
 * that level's row and applies it: days and difficulty go to the game controller, items move to
 * seeded spots, glass zones switch on, and a door may be jammed. When the row has power cuts, the
 * lamps join the fuse box and Update plays the cuts against a clock of game time. Rows are
 * validated while reading, and the later steps rely on that.
 */
#include "src/gameplay/levels.h"

#include <algorithm>

#include "src/gameplay/game_play_controller.h"
#include "src/kit/normal_door.h"
#include "src/kit/power.h"
#include "src/platform/scene.h"
#include "src/shared/prefs.h"

namespace gh {

void LevelItem::Reflect(StructBuilder<LevelItem>& s) {
  s.field<&LevelItem::Object>("Object").field<&LevelItem::Spots>("Spots");
}

void PowerCut::Reflect(StructBuilder<PowerCut>& s) {
  s.field<&PowerCut::At>("At").field<&PowerCut::Length>("Length");
}

void LevelRow::Reflect(StructBuilder<LevelRow>& s) {
  using T = LevelRow;
  s.field<&T::Seed>("Seed")
      .field<&T::Moved>("Moved")
      .field<&T::DifficultyFloor>("DifficultyFloor")
      .field<&T::Days>("Days")
      .field<&T::PowerCuts>("PowerCuts")
      .field<&T::GlassZones>("GlassZones")
      .field<&T::JammedDoor>("JammedDoor");
}

void LevelTable::Reflect(StructBuilder<LevelTable>& s) {
  s.field<&LevelTable::Items>("Items").field<&LevelTable::Levels>("Levels");
}

LevelRow LevelTable::Row(int level) const {
  // A level outside the table gets a default row instead of an error. The row is returned by
  // value, so LevelSetup can keep it after Awake's local table is gone.
  if (level < 0 || static_cast<std::size_t>(level) >= Levels.size()) return {};
  return Levels[static_cast<std::size_t>(level)];
}

const LevelItem* LevelTable::Item(std::string_view object) const {
  for (const LevelItem& i : Items)
    if (i.Object == object) return &i;
  return nullptr;
}

namespace {

// What is wrong with a row, as a field name and a problem; empty when it can be used.
std::pair<std::string, std::string> RowProblem(const LevelTable& table, const LevelRow& row) {
  if (row.DifficultyFloor < 0 || row.DifficultyFloor > 3)
    return {"DifficultyFloor", std::to_string(row.DifficultyFloor) + " is outside 0 to 3"};
  if (row.Days < 1 || row.Days > LevelRow::kMaxDays)
    return {"Days", std::to_string(row.Days) + " is outside 1 to " + std::to_string(LevelRow::kMaxDays)};
  if (row.GlassZones < 0) return {"GlassZones", std::to_string(row.GlassZones) + " is negative"};
  for (std::size_t i = 0; i < row.Moved.size(); ++i)
    if (!table.Item(row.Moved[i]))
      return {"Moved[" + std::to_string(i) + "]", "\"" + row.Moved[i] + "\" is not in Items"};
  for (std::size_t i = 0; i < row.PowerCuts.size(); ++i) {
    const PowerCut& c = row.PowerCuts[i];
    // The comparisons are negated so that a NaN is refused as well.
    if (!(c.At >= 0) || !(c.Length > 0))
      return {"PowerCuts[" + std::to_string(i) + "]", "a cut starts at 0 s or later and lasts more than 0 s"};
    // After a cut at 60 s lasting 20 s, the next may start at 80 s but not at 75 s. Update keeps a
    // single restore time, which an overlapping cut would overwrite.
    if (i > 0 && c.At < row.PowerCuts[i - 1].At + row.PowerCuts[i - 1].Length)
      return {"PowerCuts[" + std::to_string(i) + "]", "starts before the cut ahead of it ends"};
  }
  return {};
}

}  // namespace

// A load failure gives an empty table, while a bad row is replaced by a default one and keeps its
// place, so the other levels keep their numbers. Messages are appended to errors, which must not
// be null.
LevelTable ReadLevelTable(const std::filesystem::path& contentDir, std::vector<std::string>* errors) {
  LevelTable table;
  bool found = false;
  std::string error;
  if (!LoadSettingsAsset(contentDir, LevelTable::kAssetName, table, &found, &error)) {
    errors->push_back(error);
    return {};
  }
  // Items are checked before the rows: once the list is cleared, a row that moves anything fails
  // the Moved check below and falls back to the default row too.
  for (std::size_t i = 0; i < table.Items.size(); ++i)
    if (table.Items[i].Object.empty() || table.Items[i].Spots.empty()) {
      errors->push_back(SettingsFieldError(contentDir, LevelTable::kAssetName, "Items[" + std::to_string(i) + "]",
                                           "an item names its object and its spots", "no item list"));
      table.Items.clear();
      break;
    }
  for (std::size_t i = 0; i < table.Levels.size(); ++i) {
    auto [field, problem] = RowProblem(table, table.Levels[i]);
    if (field.empty()) continue;
    errors->push_back(SettingsFieldError(contentDir, LevelTable::kAssetName,
                                         "Levels[" + std::to_string(i) + "]." + field, problem, "the house as built"));
    table.Levels[i] = {};
  }
  return table;
}

// Returns an index from 0 to count - 1, or 0 when there is no choice. The same seed, name and
// count give the same spot on every run, so changing a constant or the number of spots can move
// items in existing levels.
int PickSpot(int seed, std::string_view item, int count) {
  if (count <= 1) return 0;
  // FNV-1a over the item's name, then a splitmix finaliser with the seed: stable everywhere.
  std::uint64_t h = 1469598103934665603ull;
  for (unsigned char c : item) h = (h ^ c) * 1099511628211ull;
  // The cast through 32 bits keeps a negative seed from being sign-extended: -1 enters as
  // 4294967295.
  h ^= static_cast<std::uint64_t>(static_cast<std::uint32_t>(seed)) * 0x9E3779B97F4A7C15ull;
  h = (h ^ (h >> 30)) * 0xBF58476D1CE4E5B9ull;
  h = (h ^ (h >> 27)) * 0x94D049BB133111EBull;
  h ^= h >> 31;
  return static_cast<int>(h % static_cast<std::uint64_t>(count));
}

void LevelSetup::Reflect(ClassBuilder<LevelSetup>& c) {
  c.field<&LevelSetup::Lamps>("Lamps")
      .field<&LevelSetup::FuseBox>("FuseBox")
      .field<&LevelSetup::GlassZones>("GlassZones")
      .field<&LevelSetup::Barricades>("Barricades")
      .field<&LevelSetup::Level>("Level")
      .field<&LevelSetup::CutsDone>("CutsDone");
}

void LevelSetup::Awake() {
  std::vector<std::string> errors;
  const LevelTable table = ReadLevelTable(engine().contentDir(), &errors);
  for (const std::string& e : errors) engine().LogError(e);
  Level = prefs::SelectedLevel.Read(engine().store());
  row_ = table.Row(Level);

  if (GamePlayController* game = gameObject().GetComponent<GamePlayController>()) {
    game->MaxDays = row_.Days;
    game->DifficultyFloor = row_.DifficultyFloor;
  }
  Place(table);
  // Switches on the first zones in list order: a count of 2 means zones 0 and 1. A count above the
  // list's size switches on what there is.
  for (std::size_t i = 0; i < GlassZones.size() && static_cast<int>(i) < row_.GlassZones; ++i)
    if (GameObject* zone = GlassZones[i].get()) zone->SetActive(true);
  if (!row_.JammedDoor.empty()) Jam();
  if (!row_.PowerCuts.empty()) PowerTheLamps();
}

void LevelSetup::Place(const LevelTable& table) {
  for (const std::string& name : row_.Moved) {
    // Needs no null check, because ReadLevelTable replaced any row that moves an item missing from
    // Items.
    const LevelItem* item = table.Item(name);
    GameObject* object = engine().Find(item->Object);
    GameObject* spots = engine().FindPath(item->Spots);
    if (!object || !spots || spots->transform().childCount() == 0) {
      // Level counts from 0 and the messages from 1, so stored level 0 is reported as Level 1.
      engine().LogError("Level " + std::to_string(Level + 1) + ": no \"" + item->Object + "\" or no spots at \"" +
                        item->Spots + "\"");
      continue;
    }
    const int count = static_cast<int>(spots->transform().childCount());
    const Transform& spot = spots->transform().GetChild(static_cast<std::size_t>(PickSpot(row_.Seed, name, count)));
    object->transform().SetPosition(spot.position());
    object->transform().SetRotation(spot.rotation());
    engine().Teleported(*object);
  }
}

void LevelSetup::Jam() {
  GameObject* object = engine().Find(row_.JammedDoor);
  ZUL_NormalDoor* door = object ? object->GetComponent<ZUL_NormalDoor>() : nullptr;
  // A jammed door without a standing plank would open at once, so the planks come with it.
  std::vector<Ref<ZUL_DoorBarricade>> planks;
  for (const Ref<ZUL_DoorBarricade>& b : Barricades)
    if (b && door && b->Door.get() == door) planks.push_back(b);
  // Checked before anything is changed, so a failed setup leaves the door and its planks as they
  // were.
  if (!door || planks.empty()) {
    engine().LogError("Level " + std::to_string(Level + 1) + ": no door \"" + row_.JammedDoor +
                      "\" with planks of its own to jam");
    return;
  }
  door->TypeOfSafe = SafeMode::Jammed;
  for (const Ref<ZUL_DoorBarricade>& b : planks) {
    b->gameObject().SetActive(true);
    door->Barricades.push_back(b);
  }
}

void LevelSetup::PowerTheLamps() {
  ZUL_PowerControl* box = FuseBox.get();
  if (!box) {
    engine().LogError("Level " + std::to_string(Level + 1) + ": power cuts without a fuse box");
    // With the list empty, Update has no cut to play.
    row_.PowerCuts.clear();
    return;
  }
  // The lamps join the fuse box's circuit only on these levels; elsewhere they stay plain lights.
  for (const Ref<GameObject>& ref : Lamps) {
    GameObject* lamp = ref.get();
    // A lamp that already has the component is left as it is and not added to the box here.
    if (!lamp || lamp->GetComponent<ZUL_SwitchableLamp>()) continue;
    ZUL_SwitchableLamp& l = lamp->AddComponent<ZUL_SwitchableLamp>();
    l.needsPower = true;
    for (GameObject* child : lamp->children())
      if (MeshRenderer* bulb = child->GetComponent<MeshRenderer>()) l.bulbs.emplace_back(bulb);
    box->poweredObjects.emplace_back(lamp);
  }
  box->gameObject().SetActive(true);
}

void LevelSetup::Update() {
  // After the last cut has begun, restoreAt_ is still set and keeps Update running until the power
  // is back.
  if (CutsDone >= static_cast<int>(row_.PowerCuts.size()) && restoreAt_ < 0) return;
  clock_ += engine().time().deltaTime();
  ZUL_PowerControl* box = FuseBox.get();
  if (!box) return;
  // Restoring comes before cutting, so when one cut ends at 80 s and the next starts at 80 s, the
  // power is restored and then cut again in the same frame, with the new restore time kept.
  if (restoreAt_ >= 0 && clock_ >= restoreAt_) {
    restoreAt_ = -1;
    box->RestorePower();
  }
  if (CutsDone < static_cast<int>(row_.PowerCuts.size())) {
    const PowerCut& cut = row_.PowerCuts[static_cast<std::size_t>(CutsDone)];
    if (clock_ >= cut.At) {
      ++CutsDone;
      box->Blackout();
      // Counted from the planned start, not from clock_, so a late frame doesn't shift the end: a
      // cut at 60 s for 20 s noticed at 60.3 s still ends at 80 s.
      restoreAt_ = cut.At + cut.Length;
    }
  }
}

}  // namespace gh
