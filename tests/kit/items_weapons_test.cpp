// The hand-held weapons: the firegun's shots, ammunition, reloads and accuracy, the shotgun's
// pellets, pump and shell-by-shell reload, and the melee weapon's alternating swings.

#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "src/kit/fire_weapon.h"
#include "src/kit/melee_weapon.h"
#include "src/kit/pause_menu.h"
#include "src/kit/pump_shotgun.h"
#include "src/kit/usable_item_id.h"
#include "src/movement/mouse_zoom.h"
#include "src/movement/stamina.h"
#include "src/platform/audio.h"
#include "src/shared/game_modes.h"
#include "tests/game_fixture.h"

namespace gh {
namespace {

// Takes what the weapons hand out.
class ItemsDamageLog : public Component {
 public:
  // Counts calls, not shots: one shotgun blast with all 8 pellets on target adds 8 here and 8 * 10
  // = 80 to the total.
  int hits = 0;
  float total = 0;
  void ApplyDamage(float amount) {
    ++hits;
    total += amount;
  }
  // The weapons cannot know this test type, so their call has to arrive through the name
  // registered here.
  static void Reflect(ClassBuilder<ItemsDamageLog>& c) { c.method<&ItemsDamageLog::ApplyDamage>("ApplyDamage"); }
};

// Counts the hit markers that reach the items' holder.
class ItemsHitMarkerLog : public Component {
 public:
  // Stays separate from the damage count because a shot gives one marker however many pellets
  // land, and also marks surfaces that take no damage.
  int markers = 0;
  void HitMarker() { ++markers; }
  static void Reflect(ClassBuilder<ItemsHitMarkerLog>& c) { c.method<&ItemsHitMarkerLog::HitMarker>("HitMarker"); }
};

// The player's view with the three weapons under a holder, a damageable target 5 m ahead
// (tagged Wood) and, behind it, nothing.
constexpr const char* kScene = R"({ "objects": [
  { "name": "Player", "id": "player", "tag": "Player", "components": [
      { "type": "CharacterController", "fields": { "radius": 0.35, "height": 1.8, "center": [0, 0.9, 0] } },
      { "type": "ZUL_MouseZoom", "fields": { "canZoom": true } },
      { "type": "ZUL_Stamina" } ],
    "children": [
      { "name": "Camera", "id": "camera", "tag": "MainCamera", "position": [0, 1.6, 0], "children": [
        { "name": "Holder", "id": "holder", "components": [ { "type": "ItemsHitMarkerLog" } ], "children": [
          { "name": "Firegun", "id": "gun", "components": [
              { "type": "AudioSource", "fields": { "playOnAwake": false } },
              { "type": "ZUL_UsableItemId", "fields": { "itemType": "Firegun" } },
              { "type": "ZUL_FireWeapon", "fields": {
                  "Animations": { "weaponAnim": { "ref": "gunArms", "component": "Animation" },
                    "anim_Draw": "items_Draw", "anim_Undraw": "items_Undraw", "anim_Idle": "items_Idle",
                    "anim_Fire": "items_GunFire", "anim_FireLast": "items_GunFire", "anim_Reload": "items_GunReload" },
                  "Sounds": { "soundFire": "items_pistol_shot", "soundEmpty": "items_empty_click", "soundReload": "items_reload" },
                  "Bulletmarks": { "Wood": { "ref": "markWood" }, "Untagged": { "ref": "markDefault" } },
                  "bulletsPerMagazine": 12, "bulletsLeft": 12, "magazines": 2, "damage": 25, "fireRate": 0.1 } } ],
            "children": [ { "name": "Arms", "id": "gunArms", "components": [
              { "type": "Animation", "fields": { "clips": ["items_Draw", "items_Undraw", "items_Idle", "items_GunFire", "items_GunReload"], "playAutomatically": false } } ] } ] },
          { "name": "Shotgun", "id": "shotgun", "components": [
              { "type": "AudioSource", "fields": { "playOnAwake": false } },
              { "type": "ZUL_UsableItemId", "fields": { "itemType": "Shotgun" } },
              { "type": "ZUL_PumpShotgun", "fields": {
                  "Animations": { "shotgunAnims": { "ref": "shotgunArms", "component": "Animation" },
                    "anim_Draw": "items_Draw", "anim_Undraw": "items_Undraw", "anim_Idle": "items_Idle",
                    "anim_Fire": "items_ShotgunFire", "anim_ReloadStart": "items_ShotgunReloadStart",
                    "anim_Insert": "items_ShotgunInsert", "anim_ReloadEnd": "items_ShotgunReloadEnd" },
                  "maxAmmo": 6, "currentAmmo": 6, "ammoLeft": 10, "pellets": 8, "pelletSpread": 2,
                  "damagePerPellet": 10, "fireInterval": 0.9 } } ],
            "children": [ { "name": "Arms", "id": "shotgunArms", "components": [
              { "type": "Animation", "fields": { "clips": ["items_Draw", "items_Undraw", "items_Idle", "items_ShotgunFire",
                "items_ShotgunReloadStart", "items_ShotgunInsert", "items_ShotgunReloadEnd"], "playAutomatically": false } } ] } ] },
          { "name": "Melee", "id": "melee", "components": [
              { "type": "AudioSource", "fields": { "playOnAwake": false } },
              { "type": "ZUL_UsableItemId", "fields": { "itemType": "Melee" } },
              { "type": "ZUL_MeleeWeapon", "fields": {
                  "Animations": { "AnimationsSource": { "ref": "meleeArms", "component": "Animation" },
                    "anim_Draw": "items_Draw", "anim_Undraw": "items_Undraw", "anim_Idle": "items_Idle",
                    "anim_Attack1": "items_MeleeAttack1", "anim_Attack2": "items_MeleeAttack2" },
                  "Sounds": { "sfx_Attack": ["items_swing"], "sfx_Volume": 1 },
                  "HitParticles": { "hit_Default": { "ref": "markDefault" }, "hit_Wood": { "ref": "markWood" } },
                  "damage": 35, "attackRange": 1.6, "attackRadius": 0.3, "hitDelay": 0.25 } } ],
            "children": [ { "name": "Arms", "id": "meleeArms", "components": [
              { "type": "Animation", "fields": { "clips": ["items_Draw", "items_Undraw", "items_Idle",
                "items_MeleeAttack1", "items_MeleeAttack2"], "playAutomatically": false } } ] } ] }
        ] } ] } ] },
  { "name": "Marks", "active": false, "children": [
    { "name": "MarkWood", "id": "markWood", "components": [ { "type": "MeshRenderer" } ] },
    { "name": "MarkDefault", "id": "markDefault", "components": [ { "type": "MeshRenderer" } ] } ] },
  { "name": "Target", "id": "target", "tag": "Wood", "position": [0, 1.6, 5],
    "components": [ { "type": "BoxCollider", "fields": { "size": [4, 4, 0.2] } }, { "type": "ItemsDamageLog" } ] }
] })";

// Puts the three weapons in front of one target and drives them the way a player would. TakeOut
// draws a weapon and waits until it is ready, PullTrigger feeds the input for a frame, and the two
// logs record what reached the target and the holder. All weapons start put away, so a test must
// take one out before it can fire.
class ItemsWeaponsTest : public test::GameTest {
 protected:
  // The scene text names both log types, so they have to be registered before SetUp builds it; the
  // constructor runs first.
  ItemsWeaponsTest() {
    registry.Register<ItemsDamageLog>("ItemsDamageLog");
    registry.Register<ItemsHitMarkerLog>("ItemsHitMarkerLog");
  }
  void SetUp() override {
    BuildScene(kScene);
    Frames(1);
    // Gives the physics the objects' positions before anything is cast at them. The tests repeat
    // this whenever they move or resize something by hand.
    engine->services().physics->SyncTransforms();
    gun = engine->FindObjectOfType<ZUL_FireWeapon>();
    shotgun = engine->FindObjectOfType<ZUL_PumpShotgun>();
    melee = engine->FindObjectOfType<ZUL_MeleeWeapon>();
    target = engine->FindObjectOfType<ItemsDamageLog>();
    markers = engine->FindObjectOfType<ItemsHitMarkerLog>();
    zoom = engine->FindObjectOfType<ZUL_MouseZoom>();
    ASSERT_TRUE(gun && shotgun && melee && target && markers && zoom);
  }

  // Takes the item out and waits out its draw clip.
  template <class W, class F>
  void TakeOut(W& weapon, F draw) {
    (weapon.*draw)();
    Run(0.55f);
    // A failed ASSERT leaves only this helper, not the test that called it, so later failures in
    // the same test may stem from here.
    ASSERT_TRUE(weapon.inHand);
    ASSERT_FALSE(weapon.drawing);
  }
  // Presses "Fire" for one frame, then lets `after` seconds pass.
  void PullTrigger(float after = 0.2f) {
    // The default wait of 0.2 seconds is longer than the gun's fireRate of 0.1, so repeated pulls
    // are not held back by it. Tests that look at the very frame of the shot pass 0.
    engine->input().PressButton("Fire");
    Frames(1);
    Run(after);
  }
  // Relies on every weapon in the scene having its arms as first child.
  GameObject& Arms(Component& c) { return *c.gameObject().children()[0]; }
  // True while a voice plays the clip `name` (the headless audio keeps what it was told).
  bool Sounding(std::string_view name) {
    // The cast is unchecked and holds only while the fixture runs on the headless audio backend.
    auto& backend = static_cast<NullAudioBackend&>(engine->services().audio->backend());
    // LiveVoice gives null past the last voice, which ends the loop. A voice may also be without a
    // clip, so that is tested before the name is read.
    for (std::size_t i = 0; const NullAudioBackend::Voice* v = backend.LiveVoice(i); ++i)
      if (v->clip && v->clip->name == name) return true;
    return false;
  }

  ZUL_FireWeapon* gun = nullptr;
  ZUL_PumpShotgun* shotgun = nullptr;
  ZUL_MeleeWeapon* melee = nullptr;
  ItemsDamageLog* target = nullptr;
  ItemsHitMarkerLog* markers = nullptr;
  ZUL_MouseZoom* zoom = nullptr;
};

TEST_F(ItemsWeaponsTest, PutAwayAtStartAndTakenOutWithTheArms) {
  // The scene leaves the arms active; the weapon itself must have hidden them by the end of the
  // fixture's first frame.
  EXPECT_FALSE(Arms(*gun).activeSelf());
  EXPECT_FALSE(gun->inHand);
  gun->DrawGun();
  EXPECT_TRUE(Arms(*gun).activeSelf());
  EXPECT_TRUE(gun->drawing);
  EXPECT_TRUE(gun->Animations.state_Draw);
  // The item id shows the weapon's state a frame later, so it is read after a frame here, after
  // the put-away and during a reload.
  Frames(1);
  EXPECT_TRUE(gun->gameObject().GetComponent<ZUL_UsableItemId>()->itemActive);
  // The pull comes one frame into the draw, and its wait still leaves the clip unfinished; the 0.4
  // seconds below carry it past the end.
  PullTrigger();
  EXPECT_EQ(gun->shotsFired, 0) << "no shot while it is still coming out";
  Run(0.4f);
  EXPECT_FALSE(gun->drawing);

  gun->PutdownGun();
  EXPECT_TRUE(gun->puttingAway);
  Run(0.45f);
  EXPECT_FALSE(Arms(*gun).activeSelf());
  EXPECT_FALSE(gun->inHand);
  Frames(1);
  EXPECT_FALSE(gun->gameObject().GetComponent<ZUL_UsableItemId>()->itemActive);
}

// Trigger pulls from a given load: what leaves the gun, what the target takes, and the clicks.
TEST_F(ItemsWeaponsTest, FiringByLoad) {
  struct Case {
    int loaded;
    int pulls;
    int shots;
    int left;
  };
  // With one round and three pulls, the first pull fires and the other two find the gun empty: one
  // shot, none left. The load never drops below zero.
  const Case cases[] = {{12, 3, 3, 9}, {1, 3, 1, 0}, {0, 2, 0, 0}};
  TakeOut(*gun, &ZUL_FireWeapon::DrawGun);
  for (const Case& c : cases) {
    gun->bulletsLeft = c.loaded;
    // The counters run on through all cases, so each case compares against the values it started
    // with.
    const int shotsBefore = gun->shotsFired, hitsBefore = target->hits, markersBefore = markers->markers;
    for (int i = 0; i < c.pulls; ++i) PullTrigger();
    EXPECT_EQ(gun->shotsFired - shotsBefore, c.shots) << c.loaded;
    EXPECT_EQ(gun->bulletsLeft, c.left) << c.loaded;
    EXPECT_EQ(target->hits - hitsBefore, c.shots) << c.loaded;
    EXPECT_EQ(markers->markers - markersBefore, c.shots) << "a hit marker per hit, sent upwards";
  }
  // The cases fire 3 + 1 + 0 = 4 shots at 25 damage each.
  EXPECT_FLOAT_EQ(target->total, 4 * 25.0f);
}

TEST_F(ItemsWeaponsTest, FireRateAndSemiAutomaticTrigger) {
  TakeOut(*gun, &ZUL_FireWeapon::DrawGun);
  engine->input().SetButton("Fire", true);
  Run(0.5f);
  EXPECT_EQ(gun->shotsFired, 1) << "held without `automatic`: one shot per pull";
  // The button is still held from before, so switching the mode is enough to start the gun firing
  // again.
  gun->automatic = true;
  Run(0.5f);
  // One shot from the first half plus about 0.5 / 0.1 = 5 more makes 6. The bounds allow one
  // either way for where the frames fall.
  EXPECT_GE(gun->shotsFired, 5);  // fireRate 0.1
  EXPECT_LE(gun->shotsFired, 7);
  engine->input().SetButton("Fire", false);
}

TEST_F(ItemsWeaponsTest, AShotIntoAWallThatTakesNoDamageStillMarksAHit) {
  TakeOut(*gun, &ZUL_FireWeapon::DrawGun);
  // The wall that replaces the target has a collider but nothing that takes damage. `target` must
  // not be used after this.
  engine->Destroy(target->gameObject());
  Frames(1);
  GameObject& wall = Make("Wall");
  wall.SetTag("Wood");
  wall.transform().SetPosition(Vector3(0, 1.6, 4));
  wall.AddComponent<BoxCollider>().size = Vector3(4, 4, 0.2f);
  engine->services().physics->SyncTransforms();
  PullTrigger();
  EXPECT_EQ(gun->shotsFired, 1);
  EXPECT_EQ(markers->markers, 1) << "the hit marker answers any hit, not only damage taken";
  // A shot into the open hits nothing and marks nothing.
  wall.transform().SetPosition(Vector3(0, 1.6, -4));
  engine->services().physics->SyncTransforms();
  PullTrigger();
  EXPECT_EQ(gun->shotsFired, 2);
  EXPECT_EQ(markers->markers, 1);
  wall.transform().SetPosition(Vector3(0, 1.6, 4));
  engine->services().physics->SyncTransforms();
  // A bullet mark of the wall's surface shows where the shot went in.
  GameObject* mark = nullptr;
  // The scene's own MarkWood sits under the inactive Marks object, so an active one among the
  // roots can only be a copy left by a shot.
  for (GameObject* r : engine->roots())
    if (r->name() == "MarkWood" && r->activeSelf()) mark = r;
  ASSERT_NE(mark, nullptr);
  // The wall is centred at 4 and 0.2 deep, so its near face lies at 4 - 0.1 = 3.9.
  EXPECT_NEAR(mark->transform().position().z, 3.9f, 0.05f);
}

// The impact a hit leaves, by the surface's tag: its own mark where the record has one, else
// the fallback (the guns' Untagged, the melee weapon's hit_Default). The scene gives the
// weapons a Wood mark and the fallback only.
TEST_F(ItemsWeaponsTest, ImpactBySurfaceTag) {
  struct Case {
    bool melee;
    const char* tag;
    const char* mark;
  };
  // The gun has no Metal or Glass mark and the melee weapon no Concrete one, so those tags must
  // fall back.
  const Case cases[] = {
      {false, "Wood", "MarkWood"},   {false, "Metal", "MarkDefault"}, {false, "Untagged", "MarkDefault"},
      {false, "Glass", "MarkDefault"}, {true, "Wood", "MarkWood"},    {true, "Concrete", "MarkDefault"},
  };
  // Counts only active roots, which leaves out the templates under Marks and the marks hidden
  // between cases.
  auto shown = [&](std::string_view name) {
    int n = 0;
    for (GameObject* r : engine->roots())
      if (r->name() == name && r->activeSelf()) ++n;
    return n;
  };
  GameObject& wall = target->gameObject();
  for (const Case& c : cases) {
    wall.SetTag(c.tag);
    // The swing reaches 1.6 m, so the wall comes up to 1 m for the melee cases; the gun shoots it
    // at 5 m.
    wall.transform().SetPosition(Vector3(0, 1.6f, c.melee ? 1.0f : 5.0f));
    engine->services().physics->SyncTransforms();
    for (GameObject* r : engine->roots())  // the earlier cases' marks, hidden before their time
      if (r->name() == "MarkWood" || r->name() == "MarkDefault") r->SetActive(false);
    if (c.melee) {
      TakeOut(*melee, &ZUL_MeleeWeapon::_DrawMelee);
      ASSERT_TRUE(melee->Attack());
      // Long enough for the hit, which comes 0.25 seconds into the swing, and for the swing to
      // end.
      Run(0.7f);
      melee->_UndrawMelee();
    } else {
      TakeOut(*gun, &ZUL_FireWeapon::DrawGun);
      PullTrigger();
      gun->PutdownGun();
    }
    // Lets the weapon finish going away, so the next case draws from a settled state.
    Run(0.45f);
    const bool isWood = std::string_view(c.mark) == "MarkWood";
    // Both counts are checked, so a hit that left its own mark and the fallback as well would
    // fail.
    EXPECT_EQ(shown("MarkWood"), isWood ? 1 : 0) << c.tag << (c.melee ? " (melee)" : " (gun)");
    EXPECT_EQ(shown("MarkDefault"), isWood ? 0 : 1) << c.tag << (c.melee ? " (melee)" : " (gun)");
  }
}

TEST_F(ItemsWeaponsTest, AnEmptyGunClicksAndFiresNothing) {
  TakeOut(*gun, &ZUL_FireWeapon::DrawGun);
  gun->bulletsLeft = 0;
  // Pressed by hand for a single frame, because the extra wait in PullTrigger could outlast a
  // short click before Sounding looks for it.
  engine->input().PressButton("Fire");
  Frames(1);
  EXPECT_EQ(gun->shotsFired, 0);
  EXPECT_EQ(target->hits, 0);
  EXPECT_TRUE(Sounding("items_empty_click"));
  EXPECT_FALSE(Sounding("items_pistol_shot"));
}

// Putting a gun away mid-reload ends the reload: no rounds appear later and none are lost.
TEST_F(ItemsWeaponsTest, PuttingAwayMidReloadCancelsIt) {
  TakeOut(*gun, &ZUL_FireWeapon::DrawGun);
  gun->bulletsLeft = 3;
  ASSERT_TRUE(gun->Reload());
  Run(0.5f);
  gun->PutdownGun();
  // Together with the half second above this passes the 1.4-second clip, so a reload that was
  // still running would show up as 12 rounds and one magazine.
  Run(1.5f);
  EXPECT_FALSE(gun->reloading);
  EXPECT_EQ(gun->bulletsLeft, 3);
  EXPECT_EQ(gun->magazines, 2);

  TakeOut(*shotgun, &ZUL_PumpShotgun::DrawGun);
  shotgun->currentAmmo = 2;
  shotgun->ammoLeft = 10;
  ASSERT_TRUE(shotgun->Reload());
  Run(0.36f + 0.45f + 0.2f);  // the start, one shell in, into the second
  ASSERT_EQ(shotgun->currentAmmo, 3);
  shotgun->PutdownGun();
  // Time for several more shells at 0.45 seconds each, had the reload gone on.
  Run(2.0f);
  EXPECT_FALSE(shotgun->reloading);
  EXPECT_EQ(shotgun->currentAmmo, 3);
  // The shell that was only partly in stays with the spares: 3 + 9 is the same 12 shells as 2 + 10
  // before.
  EXPECT_EQ(shotgun->ammoLeft, 9);
}

TEST_F(ItemsWeaponsTest, ReloadTakesAMagazineAfterItsClip) {
  TakeOut(*gun, &ZUL_FireWeapon::DrawGun);
  EXPECT_FALSE(gun->Reload()) << "a full gun does not reload";
  gun->bulletsLeft = 3;
  EXPECT_TRUE(gun->Reload());
  EXPECT_TRUE(gun->reloading);
  Frames(1);
  EXPECT_TRUE(gun->gameObject().GetComponent<ZUL_UsableItemId>()->reloading);
  PullTrigger(0.1f);
  EXPECT_EQ(gun->shotsFired, 0) << "no shot during a reload";
  Run(1.35f);  // the rest of the 1.4-second clip
  EXPECT_FALSE(gun->reloading);
  // The load becomes a full magazine of 12, not 3 + 12; the rounds still in the gun are not kept.
  EXPECT_EQ(gun->bulletsLeft, 12);
  EXPECT_EQ(gun->magazines, 1);

  gun->bulletsLeft = 0;
  gun->magazines = 0;
  EXPECT_FALSE(gun->Reload()) << "no magazine to reload from";
  gun->AddMagazines(3);
  // A negative amount is ignored, so the count stays at 3 instead of dropping to 1.
  gun->AddMagazines(-2);
  EXPECT_EQ(gun->magazines, 3);
  engine->input().PressButton("Reload");
  Frames(1);
  EXPECT_TRUE(gun->reloading);
}

TEST_F(ItemsWeaponsTest, InaccuracyGrowsWhileFiringAndSettlesAtRest) {
  TakeOut(*gun, &ZUL_FireWeapon::DrawGun);
  // With no interval, Fire can be called in a row without time passing, so nothing settles between
  // the shots. The 100 rounds cover the 65 shots of this test.
  gun->fireRate = 0;
  gun->bulletsLeft = 100;
  EXPECT_FLOAT_EQ(gun->Accuracy.baseInaccuracy, 1.5f);
  for (int i = 0; i < 5; ++i) gun->Fire();
  // Each shot adds 0.2, so five take it from 1.5 to 2.5.
  EXPECT_NEAR(gun->Accuracy.baseInaccuracy, 2.5f, 1e-4f);
  // Uncapped, 40 more would reach 2.5 + 8 = 10.5.
  for (int i = 0; i < 40; ++i) gun->Fire();
  EXPECT_FLOAT_EQ(gun->Accuracy.baseInaccuracy, 5.0f) << "capped at the hip maximum";
  Run(2.0f);  // 0.5 per second at rest
  EXPECT_NEAR(gun->Accuracy.baseInaccuracy, 4.0f, 0.02f);
  // Ten seconds would take off 5, more than there is, so it must stop at the hip base and not go
  // below.
  Run(10.0f);
  EXPECT_FLOAT_EQ(gun->Accuracy.baseInaccuracy, 1.5f);

  engine->input().SetButton("Aim", true);
  Frames(2);
  EXPECT_TRUE(gun->aiming);
  EXPECT_NEAR(gun->Accuracy.baseInaccuracy, 1.0f, 0.02f) << "aiming caps it at the aimed maximum at once";
  // From 1.0 down to 0.005 at 0.5 per second takes just under 2 seconds.
  Run(2.1f);
  EXPECT_FLOAT_EQ(gun->Accuracy.baseInaccuracy, 0.005f);
  for (int i = 0; i < 20; ++i) gun->Fire();
  EXPECT_FLOAT_EQ(gun->Accuracy.baseInaccuracy, 1.0f);
  engine->input().SetButton("Aim", false);
  Frames(2);
  // The aimed maximum of 1.0 lies below the hip base, so letting go of the aim lifts the value to
  // 1.5 at once.
  EXPECT_FLOAT_EQ(gun->Accuracy.baseInaccuracy, 1.5f) << "from the hip it is at least the hip base";
}

// The inaccuracy really turns the shots: at a thin post 10 m ahead, shots from the hip at 5
// degrees mostly miss, aimed ones (0.005 degrees) all hit.
TEST_F(ItemsWeaponsTest, ShotsScatterByTheCurrentInaccuracy) {
  GameObject& post = target->gameObject();
  // Seen from 10 m, the post reaches only about 0.3 degrees to either side of the centre. A spread
  // of 5 degrees mostly passes it, while 0.005 degrees strays less than a millimetre.
  post.GetComponent<BoxCollider>()->size = Vector3(0.1f, 0.1f, 0.2f);
  post.transform().SetPosition(Vector3(0, 1.6f, 10));
  engine->services().physics->SyncTransforms();
  // Set before the gun is taken out, so the current inaccuracy has risen to the new base by the
  // first shot.
  gun->Accuracy.baseInaccuracyHIP = 5;
  gun->Accuracy.inaccuracyIncreaseOverTime = 0;  // each stance keeps its base while firing
  gun->fireRate = 0;
  gun->bulletsLeft = 1000;
  TakeOut(*gun, &ZUL_FireWeapon::DrawGun);
  constexpr int kShots = 40;
  for (int i = 0; i < kShots; ++i) ASSERT_TRUE(gun->Fire());
  const int hipHits = target->hits;
  // The scatter varies from shot to shot, so the bound is loose: fewer than half, not an exact
  // count.
  EXPECT_LT(hipHits, kShots / 2) << "from the hip most shots pass the post";

  engine->input().SetButton("Aim", true);
  // Aiming first caps the 5 degrees at 1.0, and the rest settles in about 2 seconds.
  Run(2.5f);  // settles to the aimed base
  ASSERT_TRUE(gun->aiming);
  ASSERT_FLOAT_EQ(gun->Accuracy.baseInaccuracy, 0.005f);
  for (int i = 0; i < kShots; ++i) ASSERT_TRUE(gun->Fire());
  EXPECT_EQ(target->hits - hipHits, kShots) << "aimed, every shot hits";
  engine->input().SetButton("Aim", false);
}

TEST_F(ItemsWeaponsTest, AimingDrivesTheViewZoom) {
  TakeOut(*gun, &ZUL_FireWeapon::DrawGun);
  engine->input().SetButton("Aim", true);
  Frames(1);
  EXPECT_TRUE(gun->aiming);
  EXPECT_TRUE(zoom->isZoomed);
  // While the gun aims it holds the zoom and takes the player's own control of it away; letting go
  // hands it back.
  EXPECT_FALSE(zoom->canZoom);
  engine->input().SetButton("Aim", false);
  Frames(1);
  EXPECT_FALSE(gun->aiming);
  EXPECT_FALSE(zoom->isZoomed);
  EXPECT_TRUE(zoom->canZoom);
  // Putting the gun away while aiming gives the zoom back.
  engine->input().SetButton("Aim", true);
  Frames(1);
  gun->PutdownGun();
  // Read with the button still held and no frame run, so PutdownGun itself must end the aim.
  EXPECT_FALSE(gun->aiming);
  EXPECT_TRUE(zoom->canZoom);
  engine->input().SetButton("Aim", false);
}

TEST_F(ItemsWeaponsTest, PausedKitReadsNoTrigger) {
  TakeOut(*gun, &ZUL_FireWeapon::DrawGun);
  // Only the flag is set and the clock keeps its normal speed, so it is the flag that has to stop
  // the trigger.
  modes::GamePaused = true;
  PullTrigger();
  EXPECT_EQ(gun->shotsFired, 0);
  // The flag is global and must not stay set for what follows. The count of 1 below also shows
  // that the pull made during the pause was dropped, not saved up.
  modes::GamePaused = false;
  PullTrigger();
  EXPECT_EQ(gun->shotsFired, 1);
}

TEST_F(ItemsWeaponsTest, ShotgunFiresASpreadAndPumpsBetweenShots) {
  TakeOut(*shotgun, &ZUL_PumpShotgun::DrawGun);
  PullTrigger(0);
  EXPECT_EQ(shotgun->shotsFired, 1);
  EXPECT_EQ(shotgun->currentAmmo, 5);
  // Two degrees at 5 m is about 0.17 m, far inside the target's 2 m to either side.
  EXPECT_EQ(target->hits, 8) << "every pellet of a close shot hits the wide target";
  EXPECT_FLOAT_EQ(target->total, 80);
  EXPECT_EQ(markers->markers, 1) << "one marker per shot";
  EXPECT_TRUE(shotgun->pumping);
  PullTrigger(0.3f);
  EXPECT_EQ(shotgun->shotsFired, 1) << "still pumping";
  // With the 0.3 seconds before, this passes the fireInterval of 0.9.
  Run(0.7f);
  EXPECT_FALSE(shotgun->pumping);
  PullTrigger(0);
  EXPECT_EQ(shotgun->shotsFired, 2);
}

TEST_F(ItemsWeaponsTest, ShotgunReloadsShellByShellUntilFull) {
  TakeOut(*shotgun, &ZUL_PumpShotgun::DrawGun);
  shotgun->currentAmmo = 3;
  shotgun->ammoLeft = 10;
  EXPECT_TRUE(shotgun->Reload());
  Run(0.36f);  // the start clip
  EXPECT_EQ(shotgun->currentAmmo, 3);
  EXPECT_TRUE(shotgun->Animations.state_Insert);
  Run(0.46f);
  EXPECT_EQ(shotgun->currentAmmo, 4);
  EXPECT_EQ(shotgun->ammoLeft, 9);
  // Two more shells at 0.45 seconds each fill the gun to 6, then the end clip plays out. Three
  // shells went in, so the spares drop from 10 to 7.
  Run(0.9f + 0.4f);
  EXPECT_EQ(shotgun->currentAmmo, 6);
  EXPECT_EQ(shotgun->ammoLeft, 7);
  EXPECT_FALSE(shotgun->reloading);
}

TEST_F(ItemsWeaponsTest, FiringStopsAShotgunReloadAfterTheShellGoingIn) {
  TakeOut(*shotgun, &ZUL_PumpShotgun::DrawGun);
  shotgun->currentAmmo = 1;
  shotgun->ammoLeft = 10;
  shotgun->Reload();
  Run(0.36f + 0.2f);  // into the first insert
  PullTrigger(0);
  EXPECT_TRUE(shotgun->stopReload);
  EXPECT_EQ(shotgun->shotsFired, 0) << "the pull ends the reload; it fires nothing yet";
  // The shell had 0.2 seconds behind it, so 0.3 more completes its 0.45.
  Run(0.3f);
  EXPECT_EQ(shotgun->currentAmmo, 2) << "the shell going in finishes";
  Run(0.4f);
  EXPECT_FALSE(shotgun->reloading);
  // Four places are still free and nine spares remain, so only the trigger can have stopped the
  // reload at 2.
  EXPECT_EQ(shotgun->currentAmmo, 2);
  EXPECT_EQ(shotgun->ammoLeft, 9);
  // Firing takes a new pull; the one that ended the reload is used up.
  PullTrigger(0);
  EXPECT_EQ(shotgun->shotsFired, 1);
}

TEST_F(ItemsWeaponsTest, ShotgunWithoutSparesOrFullDoesNotReload) {
  TakeOut(*shotgun, &ZUL_PumpShotgun::DrawGun);
  EXPECT_FALSE(shotgun->Reload()) << "full";
  shotgun->currentAmmo = 0;
  shotgun->ammoLeft = 0;
  EXPECT_FALSE(shotgun->Reload()) << "no spare shells";
  // Empty with no spares, the gun can neither fire nor start a reload from the trigger.
  PullTrigger(0);
  EXPECT_EQ(shotgun->shotsFired, 0);
}

TEST_F(ItemsWeaponsTest, MeleeSwingsAlternateHitInFrontAndTellTheStamina) {
  GameObject& targetObject = target->gameObject();
  targetObject.transform().SetPosition(Vector3(0, 1.6f, 1.0f));
  engine->services().physics->SyncTransforms();
  TakeOut(*melee, &ZUL_MeleeWeapon::_DrawMelee);
  auto* stamina = engine->FindObjectOfType<ZUL_Stamina>();
  // Reads the stamina's flag by name through the registry. The cast below holds only as long as
  // that field is a bool.
  const FieldInfo* meleeFlag = registry.Get<ZUL_Stamina>().FindField("melee");
  ASSERT_NE(meleeFlag, nullptr);
  auto staminaMelee = [&] { return *static_cast<bool*>(meleeFlag->address(stamina)); };

  // The first swing after drawing uses attack 1, then the two take turns.
  const bool expectAttack1[] = {true, false, true};
  for (int swing = 0; swing < 3; ++swing) {
    engine->input().PressButton("Fire");
    Frames(1);
    EXPECT_TRUE(melee->attacking) << swing;
    EXPECT_EQ(melee->Animations.state_Attack1, expectAttack1[swing]) << swing;
    EXPECT_EQ(melee->Animations.state_Attack2, !expectAttack1[swing]) << swing;
    EXPECT_TRUE(staminaMelee()) << "the swing keeps the stamina bar in view";
    PullTrigger(0.1f);  // a press mid-swing starts nothing
    // Lets the swing end; without this the next press would be ignored like the one above.
    Run(0.7f);
    EXPECT_FALSE(melee->attacking) << swing;
  }
  // Six presses give three swings, since those made during a swing are neither acted on nor
  // queued.
  EXPECT_EQ(melee->swings, 3);
  EXPECT_EQ(target->hits, 3);
  EXPECT_FLOAT_EQ(target->total, 105);
  EXPECT_EQ(markers->markers, 3);
}

TEST_F(ItemsWeaponsTest, MeleeOutOfReachHitsNothing) {
  TakeOut(*melee, &ZUL_MeleeWeapon::_DrawMelee);
  melee->Attack();
  // The target stands at 5 m, beyond the 1.6 m reach. Waiting past the 0.25-second hit delay makes
  // sure the swing had its chance to hit before the counts are read.
  Run(0.7f);
  EXPECT_EQ(melee->swings, 1);
  EXPECT_EQ(melee->hits, 0);
  EXPECT_EQ(target->hits, 0);
}

}  // namespace
}  // namespace gh
