#include "src/kit/weapons_manager.h"

#include <algorithm>

#include "src/kit/fire_weapon.h"
#include "src/kit/flashlight.h"
#include "src/kit/handheld_item.h"
#include "src/kit/inventory_manager.h"
#include "src/kit/inventory_slot.h"
#include "src/kit/item_helpers.h"
#include "src/kit/melee_weapon.h"
#include "src/kit/pause_menu.h"
#include "src/kit/pump_shotgun.h"
#include "src/kit/raycast_manager.h"
#include "src/kit/usable_item_id.h"
#include "src/kit/view_motion.h"
#include "src/movement/first_person_controller.h"
#include "src/movement/mouse_zoom.h"
#include "src/platform/immediate.h"
#include "src/platform/render.h"
#include "src/shared/game_modes.h"

namespace gh {

namespace {

constexpr float kHitDelay = 0.05f;    // from the hit to the marker
constexpr float kHitVolume = 0.2f;
constexpr float kMarkerSize = 32;
constexpr std::size_t kHitQueue = 32;  // pending hits held without growing

// The item's component: on the item object itself, or below it in the item's own tree.
template <class T>
T* ItemPart(GameObject& item) {
  if (T* t = item.GetComponent<T>()) return t;
  return item.GetComponentInChildren<T>(true);
}

}  // namespace

void ZUL_WeaponsManager::Awake() {
  InputRig& input = engine().input();
  key1_ = input.Key("1");
  key2_ = input.Key("2");
  key3_ = input.Key("3");
  pendingHits_.assign(kHitQueue, 0.0);
}

void ZUL_WeaponsManager::OnEnable() { GetPlayer(); }

void ZUL_WeaponsManager::Start() { GetPlayer(); }

void ZUL_WeaponsManager::OnDestroy() {
  // The hands go with their player: the next one starts empty-handed.
  modes::SetHands(modes::HandsBusy(modes::kGunInHand | modes::kAiming), false);
}

void ZUL_WeaponsManager::OnDisable() {
  if (gameObject().activeInHierarchy()) return;  // only switched off: the sequences go on
  // The object went inactive: its sequences are gone, so a switch they ran would never end.
  // It ends as the items end theirs: one being put away is away, one being taken out is in
  // hand (it shows itself from the start of its take-out).
  if (switching) {
    switching = false;
    if (comingOut_) HoldComingOut();
    else Empty();
  }
  comingOut_ = nullptr;
  hitCount_ = 0;
}

void ZUL_WeaponsManager::GetPlayer() {
  Player = engine().Find("Player");
  audioSource = gameObject().GetComponent<AudioSource>();
  if (!audioSource) {
    // The hit sound needs a source of its own; a template without one gets a quiet one.
    AudioSource& added = gameObject().AddComponent<AudioSource>();
    added.playOnAwake = false;
    audioSource = &added;
  }
  inventoryManager = engine().FindObjectOfType<ZUL_InventoryManager>();
  tiltShift_ = nullptr;
  zoom_ = nullptr;
  if (GameObject* player = Player.get()) {
    tiltShift_ = player->GetComponentInChildren<TiltShift>(true);
    zoom_ = player->GetComponentInChildren<ZUL_MouseZoom>(true);
    mover_ = player->GetComponent<FirstPersonController>();
  }
}

// Climbing takes both hands: the item in hand goes down as the player takes a ladder and comes
// back up when the player leaves it, with the examination's moves.
void ZUL_WeaponsManager::FollowLadder() {
  const FirstPersonController* mover = mover_.get();
  const bool onLadder = mover && mover->m_onLadder;
  if (onLadder == onLadder_) return;
  onLadder_ = onLadder;
  if (!(usingGun || usingItem)) return;
  Animation* holder = nullptr;
  if (GameObject* camHolder = engine().Find("CamHolder")) holder = camHolder->GetComponent<Animation>();
  SwayWeapon* sway = engine().FindObjectOfType<SwayWeapon>(true);
  if (onLadder) {
    if (holder) holder->Play("PutDownForExamination");
    if (sway) sway->SetEnabled(false);
  } else {
    if (sway) sway->SetEnabled(true);
    if (holder) holder->Play("RestoreAfterExamination");
  }
}

Ref<GameObject> ZUL_WeaponsManager::SlotObject(int n) const {
  switch (n) {
    case 1: return itemSlot1;
    case 2: return itemSlot2;
    case 3: return itemSlot3;
    default: return nullptr;
  }
}

void ZUL_WeaponsManager::CacheHeld() {
  heldFor_ = activeSlot;
  heldId_ = nullptr;
  heldFiregun_ = nullptr;
  heldShotgun_ = nullptr;
  if (GameObject* item = activeSlot.get()) {
    heldId_ = item->GetComponent<ZUL_UsableItemId>();
    heldFiregun_ = ItemPart<ZUL_FireWeapon>(*item);
    heldShotgun_ = ItemPart<ZUL_PumpShotgun>(*item);
  }
}

bool ZUL_WeaponsManager::GunAiming() const {
  if (activeItemType == usableItemType::Firegun) {
    const ZUL_FireWeapon* gun = heldFiregun_.get();
    return gun && gun->aiming;
  }
  const ZUL_PumpShotgun* gun = heldShotgun_.get();
  return gun && gun->aiming;
}

void ZUL_WeaponsManager::Update() {
  const float dt = engine().time().deltaTime();
  if (activeSlot != heldFor_) CacheHeld();  // a new item in hand (or none)
  if (alphaHit > 0) alphaHit = std::max(0.0f, alphaHit - dt);

  usingGun = activeItemType == usableItemType::Firegun || activeItemType == usableItemType::Shotgun;
  if (usingGun) aiming = GunAiming();
  else if (activeItemType != usableItemType::Flashlight) aiming = false;  // the flashlight keeps it
  modes::SetHands(modes::kGunInHand, usingGun);
  modes::SetHands(modes::kAiming, aiming);

  if (TiltShift* tilt = tiltShift_.get()) {
    const bool zoomed = zoom_ && zoom_->isZoomed;
    tilt->SetEnabled(modes::ExaminingObject || aiming || zoomed);
  }

  if (ZUL_InventoryManager* inventory = inventoryManager.get()) {
    auto target = [](const Ref<ZUL_InventorySlot>& slot) -> Ref<GameObject> {
      return slot ? slot->WeaponTarget : Ref<GameObject>();
    };
    itemSlot1 = target(inventory->itemSlot1);
    itemSlot2 = target(inventory->itemSlot2);
    itemSlot3 = target(inventory->itemSlot3);
  }

  if (activeSlot) {
    if (const ZUL_UsableItemId* id = heldId_.get()) {
      usingItem = id->itemActive;
      reloadingGun = id->reloading;
    }
  }

  FollowLadder();

  if (modes::PlayerInputHeld() || switching || reloadingGun) return;

  const InputRig& input = engine().input();
  int pressed = 0;
  if (input.GetKeyDown(key1_)) pressed = 1;
  else if (input.GetKeyDown(key2_)) pressed = 2;
  else if (input.GetKeyDown(key3_)) pressed = 3;
  if (pressed == 0) return;
  // A different, filled slot switches to it; the key of the item in hand or of an empty slot
  // puts away whatever is in hand.
  undrawItem(activeItemSlot != pressed && SlotObject(pressed) ? pressed : 0);
}

// --- Put away and take out -------------------------------------------------------------------

void ZUL_WeaponsManager::undraw(int changeTo) { undrawItem(changeTo); }

void ZUL_WeaponsManager::undrawItem(int changeTo) {
  if (!gameObject().activeInHierarchy()) {
    // No sequence can run on an inactive manager: put the item away at once and end empty.
    switchFrom = activeItemSlot;
    if (GameObject* item = activeSlot.get()) PutAway(*item);
    Empty();
    switching = false;
    return;
  }
  if (switching) {
    // Asked during a switch (the inventory unequipping the item going away or coming out):
    // the running switch gives way, else its end would record an item the player no longer
    // has; an item already coming out is the one to put away.
    StopSequence(switchRun_);
    HoldComingOut();
  }
  KeepSwitch(StartSequence(UndrawSequence(changeTo)));
}

void ZUL_WeaponsManager::drawItem(int changeTo) {
  if (!gameObject().activeInHierarchy()) return;
  KeepSwitch(StartSequence(DrawSequence(changeTo)));
}

// The item whose take-out has begun counts as in hand: it shows itself from that start.
void ZUL_WeaponsManager::HoldComingOut() {
  if (GameObject* item = comingOut_.get()) {
    activeSlot = item;
    activeItemSlot = comingOutSlot_;
    activeItemType = comingOutType_;
  }
  comingOut_ = nullptr;
}

// A put-away with nothing in hand hands over to the take-out within its first step, so the
// handle returned last may already be finished; the take-out's must not be overwritten by it.
void ZUL_WeaponsManager::KeepSwitch(SequenceHandle run) {
  if (engine().IsRunning(run)) switchRun_ = run;
}

// The wait is the item's own put-away length, asked after the put-away has started.
float ZUL_WeaponsManager::PutAway(GameObject& item) {
  HandheldItem* part = ItemPart<HandheldItem>(item);
  if (!part) return 0;
  part->PutAway();
  return part->PutAwaySeconds();
}

void ZUL_WeaponsManager::Empty() {
  activeSlot = nullptr;
  usingItem = false;
  activeItemSlot = 0;
  activeItemType = usableItemType::None;
  // Nothing in hand reloads; a flag left set would lock the keys with no item to clear it.
  reloadingGun = false;
}

Sequence ZUL_WeaponsManager::UndrawSequence(int changeTo) {
  switchFrom = activeItemSlot;
  switching = true;
  if (activeItemType == usableItemType::None) {
    drawItem(changeTo);
    co_return;
  }
  // The old item stays recorded as in hand until its put-away clip has played.
  const float wait = activeSlot ? PutAway(*activeSlot) : 0.0f;
  co_await Seconds(wait);
  switching = false;
  drawItem(changeTo);  // its first step runs now
  Empty();
}

Sequence ZUL_WeaponsManager::DrawSequence(int changeTo) {
  if (changeTo == 0) {
    switching = false;
    co_return;
  }
  Ref<GameObject> item = SlotObject(changeTo);
  ZUL_UsableItemId* id = item ? item->GetComponent<ZUL_UsableItemId>() : nullptr;
  if (!item) {
    Empty();
    switching = false;
    co_return;
  }
  const usableItemType type = id ? id->itemType : usableItemType::None;
  if (type == usableItemType::None) {
    // An object that is no hand-held item cannot be taken out; the hands stay empty rather
    // than the switch never ending.
    engine().LogWarning(item->name() + " is no hand-held item and cannot be taken out");
    Empty();
    switching = false;
    co_return;
  }
  switching = true;
  HandheldItem* part = ItemPart<HandheldItem>(*item);
  if (part) part->TakeOut();
  comingOut_ = item;
  comingOutType_ = type;
  comingOutSlot_ = changeTo;
  co_await Seconds(part ? part->TakeOutSeconds() : id->drawTime);
  comingOut_ = nullptr;
  if (!item) {  // removed while being taken out
    Empty();
    switching = false;
    co_return;
  }
  activeSlot = item;
  usingItem = true;
  activeItemSlot = changeTo;
  activeItemType = type;
  switching = false;
}

// Starts the take-out of the slot's item when it is of kind T.
template <class T>
void ZUL_WeaponsManager::TakeOutAs(const Ref<GameObject>& slot) {
  switching = true;
  if (GameObject* item = slot.get())
    if (HandheldItem* part = ItemPart<T>(*item)) part->TakeOut();
}

void ZUL_WeaponsManager::drawFlashlight(Ref<GameObject> slot) { TakeOutAs<ZUL_Flashlight>(slot); }
void ZUL_WeaponsManager::drawMelee(Ref<GameObject> slot) { TakeOutAs<ZUL_MeleeWeapon>(slot); }
void ZUL_WeaponsManager::drawShotgun(Ref<GameObject> slot) { TakeOutAs<ZUL_PumpShotgun>(slot); }
void ZUL_WeaponsManager::drawFiregun(Ref<GameObject> slot) { TakeOutAs<ZUL_FireWeapon>(slot); }

// --- Hit marker ------------------------------------------------------------------------------
// Each hit shows the marker 0.05 s later. The waits are kept as due times in a ring rather than
// one timed sequence per hit, so a gun that hits every frame allocates nothing; they are served
// after the frame's updates, where a sequence's wait would end too.

void ZUL_WeaponsManager::HitMarker() {
  if (hitCount_ == pendingHits_.size()) {
    // More hits in flight than the ring holds (a very high frame rate): make room, in order.
    std::rotate(pendingHits_.begin(), pendingHits_.begin() + static_cast<std::ptrdiff_t>(hitHead_),
                pendingHits_.end());
    hitHead_ = 0;
    pendingHits_.resize(pendingHits_.size() * 2);
  }
  pendingHits_[(hitHead_ + hitCount_) % pendingHits_.size()] = engine().time().time + kHitDelay;
  ++hitCount_;
}

void ZUL_WeaponsManager::ShowDueHits() {
  const double now = engine().time().time;
  while (hitCount_ > 0 && now >= pendingHits_[hitHead_]) {
    hitHead_ = (hitHead_ + 1) % pendingHits_.size();
    --hitCount_;
    alphaHit = 1;
    if (AudioSource* source = audioSource.get()) source->PlayOneShot(hitSound, kHitVolume);
  }
}

void ZUL_WeaponsManager::LateUpdate() { ShowDueHits(); }

void ZUL_WeaponsManager::OnGUI() {
  ImmediateInterface* gui = engine().services().immediate;
  if (!gui || !hitmarker) return;
  const int halfWidth = gui->screenWidth() / 2;
  const int halfHeight = gui->screenHeight() / 2;
  const Color before = gui->color();
  gui->SetColor(Color(1, 1, 1, alphaHit));
  gui->DrawTexture({static_cast<float>(halfWidth - 16), static_cast<float>(halfHeight - 16), kMarkerSize, kMarkerSize},
                   hitmarker.name);
  gui->SetColor(before);  // the tint would colour whatever is drawn after the marker
}

void ZUL_WeaponsManager::Reflect(ClassBuilder<ZUL_WeaponsManager>& c) {
  c.field<&ZUL_WeaponsManager::itemSlot1>("itemSlot1")
      .field<&ZUL_WeaponsManager::itemSlot2>("itemSlot2")
      .field<&ZUL_WeaponsManager::itemSlot3>("itemSlot3")
      .field<&ZUL_WeaponsManager::activeItemSlot>("activeItemSlot")
      .field<&ZUL_WeaponsManager::activeSlot>("activeSlot")
      .field<&ZUL_WeaponsManager::activeItemType>("activeItemType")
      .field<&ZUL_WeaponsManager::usingItem>("usingItem")
      .field<&ZUL_WeaponsManager::hitmarker>("hitmarker")
      .privateField<&ZUL_WeaponsManager::alphaHit>("alphaHit")
      .field<&ZUL_WeaponsManager::hitSound>("hitSound")
      .field<&ZUL_WeaponsManager::switching>("switching")
      .field<&ZUL_WeaponsManager::switchFrom>("switchFrom")
      .field<&ZUL_WeaponsManager::usingGun>("usingGun")
      .field<&ZUL_WeaponsManager::reloadingGun>("reloadingGun")
      .field<&ZUL_WeaponsManager::aiming>("aiming")
      .privateField<&ZUL_WeaponsManager::Player>("Player")
      .privateField<&ZUL_WeaponsManager::audioSource>("audioSource")
      .privateField<&ZUL_WeaponsManager::inventoryManager>("inventoryManager")
      .method<&ZUL_WeaponsManager::GetPlayer>("GetPlayer")
      .method<&ZUL_WeaponsManager::undraw>("undraw")
      .method<&ZUL_WeaponsManager::undrawItem>("undrawItem")
      .method<&ZUL_WeaponsManager::drawItem>("drawItem")
      .method<&ZUL_WeaponsManager::drawFlashlight>("drawFlashlight")
      .method<&ZUL_WeaponsManager::drawMelee>("drawMelee")
      .method<&ZUL_WeaponsManager::drawShotgun>("drawShotgun")
      .method<&ZUL_WeaponsManager::drawFiregun>("drawFiregun")
      .method<&ZUL_WeaponsManager::HitMarker>("HitMarker");
}

}  // namespace gh
