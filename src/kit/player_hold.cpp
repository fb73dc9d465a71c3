/*
 * Stills parts of the player for as long as at least one reason holds them. Hold records which
 * parts a reason took and calls Take for each; Release reads that record back and calls Give for
 * each. Take acts for the first holder of a part and Give for the last, with a count per part in
 * between, so reasons may overlap and end in either order. MakeWayFor works apart from the counts:
 * it reads the shared mode flags and asks the owners of the other screens to close them.
 */
#include "src/kit/player_hold.h"

#include <bit>

#include "src/kit/inventory_manager.h"
#include "src/kit/pause_menu.h"
#include "src/kit/raycast_manager.h"
#include "src/kit/view_motion.h"
#include "src/movement/first_person_controller.h"
#include "src/movement/head_bob.h"
#include "src/movement/mouse_look.h"
#include "src/movement/mouse_zoom.h"
#include "src/movement/stamina.h"
#include "src/shared/game_modes.h"

namespace gh {

void PlayerHold::Reflect(ClassBuilder<PlayerHold>& c) { c.privateField<&PlayerHold::reasons_>("reasons"); }

PlayerHold* PlayerHold::Of(Engine& engine) {
  GameObject* player = engine.FindWithTag("Player");
  if (!player) return nullptr;
  if (auto* hold = player->GetComponent<PlayerHold>()) return hold;
  return &player->AddComponent<PlayerHold>();
}

unsigned PlayerHold::PartsOf(HoldReason reason) {
  switch (reason) {
    case HoldReason::Inventory: return kHoldMovement | kHoldHeadBob | kHoldSway | kHoldStamina | kHoldZoom;
    case HoldReason::Examination:
    case HoldReason::Note: return kHoldMovement | kHoldHeadBob | kHoldLean | kHoldStamina;
    case HoldReason::Monitor: return kHoldMovement | kHoldHeadBob | kHoldLean | kHoldStamina | kHoldLook;
    case HoldReason::Pause: return kHoldStamina;
    case HoldReason::Camera: return kHoldZoom;
  }
  return 0;
}

// Turns the single set bit into an array index: kHoldStamina is 16, which has four trailing zeros,
// so its count sits at index 4.
std::size_t PlayerHold::Index(HoldPart part) {
  return static_cast<std::size_t>(std::countr_zero(static_cast<unsigned>(part)));
}

template <class T>
T* PlayerHold::Find() const {
  if (T* t = gameObject().GetComponentInChildren<T>(true)) return t;
  return engine().FindObjectOfType<T>(true);
}

void PlayerHold::Hold(HoldReason reason, unsigned extra) {
  // A repeated Hold would count its parts twice while a single Release gives them back once,
  // leaving them stilled. The `extra` of a repeated call is ignored too.
  if (Holds(reason)) return;
  const unsigned parts = PartsOf(reason) | extra;
  reasons_ |= static_cast<int>(Bit(reason));
  parts_[static_cast<std::size_t>(reason)] = static_cast<int>(parts);
  // Walks the bits 1 to 64, one per part. A part added after kHoldLook needs this bound, the one
  // in Release and the size of counts_ raised.
  for (unsigned bit = 1; bit <= kHoldLook; bit <<= 1)
    if (parts & bit) Take(static_cast<HoldPart>(bit));
}

void PlayerHold::Release(HoldReason reason) {
  if (!Holds(reason)) return;
  reasons_ &= ~static_cast<int>(Bit(reason));
  // The recorded parts are used, not PartsOf, because Hold may have added `extra`.
  const auto parts = static_cast<unsigned>(parts_[static_cast<std::size_t>(reason)]);
  parts_[static_cast<std::size_t>(reason)] = 0;
  for (unsigned bit = 1; bit <= kHoldLook; bit <<= 1)
    if (parts & bit) Give(static_cast<HoldPart>(bit));
}

namespace {
// Switches a part off, saying whether it was on.
template <class T>
bool SwitchOff(T* part) {
  if (!part) return false;
  const bool on = part->enabled();
  if (on) part->SetEnabled(false);
  return on;
}
}  // namespace

void PlayerHold::Take(HoldPart part) {
  // With the inventory and then the pause holding, the stamina count goes 1, 2; only the first
  // step touches the component, so the state remembered from before is not overwritten.
  if (counts_[Index(part)]++ > 0) return;  // already held by another reason
  bool on = false;
  switch (part) {
    case kHoldMovement: mover_ = Find<FirstPersonController>(); on = SwitchOff(mover_.get()); break;
    case kHoldHeadBob: bob_ = Find<HeadBobController>(); on = SwitchOff(bob_.get()); break;
    case kHoldLean: lean_ = Find<ZUL_Leaning>(); on = SwitchOff(lean_.get()); break;
    case kHoldSway: sway_ = Find<SwayWeapon>(); on = SwitchOff(sway_.get()); break;
    case kHoldStamina:
      stamina_ = Find<ZUL_Stamina>();
      if (ZUL_Stamina* s = stamina_.get()) s->Busy(true);
      break;
    case kHoldZoom:
      zoom_ = Find<ZUL_MouseZoom>();
      if (ZUL_MouseZoom* z = zoom_.get()) {
        z->isZoomed = false;
        z->canZoom = false;
      }
      break;
    case kHoldLook: {
      // Both look controllers of the player, the body's and the view's ("MouseLook").
      std::vector<ZUL_MouseLook*> looks;  // taken once per hold, not per frame
      gameObject().GetComponentsInChildren(looks, true);
      looksOn_ = 0;
      for (std::size_t i = 0; i < looks_.size(); ++i) {
        // Slots without a controller are cleared, so nothing from an earlier hold is switched on
        // again; controllers beyond the second are not touched.
        looks_[i] = i < looks.size() ? looks[i] : nullptr;
        if (SwitchOff(looks_[i].get())) looksOn_ |= 1u << i;
      }
      on = looksOn_ != 0;
      break;
    }
  }
  // Stamina and zoom leave `on` false, so WasOn is false for them; Give brings both back without
  // asking it.
  if (on) wasOn_ |= part;
  else wasOn_ &= ~static_cast<unsigned>(part);
}

void PlayerHold::Give(HoldPart part) {
  // The zero test comes first because the count is unsigned and would wrap to 255 if lowered from
  // 0.
  if (counts_[Index(part)] == 0 || --counts_[Index(part)] > 0) return;  // still held
  const bool on = WasOn(part);
  switch (part) {
    case kHoldMovement: if (on && mover_) mover_->SetEnabled(true); break;
    case kHoldHeadBob: if (on && bob_) bob_->SetEnabled(true); break;
    case kHoldLean: if (on && lean_) lean_->SetEnabled(true); break;
    case kHoldSway: if (on && sway_) sway_->SetEnabled(true); break;
    case kHoldStamina: if (stamina_) stamina_->Busy(false); break;
    case kHoldZoom: if (zoom_) zoom_->canZoom = true; break;  // the zoom is allowed again
    case kHoldLook:
      // Each controller has its own bit: if only the first was on, looksOn_ is 1 and the second
      // stays off.
      for (std::size_t i = 0; i < looks_.size(); ++i)
        if (ZUL_MouseLook* look = looks_[i].get(); look && (looksOn_ & (1u << i))) look->SetEnabled(true);
      break;
  }
}

void MakeWayFor(Engine& engine, PlayerScreen opening) {
  if (opening != PlayerScreen::Inventory && modes::inventoryOpen)
    if (auto* inventory = engine.FindObjectOfType<ZUL_InventoryManager>(true)) inventory->CloseInventory();
  // Any one of the three flags leads to every closing call except the opening screen's own: a note
  // opened during an examination calls PutDownObject and CloseCam.
  if (modes::ExaminingObject || modes::ReadingPaper || modes::UsingSecurityCam) {
    if (auto* ray = engine.FindObjectOfType<ZUL_RaycastManager>(true)) {
      if (opening != PlayerScreen::Examination) ray->PutDownObject();
      if (opening != PlayerScreen::Note) ray->ClosePaper();
      if (opening != PlayerScreen::Monitor) ray->CloseCam();
    }
  }
  if (opening != PlayerScreen::Pause && modes::GamePaused)
    if (auto* pause = engine.FindObjectOfType<ZUL_PauseMenu>(true)) pause->UnPause();
}

}  // namespace gh
