// The item in hand on a ladder: climbing takes both hands, so it goes down while the player is
// on the ladder and comes back up after.

#include "src/kit/item_types.h"
#include "src/kit/view_motion.h"
#include "src/kit/weapons_manager.h"
#include "tests/movement/movement_world.h"

namespace gh::test {
namespace {

using HandheldLadderTest = MovementTest;

TEST_F(HandheldLadderTest, AGunInHandIsPutDownOnTheLadderAndTakenUpAfter) {
  GameObject& hands = Make("Hands");
  auto& manager = hands.AddComponent<ZUL_WeaponsManager>();
  auto& sway = hands.AddComponent<SwayWeapon>();
  manager.activeItemType = usableItemType::Firegun;
  Frames(2);
  ASSERT_TRUE(manager.usingGun);
  Settle({-10, 0.05f, 0});
  EXPECT_TRUE(fpc->m_onLadder);
  EXPECT_FALSE(sway.enabled());
  Settle({-10, 0.05f, -3});
  EXPECT_FALSE(fpc->m_onLadder);
  EXPECT_TRUE(sway.enabled());
  // Empty hands leave the sway alone.
  manager.activeItemType = usableItemType::None;
  Frames(1);
  Settle({-10, 0.05f, 0});
  EXPECT_TRUE(sway.enabled());
}

}  // namespace
}  // namespace gh::test
