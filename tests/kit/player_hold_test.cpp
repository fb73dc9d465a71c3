// The player's hold: what each reason stills, counted parts shared by two reasons, parts that
// come back as they were found, and the exclusive screens making way for each other.

#include "src/kit/pause_menu.h"
#include "src/kit/player_hold.h"
#include "src/kit/view_motion.h"
#include "src/movement/first_person_controller.h"
#include "src/movement/head_bob.h"
#include "src/movement/mouse_look.h"
#include "src/movement/mouse_zoom.h"
#include "src/movement/stamina.h"
#include "src/shared/game_modes.h"
#include "tests/kit/inventory_world.h"

namespace gh::test {
namespace {

// Gives the inventory world's player the parts a hold can still, so that one bitmask from Still()
// can be compared with what a reason ought to hold. The sway alone sits on the "Items" object
// instead of the player.
class PlayerHoldTest : public InventoryWorld {
 public:
  void SetUp() override {
    InventoryWorld::SetUp();
    zoom = &player->AddComponent<ZUL_MouseZoom>();
    bob = &player->AddComponent<HeadBobController>();
    lean = &player->AddComponent<ZUL_Leaning>();
    stamina = &player->AddComponent<ZUL_Stamina>();
    fpc = &player->AddComponent<FirstPersonController>();
    look = &player->AddComponent<ZUL_MouseLook>();
    sway = &engine->Find("Items")->AddComponent<SwayWeapon>();
    // Still() reads a false canZoom as a held zoom, so the zoom must start out allowed for the
    // mask to start without its bit.
    zoom->canZoom = true;
    hold = PlayerHold::Of(*engine);
    // A fatal failure in SetUp keeps the test body from running, so the tests may use hold without
    // checking it.
    ASSERT_NE(hold, nullptr);
  }
  // The parts held still right now, as the hold's bits.
  unsigned Still() const {
    // Read from the components and not from the hold, so a part switched off by anything else sets
    // its bit too. Stamina counts as held while busy and zoom while canZoom is false; the other
    // five count while disabled.
    return (fpc->enabled() ? 0u : kHoldMovement) | (bob->enabled() ? 0u : kHoldHeadBob) |
           (lean->enabled() ? 0u : kHoldLean) | (sway->enabled() ? 0u : kHoldSway) |
           (stamina->isBusy() ? kHoldStamina : 0u) | (zoom->canZoom ? 0u : kHoldZoom) |
           (look->enabled() ? 0u : kHoldLook);
  }

  ZUL_MouseZoom* zoom = nullptr;
  HeadBobController* bob = nullptr;
  ZUL_Leaning* lean = nullptr;
  ZUL_Stamina* stamina = nullptr;
  FirstPersonController* fpc = nullptr;
  SwayWeapon* sway = nullptr;
  ZUL_MouseLook* look = nullptr;
  PlayerHold* hold = nullptr;
};

TEST_F(PlayerHoldTest, EachReasonStillsItsPartsAndLetsGoOfThem) {
  struct Case {
    HoldReason reason;
    unsigned parts;
  };
  // The whole mask is compared, so a part stilled in excess fails just as a missing one does.
  const Case cases[] = {
      {HoldReason::Inventory, kHoldMovement | kHoldHeadBob | kHoldSway | kHoldStamina | kHoldZoom},
      {HoldReason::Examination, kHoldMovement | kHoldHeadBob | kHoldLean | kHoldStamina},
      {HoldReason::Note, kHoldMovement | kHoldHeadBob | kHoldLean | kHoldStamina},
      {HoldReason::Monitor, kHoldMovement | kHoldHeadBob | kHoldLean | kHoldStamina | kHoldLook},
      {HoldReason::Pause, kHoldStamina},
      {HoldReason::Camera, kHoldZoom},
  };
  for (const Case& c : cases) {
    const int reason = static_cast<int>(c.reason);
    // Set anew on each pass, because a reason that holds the zoom also ends a zoom in progress.
    zoom->isZoomed = true;
    hold->Hold(c.reason);
    EXPECT_EQ(Still(), c.parts) << "reason " << reason;
    if (c.parts & kHoldZoom) {
      EXPECT_FALSE(zoom->isZoomed) << "reason " << reason;
    }
    // If the second Hold counted, the single Release below would leave the parts still.
    hold->Hold(c.reason);  // twice is once
    hold->Release(c.reason);
    EXPECT_EQ(Still(), 0u) << "reason " << reason;
    hold->Release(c.reason);  // nothing more to let go of
    EXPECT_EQ(Still(), 0u) << "reason " << reason;
  }
}

TEST_F(PlayerHoldTest, APartSharedByTwoReasonsComesBackWhenTheLastLetsGo) {
  // Both reasons want the zoom, so it goes from two holders to one to none, while movement, wanted
  // by the inventory alone, is back after the first Release.
  hold->Hold(HoldReason::Camera);
  hold->Hold(HoldReason::Inventory);
  hold->Release(HoldReason::Inventory);
  EXPECT_FALSE(zoom->canZoom) << "the camera still has the view's zoom";
  EXPECT_TRUE(fpc->enabled());
  hold->Release(HoldReason::Camera);
  EXPECT_TRUE(zoom->canZoom);

  hold->Hold(HoldReason::Examination);
  hold->Hold(HoldReason::Pause);
  hold->Release(HoldReason::Examination);
  EXPECT_TRUE(stamina->isBusy()) << "the pause still holds the stamina";
  hold->Release(HoldReason::Pause);
  EXPECT_FALSE(stamina->isBusy());
}

TEST_F(PlayerHoldTest, APartThatWasOffStaysOff) {
  bob->SetEnabled(false);  // off already: the controller's ladder climb, say
  hold->Hold(HoldReason::Inventory);
  // Both parts are off at this point; WasOn tells how each was found, which decides what Release
  // switches back on.
  EXPECT_FALSE(hold->WasOn(kHoldHeadBob));
  EXPECT_TRUE(hold->WasOn(kHoldMovement));
  hold->Release(HoldReason::Inventory);
  EXPECT_FALSE(bob->enabled());
  EXPECT_TRUE(fpc->enabled());
}

TEST_F(PlayerHoldTest, TheNextPlayerStartsFree) {
  hold->Hold(HoldReason::Inventory);
  engine->Destroy(*player);
  Frames(1);
  GameObject& next = Make("Player");
  next.SetTag("Player");
  // Nothing released the first player's hold. The one found now sits on the new player's own
  // object, so the old reasons do not carry over.
  PlayerHold* fresh = PlayerHold::Of(*engine);
  ASSERT_NE(fresh, nullptr);
  EXPECT_EQ(&fresh->gameObject(), &next);
  EXPECT_FALSE(fresh->Holds(HoldReason::Inventory));
}

TEST_F(PlayerHoldTest, TheScreenThatOpensClosesTheOneThatIsUp) {
  auto& pause = Make("Pause").AddComponent<ZUL_PauseMenu>();
  Frames(1);
  const unsigned before = Still();  // the controller, off the ground here, switches the bob off
  inv->OpenInventory();
  // Nobody calls CloseInventory here: pausing has to close the screen and drop its hold, or the
  // movement, sway and zoom bits would still show in the mask.
  pause.Pause();
  EXPECT_FALSE(modes::inventoryOpen);
  EXPECT_TRUE(modes::GamePaused);
  EXPECT_EQ(Still(), before | kHoldStamina) << "only the pause holds the player now";
  inv->OpenInventory();
  EXPECT_FALSE(modes::GamePaused);
  EXPECT_TRUE(modes::inventoryOpen);
  // Stamina belongs to both reasons and its bit cannot tell whose hold is left, so the reasons are
  // asked for by name.
  EXPECT_TRUE(hold->Holds(HoldReason::Inventory));
  EXPECT_FALSE(hold->Holds(HoldReason::Pause));
  inv->CloseInventory();
  EXPECT_EQ(Still(), before);
}

}  // namespace
}  // namespace gh::test
