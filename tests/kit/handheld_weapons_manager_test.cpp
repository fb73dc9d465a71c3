// The hand-held items manager: switching by keys 1, 2 and 3 timed by the items' clips, the
// keys it ignores, the tilt-shift switch and the hit marker.

#include <string>

#include "src/kit/fire_weapon.h"
#include "src/kit/flashlight.h"
#include "src/kit/inventory_manager.h"
#include "src/kit/pause_menu.h"
#include "src/kit/raycast_manager.h"
#include "src/kit/usable_item_id.h"
#include "src/kit/weapons_manager.h"
#include "src/movement/mouse_zoom.h"
#include "src/platform/audio.h"
#include "src/platform/immediate.h"
#include "src/platform/render.h"
#include "src/platform/ui.h"
#include "src/shared/game_modes.h"
#include "tests/game_fixture.h"

namespace gh {
namespace {

// 1/64 s frames: the clip lengths below are whole numbers of frames, so waits end exactly.
constexpr float kDt = 1.0f / 64;
constexpr int kFlashlightDraw = 16;  // handheld_TestDraw: 0.25 s
constexpr int kUndraw = 24;          // handheld_TestUndraw: 0.375 s
constexpr int kFiregunDraw = 32;     // handheld_TestDrawLong: 0.5 s

// A player with the view camera (tilt-shift effect), the zoom, and the holder with the manager,
// the flashlight (slot 1), the firegun (slot 2) and an object that is no hand-held item.
constexpr const char* kPlayer = R"({ "objects": [
  { "name": "Player", "id": "player", "tag": "Player",
    "components": [ { "type": "ZUL_MouseZoom" } ],
    "children": [
      { "name": "Camera", "id": "cam", "components": [ { "type": "Camera" }, { "type": "TiltShift" } ] },
      { "name": "Holder", "id": "holder",
        "components": [
          { "type": "AudioSource", "fields": { "playOnAwake": false } },
          { "type": "ZUL_WeaponsManager", "fields": { "hitmarker": "HealthIcon", "hitSound": "click" } } ],
        "children": [
          { "name": "Flashlight", "id": "flash",
            "components": [
              { "type": "Animation", "fields": { "clips": [ "handheld_TestDraw", "handheld_TestUndraw" ],
                                                 "playAutomatically": false } },
              { "type": "ZUL_Flashlight", "fields": { "hasFlashlight": true, "currentHealth": 100, "maxHealth": 100,
                  "Animations": { "AnimationsSource": { "ref": "flash", "component": "Animation" },
                                  "anim_Draw": "handheld_TestDraw", "anim_Undraw": "handheld_TestUndraw" } } },
              { "type": "ZUL_UsableItemId", "fields": { "itemType": "Flashlight" } } ] },
          { "name": "Firegun", "id": "gun",
            "components": [
              { "type": "Animation", "fields": { "clips": [ "handheld_TestDrawLong", "handheld_TestUndraw" ],
                                                 "playAutomatically": false } },
              { "type": "ZUL_FireWeapon", "fields": {
                  "Animations": { "weaponAnim": { "ref": "gun", "component": "Animation" },
                                  "anim_Draw": "handheld_TestDrawLong", "anim_Undraw": "handheld_TestUndraw",
                                  "anim_DrawEmpty": "handheld_TestDrawLong", "anim_UndrawEmpty": "handheld_TestUndraw" } } },
              { "type": "ZUL_UsableItemId", "fields": { "itemType": "Firegun" } } ] },
          { "name": "Trinket", "id": "trinket",
            "components": [ { "type": "ZUL_UsableItemId", "fields": { "itemType": "None" } } ] } ] } ] } ] })";

class HandheldManagerTest : public test::GameTest {
 protected:
  void SetUp() override {
    BuildScene(kPlayer);
    manager = engine->FindObjectOfType<ZUL_WeaponsManager>();
    ASSERT_NE(manager, nullptr);
    flashlight = engine->FindPath("Player/Holder/Flashlight");
    firegun = engine->FindPath("Player/Holder/Firegun");
    trinket = engine->FindPath("Player/Holder/Trinket");
    manager->itemSlot1 = flashlight;
    manager->itemSlot2 = firegun;
    Step(1);
    // The items' draw times come from their draw clips.
    ASSERT_FLOAT_EQ(flashlight->GetComponent<ZUL_UsableItemId>()->drawTime, kFlashlightDraw * kDt);
    ASSERT_FLOAT_EQ(firegun->GetComponent<ZUL_UsableItemId>()->drawTime, kFiregunDraw * kDt);
  }

  void Step(int frames) { Frames(frames, kDt); }
  void Tap(std::string_view key) { engine->input().TapKey(key); }
  // Takes out the flashlight of slot 1 and waits until it is in hand.
  void HoldFlashlight() {
    Tap("1");
    Step(kFlashlightDraw + 1);
    ASSERT_EQ(manager->activeItemSlot, 1);
    ASSERT_FALSE(manager->switching);
  }

  ZUL_WeaponsManager* manager = nullptr;
  GameObject* flashlight = nullptr;
  GameObject* firegun = nullptr;
  GameObject* trinket = nullptr;
};

TEST_F(HandheldManagerTest, TakingOutWaitsTheDrawClipAndRecordsTheItemOnlyAtTheEnd) {
  Tap("1");
  Step(1);
  EXPECT_TRUE(manager->switching);
  Step(kFlashlightDraw - 1);
  EXPECT_TRUE(manager->switching);
  EXPECT_EQ(manager->activeItemSlot, 0);
  EXPECT_EQ(manager->activeItemType, usableItemType::None);
  Step(1);
  EXPECT_FALSE(manager->switching);
  EXPECT_EQ(manager->activeItemSlot, 1);
  EXPECT_EQ(manager->activeItemType, usableItemType::Flashlight);
  EXPECT_EQ(manager->activeSlot.get(), flashlight);
  EXPECT_TRUE(manager->usingItem);
  EXPECT_FALSE(manager->usingGun);
}

TEST_F(HandheldManagerTest, SwitchFromOneToTwoTakesThePutAwayClipThenTheDrawClip) {
  HoldFlashlight();
  Tap("2");
  Step(1);
  EXPECT_TRUE(manager->switching);
  EXPECT_EQ(manager->switchFrom, 1);
  EXPECT_EQ(manager->activeItemSlot, 1) << "the old item stays recorded while it is put away";
  Step(kUndraw - 1);
  EXPECT_EQ(manager->activeItemSlot, 1);
  Step(1);  // the flashlight's "Undraw" has played: the firegun is being taken out
  EXPECT_TRUE(manager->switching);
  EXPECT_EQ(manager->activeItemSlot, 0);
  EXPECT_EQ(manager->activeItemType, usableItemType::None);
  EXPECT_FALSE(manager->activeSlot);
  Step(kFiregunDraw - 1);
  EXPECT_TRUE(manager->switching);
  EXPECT_EQ(manager->activeItemSlot, 0);
  Step(1);  // and its "Draw" has played
  EXPECT_FALSE(manager->switching);
  EXPECT_EQ(manager->activeItemSlot, 2);
  EXPECT_EQ(manager->activeItemType, usableItemType::Firegun);
  EXPECT_EQ(manager->activeSlot.get(), firegun);
  Step(1);  // the next frame publishes the gun in hand
  EXPECT_TRUE(manager->usingGun);
}

// Pressing the key of the item in hand, or of an empty slot, or the inventory unequipping the
// item in hand (undraw(0)): the item is put away and nothing is taken out.
TEST_F(HandheldManagerTest, PuttingAwayLeavesTheHandsEmpty) {
  struct Case {
    const char* what;
    const char* key;  // null: the inventory calls undraw(0)
  };
  for (const Case& c : {Case{"key of the item in hand", "1"}, Case{"key of an empty slot", "3"},
                        Case{"unequipped from the inventory", nullptr}}) {
    SCOPED_TRACE(c.what);
    HoldFlashlight();
    if (c.key) Tap(c.key);
    else manager->undraw(0);
    Step(c.key ? kUndraw + 1 : kUndraw);
    EXPECT_FALSE(manager->switching);
    EXPECT_EQ(manager->activeItemSlot, 0);
    EXPECT_EQ(manager->activeItemType, usableItemType::None);
    EXPECT_FALSE(manager->usingItem);
    Step(kFiregunDraw * 2);
    EXPECT_EQ(manager->activeItemSlot, 0) << "nothing is taken out afterwards";
  }
}

TEST_F(HandheldManagerTest, KeysDuringASwitchAreIgnored) {
  Tap("1");
  Step(4);
  Tap("2");
  Step(4);
  Tap("1");
  Step(kFlashlightDraw);
  EXPECT_EQ(manager->activeItemSlot, 1);
  Step(kUndraw + kFiregunDraw + 4);
  EXPECT_EQ(manager->activeItemSlot, 1) << "no switch was queued";
  EXPECT_FALSE(manager->switching);
}

TEST_F(HandheldManagerTest, KeysAreIgnoredWhileTheKitIsSilencedOrReloading) {
  struct Case {
    const char* what;
    bool* flag;
  };
  bool reloading = false;
  for (const Case& c : {Case{"inventory open", &modes::inventoryOpen},
                        Case{"examining", &modes::ExaminingObject},
                        Case{"reading a note", &modes::ReadingPaper},
                        Case{"security camera", &modes::UsingSecurityCam},
                        Case{"paused", &modes::GamePaused}, Case{"reloading", &reloading}}) {
    SCOPED_TRACE(c.what);
    HoldFlashlight();
    auto* id = flashlight->GetComponent<ZUL_UsableItemId>();
    if (c.flag == &reloading) id->reloading = true;
    else *c.flag = true;
    Step(1);
    Tap("2");
    Step(kUndraw + kFiregunDraw + 2);
    EXPECT_EQ(manager->activeItemSlot, 1);
    EXPECT_FALSE(manager->switching);
    id->reloading = false;
    modes::Reset();
    // Back in the empty hands for the next case.
    Step(1);
    Tap("1");
    Step(kUndraw + 1);
    ASSERT_EQ(manager->activeItemSlot, 0);
  }
}

// The inventory unequips the gun in hand (undraw(0)) while a switch is running, which it can
// do because the inventory opens during a switch: the switch gives way and the hands end
// empty, rather than its end recording a gun that is back in the loot.
TEST_F(HandheldManagerTest, UnequippingDuringASwitchEndsEmptyHanded) {
  struct Case {
    const char* what;
    bool holdGunFirst;  // the gun goes away (switching to the flashlight), else it comes out
  };
  for (const Case& c : {Case{"while the gun comes out", false}, Case{"while the gun goes away", true}}) {
    SCOPED_TRACE(c.what);
    if (c.holdGunFirst) {
      Tap("2");
      Step(kFiregunDraw + 1);
      ASSERT_EQ(manager->activeItemSlot, 2);
      Tap("1");
    } else {
      Tap("2");
    }
    Step(4);
    ASSERT_TRUE(manager->switching);
    manager->undraw(0);
    Step(kUndraw);
    EXPECT_FALSE(manager->switching);
    EXPECT_EQ(manager->activeItemSlot, 0);
    Step(kUndraw + kFiregunDraw + kFlashlightDraw);
    EXPECT_EQ(manager->activeItemSlot, 0) << "no switch ends afterwards";
    EXPECT_EQ(manager->activeItemType, usableItemType::None);
    EXPECT_FALSE(firegun->GetComponent<ZUL_UsableItemId>()->itemActive) << "the gun was put away";
    EXPECT_FALSE(manager->switching);
    // The keys work again.
    Tap("1");
    Step(kFlashlightDraw + 1);
    ASSERT_EQ(manager->activeItemSlot, 1);
    Tap("1");
    Step(kUndraw + 1);
    ASSERT_EQ(manager->activeItemSlot, 0);
  }
}

TEST_F(HandheldManagerTest, KeysPressedTogetherAreTakenInTheOrderOneTwoThree) {
  manager->itemSlot3 = trinket;
  Tap("3");
  Tap("2");
  Step(kFiregunDraw + 1);
  EXPECT_EQ(manager->activeItemSlot, 2) << "2 comes before 3";
  EXPECT_EQ(manager->activeItemType, usableItemType::Firegun);
}

// The inventory unequips an item that still reports a reload: once the hands are empty no
// item is left to clear the flag, so it must not keep the keys locked.
TEST_F(HandheldManagerTest, PuttingAwayAReloadingItemDoesNotLockTheKeys) {
  HoldFlashlight();
  flashlight->GetComponent<ZUL_UsableItemId>()->reloading = true;
  Step(1);
  ASSERT_TRUE(manager->reloadingGun);
  manager->undraw(0);
  Step(kUndraw);
  EXPECT_EQ(manager->activeItemSlot, 0);
  EXPECT_FALSE(manager->reloadingGun);
  Tap("2");
  Step(kFiregunDraw + 1);
  EXPECT_EQ(manager->activeItemSlot, 2);
}

// Deactivating the holder ends its sequences; the switch they ran must not stay open, and it
// ends as the item's own did: the flashlight whose take-out had begun shows itself in hand, so
// it is recorded in hand and the next switch puts it away (not two items out at once).
TEST_F(HandheldManagerTest, DeactivatedDuringASwitchTheKeysWorkAgainAfterwards) {
  GameObject* holder = engine->FindPath("Player/Holder");
  Tap("1");
  Step(4);
  ASSERT_TRUE(manager->switching);
  holder->SetActive(false);
  Step(kFlashlightDraw);
  holder->SetActive(true);
  Step(1);
  EXPECT_FALSE(manager->switching);
  EXPECT_EQ(manager->activeItemSlot, 1);
  EXPECT_EQ(manager->activeItemType, usableItemType::Flashlight);
  Tap("2");
  Step(1);
  EXPECT_EQ(manager->switchFrom, 1);
  Step(kFiregunDraw);
  EXPECT_EQ(manager->activeItemSlot, 0) << "the flashlight was put away first";
  Step(kUndraw);
  EXPECT_EQ(manager->activeItemSlot, 2);
}

TEST_F(HandheldManagerTest, AnObjectThatIsNoHandHeldItemEndsTheSwitchEmptyHanded) {
  manager->itemSlot3 = trinket;
  Tap("3");
  Step(2);
  EXPECT_FALSE(manager->switching) << "the keys must not stay locked";
  EXPECT_EQ(manager->activeItemSlot, 0);
  bool warned = false;
  for (const auto& l : log.lines)
    if (l.level == LogLevel::Warning && l.text.find("Trinket") != std::string::npos) warned = true;
  EXPECT_TRUE(warned);
  Tap("1");
  Step(kFlashlightDraw + 1);
  EXPECT_EQ(manager->activeItemSlot, 1);
}

TEST_F(HandheldManagerTest, TiltShiftIsOnWhileExaminingAimingOrZoomed) {
  auto* tilt = engine->FindPath("Player/Camera")->GetComponent<TiltShift>();
  auto* zoom = engine->FindPath("Player")->GetComponent<ZUL_MouseZoom>();
  ASSERT_NE(tilt, nullptr);
  ASSERT_NE(zoom, nullptr);
  Step(1);
  EXPECT_FALSE(tilt->enabled());

  modes::ExaminingObject = true;  // with nothing in hand
  Step(1);
  EXPECT_TRUE(tilt->enabled());
  modes::ExaminingObject = false;
  Step(1);
  EXPECT_FALSE(tilt->enabled());

  zoom->isZoomed = true;
  Step(1);
  EXPECT_TRUE(tilt->enabled());
  zoom->isZoomed = false;
  Step(1);
  EXPECT_FALSE(tilt->enabled());

  // Aiming the gun in hand.
  Tap("2");
  Step(kFiregunDraw + 1);
  ASSERT_EQ(manager->activeItemSlot, 2);
  engine->input().SetButton("Aim", true);
  Step(4);
  ASSERT_TRUE(firegun->GetComponent<ZUL_FireWeapon>()->aiming);
  EXPECT_TRUE(manager->aiming);
  EXPECT_TRUE(tilt->enabled());
  engine->input().SetButton("Aim", false);
  Step(4);
  EXPECT_FALSE(manager->aiming);
}

TEST_F(HandheldManagerTest, HitMarkerShowsAfterAShortWaitAndRestartsOnTheNextHit) {
  auto* source = engine->FindPath("Player/Holder")->GetComponent<AudioSource>();
  manager->HitMarker();
  Step(3);  // 0.047 s
  EXPECT_EQ(manager->hitAlpha(), 0);
  EXPECT_FALSE(source->isPlaying());
  Step(1);  // 0.0625 s: past the 0.05 s wait
  EXPECT_EQ(manager->hitAlpha(), 1);
  EXPECT_TRUE(source->isPlaying()) << "the hit sound";
  Step(28);  // about half a second later it has half faded
  EXPECT_NEAR(manager->hitAlpha(), 1 - 28 * kDt, 1e-4);
  manager->HitMarker();
  Step(4);
  EXPECT_EQ(manager->hitAlpha(), 1) << "a second hit restarts the marker at full opacity";
  Step(64);
  EXPECT_EQ(manager->hitAlpha(), 0) << "invisible a second after the last hit";
}

TEST_F(HandheldManagerTest, HitMarkerIsDrawnCentredWithItsOpacityAndLeavesTheTintAsItWas) {
  engine->services().ui->SetScreenSize(801, 601);  // odd: halves round toward zero
  manager->HitMarker();
  Step(4);
  ImmediateInterface* gui = engine->services().immediate;
  const GuiRecord* marker = nullptr;
  for (const GuiRecord& r : gui->records())
    if (r.kind == GuiRecord::Kind::Texture && r.text == "HealthIcon") marker = &r;
  ASSERT_NE(marker, nullptr);
  EXPECT_EQ(marker->rect, (UiRect{400 - 16, 300 - 16, 32, 32}));
  EXPECT_EQ(marker->color, Color(1, 1, 1, 1));
  EXPECT_EQ(gui->color(), Color::white());
}

// Hits every frame keep the marker fully shown and queue no more than a few waits; the queue
// never needs to grow (a frame of the kit allocates nothing at steady state).
TEST_F(HandheldManagerTest, HitsEveryFrameKeepTheMarkerOn) {
  for (int i = 0; i < 200; ++i) {
    manager->HitMarker();
    Step(1);
    if (i >= 4) {
      ASSERT_EQ(manager->hitAlpha(), 1) << "frame " << i;
    }
  }
}

}  // namespace
}  // namespace gh
