// The interaction raycaster: its set-up, the panels and crosshair, the targeting by one ray a
// frame, and the dispatch of "View" and "Interact" by the target's kind. The player states live
// in raycast_states.cpp, the taking in raycast_take.cpp.

#include "src/kit/raycast_manager.h"

#include "src/frontend/ui_fade.h"
#include "src/kit/backpack.h"
#include "src/kit/bombs.h"
#include "src/kit/digital_camera.h"
#include "src/kit/furniture.h"
#include "src/kit/inventory_item.h"
#include "src/kit/inventory_manager.h"
#include "src/kit/keypad.h"
#include "src/kit/note.h"
#include "src/kit/playable_audio.h"
#include "src/kit/power.h"
#include "src/kit/security_camera.h"
#include "src/kit/normal_door.h"
#include "src/kit/view_motion.h"
#include "src/kit/weapons_manager.h"
#include "src/movement/mouse_zoom.h"
#include "src/platform/animation.h"
#include "src/platform/application.h"
#include "src/platform/localization.h"
#include "src/platform/ui_components.h"
#include "src/shared/game_modes.h"
#include "src/shared/gui_references.h"

namespace gh {


void RaycastManager_SFX::Reflect(StructBuilder<RaycastManager_SFX>& s) {
  s.field<&RaycastManager_SFX::sfx_itemPickup>("sfx_itemPickup")
      .field<&RaycastManager_SFX::sfx_paperInteract>("sfx_paperInteract")
      .field<&RaycastManager_SFX::sfx_examinationReveal>("sfx_examinationReveal")
      .field<&RaycastManager_SFX::sfx_inventoryFull>("sfx_inventoryFull")
      .field<&RaycastManager_SFX::sfx_itemPickupVolume>("sfx_itemPickupVolume")
      .field<&RaycastManager_SFX::sfx_examinationRevealVolume>("sfx_examinationRevealVolume")
      .field<&RaycastManager_SFX::sfx_audioSource>("sfx_audioSource");
}

void DoorGrabClass::Reflect(StructBuilder<DoorGrabClass>& s) {
  s.field<&DoorGrabClass::DoorPickupRange>("DoorPickupRange")
      .field<&DoorGrabClass::DoorThrow>("DoorThrow")
      .field<&DoorGrabClass::DoorDistance>("DoorDistance")
      .field<&DoorGrabClass::DoorMaxGrab>("DoorMaxGrab")
      .field<&DoorGrabClass::Locked>("Locked");
}

void InteractionRay::Reflect(StructBuilder<InteractionRay>& s) {
  s.field<&InteractionRay::origin>("origin").field<&InteractionRay::direction>("direction");
}

void InteractionHit::Reflect(StructBuilder<InteractionHit>& s) {
  s.field<&InteractionHit::collider>("collider")
      .field<&InteractionHit::point>("point")
      .field<&InteractionHit::normal>("normal")
      .field<&InteractionHit::distance>("distance");
}

void ZUL_RaycastManager::Reflect(ClassBuilder<ZUL_RaycastManager>& c) {
  // The four modes:: entries are globals shared with other code, registered here as if they were
  // fields of this class. The private examined_ goes by the name "examinedObject", so a search for
  // either name alone misses the other.
  c.field<&ZUL_RaycastManager::Sounds>("Sounds")
      .privateField<&ZUL_RaycastManager::crosshair>("crosshair")
      .field<&ZUL_RaycastManager::distance>("distance")
      .field<&ZUL_RaycastManager::layerMaskInteract>("layerMaskInteract")
      .field<&ZUL_RaycastManager::RayGizmoColor>("RayGizmoColor")
      .privateField<&ZUL_RaycastManager::hit>("hit")
      .privateField<&ZUL_RaycastManager::Player>("Player")
      .privateField<&ZUL_RaycastManager::targetPaperNote>("targetPaperNote")
      .field<&ZUL_RaycastManager::raycastedObject>("raycastedObject")
      .field<&ZUL_RaycastManager::raycastedObjectType>("raycastedObjectType")
      .field<&modes::ExaminingObject>("ExaminingObject")
      .field<&modes::ReadingPaper>("ReadingPaper")
      .field<&modes::UsingSecurityCam>("UsingSecurityCam")
      .field<&modes::raycastingObj>("raycastingObj")
      .privateField<&ZUL_RaycastManager::ExamineObjectInfoGUI>("ExamineObjectInfoGUI")
      .privateField<&ZUL_RaycastManager::InteractInfoGui>("InteractInfoGui")
      .privateField<&ZUL_RaycastManager::InventoryOnlyControls>("InventoryOnlyControls")
      .privateField<&ZUL_RaycastManager::ShowExaminingInfoGui>("ShowExaminingInfoGui")
      .privateField<&ZUL_RaycastManager::ItemNameText>("ItemNameText")
      .privateField<&ZUL_RaycastManager::FadeInteractInfoGUI>("FadeInteractInfoGUI")
      .privateField<&ZUL_RaycastManager::hasPeak>("hasPeak")
      .privateField<&ZUL_RaycastManager::hasHBob>("hasHBob")
      .privateField<&ZUL_RaycastManager::weaponManager>("weaponManager")
      .privateField<&ZUL_RaycastManager::examining>("examining")
      .privateField<&ZUL_RaycastManager::examinationLight>("examinationLight")
      .privateField<&ZUL_RaycastManager::playerCam>("playerCam")
      .privateField<&ZUL_RaycastManager::furnitureRaycasted>("furnitureRaycasted")
      .privateField<&ZUL_RaycastManager::GUIreferences>("GUIreferences")
      .privateField<&ZUL_RaycastManager::lockedDoor>("lockedDoor")
      .field<&ZUL_RaycastManager::DoorGrab>("DoorGrab")
      .privateField<&ZUL_RaycastManager::maxDistanceGrab>("maxDistanceGrab")
      .privateField<&ZUL_RaycastManager::playerAim>("playerAim")
      .privateField<&ZUL_RaycastManager::objectHeld>("objectHeld")
      .privateField<&ZUL_RaycastManager::isObjectHeld>("isObjectHeld")
      .privateField<&ZUL_RaycastManager::tryPickupObject>("tryPickupObject")
      .field<&ZUL_RaycastManager::ShouldExamineBeforePickup>("ShouldExamineBeforePickup")
      .field<&ZUL_RaycastManager::ShouldUseImmediateAfterPickup>("ShouldUseImmediateAfterPickup")
      .privateField<&ZUL_RaycastManager::examined_>("examinedObject")
      .method<&ZUL_RaycastManager::GetPlayer>("GetPlayer")
      .method<&ZUL_RaycastManager::PutDownObject>("PutDownObject")
      .method<&ZUL_RaycastManager::ClosePaper>("ClosePaper")
      .method<&ZUL_RaycastManager::CloseCam>("CloseCam")
      .method<&ZUL_RaycastManager::inventoryFull>("inventoryFull")
      .method<&ZUL_RaycastManager::CompleteItemPickup>("CompleteItemPickup");
}

namespace {
// The crosshair's colour while an interactable object is aimed at; ClearTarget puts white back.
const Color kTargetColor = Color(1, 0, 0, 1);
}  // namespace

// --- Panels ---------------------------------------------------------------------------------

void ZUL_RaycastManager::Panel::Bind(GameObject* o) {
  // Show prefers the fade and falls back to setting the group's alpha at once. With neither
  // component on the object, the panel silently does nothing.
  fade = OnObject<ZUL_UIFade>(o);
  group = OnObject<CanvasGroup>(o);
}

void ZUL_RaycastManager::Panel::Show(bool shown) const {
  if (ZUL_UIFade* f = fade.get()) {
    // Show is called every frame, so a fade is started only when the flags disagree with the
    // wanted state. For shown = true, TextIn set and TextOut clear means nothing to do; any other
    // pair calls FadeIn.
    if (f->TextIn != shown || f->TextOut == shown) shown ? f->FadeIn() : f->FadeOut();
  } else if (CanvasGroup* g = group.get()) {
    g->SetAlpha(shown ? 1.0f : 0.0f);
  }
}

// --- Set-up ---------------------------------------------------------------------------------

void ZUL_RaycastManager::Awake() {
  ClassRegistry& names = engine().registry();
  // The names fill messages_ by position, so their order must match the order of its members.
  // Swapping two would still compile and then send the wrong message.
  messages_ = {names.Intern("Examine"),       names.Intern("RestorePos"),   names.Intern("PerformAction"),
               names.Intern("PlayAudioClip"), names.Intern("ShowTextInfo"), names.Intern("interactGenerator"),
               names.Intern("InteractDropable"), names.Intern("SwitchOn"), names.Intern("SwitchOff"),
               names.Intern("RestorePower"), names.Intern("Interact"), names.Intern("PlaySound"),
               names.Intern("attiva"), names.Intern("ZoomOut")};
}

void ZUL_RaycastManager::Start() {
  GetPlayer();
  // These modes are globals and outlive this object, so values left from earlier play have to be
  // cleared before the first Update reads them.
  modes::ExaminingObject = false;
  modes::ReadingPaper = false;
  modes::UsingSecurityCam = false;
  modes::raycastingObj = false;
  ExamineObjectInfoGUI = engine().Find("examineControls");
  InteractInfoGui = engine().Find("interactControl");
  InventoryOnlyControls = engine().Find("InventoryOnlyControls");
  ItemNameText = engine().Find("itemName");
  examineFade_.Bind(ExamineObjectInfoGUI.get());
  interactFade_.Bind(InteractInfoGui.get());
  takeFade_.Bind(InventoryOnlyControls.get());
  nameFade_.Bind(ItemNameText.get());
  nameLine_ = OnObject<Text>(ItemNameText.get());
  objectHeld = {};
  isObjectHeld = false;
  tryPickupObject = false;
  // The source set in Sounds wins; without one, the AudioSource on this object is used, which may
  // also be absent.
  audio_ = Sounds.sfx_audioSource ? Sounds.sfx_audioSource.get() : gameObject().GetComponent<AudioSource>();
  GUIreferences = engine().FindObjectOfType<ZUL_GUIReferences>(true);
  // The reference object's crosshair comes first, and the search by name is only the fallback. The
  // group and image below are taken from whichever was found, so this has to be settled before
  // them.
  if (ZUL_GUIReferences* refs = GUIreferences.get()) crosshair = refs->Crosshair;
  if (!crosshair) crosshair = engine().Find("Crosshair");
  crosshairGroup_ = OnObject<CanvasGroup>(crosshair.get());
  crosshairImage_ = OnObject<Image>(crosshair.get());
  viewButton_ = engine().input().Button("View");
  interactButton_ = engine().input().Button("Interact");
}

// Start looks these up as well; repeating it here lets a re-enabled raycaster pick up the current
// player, camera, light and managers.
void ZUL_RaycastManager::OnEnable() { GetPlayer(); }

void ZUL_RaycastManager::OnDestroy() {
  // The player goes away mid-examination (killed): the object goes back to where it lay
  // instead of floating where the dead player's view held it.
  if (reveal_) StopSequence(reveal_);
  reveal_ = {};
  // The examined object may be going away in the same teardown, so it is tested for destruction
  // before it is told to return to its place.
  if (ZUL_InteractObject* examined = examined_.get(); examined && !examined->gameObject().destroyed())
    Send(examined->gameObject(), messages_.restorePos);
  examined_ = {};
  // The states belong to this player: a new scene starts without them.
  modes::ExaminingObject = false;
  modes::ReadingPaper = false;
  modes::UsingSecurityCam = false;
  modes::raycastingObj = false;
}

// Any of these lookups may find nothing. Panels and Target therefore test weaponManager and Player
// before using them, and new code has to do the same.
void ZUL_RaycastManager::GetPlayer() {
  Player = engine().Find("Player");
  weaponManager = engine().FindObjectOfType<ZUL_WeaponsManager>();
  examinationLight = OnObject<Light>(engine().Find("ExaminationLight"));
  playerCam = OnObject<Camera>(engine().Find("Camera"));
  inventory_ = engine().FindObjectOfType<ZUL_InventoryManager>();
}

// --- Every frame ----------------------------------------------------------------------------

void ZUL_RaycastManager::Update() {
  // A copy taken once per frame, so Panels and Target work from the same value. The buttons below
  // may change the mode itself, and the panels then follow on the next frame.
  examining = modes::ExaminingObject;
  Panels();
  // Runs before the pause test, so the target, crosshair and panels stay up to date while the game
  // is paused and only the buttons are ignored.
  const bool targeted = Target();
  // The game paused on top: the buttons act on nothing.
  if (modes::GamePaused) return;
  // An examination goes on with its own object wherever the ray points now, even at nothing:
  // "View" and "Interact" acting on another target would send it back to a place it never
  // had and leave the examined object floating, or leave the player unable to end it.
  if (modes::ExaminingObject) {
    // "View" ends the examination and "Interact" takes the examined object, not the one under the
    // ray. If that object is gone, "Interact" does nothing. Either way the frame ends here and
    // Dispatch is not reached.
    if (engine().input().GetButtonDown(viewButton_)) EndExamination(true);
    else if (engine().input().GetButtonDown(interactButton_))
      if (ZUL_InteractObject* examined = examined_.get()) Take(*examined);
    return;
  }
  // A note or a monitor is left by its own button wherever the ray points by then.
  if (modes::ReadingPaper && engine().input().GetButtonDown(viewButton_)) {
    ClosePaper();
    // The press still reads as down for the rest of the frame. Without this return Dispatch would
    // see "View" again and reopen the paper if the ray still rests on it. The monitor below
    // returns for the same reason, with "Interact".
    return;
  }
  if (modes::UsingSecurityCam && engine().input().GetButtonDown(interactButton_)) {
    CloseCam();
    return;
  }
  if (!targeted) return;
  // A true result from Target only says that something solid was hit. The object may be the
  // previous one, kept while a wall is in front, or there may be none yet.
  if (ZUL_InteractObject* target = raycastedObject.get()) Dispatch(*target);
}

void ZUL_RaycastManager::Panels() {
  // During an examination with nothing targeted neither branch runs, so the name line stays as it
  // was instead of fading out.
  if (FadeInteractInfoGUI) nameFade_.Show(true);
  else if (!examining) nameFade_.Show(false);
  examineFade_.Show(ShowExaminingInfoGui);

  CanvasGroup* group = crosshairGroup_.get();
  // With the inventory open over a paused game, the crosshair keeps whatever alpha it had.
  if (!group || (modes::GamePaused && modes::inventoryOpen)) return;
  float alpha = 1;
  // Later tests override earlier ones. With a gun in use the crosshair appears only over a target;
  // reading a paper or watching a monitor hides it even then. An examination hides it whatever the
  // gun state.
  if (examining) alpha = 0;
  else if (weaponManager && weaponManager->usingGun) alpha = raycastedObject ? 1.0f : 0.0f;
  if (modes::ReadingPaper || modes::UsingSecurityCam) alpha = 0;
  if (group->alpha() != alpha) group->SetAlpha(alpha);
}

void ZUL_RaycastManager::SetCrosshairColor(Color c) {
  if (Image* image = crosshairImage_.get(); image && !(image->color == c)) image->color = c;
}

// Undoes what Target sets for a marked object: the reference, its kind, the crosshair colour, the
// panels and the shared flag. Anything new that Target sets for a target needs its reset here.
void ZUL_RaycastManager::ClearTarget() {
  raycastedObject = {};
  if (!raycastedObjectType.empty()) raycastedObjectType.clear();
  SetCrosshairColor(Color::white());
  interactFade_.Show(false);
  takeFade_.Show(false);
  FadeInteractInfoGUI = false;
  modes::raycastingObj = false;
}

bool ZUL_RaycastManager::Target() {
  Physics* physics = engine().services().physics;
  const Transform* parent = transform().parent();
  // The ray starts at the parent's position when there is a parent, but points along this object's
  // own forward direction.
  const Vector3 origin = parent ? parent->position() : transform().position();
  playerAim = {origin, transform().forward()};
  // The view starts inside the player's own capsule, so its colliders are looked through; and
  // trigger volumes too (the hiding place around the bed), or the items inside one could never
  // be aimed at. The nearest solid thing in front is what is aimed at.
  const Collider* aimed = nullptr;
  // Emptied each frame so that a ray that finds nothing does not leave the last hit behind.
  hit = {};
  if (physics && distance > 0) {
    const int n = physics->RaycastAll(origin, playerAim.direction, hits_, distance, layerMaskInteract,
                                      QueryTriggers::Ignore);
    const GameObject* player = Player.get();
    // The loop stops at the first hit that is not part of the player, so it depends on hits_ being
    // filled nearest first.
    for (int i = 0; i < n && !aimed; ++i) {
      const RaycastHit& h = hits_[static_cast<std::size_t>(i)];
      const Collider* c = h.collider;
      if (!c || (player && c->gameObject().transform().IsChildOf(player->transform()))) continue;
      aimed = c;
      hit = {Ref<Collider>(h.collider), h.point, h.normal, h.distance};
    }
  }
  // Aiming a gun counts as having no target, so nothing can be used or highlighted while looking
  // down the sights.
  if (!aimed || (weaponManager && weaponManager->aiming)) {
    ClearTarget();
    return false;
  }
  ZUL_InteractObject* marker = aimed->gameObject().GetComponent<ZUL_InteractObject>();
  if (!marker) return true;  // a wall in front keeps the previous target
  raycastedObject = marker;
  if (std::string_view kind = InteractTypeName(marker->interactableType); raycastedObjectType != kind)
    raycastedObjectType.assign(kind);
  modes::raycastingObj = true;
  FadeInteractInfoGUI = true;
  SetCrosshairColor(kTargetColor);
  // While an object is being examined, whatever lies behind it under the ray is not highlighted,
  // and the two prompts below stay hidden.
  if (!examining) {
    marker->raycasted = true;
    if (marker->highlightType == highlightingType::Light && !marker->highlightingLight)
      engine().Log("No light found for the highlight of the object!");
  }
  auto* item = marker->gameObject().GetComponent<ZUL_InventoryItem>();
  interactFade_.Show(!examining);
  takeFade_.Show(!examining && item);
  // An item that is not yet known gets an empty name line, so aiming at it does not give away what
  // it is. Objects that are not inventory items show the marker's own name.
  if (item) SetNameLine(item->ObjectKnown ? std::string_view(item->itemName) : std::string_view());
  else SetNameLine(marker->ItemName);
  return true;
}

void ZUL_RaycastManager::SetNameLine(std::string_view text) {
  // Written every frame while aimed at: the cached term looks the name up only when it changes.
  const std::string& shown = nameTerm_.Get(engine(), text);
  if (Text* line = nameLine_.get(); line && line->text != shown) line->text.assign(shown);
}

void ZUL_RaycastManager::Dispatch(ZUL_InteractObject& target) {
  const interactType kind = target.interactableType;
  InputRig& input = engine().input();
  GameObject& object = target.gameObject();
  // Examinable objects, papers and doors are handled before the general "Interact" test: the first
  // two also answer to "View", and doors need to be seen without a fresh press.
  if (IsExaminable(kind)) {
    // When ShouldExamineBeforePickup is set, "Interact" is ignored here, and taking the object is
    // left to the examination branch of Update.
    if (input.GetButtonDown(viewButton_)) StartExamination(target);
    else if (input.GetButtonDown(interactButton_) && !ShouldExamineBeforePickup) Take(target);
    return;
  }
  if (kind == interactType::ReadablePaper) {
    if (const auto* note = object.GetComponent<ZUL_Note>()) targetPaperNote = note->UI_Note;
    if (input.GetButtonDown(viewButton_)) OpenPaper();
    return;
  }
  if (kind == interactType::Door) {
    // Called every frame the door is aimed at, because a dragged door must be noted before any
    // press and a hinged one reads the button as held.
    UseDoorKind(object);
    return;
  }
  if (!input.GetButtonDown(interactButton_)) return;
  switch (kind) {
    case interactType::Lamp: UseLamp(object); break;
    case interactType::AudioPlayer: {
      const auto* player = object.GetComponent<ZUL_PlayableAudio>();
      // A player that is already running is not started again. A target without the component
      // still gets the message, so another component may answer it.
      if (!player || !player->isPlaying) Send(object, messages_.playSound);
      break;
    }
    case interactType::SecurityMonitor:
      if (auto* monitor = object.GetComponent<ZUL_SecurityMonitor>()) OpenCam(*monitor);
      break;
    case interactType::KeypadButton:
      if (auto* key = object.GetComponent<ZUL_KeypadButton>()) key->Press();
      break;
    case interactType::PowerControl: Send(object, messages_.restorePower); break;
    case interactType::PowerGenerator:
      Send(object, messages_.interactGenerator);
      // The alert goes out on each press, whatever the generator does with the message.
      AlertAllDueToSound(engine());
      break;
    case interactType::Dropable: Send(object, messages_.interactDropable); break;
    case interactType::Interact: Send(object, messages_.interact); break;
    case interactType::Clock: ReadClock(object); break;
    case interactType::NormalBomb:
      // Unlike the audio player, a target without the bomb component gets no message. A bomb
      // already activated or exploded is left alone, so a second press cannot start it again.
      if (const auto* bomb = object.GetComponent<ZUL_TimedBomb>(); bomb && !bomb->exploded && !bomb->activated)
        Send(object, messages_.attiva);
      break;
    case interactType::ClockBomb:
      if (const auto* bomb = object.GetComponent<ZUL_ClockBomb>(); bomb && !bomb->activated) Send(object, messages_.attiva);
      break;
    case interactType::Backpack: TakeBackpack(target); break;
    default: break;
  }
}

void ZUL_RaycastManager::Send(GameObject& target, MessageId message, const Value* arg) {
  engine().SendMessage(target, message, arg, MessageScope::Object, false);
}

// The kinds of door, by the component on the target: dragged, hinged or a drawer.
void ZUL_RaycastManager::UseDoorKind(GameObject& object) {
  // The first component found decides, so an object carrying two of them is treated as the earlier
  // kind in this chain.
  if (object.GetComponent<ZUL_DraggableDoor>()) {
    SetFurniture(Furniture::DraggableDoor);  // the physics step drags it
  } else if (auto* door = object.GetComponent<ZUL_NormalDoor>()) {
    UseNormalDoor(*door);
  } else if (auto* drawer = object.GetComponent<ZUL_Drawer>()) {
    SetFurniture(Furniture::Drawer);
    if (!engine().input().GetButtonDown(interactButton_)) return;
    if (drawer->TypeOfSafe != SafeMode::Open) {
      // A locked or jammed drawer gives its answer and returns before the alert below, so trying
      // it alerts nobody.
      AnswerLocked(object, drawer->TypeOfSafe);
      return;
    }
    if (!drawer->moving) Send(object, messages_.performAction);
    AlertAllDueToSound(engine());  // a drawer still on its rails is heard all the same
  }
}

void ZUL_RaycastManager::SetFurniture(Furniture f) {
  // Indexed by the enum's value, so this list must keep the order and length of Furniture. A value
  // added there without a name here would read past the end.
  static constexpr std::string_view kNames[] = {"", "NormalDoor", "DraggableDoor", "Drawer"};
  furniture_ = f;
  const std::string_view name = kNames[static_cast<int>(f)];
  if (furnitureRaycasted != name) furnitureRaycasted.assign(name);
}

// Read while held: an open door toggles each time its swing has ended, and a locked or jammed
// one repeats its answer every frame the button stays down.
void ZUL_RaycastManager::UseNormalDoor(ZUL_NormalDoor& door) {
  SetFurniture(Furniture::NormalDoor);
  if (!engine().input().GetButton(interactButton_)) return;
  if (door.TypeOfSafe == SafeMode::Open) {
    // Holding the button on a door in mid-swing neither restarts the swing nor repeats the alert;
    // both come only with a new toggle, and a silent door skips the alert.
    if (!door.performing) {
      Send(door.gameObject(), messages_.performAction);
      if (!door.Silent) AlertAllDueToSound(engine());
    }
    return;
  }
  AnswerLocked(door.gameObject(), door.TypeOfSafe);
}

// "IT'S LOCKED" or "IT'S JAMMED" on the info line, and a locked clip played by the target.
void ZUL_RaycastManager::AnswerLocked(GameObject& target, SafeMode mode) {
  // Callers come here only when the mode is not Open, and anything other than Locked is reported
  // as jammed.
  Info(Translate(mode == SafeMode::Locked ? "IT'S LOCKED" : "IT'S JAMMED"));
  const ResourceRef* picked = engine().random().Pick(DoorGrab.Locked);
  // With no clips listed nothing is picked: the text has already been shown, and only the sound is
  // left out.
  if (!picked) return;
  lockedDoor = *picked;
  // The message carries the clip's name, not the resource, so the receiver has to find the clip by
  // that name.
  const Value clip(lockedDoor.name);
  Send(target, messages_.playAudioClip, &clip);
}

void ZUL_RaycastManager::UseLamp(GameObject& object) {
  auto* lamp = object.GetComponent<ZUL_SwitchableLamp>();
  if (lamp && lamp->needsPower && !lamp->hasPower) {
    Info(Translate("RESTORE THE POWER TO USE THIS LIGHT SWITCH"));
    return;
  }
  // A target without the lamp component has no known state, so it is sent switchOn each time.
  Send(object, lamp && lamp->isOn ? messages_.switchOff : messages_.switchOn);
}

// The clock's description with the time it shows in place of "%1$s".
void ZUL_RaycastManager::ReadClock(GameObject& object) {
  const auto* item = object.GetComponent<ZUL_InventoryItem>();
  if (!item) return;
  std::string text = TermOrText(engine(), item->itemInfo);
  // Only the first placeholder is replaced, and 4 is the length of "%1$s": "It is %1$s." with a
  // time of 10:45 becomes "It is 10:45." Without a clock component the text is shown unchanged.
  if (const auto* clock = object.GetComponent<ZUL_Clock>())
    if (std::size_t at = text.find("%1$s"); at != std::string::npos) text.replace(at, 4, clock->TimeText());
  Info(std::move(text));
}

// --- Dragging a door, every physics step -----------------------------------------------------

void ZUL_RaycastManager::FixedUpdate() {
  // A door already held keeps being handled even if the ray has since moved to another kind of
  // furniture; otherwise it could never be let go.
  if (furniture_ != Furniture::DraggableDoor && !isObjectHeld) return;
  // Input held back by a game mode counts as letting go, so a door in hand is released below.
  const bool pulling = engine().input().GetButton(interactButton_) && !modes::PlayerInputHeld();
  const Transform* parent = transform().parent();
  const Vector3 eye = parent ? parent->position() : transform().position();
  if (!isObjectHeld) {
    if (!pulling) return;
    ZUL_InteractObject* target = raycastedObject.get();
    GameObject* object = target ? &target->gameObject() : nullptr;
    // furniture_ can still say DraggableDoor after the ray has moved on, so the current target is
    // checked for the component before it is grabbed.
    ZUL_DraggableDoor* door = object ? object->GetComponent<ZUL_DraggableDoor>() : nullptr;
    if (!door) return;
    if (door->TypeOfSafe != SafeMode::Open) {
      // This runs on every physics step while the button is held, so a locked door repeats its
      // answer until the button is released.
      AnswerLocked(*object, door->TypeOfSafe);
      return;
    }
    objectHeld = object;
    isObjectHeld = true;
    tryPickupObject = true;
    // Copied at the moment of the grab, so a change to DoorMaxGrab during a drag counts only from
    // the next one. The code then falls through, and dragging starts in this same step.
    maxDistanceGrab = DoorGrab.DoorMaxGrab;
  }
  GameObject* held = objectHeld.get();
  ZUL_DraggableDoor* door = held ? held->GetComponent<ZUL_DraggableDoor>() : nullptr;
  // The door is let go when it no longer exists, when the button is up, or when its handle is
  // farther from the eye than the limit.
  if (!door || !pulling || Vector3::Distance(door->handle(), eye) > maxDistanceGrab) {
    ReleaseHeldDoor();
    return;
  }
  const Vector3 aim = eye + transform().forward() * DoorGrab.DoorDistance;
  // The pull grows with the distance left and fades to zero as the handle reaches the aim point: a
  // handle 0.3 units away gets a vector of length 3.
  door->Drag((aim - door->handle()) * 10.0f);
}

// Only forgets the door and sends it nothing. The three fields are set together at the grab and
// must be cleared together, because FixedUpdate goes by isObjectHeld to choose between grabbing
// and dragging.
void ZUL_RaycastManager::ReleaseHeldDoor() {
  objectHeld = {};
  isObjectHeld = false;
  tryPickupObject = false;
}

}  // namespace gh
