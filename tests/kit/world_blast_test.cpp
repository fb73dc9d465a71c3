// The shared explosion and what blows with it: the clock bomb, the timed bomb and the barrel.

#include <gtest/gtest.h>

#include <cmath>

#include "src/kit/bombs.h"
#include "src/kit/exploding_barrel.h"
#include "src/kit/explosion.h"
#include "tests/kit/world_fixture.h"

namespace gh {
namespace {

using test::WorldProbe;

class WorldBlastTest : public test::WorldTest {
 protected:
  // A clock bomb at the origin with its light (off) and audio source, radius 5, damage 100.
  ZUL_ClockBomb& ClockBomb(int seconds = 2) {
    GameObject& o = Make("Bomb");
    Light& light = o.AddComponent<Light>();
    light.SetEnabled(false);
    AudioSource& source = o.AddComponent<AudioSource>();
    source.playOnAwake = false;
    ZUL_ClockBomb& bomb = o.AddComponent<ZUL_ClockBomb>();
    bomb.timeToExplode = seconds;
    bomb.ShakeValue = 0.5f;
    bomb.explosionParticle = TemplateRef{"Explosion"};
    bomb.armed_light = &light;
    bomb.armedSound = ResourceRef{"world_clock_ticking"};
    bomb.asource = &source;
    Frames(1);
    return bomb;
  }
};

TEST(WorldExplosionDamage, FallsOffLinearlyToNothingAtTheRadius) {
  struct Case {
    float distance, radius, damage, expected;
  };
  const Case cases[] = {
      {0, 5, 100, 100},     // bounds touching the centre
      {2.5f, 5, 100, 50},   // half way out
      {4, 5, 100, 20},
      {5, 5, 100, 0},       // at the edge
      {6, 5, 100, 0},       // beyond it
      {1, 2, 30, 15},
      {1, 0, 100, 0},       // no radius, no blast
  };
  for (const Case& c : cases)
    EXPECT_FLOAT_EQ(ExplosionDamageAt(c.distance, c.radius, c.damage), c.expected)
        << c.distance << " of " << c.radius;
}

TEST_F(WorldBlastTest, ClockBombBlastsByDistanceToTheNearestPointOfEachCollider) {
  WorldProbe& centre = ProbeBox("Centre", Vector3(0, 0, 0.2f));      // its bounds hold the centre
  WorldProbe& half = ProbeBox("Half", Vector3(3, 0, 0));             // near face 2.5 away
  WorldProbe& edge = ProbeBox("Edge", Vector3(0, 0, -5.4f));          // near face 4.9 away
  WorldProbe& beyond = ProbeBox("Beyond", Vector3(0, 6.5f, 0));       // near face 6 away
  ZUL_ClockBomb& bomb = ClockBomb();
  bomb.attiva();
  Run(2.1f);

  EXPECT_FLOAT_EQ(centre.First("TakeDamage"), 100);
  EXPECT_FLOAT_EQ(half.First("TakeDamage"), 50);
  EXPECT_NEAR(edge.First("TakeDamage"), 2, 1e-3f);
  EXPECT_TRUE(beyond.got.empty());
  // Each message once, in order, the damage with all three and the shake value last.
  ASSERT_EQ(half.got.size(), 4u);
  const char* order[] = {"TakeDamage", "applyDamageExplosive", "applyDamage", "Shake"};
  for (std::size_t i = 0; i < 4; ++i) EXPECT_EQ(half.got[i].message, order[i]);
  EXPECT_FLOAT_EQ(half.got[2].value, 50);
  EXPECT_FLOAT_EQ(half.got[3].value, 0.5f);
}

TEST_F(WorldBlastTest, AnObjectWithSeveralCollidersIsHitAndPushedOnce) {
  // Two boxes on one object, near faces 1 and 3 away: hit once, at the nearer.
  GameObject& twice = Make("Twice");
  auto& a = twice.AddComponent<BoxCollider>();
  a.center = Vector3(1.5f, 0, 0);
  auto& b = twice.AddComponent<BoxCollider>();
  b.center = Vector3(3.5f, 0, 0);
  WorldProbe& probe = twice.AddComponent<WorldProbe>();
  // Two bodies mirrored about the bomb, one with a doubled collider: the same push.
  auto body = [&](std::string name, float x, int colliders) -> Rigidbody& {
    GameObject& o = Make(std::move(name));
    o.transform().SetPosition(Vector3(x, 0, 2));
    for (int i = 0; i < colliders; ++i) o.AddComponent<BoxCollider>();
    Rigidbody& r = o.AddComponent<Rigidbody>();
    r.useGravity = false;
    return r;
  };
  Rigidbody& single = body("Single", -2, 1);
  Rigidbody& doubled = body("Doubled", 2, 2);
  ZUL_ClockBomb& bomb = ClockBomb(1);
  bomb.attiva();
  Run(1.1f);

  EXPECT_EQ(probe.Count("TakeDamage"), 1);
  EXPECT_EQ(probe.Count("Shake"), 1);
  EXPECT_FLOAT_EQ(probe.First("TakeDamage"), 80);
  ASSERT_GT(single.velocity.magnitude(), 0.1f);
  EXPECT_NEAR(doubled.velocity.magnitude(), single.velocity.magnitude(), 1e-3f);
  EXPECT_GT(doubled.velocity.x, 0) << "pushed away from the bomb";
  EXPECT_LT(single.velocity.x, 0);
}

TEST_F(WorldBlastTest, ClockBombArmingLeavesActivatedAloneAndTheFirstCountdownBlows) {
  WorldProbe& clown = Clown();
  WorldProbe& near = ProbeBox("Near", Vector3(0, 0, 2));
  ZUL_ClockBomb& bomb = ClockBomb(2);
  Ref<GameObject> object = &bomb.gameObject();
  bomb.attiva();
  EXPECT_TRUE(bomb.armed_light->enabled());
  EXPECT_TRUE(bomb.asource->isPlaying());
  EXPECT_EQ(bomb.asource->clip.name, "world_clock_ticking");
  EXPECT_FALSE(bomb.activated) << "arming does not set it";

  Run(1.0f);
  bomb.attiva();  // armed again half way: the sound restarts, the first countdown still counts
  EXPECT_NEAR(bomb.asource->time(), 0, 0.02f);
  Run(0.9f);
  EXPECT_TRUE(object);
  EXPECT_TRUE(near.got.empty());
  Run(0.2f);
  EXPECT_FALSE(object) << "blown at the first countdown's end";
  EXPECT_EQ(near.Count("TakeDamage"), 1);
  EXPECT_EQ(CountNamed("Explosion"), 1);
  EXPECT_EQ(clown.alerts, 1) << "the bang is heard";
  Run(1.2f);  // where the second countdown would end: nothing more
  EXPECT_EQ(near.Count("TakeDamage"), 1);
  EXPECT_EQ(CountNamed("Explosion"), 1);
}

TEST_F(WorldBlastTest, ClockBombArmedTwiceInOneFrameBlowsOnce) {
  WorldProbe& near = ProbeBox("Near", Vector3(0, 0, 2));
  ZUL_ClockBomb& bomb = ClockBomb(1);
  bomb.attiva();
  bomb.attiva();
  Run(1.1f);
  EXPECT_EQ(near.Count("TakeDamage"), 1);
  EXPECT_EQ(CountNamed("Explosion"), 1);
}

TEST_F(WorldBlastTest, TimedBombArmsOnceTicksAndBlowsOnTime) {
  WorldProbe& near = ProbeBox("Near", Vector3(0, 0, 2));
  GameObject* root = SpawnAt("TimedBomb", Vector3(0, 0, 0));
  ASSERT_NE(root, nullptr);
  Ref<GameObject> object = root;
  auto* bomb = root->GetComponent<ZUL_TimedBomb>();
  ASSERT_NE(bomb, nullptr);
  bomb->timeToExplode = 4;
  Frames(1);
  EXPECT_FALSE(bomb->blinkLight->enabled());
  engine->SendMessage(*root, "attiva");
  EXPECT_TRUE(bomb->activated);
  EXPECT_FALSE(bomb->exploded);
  Frames(1);
  EXPECT_TRUE(bomb->blinkLight->enabled()) << "the first tick blinks at once";
  EXPECT_TRUE(bomb->asource->isPlaying());
  Run(2.0f);
  const float left = bomb->timeLeft;
  EXPECT_NEAR(left, 2.0f, 0.05f);
  engine->SendMessage(*root, "attiva");  // armed already: the countdown goes on
  EXPECT_FLOAT_EQ(bomb->timeLeft, left);
  Run(1.9f);
  EXPECT_TRUE(object);
  Run(0.2f);
  EXPECT_FALSE(object);
  EXPECT_EQ(near.Count("TakeDamage"), 1);
  EXPECT_NEAR(near.First("TakeDamage"), 100 * (1 - 1.5f / 5), 0.5f);
  EXPECT_EQ(CountNamed("Explosion"), 1);
}

TEST_F(WorldBlastTest, TimedBombTicksFasterNearTheEnd) {
  GameObject* root = SpawnAt("TimedBomb", Vector3(0, 0, 0));
  ASSERT_NE(root, nullptr);
  auto* bomb = root->GetComponent<ZUL_TimedBomb>();
  bomb->timeToExplode = 6;
  Frames(1);
  bomb->attiva();
  // Count blinks (light switching on) in the first and the last three seconds.
  auto blinks = [&](float seconds) {
    int n = 0;
    bool was = bomb->blinkLight->enabled();
    for (float t = 0; t < seconds; t += test::kFrame) {
      Frames(1);
      if (!bomb->exploded && bomb->blinkLight && bomb->blinkLight->enabled() && !was) ++n;
      was = bomb->blinkLight && bomb->blinkLight->enabled();
    }
    return n;
  };
  const int early = blinks(2.9f);
  const int late = blinks(2.9f);
  EXPECT_GE(early, 2);
  EXPECT_LE(early, 4);
  EXPECT_GT(late, early + 2);
}

// The barrel's health is the threshold: damage adds up until it is gone; nothing else counts.
TEST_F(WorldBlastTest, BarrelBlowsOnlyWhenItsHealthIsGone) {
  struct Case {
    const char* name;
    std::vector<float> hits;
    bool blows;
  };
  const Case cases[] = {
      {"one short", {39}, false},
      {"adds up", {20, 19, 1}, true},
      {"one big hit", {100}, true},
      {"nothing that is not damage", {0, -50, std::nanf("")}, false},
  };
  for (const Case& c : cases) {
    GameObject* root = SpawnAt("Barrel", Vector3(0, 0, 0));
    ASSERT_NE(root, nullptr);
    Ref<GameObject> barrel = root;
    auto* b = root->GetComponent<ZUL_ExplodingBarrel>();
    Ref<GameObject> remains = b->remains;
    Frames(1);
    for (float hit : c.hits) {
      Value v(hit);
      engine->SendMessage(*root, "ApplyDamage", &v);
    }
    EXPECT_EQ(b->burning, c.blows) << c.name;
    EXPECT_FALSE(b->exploded) << c.name << ": the fuse burns first";
    Run(0.4f);
    EXPECT_EQ(!barrel, c.blows) << c.name;
    if (c.blows) {
      ASSERT_TRUE(remains) << c.name;
      EXPECT_TRUE(remains->activeInHierarchy()) << c.name;
      EXPECT_EQ(remains->parent(), nullptr) << c.name << ": left where it stood";
      engine->Destroy(*remains);
    } else {
      engine->Destroy(*root);
    }
    Frames(1);
  }
}

TEST_F(WorldBlastTest, ABlastCountsOnceOnABarrelAndSetsOffItsNeighbour) {
  // Damage 90 over radius 4.5 and barrels of health 40: one whose drum is 2.4 away takes 42
  // and goes; one 3.1 away takes 28 and stands (counted once per damage message it would go).
  GameObject* first = SpawnAt("Barrel", Vector3(0, 0, 0));
  GameObject* neighbour = SpawnAt("Barrel", Vector3(2.7f, 0, 0));
  GameObject* farther = SpawnAt("Barrel", Vector3(1.4f, 0, -3.2f));
  ASSERT_TRUE(first && neighbour && farther);
  Ref<GameObject> a = first, b = neighbour, c = farther;
  Frames(1);
  first->GetComponent<ZUL_ExplodingBarrel>()->Explode();
  Frames(1);
  EXPECT_FALSE(a);
  ASSERT_TRUE(b);
  EXPECT_TRUE(b->GetComponent<ZUL_ExplodingBarrel>()->burning);
  ASSERT_TRUE(c);
  auto* third = c->GetComponent<ZUL_ExplodingBarrel>();
  EXPECT_FALSE(third->burning);
  EXPECT_NEAR(third->health, 40 - 90 * (1 - 3.1f / 4.5f), 0.5f);
  Run(0.4f);
  EXPECT_FALSE(b) << "the neighbour went off after its fuse";
  ASSERT_TRUE(c);
  EXPECT_TRUE(third->burning) << "and its blast set off the third";
  Run(0.4f);
  EXPECT_FALSE(c);
}

}  // namespace
}  // namespace gh
