// The items' content: their sounds and clips read without errors, and the player template's
// four hand-held items start put away with their draw times read from their clips.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "src/kit/fire_weapon.h"
#include "src/kit/flashlight.h"
#include "src/kit/impact_marks.h"
#include "src/kit/melee_weapon.h"
#include "src/kit/pump_shotgun.h"
#include "src/kit/usable_item_id.h"
#include "tests/game_fixture.h"

namespace gh {
namespace {

std::vector<std::string> ItemsFiles(const std::filesystem::path& dir) {
  std::vector<std::string> names;
  for (const auto& e : std::filesystem::directory_iterator(dir)) {
    const std::string stem = e.path().stem().string();
    // Searching backwards from position 0 can match only at the start, so this is a prefix test.
    if (e.path().extension() == ".json" && stem.rfind("items_", 0) == 0) names.push_back(stem);
  }
  std::sort(names.begin(), names.end());
  return names;
}

class ItemsContentTest : public test::GameTest {};

TEST_F(ItemsContentTest, EverySoundAndClipReads) {
  const std::vector<std::string> sounds = ItemsFiles(std::filesystem::path(GH_CONTENT_DIR) / "audio");
  // A lower limit keeps the loop from passing with nothing to check if the folder is empty or the
  // prefix changes.
  ASSERT_GE(sounds.size(), 10u);
  for (const std::string& name : sounds) {
    const AudioClip* clip = engine->services().audio->Clip(name);
    ASSERT_NE(clip, nullptr) << name;
    EXPECT_GT(engine->services().audio->ClipLength(name), 0.0f) << name;
  }
  const std::vector<std::string> clips = ItemsFiles(std::filesystem::path(GH_CONTENT_DIR) / "animation" / "clips");
  ASSERT_GE(clips.size(), 13u);
  for (const std::string& name : clips) {
    std::string error;
    EXPECT_NE(engine->services().animation->Clip(name, &error), nullptr) << error;
  }
  // gtest evaluates the streamed message only on failure, so front() is not called on an empty
  // list.
  EXPECT_TRUE(Errors().empty()) << Errors().front();
}

TEST_F(ItemsContentTest, PlayerTemplateItemsStartPutAway) {
  GameObject& floor = Make("Floor");
  // A box 0.1 high centred at -0.05 has its top face at y = 0.
  floor.transform().SetPosition(Vector3(0, -0.05f, 0));
  floor.AddComponent<BoxCollider>().size = Vector3(20, 0.1f, 20);
  std::string error;
  GameObject* player = engine->Spawn(TemplateRef{"Player"}, nullptr, &error);
  ASSERT_NE(player, nullptr) << error;
  player->SetName("Player");
  Frames(2);
  EXPECT_TRUE(Errors().empty()) << Errors().front();

  Transform* holder = player->transform().Find("MouseLook/CamHolder/Camera/HandHeldHolder");
  ASSERT_NE(holder, nullptr);
  struct Item {
    const char* name;
    usableItemType type;
  };
  const Item items[] = {{"Flashlight", usableItemType::Flashlight},
                        {"Melee", usableItemType::Melee},
                        {"Shotgun", usableItemType::Shotgun},
                        {"Firegun", usableItemType::Firegun}};
  for (const Item& item : items) {
    Transform* t = holder->Find(item.name);
    ASSERT_NE(t, nullptr) << item.name;
    GameObject& o = t->gameObject();
    // Putting an item away hides its Arms child and leaves the item's own object active. A change
    // that deactivates the whole object breaks this rule.
    EXPECT_TRUE(o.activeSelf()) << item.name << ": the item object stays active while put away";
    auto* id = o.GetComponent<ZUL_UsableItemId>();
    ASSERT_NE(id, nullptr) << item.name;
    EXPECT_EQ(id->itemType, item.type) << item.name;
    EXPECT_FLOAT_EQ(id->drawTime, 0.5f) << item.name << ": the length of items_Draw";
    EXPECT_FALSE(id->itemActive) << item.name;
    Transform* arms = t->Find("Arms");
    ASSERT_NE(arms, nullptr) << item.name;
    EXPECT_FALSE(arms->gameObject().activeSelf()) << item.name << ": its model is hidden";
  }
  auto* flashlight = holder->Find("Flashlight")->gameObject().GetComponent<ZUL_Flashlight>();
  ASSERT_TRUE(flashlight->lightSource);
  EXPECT_FALSE(flashlight->lightSource->enabled());
  // Each gun has its pool of bullet marks.
  auto* gun = holder->Find("Firegun")->gameObject().GetComponent<ZUL_FireWeapon>();
  // Both references are set in the template, so this shows that they were resolved when the player
  // was spawned.
  EXPECT_TRUE(gun->Bulletmarks.Wood);
  EXPECT_TRUE(gun->Animations.arms);
}

TEST_F(ItemsContentTest, MarksAreReusedInTurnAndHiddenAfterTheirLifetime) {
  GameObject& proto = Make("Proto");
  // The prototype itself is inactive, so it does not show in the scene.
  proto.SetActive(false);
  ImpactMarks marks;
  // Kind 0 is left empty on purpose and gets no copies, while kind 1 gets two.
  const Ref<GameObject> prototypes[] = {Ref<GameObject>(), Ref<GameObject>(&proto)};
  marks.Build(*engine, prototypes, 2, 1.0f);
  EXPECT_EQ(marks.copies(0), 0);
  EXPECT_EQ(marks.copies(1), 2);
  EXPECT_TRUE(marks.Place(0, 1, Vector3(0, 0, 1), Vector3(0, 0, -1))) << "an absent kind falls back";
  Run(0.5f);
  marks.Place(1, 1, Vector3(0, 0, 2), Vector3(0, 0, -1));
  // Placed at 0.5 s, this takes the copy first used at 0 s, so two marks are shown and not three.
  marks.Place(1, 1, Vector3(0, 0, 3), Vector3(0, 0, -1));  // the third takes the first copy again
  marks.Tick();
  EXPECT_EQ(marks.shown(), 2);
  // The clock is now at 1.1 s. The first placement would have ended at 1.0 s, but reusing its copy
  // at 0.5 s moved that end to 1.5 s.
  Run(0.6f);  // past the first placement's second: its copy was placed again since
  marks.Tick();
  EXPECT_EQ(marks.shown(), 2);
  // At 1.6 s both copies are past 1.5 s, so the tick hides them.
  Run(0.5f);
  marks.Tick();
  EXPECT_EQ(marks.shown(), 0);
  // Both kinds lie outside the two entries, and Place answers with false.
  EXPECT_FALSE(marks.Place(5, 6, Vector3(), Vector3::up())) << "no prototype for either kind";
  marks.Clear();
}

}  // namespace
}  // namespace gh
