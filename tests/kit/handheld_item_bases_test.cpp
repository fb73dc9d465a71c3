// The hand-held items' shared bases: each member is reflected once, on the class that declares
// it, and found by name from every item (scene files, scripts, template copies); the bases are
// never created on their own; and each item answers its take-out and put-away through the base.

#include <gtest/gtest.h>

#include <set>
#include <string>

#include "src/kit/fire_weapon.h"
#include "src/kit/flashlight.h"
#include "src/kit/handheld_item.h"
#include "src/kit/melee_weapon.h"
#include "src/kit/pump_shotgun.h"
#include "src/kit/usable_item_id.h"
#include "tests/game_fixture.h"

namespace gh {
namespace {

// The first two tests query the class registry: a lookup starts at an item's class, continues
// through its bases and reports which class declares the member. The other two build items from
// scene text, then check that base fields survive loading and copying, and that the draw and
// undraw calls work through a HandheldItem pointer without knowing the concrete class.
class HandheldItemBasesTest : public test::GameTest {};

TEST_F(HandheldItemBasesTest, InheritedMembersAreFoundOnTheirDeclaringClass) {
  struct Case {
    const char* cls;
    const char* member;
    const char* owner;  // nullptr: the item has no such member
    // With these defaults a row of three entries describes a public field. The "zoom" row adds
    // false, false: a field, and not public.
    bool method = false;
    bool isPublic = true;
  };
  const Case cases[] = {
      {"ZUL_FireWeapon", "aiming", "HandheldGun"},
      {"ZUL_FireWeapon", "reloading", "HandheldGun"},
      {"ZUL_FireWeapon", "zoom", "HandheldGun", false, false},
      {"ZUL_FireWeapon", "drawing", "HandheldWeapon"},
      {"ZUL_FireWeapon", "puttingAway", "HandheldWeapon"},
      {"ZUL_FireWeapon", "inHand", "HandheldWeapon"},
      {"ZUL_FireWeapon", "Player", "HandheldWeapon", false, false},
      {"ZUL_FireWeapon", "usableItem", "HandheldWeapon", false, false},
      {"ZUL_FireWeapon", "bulletsLeft", "ZUL_FireWeapon"},
      {"ZUL_FireWeapon", "enabled", "Component"},
      {"ZUL_FireWeapon", "AimIn", "HandheldGun", true},
      {"ZUL_FireWeapon", "GetPlayer", "HandheldWeapon", true},
      {"ZUL_FireWeapon", "DrawGun", "ZUL_FireWeapon", true},
      {"ZUL_PumpShotgun", "aiming", "HandheldGun"},
      {"ZUL_PumpShotgun", "inHand", "HandheldWeapon"},
      {"ZUL_PumpShotgun", "aimFrom", "HandheldWeapon", false, false},
      {"ZUL_PumpShotgun", "pumping", "ZUL_PumpShotgun"},
      {"ZUL_PumpShotgun", "AimOut", "HandheldGun", true},
      {"ZUL_MeleeWeapon", "drawing", "HandheldWeapon"},
      {"ZUL_MeleeWeapon", "stamina", "ZUL_MeleeWeapon", false, false},
      {"ZUL_MeleeWeapon", "aiming", nullptr},
      {"ZUL_MeleeWeapon", "AimIn", nullptr, true},
      {"ZUL_MeleeWeapon", "GetPlayer", "HandheldWeapon", true},
      {"ZUL_Flashlight", "usingFlashlight", "ZUL_Flashlight"},
      {"ZUL_Flashlight", "enabled", "Component"},
      {"ZUL_Flashlight", "drawing", nullptr},
  };
  for (const Case& c : cases) {
    const std::string where = std::string(c.cls) + "." + c.member;
    const ClassInfo* cls = registry.Find(c.cls);
    ASSERT_NE(cls, nullptr) << where;
    // Filled in by the lookup with the declaring class. For "aiming" on ZUL_FireWeapon that is
    // HandheldGun, although the search began at the weapon.
    const ClassInfo* owner = nullptr;
    if (c.method) {
      const MethodInfo* m = cls->FindMethod(c.member, &owner);
      // Compares presence with expectation, so a member that turns up where the row has nullptr
      // fails just as a missing one does. Visibility is checked for fields only.
      ASSERT_EQ(m != nullptr, c.owner != nullptr) << where;
    } else {
      const FieldInfo* f = cls->FindField(c.member, &owner);
      ASSERT_EQ(f != nullptr, c.owner != nullptr) << where;
      if (f) {
        EXPECT_EQ(f->isPublic, c.isPublic) << where;
      }
    }
    // Rows with no owner end here, as there is no declaring class to name. For the others the
    // assertion above has already established that the member was found.
    if (c.owner) {
      EXPECT_EQ(owner->name, c.owner) << where;
    }
  }
}

TEST_F(HandheldItemBasesTest, NoMemberIsListedTwiceAlongAnItemsBases) {
  for (const char* name : {"ZUL_FireWeapon", "ZUL_PumpShotgun", "ZUL_MeleeWeapon", "ZUL_Flashlight"}) {
    const ClassInfo* cls = registry.Find(name);
    ASSERT_NE(cls, nullptr) << name;
    EXPECT_TRUE(cls->IsA(registry.Get<HandheldItem>())) << name;
    EXPECT_NE(cls->create, nullptr) << name;
    // Both sets live for the whole walk from the item up to its root class, so a name declared on
    // an item and again on one of its bases fails at the second insert. Fields and methods are
    // kept apart, so a field may share its name with a method.
    std::set<std::string> fields, methods;
    for (const ClassInfo* c = cls; c; c = c->base) {
      for (const FieldInfo& f : c->fields) EXPECT_TRUE(fields.insert(f.name).second) << name << ": field " << f.name;
      for (const MethodInfo& m : c->methods)
        EXPECT_TRUE(methods.insert(m.name).second) << name << ": method " << m.name;
    }
  }
  for (const char* base : {"HandheldItem", "HandheldWeapon", "HandheldGun"}) {
    const ClassInfo* cls = registry.Find(base);
    ASSERT_NE(cls, nullptr) << base;
    // A null create pointer marks a class that is registered for its members and for IsA but can't
    // be instantiated by name, while the four items above must each have one.
    EXPECT_EQ(cls->create, nullptr) << base << " is no component of its own";
  }
}

TEST_F(HandheldItemBasesTest, SceneFilesAndTemplateCopiesReachTheBasesFields) {
  BuildScene(R"({ "objects": [ { "name": "Shotgun", "components": [
      { "type": "ZUL_PumpShotgun", "fields": { "aiming": true, "inHand": true, "shotsFired": 3 } } ] } ] })");
  auto* shotgun = engine->FindObjectOfType<ZUL_PumpShotgun>();
  ASSERT_NE(shotgun, nullptr);
  EXPECT_TRUE(shotgun->aiming);
  EXPECT_TRUE(shotgun->inHand);
  EXPECT_EQ(shotgun->shotsFired, 3);
  // Set after loading and absent from the scene text, so the copy can only get it from the live
  // component, not by reading the scene again.
  shotgun->drawing = true;
  GameObject& copy = engine->Instantiate(shotgun->gameObject());
  auto* copied = copy.GetComponent<ZUL_PumpShotgun>();
  ASSERT_NE(copied, nullptr);
  EXPECT_TRUE(copied->aiming) << "HandheldGun's field";
  EXPECT_TRUE(copied->inHand) << "HandheldWeapon's field";
  EXPECT_TRUE(copied->drawing) << "HandheldWeapon's field";
  EXPECT_EQ(copied->shotsFired, 3);
}

// An item with its arms on its own object: the draw clip is 0.25 s, the undraw clip 0.375 s.
std::string ItemObject(const std::string& name, const std::string& cls, const std::string& armsField) {
  // The name doubles as object name, id and item type, which lets the animation reference below
  // point back at this same object. The field holding that reference is a parameter because the
  // classes name it differently: AnimationsSource, shotgunAnims or weaponAnim.
  return R"({ "name": ")" + name + R"(", "id": ")" + name + R"(", "components": [
      { "type": "Animation", "fields": { "clips": [ "handheld_TestDraw", "handheld_TestUndraw" ], "playAutomatically": false } },
      { "type": "ZUL_UsableItemId", "fields": { "itemType": ")" + name + R"(" } },
      { "type": ")" + cls + R"(", "fields": { "Animations": { ")" + armsField + R"(": { "ref": ")" + name +
         R"(", "component": "Animation" }, "anim_Draw": "handheld_TestDraw", "anim_Undraw": "handheld_TestUndraw" } } } ] })";
}

TEST_F(HandheldItemBasesTest, EachItemTakesItselfOutAndPutsItselfAwayThroughTheBase) {
  BuildScene(R"({ "objects": [ )" + ItemObject("Flashlight", "ZUL_Flashlight", "AnimationsSource") + ", " +
             ItemObject("Melee", "ZUL_MeleeWeapon", "AnimationsSource") + ", " +
             ItemObject("Shotgun", "ZUL_PumpShotgun", "shotgunAnims") + ", " +
             ItemObject("Firegun", "ZUL_FireWeapon", "weaponAnim") + " ] }");
  // Start runs in the first frame, so the items are set up before their clips and times are read.
  Frames(1);
  for (const char* name : {"Flashlight", "Melee", "Shotgun", "Firegun"}) {
    GameObject* o = engine->Find(name);
    ASSERT_NE(o, nullptr) << name;
    // Asking for the base type finds whichever item the object carries, so one loop serves all
    // four classes.
    auto* item = o->GetComponent<HandheldItem>();
    ASSERT_NE(item, nullptr) << name;
    EXPECT_TRUE(item->Clips().arms) << name << ": the player under its own field name";
    EXPECT_FLOAT_EQ(item->TakeOutSeconds(), 0.25f) << name;
    // The id component's draw time has to agree with the length of the draw clip, 0.25 s, which
    // the scene text doesn't set.
    EXPECT_FLOAT_EQ(o->GetComponent<ZUL_UsableItemId>()->drawTime, 0.25f) << name;
    EXPECT_FLOAT_EQ(item->PutAwaySeconds(), 0.375f) << name;
    item->TakeOut();
    EXPECT_TRUE(item->Clips().state_Draw) << name;
    // Just longer than the 0.25 s draw clip, so the draw state must have ended by itself. A wait
    // under 0.25 s would find it still set.
    Run(0.3f);
    EXPECT_FALSE(item->Clips().state_Draw) << name;
    item->PutAway();
    // No frame passes after PutAway, so the undraw state has to be set within the call itself, not
    // on a later update.
    EXPECT_TRUE(item->Clips().state_Undraw) << name;
    EXPECT_FALSE(item->Clips().state_Draw) << name;
  }
}

}  // namespace
}  // namespace gh
