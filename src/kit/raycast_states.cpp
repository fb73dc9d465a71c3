// The raycaster's three player states: examining an object, reading a paper note and looking
// through a security monitor, each holding the player still while it lasts.

#include "src/frontend/ui_fade.h"
#include "src/kit/digital_camera.h"
#include "src/kit/inventory_item.h"
#include "src/kit/raycast_manager.h"
#include "src/kit/view_motion.h"
#include "src/kit/weapons_manager.h"
#include "src/movement/mouse_zoom.h"
#include "src/platform/animation.h"
#include "src/platform/application.h"
#include "src/shared/game_modes.h"

namespace gh {

// --- Examination ----------------------------------------------------------------------------

void ZUL_RaycastManager::StartExamination(ZUL_InteractObject& target) {
  ZUL_WeaponsManager* weapons = weaponManager.get();
  const bool inHand = weapons && (weapons->usingGun || weapons->usingItem);
  if (inHand)
    if (auto* clips = OnObject<Animation>(engine().Find("CamHolder"))) clips->Play("PutDownForExamination");
  auto* camera = OnPlayer<ZUL_DigitalCamera>(Player);
  if (inHand && camera) camera->isZoomed = false;
  engine().SendMessage(target.gameObject(), messages_.examine, nullptr, MessageScope::Object, false);
  auto* item = target.gameObject().GetComponent<ZUL_InventoryItem>();
  if (item && !item->ObjectKnown) {
    if (reveal_) StopSequence(reveal_);
    reveal_ = StartSequence(RevealExamined(Ref<ZUL_InteractObject>(&target), item->revealWait));
  }
  MakeWayFor(engine(), PlayerScreen::Examination);
  // An item in hand goes down for the examination: its sway holds still too.
  HoldStates(HoldReason::Examination, inHand ? kHoldSway : 0u);
  if (auto* tilt = OnPlayer<TiltShift>(Player)) tilt->SetEnabled(true);
  ShowExaminingInfoGui = true;
  modes::ExaminingObject = true;
  examined_ = &target;
  if (Light* light = examinationLight.get()) light->SetEnabled(true);
  if (ZUL_ExamineRotation* rotation = ExamineRotation()) {
    rotation->target = Ref<Transform>(&target.transform());
    rotation->SetEnabled(true);
  }
  if (camera) camera->canZoom = false;
}

ZUL_ExamineRotation* ZUL_RaycastManager::ExamineRotation() const {
  if (auto* own = gameObject().GetComponent<ZUL_ExamineRotation>()) return own;
  return engine().FindObjectOfType<ZUL_ExamineRotation>(true);
}

void ZUL_RaycastManager::EndExamination(bool restore) {
  ZUL_WeaponsManager* weapons = weaponManager.get();
  if (weapons && (weapons->usingGun || weapons->usingItem))
    if (auto* clips = OnObject<Animation>(engine().Find("CamHolder"))) clips->Play("RestoreAfterExamination");
  if (reveal_) StopSequence(reveal_);
  reveal_ = {};
  if (GameObject* examined = examined_ ? &examined_->gameObject() : nullptr; examined && restore)
    engine().SendMessage(*examined, messages_.restorePos, nullptr, MessageScope::Object, false);
  examined_ = {};
  RestoreStates(HoldReason::Examination);
  if (auto* tilt = OnPlayer<TiltShift>(Player)) tilt->SetEnabled(false);
  modes::ExaminingObject = false;
  if (Light* light = examinationLight.get()) light->SetEnabled(false);
  ShowExaminingInfoGui = false;
  if (ZUL_ExamineRotation* rotation = ExamineRotation()) {
    rotation->SetEnabled(false);
    rotation->target = {};
  }
  auto* camera = OnPlayer<ZUL_DigitalCamera>(Player);
  if (camera && camera->UsingCamera) camera->canZoom = !camera->broken;
  else if (auto* zoom = OnPlayer<ZUL_MouseZoom>(Player)) zoom->canZoom = true;
}

void ZUL_RaycastManager::PutDownObject() {
  if (!modes::ExaminingObject) return;
  EndExamination(true);
  if (Application* app = engine().services().application) app->SetPointerLocked(true);
}

Sequence ZUL_RaycastManager::RevealExamined(Ref<ZUL_InteractObject> target, float wait) {
  co_await Seconds(wait);
  ZUL_InteractObject* marker = target.get();
  if (!marker || !modes::ExaminingObject || examined_.get() != marker) co_return;
  auto* item = marker->gameObject().GetComponent<ZUL_InventoryItem>();
  if (!item) co_return;
  SetNameLine(item->itemName);
  item->ObjectKnown = true;
  PlayRandom(Sounds.sfx_examinationReveal, Sounds.sfx_examinationRevealVolume);
}

// --- The player's states: what examining, reading and a monitor hold still ------------------

void ZUL_RaycastManager::HoldStates(HoldReason reason, unsigned extra) {
  PlayerHold* hold = PlayerHold::Of(engine());
  if (!hold) return;
  hold->Hold(reason, extra);
  hasHBob = hold->WasOn(kHoldHeadBob);
  hasPeak = hold->WasOn(kHoldLean);
}

void ZUL_RaycastManager::RestoreStates(HoldReason reason) {
  if (PlayerHold* hold = PlayerHold::Of(engine())) hold->Release(reason);
  hasHBob = hasPeak = false;
}

void ZUL_RaycastManager::ClosePaper() {
  if (!modes::ReadingPaper) return;
  modes::ReadingPaper = false;
  if (ZUL_UIFade* fade = OnObject<ZUL_UIFade>(targetPaperNote.get())) fade->FadeOut();
  RestoreStates(HoldReason::Note);
  if (Application* app = engine().services().application) app->SetPointerLocked(true);
}

void ZUL_RaycastManager::CloseCam() {
  if (!modes::UsingSecurityCam) return;
  modes::UsingSecurityCam = false;
  RestoreStates(HoldReason::Monitor);
}

}  // namespace gh
