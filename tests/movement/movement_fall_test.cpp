// Falling damage: measured from the highest point of the airborne period to its last airborne
// height, hurting only above half the threshold, made whole (halves to even); none on a ladder.

#include <cmath>

#include "tests/movement/movement_world.h"

namespace gh::test {
namespace {

// Lands a fall of exactly `height`: the player stands on the floor and the controller is told
// it was falling, from `height` down to 0, as its last airborne frame left it.
struct FallCase {
  float height;
  float multiplier;
  float damage;
};

class MovementFallTest : public MovementTest {
 protected:
  void LandFall(float height, float multiplier) {
    fpc->fallDamageMultiplier = multiplier;
    fpc->falling = true;
    fpc->highestPoint = height;
    fpc->currentPosition = {0, 0, 0};
    Frames(1);
  }
};

TEST_F(MovementFallTest, DamageAboveHalfTheThresholdMadeWholeHalvesToEven) {
  const FallCase cases[] = {
      {2.5f, 10, 0},     // exactly half the threshold: harmless
      {2.6f, 10, 26},    // just above: 2.6 x multiplier
      {2.6f, 5, 13},
      {2.75f, 10, 28},   // 27.5 goes to the even 28
      {3.25f, 10, 32},   // 32.5 goes to the even 32
      {3.2f, 12.5f, 40},
      {1.0f, 100, 0},    // short falls never hurt, whatever the multiplier
  };
  for (const FallCase& c : cases) {
    health->Health = 100;
    LandFall(c.height, c.multiplier);
    EXPECT_FALSE(fpc->falling);
    EXPECT_FLOAT_EQ(fpc->fallDistance, c.height);
    EXPECT_FLOAT_EQ(health->Health, 100 - c.damage) << "fall " << c.height << " x " << c.multiplier;
  }
}

TEST_F(MovementFallTest, NoDamageWhileFallsDoNotHurt) {
  fpc->applyDam = false;
  LandFall(4, 10);
  EXPECT_FLOAT_EQ(fpc->fallDistance, 4);
  EXPECT_FLOAT_EQ(health->Health, 100);
}

TEST_F(MovementFallTest, TheMultiplierComesFromHealthAtStart) {
  EXPECT_FLOAT_EQ(fpc->fallDamageMultiplier, 10);
}

TEST_F(MovementFallTest, RealDropsHurtOnlyWhenHighEnough) {
  struct Drop {
    float from;
    bool hurts;
  };
  const Drop drops[] = {{1.5f, false}, {2.6f, false}, {3.6f, true}};
  for (const Drop& d : drops) {
    Settle();
    health->Health = 100;
    Teleport({0, d.from, 0});
    while (cc->isGrounded()) Frames(1);
    Frames(1);
    EXPECT_TRUE(fpc->falling) << "a fall starts on the first airborne frame";
    EXPECT_NEAR(fpc->highestPoint, position().y, 0.25f);
    Run(2);
    EXPECT_FALSE(fpc->falling);
    EXPECT_TRUE(cc->isGrounded());
    // From the first airborne height down to the last one, a frame's fall above the floor.
    EXPECT_GT(fpc->fallDistance, d.from - 0.7f);
    EXPECT_LE(fpc->fallDistance, d.from);
    if (d.hurts) {
      EXPECT_FLOAT_EQ(health->Health, 100 - std::nearbyint(10 * fpc->fallDistance)) << "from " << d.from;
    } else {
      EXPECT_FLOAT_EQ(health->Health, 100) << "from " << d.from;
    }
  }
}

TEST_F(MovementFallTest, HighestPointFollowsTheJump) {
  fpc->m_JumpSpeed = 6;
  input().PressButton("Jump");
  float top = 0;
  for (int i = 0; i < 90; ++i) {
    Frames(1);
    top = std::max(top, position().y);
  }
  EXPECT_GT(top, 0.4f);
  EXPECT_NEAR(fpc->highestPoint, top, 0.02f);
  EXPECT_FALSE(fpc->falling);
  EXPECT_FLOAT_EQ(health->Health, 100);
}

TEST_F(MovementFallTest, OnALadderNoFallIsMeasured) {
  Settle({-10, 0.05f, 0});  // at the foot of the ladder
  EXPECT_TRUE(fpc->m_onLadder);
  EXPECT_FALSE(fpc->applyDam);
  const float highBefore = fpc->highestPoint;
  input().SetAxis("Vertical", 1);
  Run(1);
  input().SetAxis("Vertical", 0);
  Run(0.5f);
  EXPECT_GT(position().y, 2.6f);
  EXPECT_FALSE(cc->isGrounded());
  EXPECT_FALSE(fpc->falling);
  EXPECT_EQ(fpc->highestPoint, highBefore);
  const float y = position().y;
  Run(0.5f);
  EXPECT_FLOAT_EQ(position().y, y) << "no gravity on the ladder";
  // Climbing back down to the floor lands without a fall.
  SetPitch(40);
  input().SetAxis("Vertical", 1);
  Run(1.5f);
  input().SetAxis("Vertical", 0);
  Frames(5);
  EXPECT_TRUE(cc->isGrounded());
  EXPECT_FALSE(fpc->falling);
  EXPECT_FLOAT_EQ(health->Health, 100);
}

TEST_F(MovementFallTest, LandingTiltsTheViewAndRestoresTheHeadBobLater) {
  Transform& view = engine->Find("View")->transform();
  Transform& item = engine->Find("Item")->transform();
  view.SetLocalRotation(Quaternion::identity());
  Teleport({0, 1, 0});
  while (!fpc->falling) Frames(1);
  EXPECT_FALSE(fpc->hbScript) << "no head bob in this world";
  for (int i = 0; i < 120 && fpc->falling; ++i) Frames(1);
  ASSERT_FALSE(fpc->falling);
  EXPECT_TRUE(fpc->m_JumpBob.running());
  Run(0.3f);
  // Pitched by 7 degrees, turned by at most one about the vertical; the item holder turns
  // to the same target.
  Vector3 e = view.localEulerAngles();
  EXPECT_NEAR(e.x, 7, 0.05f);
  EXPECT_TRUE(e.y <= 1.01f || e.y >= 358.99f) << e.y;
  EXPECT_LT(Quaternion::Angle(item.localRotation(), view.localRotation()), 0.01f);
  Run(0.3f);
  EXPECT_FALSE(fpc->m_JumpBob.running());
  EXPECT_EQ(fpc->m_JumpBob.offset, 0);
}

TEST_F(MovementFallTest, LandingDipWhileWalkingReturnsTheViewToItsHeight) {
  Transform& camera = engine->Find("Camera")->transform();
  const float rest = fpc->m_OriginalCameraPosition.y;
  input().SetAxis("Vertical", 1);
  Frames(10);
  Teleport({position().x, 1, position().z});
  while (!fpc->falling) Frames(1);
  while (fpc->falling) Frames(1);
  // Walking on through the whole dip: it goes down by at most the bob's amount and comes back.
  float lowest = camera.localPosition().y;
  for (int i = 0; i < 40; ++i) {
    Frames(1);
    lowest = std::min(lowest, camera.localPosition().y);
  }
  input().SetAxis("Vertical", 0);
  EXPECT_GT(cc->velocity().magnitude(), 0) << "still walking at the end";
  EXPECT_NEAR(lowest, rest - fpc->m_JumpBob.amount, 0.02f);
  EXPECT_NEAR(camera.localPosition().y, rest, 1e-4f);
}

}  // namespace
}  // namespace gh::test
