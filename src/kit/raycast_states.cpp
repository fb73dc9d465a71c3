// The raycaster's three player states: examining an object, reading a paper note and looking
// through a security monitor, each holding the player still while it lasts.

#include "src/frontend/ui_fade.h"
#include "src/kit/digital_camera.h"
#include "src/kit/inventory_item.h"
#include "src/kit/raycast_manager.h"
#include "src/kit/security_camera.h"
#include "src/platform/ui_components.h"
#include "src/kit/view_motion.h"
#include "src/kit/weapons_manager.h"
#include "src/movement/mouse_zoom.h"
#include "src/platform/animation.h"
#include "src/platform/application.h"
#include "src/shared/game_modes.h"

namespace gh {

// --- Examination ----------------------------------------------------------------------------

void ZUL_RaycastManager::StartExamination(ZUL_InteractObject& target) {
  // Both flags are read once, so the lowering clip, the video camera's zoom and the sway hold
  // below agree on whether something was in hand.
  ZUL_WeaponsManager* weapons = weaponManager.get();
  const bool inHand = weapons && (weapons->usingGun || weapons->usingItem);
  if (inHand)
    if (auto* clips = OnObject<Animation>(engine().Find("CamHolder"))) clips->Play("PutDownForExamination");
  auto* camera = OnPlayer<ZUL_DigitalCamera>(Player);
  if (inHand && camera) camera->isZoomed = false;
  Send(target.gameObject(), messages_.examine);
  auto* item = target.gameObject().GetComponent<ZUL_InventoryItem>();
  // An item already known skips the reveal, so its name line and reveal sound come on the first
  // full look and not on later ones.
  if (item && !item->ObjectKnown) {
    // A reveal still waiting for an earlier object is stopped before its handle is overwritten;
    // otherwise nothing could stop it later.
    if (reveal_) StopSequence(reveal_);
    reveal_ = StartSequence(RevealExamined(Ref<ZUL_InteractObject>(&target), item->revealWait));
  }
  MakeWayFor(engine(), PlayerScreen::Examination);
  // An item in hand goes down for the examination: its sway holds still too.
  HoldStates(HoldReason::Examination, inHand ? kHoldSway : 0u);
  if (auto* tilt = OnPlayer<TiltShift>(Player)) tilt->SetEnabled(true);
  ShowExaminingInfoGui = true;
  modes::ExaminingObject = true;
  // The reveal compares against this reference after its wait, CompleteItemPickup falls back on
  // it, and EndExamination sends the restore message to it.
  examined_ = &target;
  if (Light* light = examinationLight.get()) light->SetEnabled(true);
  if (ZUL_ExamineRotation* rotation = ExamineRotation()) {
    // The target is set before the component is switched on, and EndExamination undoes the two in
    // reverse, so neither method leaves it enabled without a target.
    rotation->target = Ref<Transform>(&target.transform());
    rotation->SetEnabled(true);
  }
  // This bars the video camera's zoom with or without something in hand; AllowZoomAgain decides
  // about it when the examination ends.
  if (camera) camera->canZoom = false;
}

// Looks on the raycaster's own object first, then across the engine's objects. The result may be
// null, and both callers test for it.
ZUL_ExamineRotation* ZUL_RaycastManager::ExamineRotation() const {
  if (auto* own = gameObject().GetComponent<ZUL_ExamineRotation>()) return own;
  return engine().FindObjectOfType<ZUL_ExamineRotation>(true);
}

// Undoes StartExamination. With `restore` the object is told to go back to its place;
// CompleteItemPickup passes false because it destroys the object right afterwards.
void ZUL_RaycastManager::EndExamination(bool restore) {
  ZUL_WeaponsManager* weapons = weaponManager.get();
  if (weapons && (weapons->usingGun || weapons->usingItem))
    if (auto* clips = OnObject<Animation>(engine().Find("CamHolder"))) clips->Play("RestoreAfterExamination");
  // Stopping the reveal early leaves ObjectKnown false. With a wait of 2 seconds, an item put down
  // after 1 stays unknown, and the next examination starts the full wait again.
  if (reveal_) StopSequence(reveal_);
  reveal_ = {};
  // The object may have vanished while it was examined, so the reference is tested first. The
  // message has to go out before examined_ is cleared below.
  if (GameObject* examined = examined_ ? &examined_->gameObject() : nullptr; examined && restore)
    Send(*examined, messages_.restorePos);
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
  AllowZoomAgain();
}

// Does nothing outside an examination, so callers need not check the state first.
void ZUL_RaycastManager::PutDownObject() {
  if (!modes::ExaminingObject) return;
  EndExamination(true);
  if (Application* app = engine().services().application) app->SetPointerLocked(true);
}

// The reference is taken by value because the coroutine outlives the call that starts it. The raw
// pointer is fetched after the wait, when the object may already be gone.
Sequence ZUL_RaycastManager::RevealExamined(Ref<ZUL_InteractObject> target, float wait) {
  co_await Seconds(wait);
  ZUL_InteractObject* marker = target.get();
  // Ends quietly if the object has gone, the examination is over, or another object is now being
  // examined; the name line would otherwise show the wrong item.
  if (!marker || !modes::ExaminingObject || examined_.get() != marker) co_return;
  auto* item = marker->gameObject().GetComponent<ZUL_InventoryItem>();
  if (!item) co_return;
  SetNameLine(item->itemName);
  item->ObjectKnown = true;
  PlayRandom(Sounds.sfx_examinationReveal, Sounds.sfx_examinationRevealVolume);
}

// --- The player's states: what examining, reading and a monitor hold still ------------------

void ZUL_RaycastManager::HoldStates(HoldReason reason, unsigned extra) {
  // Without a PlayerHold the state still opens, but nothing is held and the two flags below keep
  // their values.
  PlayerHold* hold = PlayerHold::Of(engine());
  if (!hold) return;
  hold->Hold(reason, extra);
  // WasOn is asked after Hold, and its answers for head bob and lean are copied into the
  // raycaster's own fields.
  hasHBob = hold->WasOn(kHoldHeadBob);
  hasPeak = hold->WasOn(kHoldLean);
}

// Releases the hold for this one reason, so a caller must pass the reason it gave to HoldStates.
// The flags are cleared even when no PlayerHold is found.
void ZUL_RaycastManager::RestoreStates(HoldReason reason) {
  if (PlayerHold* hold = PlayerHold::Of(engine())) hold->Release(reason);
  hasHBob = hasPeak = false;
}

// The zoom comes back after a state: the video camera's while it is up and whole, else the view's.
void ZUL_RaycastManager::AllowZoomAgain() {
  auto* camera = OnPlayer<ZUL_DigitalCamera>(Player);
  // A broken video camera that is still up gets canZoom false and the view's zoom is left alone;
  // the else branch runs just when there is no camera or it is not in use.
  if (camera && camera->UsingCamera) camera->canZoom = !camera->broken;
  else if (auto* zoom = OnPlayer<ZUL_MouseZoom>(Player)) zoom->canZoom = true;
}

// The view leaves the zoom for a note or a monitor, and the video camera may not zoom.
void ZUL_RaycastManager::ZoomOutForState() {
  if (GameObject* player = Player.get()) Send(*player, messages_.zoomOut);
  if (auto* camera = OnPlayer<ZUL_DigitalCamera>(Player)) camera->canZoom = false;
}

// Shows a panel by its fade, or at once without one.
void ZUL_RaycastManager::ShowPanel(GameObject* panel, bool shown) {
  // The fade wins when a panel has both components. A null panel finds neither, so the call does
  // nothing.
  if (ZUL_UIFade* fade = OnObject<ZUL_UIFade>(panel)) {
    if (shown) fade->FadeIn();
    else fade->FadeOut();
  } else if (CanvasGroup* group = OnObject<CanvasGroup>(panel)) {
    group->SetAlpha(shown ? 1.0f : 0.0f);
  }
}

// --- Paper notes ----------------------------------------------------------------------------

void ZUL_RaycastManager::OpenPaper() {
  if (modes::ReadingPaper) return;
  MakeWayFor(engine(), PlayerScreen::Note);
  HoldStates(HoldReason::Note);
  modes::ReadingPaper = true;
  // Remembers the panel that was opened, so ClosePaper hides that one even if targetPaperNote has
  // changed in the meantime.
  readPanel_ = targetPaperNote;
  ZoomOutForState();
  ShowPanel(readPanel_.get(), true);
  // Paper sounds have no volume of their own and share the item pick-up volume, here and in
  // ClosePaper.
  PlayRandom(Sounds.sfx_paperInteract, Sounds.sfx_itemPickupVolume);
}

void ZUL_RaycastManager::ClosePaper() {
  if (!modes::ReadingPaper) return;
  AllowZoomAgain();
  RestoreStates(HoldReason::Note);
  modes::ReadingPaper = false;
  // The panel is hidden before its reference is cleared, since the reference is the one record of
  // which note was open.
  ShowPanel(readPanel_.get(), false);
  readPanel_ = {};
  PlayRandom(Sounds.sfx_paperInteract, Sounds.sfx_itemPickupVolume);
  if (Application* app = engine().services().application) app->SetPointerLocked(true);
}

// --- Security monitors ----------------------------------------------------------------------

void ZUL_RaycastManager::OpenCam(ZUL_SecurityMonitor& monitor) {
  if (modes::UsingSecurityCam) return;
  MakeWayFor(engine(), PlayerScreen::Monitor);
  modes::UsingSecurityCam = true;
  HoldStates(HoldReason::Monitor);  // movement, both look controllers, bob, lean, stamina
  // Kept so that CloseCam ends the same monitor, wherever the player's ray points by then.
  monitor_ = &monitor;
  monitor.StartCam();
  ZoomOutForState();
}

void ZUL_RaycastManager::CloseCam() {
  if (!modes::UsingSecurityCam) return;
  modes::UsingSecurityCam = false;
  RestoreStates(HoldReason::Monitor);
  // The monitor may be gone, yet the player is already released above. If it was disabled while in
  // use, its OnDisable has called EndCam already, and a second call just writes the same values.
  if (ZUL_SecurityMonitor* monitor = monitor_.get()) monitor->EndCam();
  monitor_ = {};
  AllowZoomAgain();
}

}  // namespace gh
