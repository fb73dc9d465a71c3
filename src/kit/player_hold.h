#pragma once
// One owner of "hold the player". Each reason (the inventory screen, an examination, a paper
// note, a security monitor, the pause menu, the video camera at the eyes) stills its parts of
// the player: the movement controller, the head bob, the lean, the item sway, the stamina, the
// view zoom and the look controllers. Parts are counted, so two reasons at once release a part only when the last
// lets go, and a part comes back as the first hold found it (a head bob already off stays off).
// The hold sits on the player and goes with it: the next day's player starts free.
//
// The player's exclusive screens (inventory, examination, note, monitor, pause) take turns by
// one rule: the screen that opens closes, through its owner, whichever one is up (MakeWayFor).

#include <array>
#include <cstdint>

#include "src/platform/engine.h"

namespace gh {

class FirstPersonController;
class HeadBobController;
class ZUL_Leaning;
class SwayWeapon;
class ZUL_Stamina;
class ZUL_MouseZoom;
class ZUL_MouseLook;

enum class HoldReason : std::uint8_t { Inventory, Examination, Note, Monitor, Pause, Camera };

// The parts a hold stills.
enum HoldPart : unsigned {
  kHoldMovement = 1u << 0,  // the movement controller switched off
  kHoldHeadBob = 1u << 1,   // the head bob switched off
  kHoldLean = 1u << 2,      // the lean switched off
  kHoldSway = 1u << 3,      // the held item's sway switched off
  kHoldStamina = 1u << 4,   // the stamina told it is busy (frozen, bar hidden)
  kHoldZoom = 1u << 5,      // the view zoom out and refused
  kHoldLook = 1u << 6,      // the look controllers (body and view) switched off
};

class PlayerHold : public Component {
 public:
  // The hold of the player (the object tagged "Player"), made there on first use; null when
  // there is no player.
  static PlayerHold* Of(Engine& engine);

  // What each reason stills. An examination with an item in hand also stills its sway (`extra`).
  static unsigned PartsOf(HoldReason reason);

  // Holds the parts of `reason` (and `extra`); a reason already holding is left as it is.
  void Hold(HoldReason reason, unsigned extra = 0);
  // Lets go of what `reason` holds; nothing when it holds nothing.
  void Release(HoldReason reason);
  bool Holds(HoldReason reason) const { return (reasons_ & Bit(reason)) != 0; }
  bool Held(HoldPart part) const { return counts_[Index(part)] > 0; }
  // Whether `part` was switched on when the hold took it (what its release brings back).
  bool WasOn(HoldPart part) const { return (wasOn_ & part) != 0; }

  static void Reflect(ClassBuilder<PlayerHold>& c);

 private:
  static unsigned Bit(HoldReason r) { return 1u << static_cast<unsigned>(r); }
  static std::size_t Index(HoldPart part);
  void Take(HoldPart part);
  void Give(HoldPart part);
  // The part's component: in the player's tree, else anywhere in the scene.
  template <class T>
  T* Find() const;

  int reasons_ = 0;                   // one bit per HoldReason holding
  std::array<int, 6> parts_{};        // per reason: the parts it holds (indexed by reason)
  std::array<std::uint8_t, 7> counts_{};  // per part: how many reasons hold it
  unsigned wasOn_ = 0;                // per part: switched on when first held
  Ref<FirstPersonController> mover_;
  Ref<HeadBobController> bob_;
  Ref<ZUL_Leaning> lean_;
  Ref<SwayWeapon> sway_;
  Ref<ZUL_Stamina> stamina_;
  Ref<ZUL_MouseZoom> zoom_;
  std::array<Ref<ZUL_MouseLook>, 2> looks_;  // the body's and the view's
  unsigned looksOn_ = 0;                     // which of them were on
};

// The player's screens that exclude each other.
enum class PlayerScreen { Inventory, Examination, Note, Monitor, Pause };
// Closes every one of them that is up, but `opening`, through its owner.
void MakeWayFor(Engine& engine, PlayerScreen opening);

}  // namespace gh
