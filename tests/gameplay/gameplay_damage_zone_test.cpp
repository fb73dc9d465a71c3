// Damage zones: a player walking into a trigger volume of each kind.
#include "tests/gameplay/gameplay_fixture.h"

namespace gh::test {
namespace {

class DamageZoneTest : public GameplayTest {
 public:
  ZUL_DamageTrigger* zone = nullptr;

  // A one-metre trigger cube at (10, 0.5, 10), away from the start marker.
  void MakeZone(DamageType type, float onEnter = 0, float perSecond = 0) {
    GameObject& o = Make("Zone");
    o.transform().SetPosition({10, 0.5f, 10});
    auto& box = o.AddComponent<BoxCollider>();
    box.isTrigger = true;
    zone = &o.AddComponent<ZUL_DamageTrigger>();
    zone->TypeOfDamage = type;
    zone->DamageOnEnterValue = onEnter;
    zone->ConstantDamageMultiplier = perSecond;
    Frames(1);
  }
  void Walk(Vector3 to) {
    player()->transform().SetPosition(to);
    engine->Teleported(*player());
    player()->GetComponent<CharacterController>()->Move({0, -0.01f, 0});
    Frames(2);
  }
};

TEST_F(DamageZoneTest, DamageOnEnterGoesThroughFallingDamage) {
  StartLevel();
  MakeZone(DamageType::DamageOnEnter, 25);
  Walk({10, 0, 10});
  ASSERT_NE(health(), nullptr);
  EXPECT_EQ(health()->Health, 100) << "useFallingDamage is off";
  Walk({0, 0, 0});
  health()->useFallingDamage = true;
  Walk({10, 0, 10});
  EXPECT_EQ(health()->Health, 75);
  EXPECT_FALSE(zone->draining());
}

TEST_F(DamageZoneTest, ConstantDamageDrainsWhileInside) {
  StartLevel();
  MakeZone(DamageType::ConstantDamage, 0, 10);
  Walk({10, 0, 10});
  EXPECT_TRUE(zone->draining());
  ASSERT_NE(health(), nullptr);
  const float entered = health()->Health;
  Run(1);
  EXPECT_NEAR(health()->Health, entered - 10, 0.5f);
  Walk({0, 0, 0});
  EXPECT_FALSE(zone->draining());
  const float left = health()->Health;
  Run(1);
  EXPECT_EQ(health()->Health, left);
}

// A player that dies inside a draining zone never leaves it by walking; the next day's player,
// bound by the broadcast, starts far away and must not be drained on its behalf.
TEST_F(DamageZoneTest, DeathInsideADrainingZoneDoesNotDrainTheNextPlayer) {
  StartLevel();
  MakeZone(DamageType::ConstantDamage, 0, 500);
  Walk({10, 0, 10});
  Frames(30);
  ASSERT_EQ(player(), nullptr) << "drained to death inside the zone";
  controller().GameDidFailed();
  Frames(1);
  ASSERT_NE(health(), nullptr);
  EXPECT_FALSE(zone->draining());
  Run(1);
  EXPECT_FLOAT_EQ(health()->Health, 80);
}

TEST_F(DamageZoneTest, InstaKillEndsThePlayer) {
  StartLevel();
  MakeZone(DamageType::InstaKill);
  Walk({10, 0, 10});
  EXPECT_EQ(player(), nullptr);
  EXPECT_NE(engine->FindWithTag("DeadPlayer"), nullptr);
}

TEST_F(DamageZoneTest, OnlyThePlayerTagCounts) {
  StartLevel();
  MakeZone(DamageType::InstaKill);
  player()->SetTag("Untagged");
  Walk({10, 0, 10});
  ASSERT_NE(health(), nullptr);
  EXPECT_EQ(health()->Health, 100);
}

}  // namespace
}  // namespace gh::test
