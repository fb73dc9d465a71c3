/*
 * Keeps the player's items in loot slots and three equip slots, and runs the screen on which they
 * are selected, equipped, used and removed. A pick-up enters through AddItem, which stores it
 * through Place and tells the raycaster how that went. Equipping, using and removing work on
 * selectedSlot, so a selection has to come first. freeSlotsCount is kept beside the loot list and
 * must change with every loot slot filled or emptied, because Place reads it before looking for
 * room. Opening and closing are a pair around a shared mode flag, the player's hold and the
 * pointer lock.
 */
#include "src/kit/inventory_manager.h"

#include "src/common/format.h"
#include "src/kit/digital_camera.h"
#include "src/kit/flashlight.h"
#include "src/kit/player_hold.h"
#include "src/kit/raycast_manager.h"
#include "src/kit/usable_item_id.h"
#include "src/kit/weapons_manager.h"
#include "src/platform/application.h"
#include "src/shared/game_modes.h"
#include "src/shared/player_health.h"

namespace gh {


namespace {
constexpr float kErrorSeconds = 2;
// A battery is refused only above this charge: at 80 exactly it is still used, at 80.5 it stays in
// its slot.
constexpr float kBatteryFullAbove = 80.0f;

// A component among the player's objects, else anywhere in the scene.
template <class T>
T* OnPlayerOrScene(Engine& engine, GameObject* player) {
  if (player)
    if (T* t = player->GetComponentInChildren<T>(true)) return t;
  return engine.FindObjectOfType<T>(true);
}

void SetText(Text* line, std::string_view text) {
  // ShowDetails calls this every frame, so the text is written only when the words differ.
  // Assigning in place also lets the string reuse its buffer.
  if (line && line->text != text) line->text.assign(text);
}
}  // namespace

void ZUL_InventoryManager::Reflect(ClassBuilder<ZUL_InventoryManager>& c) {
  // Most entries bind members of this class, but inventoryOpen binds the flag in modes, which
  // other code shares. The names are what content refers to, so they keep their spelling even
  // where it is odd.
  c.field<&ZUL_InventoryManager::itemSlot1>("itemSlot1")
      .field<&ZUL_InventoryManager::itemSlot2>("itemSlot2")
      .field<&ZUL_InventoryManager::itemSlot3>("itemSlot3")
      .field<&ZUL_InventoryManager::lootSlots>("lootSlots")
      .field<&ZUL_InventoryManager::lockedSlots>("lockedSlots")
      .field<&ZUL_InventoryManager::totalSlotsCount>("totalSlotsCount")
      .field<&ZUL_InventoryManager::freeSlotsCount>("freeSlotsCount")
      .field<&ZUL_InventoryManager::lockedSlotsCount>("lockedSlotsCount")
      .field<&ZUL_InventoryManager::selectedSlot>("selectedSlot")
      .field<&ZUL_InventoryManager::selectedSlotType>("selectedSlotType")
      .privateField<&ZUL_InventoryManager::slotType>("slotType")
      .privateField<&ZUL_InventoryManager::emptySlot>("emptySlot")
      .field<&ZUL_InventoryManager::Inventory>("Inventory")
      .field<&ZUL_InventoryManager::ToDisableGUI>("ToDisableGUI")
      .field<&ZUL_InventoryManager::itemName>("itemName")
      .field<&ZUL_InventoryManager::itemInfo>("itemInfo")
      .field<&ZUL_InventoryManager::itemType>("itemType")
      .field<&ZUL_InventoryManager::errorLine>("errorLine")
      .field<&ZUL_InventoryManager::activeItem1>("activeItem1")
      .field<&ZUL_InventoryManager::activeItem2>("activeItem2")
      .field<&ZUL_InventoryManager::activeItem3>("activeItem3")
      .field<&ZUL_InventoryManager::openCloseSound>("openCloseSound")
      .field<&ZUL_InventoryManager::itemDestorySound>("itemDestorySound")
      .field<&ZUL_InventoryManager::mouseHover>("mouseHover")
      .field<&ZUL_InventoryManager::mouseClick>("mouseClick")
      .field<&ZUL_InventoryManager::mouseVolume>("mouseVolume")
      .privateField<&ZUL_InventoryManager::sourceAudio>("sourceAudio")
      .field<&modes::inventoryOpen>("inventoryOpen")
      .privateField<&ZUL_InventoryManager::Player>("Player")
      .method<&ZUL_InventoryManager::AddItem>("AddItem")
      .method<&ZUL_InventoryManager::OpenInventory>("OpenInventory")
      .method<&ZUL_InventoryManager::CloseInventory>("CloseInventory")
      .method<&ZUL_InventoryManager::EquipItem>("EquipItem")
      .method<&ZUL_InventoryManager::UseItem>("UseItem")
      .method<&ZUL_InventoryManager::DestroyItem>("DestroyItem")
      .method<&ZUL_InventoryManager::UseAllItemsIfNotAlready>("UseAllItemsIfNotAlready")
      .method<&ZUL_InventoryManager::UnlockSlots>("UnlockSlots")
      .method<&ZUL_InventoryManager::SlotSelection>("SlotSelection")
      .method<&ZUL_InventoryManager::DeselectItem>("DeselectItem")
      .method<&ZUL_InventoryManager::ErrorText>("ErrorText")
      .method<&ZUL_InventoryManager::PlayHover>("PlayHover")
      .method<&ZUL_InventoryManager::PlayClick>("PlayClick")
      .method<&ZUL_InventoryManager::GetPlayer>("GetPlayer");
}

// --- Lifecycle ------------------------------------------------------------------------------

void ZUL_InventoryManager::Awake() {
  // Every slot button needs its image and its quantity text; locked slots are still inactive,
  // so the manager binds them all now and names the faulty ones.
  auto check = [this](const Ref<ZUL_InventorySlot>& ref) {
    ZUL_InventorySlot* slot = ref.get();
    // An unassigned reference is passed over without a message; the error is for a slot that
    // exists but fails to bind.
    if (slot && !slot->Bind())
      engine().LogError("Inventory slot '" + slot->gameObject().name() +
                        "': the slot button needs an image and a text child");
  };
  check(itemSlot1);
  check(itemSlot2);
  check(itemSlot3);
  for (const auto& s : lootSlots) check(s);
  for (const auto& s : lockedSlots) check(s);
  // Unlocking moves slots from one list to the other: no allocation then.
  lootSlots.reserve(lootSlots.size() + lockedSlots.size());
  inventaryButton_ = engine().input().Button("Inventary");
  unlockDoor_ = engine().registry().Intern("UnlockDoor");
}

void ZUL_InventoryManager::OnEnable() { GetPlayer(); }

void ZUL_InventoryManager::Start() {
  GetPlayer();
  sourceAudio = gameObject().GetComponent<AudioSource>();
  // An object without an audio source gets one of its own, with playOnAwake off so that adding it
  // makes no sound.
  if (!sourceAudio) {
    AudioSource& own = gameObject().AddComponent<AudioSource>();
    own.playOnAwake = false;
    sourceAudio = &own;
  }
  // The counts are taken from the list sizes, with every loot slot counted as free. Six loot slots
  // and four locked ones give 6 total, 6 free and 4 locked; from here on Place, FreeSlot and
  // UnlockSlots keep them in step.
  totalSlotsCount = static_cast<int>(lootSlots.size());
  freeSlotsCount = totalSlotsCount;
  lockedSlotsCount = static_cast<int>(lockedSlots.size());
  modes::inventoryOpen = false;
  // Hidden directly and not through CloseInventory, which would also play the closing sound, lock
  // the pointer and show the objects of ToDisableGUI.
  if (GameObject* screen = Inventory.get(); screen && screen->activeSelf()) screen->SetActive(false);
}

void ZUL_InventoryManager::OnDestroy() {
  // A screen that goes away open must not keep silencing the kit of the next scene.
  if (modes::inventoryOpen) modes::inventoryOpen = false;
}

void ZUL_InventoryManager::GetPlayer() {
  // Remembered only to compare with the player found below, so that calling this again for the
  // same player leaves an open screen open.
  const GameObject* before = Player.get();
  Player = engine().FindWithTag("Player");
  if (GameObject* player = Player.get()) {
    for (int n = 1; n <= 3; ++n)
      if (ZUL_InventorySlot* s = equipSlot(n)) s->RebindWeapon(*player);
    for (const auto& s : lootSlots)
      if (s) s->RebindWeapon(*player);
  }
  // Both references are renewed before the possible close at the end, since CloseInventory
  // switches the raycaster back on and should reach the new player's.
  weaponsManager_ = OnPlayerOrScene<ZUL_WeaponsManager>(engine(), Player.get());
  raycaster_ = OnPlayerOrScene<ZUL_RaycastManager>(engine(), Player.get());
  // A new player (the next day) starts with the screen closed: one left open by the death
  // would hide the HUD, silence the hand-held keys and keep the pointer free over a player who
  // walks. Closing hands the new player its movement, view and pointer lock.
  if (modes::inventoryOpen && Player && Player.get() != before) CloseInventory();
}

ZUL_RaycastManager* ZUL_InventoryManager::raycaster() {
  // Looks again only while the cached reference is empty, which covers a raycaster that appears
  // after GetPlayer has run.
  if (!raycaster_) raycaster_ = OnPlayerOrScene<ZUL_RaycastManager>(engine(), Player.get());
  return raycaster_.get();
}

// --- Every frame ----------------------------------------------------------------------------

void ZUL_InventoryManager::Update() {
  // The key does nothing while there is no player, whereas the details and highlights below are
  // still kept up to date.
  if (Player && engine().input().GetButtonDown(inventaryButton_)) HandleToggle();
  ShowDetails();
  ShowHighlights();
}

void ZUL_InventoryManager::HandleToggle() {
  if (modes::inventoryOpen) CloseInventory();
  else OpenInventory();  // over an examination, a note, a monitor or the pause: that one closes
}

void ZUL_InventoryManager::ShowDetails() {
  ZUL_InventorySlot* sel = selectedSlot.get();
  // The selected slot can be emptied after it was selected, by using or removing its item, so the
  // flag given to SlotSelection is corrected here.
  if (sel && sel->Empty) emptySlot = true;
  // A type without a label leaves slotType at its previous text.
  if (const std::string_view* label = ItemTypeLabel(selectedSlotType); label && slotType != *label)
    slotType.assign(*label);
  // Every line in the current language; the cached terms look up only what changed.
  Engine& e = engine();
  if (!sel) {
    // The same cached term serves the placeholder and the item name, since only one of them is on
    // the line at a time.
    SetText(itemName.get(), nameTerm_.Get(e, "NO ITEM SELECTED"));
    SetText(itemInfo.get(), "");
    SetText(itemType.get(), "");
  } else if (sel->Empty) {
    SetText(itemName.get(), nameTerm_.Get(e, "EMPTY SLOT"));
    SetText(itemInfo.get(), "");
    SetText(itemType.get(), "");
  } else {
    SetText(itemName.get(), nameTerm_.Get(e, sel->itemName));
    SetText(itemType.get(), typeTerm_.Get(e, slotType));
    const std::string& info = infoTerm_.Get(e, sel->itemInfo);
    if (sel->itemType == ItemType::Consumable) {
      // Built in a kept buffer: once its capacity suffices, no allocation per frame. The
      // number goes where the line's "%1$s" stands.
      const std::string& restores = restoresTerm_.Get(e, kRestoresTerm);
      const std::size_t at = restores.find("%1$s");
      // With the term "restores %1$s health", `at` is 9: the first 9 characters go in, then the
      // number, then the rest from 13 on, past the marker's 4 characters. A term without the
      // marker gives npos, so this append takes it whole and the number is left out.
      details_.assign(info);
      details_.append(" (");
      details_.append(restores, 0, at);
      if (at != std::string::npos) {
        details_.append(FormatFloat(sel->HealthValue));
        details_.append(restores, at + 4);
      }
      details_.append(")");
      SetText(itemInfo.get(), details_);
    } else {
      SetText(itemInfo.get(), info);
    }
  }
}

void ZUL_InventoryManager::ShowHighlights() {
  // Without a weapons manager the number is 0, which matches none of the slots 1 to 3, so the
  // highlights of filled slots go off.
  const int inHand = weaponsManager_ ? weaponsManager_->activeItemSlot : 0;
  const Ref<Image>* highlights[3] = {&activeItem1, &activeItem2, &activeItem3};
  for (int n = 1; n <= 3; ++n) {
    ZUL_InventorySlot* slot = equipSlot(n);
    Image* highlight = highlights[n - 1]->get();
    if (!slot || slot->Empty || !highlight) continue;
    const bool shown = inHand == n;
    // Calls SetEnabled only when the state changes, because this runs every frame.
    if (highlight->enabled() != shown) highlight->SetEnabled(shown);
  }
}

// --- Opening and closing --------------------------------------------------------------------

void ZUL_InventoryManager::OpenInventory() {
  // Opened from anywhere (the key, the pause menu, a script): the screen that is up closes.
  MakeWayFor(engine(), PlayerScreen::Inventory);
  // These steps come after the other screen has closed: a screen that closes can hand back the
  // view and the pointer, as CloseInventory does, and would undo them if it closed later.
  if (ZUL_RaycastManager* ray = raycaster()) ray->SetEnabled(false);
  // The hold is taken under its own reason, and CloseInventory has to release the same one.
  if (PlayerHold* hold = PlayerHold::Of(engine())) hold->Hold(HoldReason::Inventory);
  if (GameObject* screen = Inventory.get()) screen->SetActive(true);
  modes::inventoryOpen = true;
  // The pointer is free on the screen, held again when it closes.
  if (Application* app = engine().services().application) app->SetPointerLocked(false);
  if (AudioSource* source = sourceAudio.get(); source && openCloseSound) source->PlayOneShot(openCloseSound);
  for (const auto& o : ToDisableGUI)
    if (GameObject* g = o.get()) g->SetActive(false);
}

// Undoes OpenInventory step by step. It does not ask whether the screen is open, so HandleToggle
// and GetPlayer test the flag before they call it.
void ZUL_InventoryManager::CloseInventory() {
  if (ZUL_RaycastManager* ray = raycaster()) ray->SetEnabled(true);
  if (PlayerHold* hold = PlayerHold::Of(engine())) hold->Release(HoldReason::Inventory);
  if (GameObject* screen = Inventory.get()) screen->SetActive(false);
  modes::inventoryOpen = false;
  if (Application* app = engine().services().application) app->SetPointerLocked(true);
  if (AudioSource* source = sourceAudio.get(); source && openCloseSound) source->PlayOneShot(openCloseSound);
  for (const auto& o : ToDisableGUI)
    if (GameObject* g = o.get()) g->SetActive(true);
}

// --- Adding ---------------------------------------------------------------------------------

bool ZUL_InventoryManager::Place(const std::string& name, const std::string& info, const ResourceRef& icon,
                                 ItemType type, int ammo, float health, Ref<GameObject> door, Ref<GameObject> weapon,
                                 Ref<GameObject> enable, Ref<GameObject> disable) {
  engine().Log("aassdd");
  // Without loot slots nothing can be stored; AddItem checks the same condition so that this is
  // not reported as a full inventory.
  if (lootSlots.empty()) return false;
  // Stacking is tried first, so a stackable item can still be taken when no slot is free. A match
  // returns at once and leaves freeSlotsCount alone, since no new slot is used.
  if (IsStackable(type)) {
    for (std::size_t i = 0; i < lootSlots.size(); ++i) {
      engine().Log("aassdd " + std::to_string(i));
      ZUL_InventorySlot* slot = lootSlots[i].get();
      // Only a stack of the same kind: a battery named like a key in the loot would otherwise
      // vanish into the key's slot.
      if (!slot || slot->Empty || slot->itemType != type) continue;
      if (IsAmmunition(type)) {
        // Ammunition has to match in weapon object as well as in name, because using the stack
        // feeds all of its rounds to that one weapon.
        if (slot->WeaponTarget == weapon && slot->itemName == name) {
          slot->itemQuantity += 1;
          // itemQuantity counts the pick-ups and AmmosQuantity the rounds of the whole stack: 2
          // pick-ups with 14 rounds plus one of 7 make 3 and 21.
          slot->AmmosQuantity += ammo;
          return true;
        }
      } else if (slot->itemName == name) {
        slot->itemQuantity += 1;
        return true;
      }
    }
  }
  // The item goes into the first empty slot in list order, so slots added by UnlockSlots, which
  // stand at the end, fill last.
  if (freeSlotsCount >= 1) {
    for (std::size_t i = 0; i < lootSlots.size(); ++i) {
      engine().Log("aassdd " + std::to_string(i));
      ZUL_InventorySlot* slot = lootSlots[i].get();
      if (!slot || !slot->Empty) continue;
      slot->UpdateSlot(name, info, icon, type, ammo, health, door, weapon, enable, disable);
      slot->itemQuantity = 1;
      // Paired with the increment in FreeSlot. A loot slot filled or emptied without its count
      // would make this function refuse items while there is room, or search in vain.
      freeSlotsCount -= 1;
      return true;
    }
  }
  // Nothing has been changed when this returns false, so the caller still holds the item: AddItem
  // reports a full inventory, DestroyItem leaves the item equipped.
  return false;
}

void ZUL_InventoryManager::AddItem(const std::string& name, const std::string& info, const ResourceRef& icon,
                                   ItemType type, int ammo, float health, Ref<GameObject> door, Ref<GameObject> weapon,
                                   Ref<GameObject> enable, Ref<GameObject> disable) {
  // The item is stored before the raycaster is looked up, so it is kept even when there is no
  // raycaster to complete the pick-up.
  const bool placed = Place(name, info, icon, type, ammo, health, door, weapon, enable, disable);
  ZUL_RaycastManager* ray = raycaster();
  if (!ray || lootSlots.empty()) return;  // without loot slots nothing more happens
  if (placed) ray->CompleteItemPickup();
  else ray->inventoryFull();
}

// --- Selection ------------------------------------------------------------------------------

int ZUL_InventoryManager::EquipSlotNumber(const ZUL_InventorySlot* slot) const {
  // Needed before the comparisons: a null slot would equal an equip slot that is not assigned and
  // be taken for slot 1, 2 or 3.
  if (!slot) return 0;
  if (slot == itemSlot1.get()) return 1;
  if (slot == itemSlot2.get()) return 2;
  if (slot == itemSlot3.get()) return 3;
  return 0;
}

// Null both for a number outside 1 to 3 and for a slot that is not assigned, so callers test the
// result.
ZUL_InventorySlot* ZUL_InventoryManager::equipSlot(int n) const {
  switch (n) {
    case 1: return itemSlot1.get();
    case 2: return itemSlot2.get();
    case 3: return itemSlot3.get();
    default: return nullptr;
  }
}

void ZUL_InventoryManager::SlotSelection(bool empty, Ref<ZUL_InventorySlot> slot) {
  selectedSlot = slot;
  emptySlot = empty;
}

// Leaves the item in its slot; only the selection is dropped, after which ShowDetails shows its
// line for no selection.
void ZUL_InventoryManager::DeselectItem() {
  selectedSlot = {};
  emptySlot = true;
}

// --- Equip, use, destroy --------------------------------------------------------------------

void ZUL_InventoryManager::FreeSlot(ZUL_InventorySlot& slot) {
  // For loot slots only, since freeSlotsCount does not include the equip slots. DestroyItem
  // empties an equip slot with ResetSlot alone for that reason.
  slot.ResetSlot();
  freeSlotsCount += 1;
}

void ZUL_InventoryManager::EquipItem() {
  ZUL_InventorySlot* sel = selectedSlot.get();
  if (!sel || sel->Empty) return ErrorText("SELECT A VALID SLOT");
  // Position decides, not the item: a slot that is itself an equip slot is refused here, before
  // the search for a target.
  if (EquipSlotNumber(sel) > 0) return ErrorText("THIS ITEM IS ALREADY EQUIPPED");
  if (!IsEquippable(sel->itemType)) return ErrorText("YOU CAN'T EQUIP THIS TYPE OF ITEM");
  // Takes the lowest empty equip slot: with slot 1 filled and 2 and 3 empty, the item goes to 2.
  // The loop ends as soon as a target is found.
  ZUL_InventorySlot* target = nullptr;
  for (int n = 1; n <= 3 && !target; ++n)
    if (ZUL_InventorySlot* s = equipSlot(n); s && s->Empty) target = s;
  if (!target) return ErrorText("REMOVE AN ITEM TO EQUIP THIS ONE");
  // The copy has to come before FreeSlot, which clears the source. Ammunition count, health and
  // door are passed as zero or none, so the equip slot starts without them.
  target->UpdateSlot(sel->itemName, sel->itemInfo, sel->shownIcon(), sel->itemType, 0, 0, {}, sel->WeaponTarget,
                     sel->GameObjectToEnable, sel->GameObjectToDisable);
  FreeSlot(*sel);
}

void ZUL_InventoryManager::UseItem() {
  ZUL_InventorySlot* sel = selectedSlot.get();
  const int equip = EquipSlotNumber(sel);
  // An empty equip slot is let through here because the next line has its own message for it; an
  // empty loot slot is refused like no selection.
  if (!sel || (equip == 0 && sel->Empty)) return ErrorText("SELECT A VALID SLOT");
  if (equip > 0) ErrorText(sel->Empty ? "EMPTY SLOT" : "TO SWITCH WEAPONS USE THE BUTTONS 1-2-3");
  else UseLoot(*sel);
  // A slot emptied above holds neither object any more.
  if (GameObject* on = sel->GameObjectToEnable.get()) on->SetActive(true);
  if (GameObject* off = sel->GameObjectToDisable.get()) off->SetActive(false);
}

void ZUL_InventoryManager::UseLoot(ZUL_InventorySlot& slot) {
  GameObject* player = Player.get();
  // Batteries and consumables leave one at a time.
  auto takeOne = [&] {
    // The last one frees the slot and raises the free count; with 3 in the stack, 2 remain and the
    // slot stays taken.
    if (slot.itemQuantity <= 1) FreeSlot(slot);
    else slot.itemQuantity -= 1;
    PlaySound(itemDestorySound);
  };
  switch (slot.itemType) {
    case ItemType::Firegun:
    case ItemType::Shotgun:
    case ItemType::Melee:
    case ItemType::Flashlight:
      ErrorText("YOU MUST EQUIP TO USE");
      break;
    case ItemType::FiregunAmmo:
    case ItemType::ShotgunAmmo: {
      // Ammunition without its weapon object feeds nothing, not an equip slot that lacks one too.
      ZUL_InventorySlot* weapon = nullptr;
      // The match is on the weapon object and not on the name, and only among equipped weapons, so
      // ammunition for a gun still in the loot is refused.
      for (int n = 1; n <= 3 && !weapon && slot.WeaponTarget; ++n)
        if (ZUL_InventorySlot* s = equipSlot(n); s && !s->Empty && s->WeaponTarget == slot.WeaponTarget) weapon = s;
      if (!weapon) {
        ErrorText("YOU NEED THE COMPATIBLE WEAPON TO USE");
        break;
      }
      // Hands over the rounds of the whole stack at once, which is why the slot is freed whatever
      // its itemQuantity.
      weapon->AddAmmo(slot.AmmosQuantity);
      FreeSlot(slot);
      PlaySound(itemDestorySound);
      break;
    }
    case ItemType::FlashlightBatteries: {
      // Owning the flashlight is decided by hasFlashlight, not by finding the component, which may
      // exist before the player has the item. A refused battery stays in its slot.
      ZUL_Flashlight* light = OnPlayerOrScene<ZUL_Flashlight>(engine(), player);
      if (!light || !light->hasFlashlight) ErrorText("YOU DON'T HAVE THE FLASHLIGHT");
      else if (light->currentHealth > kBatteryFullAbove) ErrorText("FLASHLIGHT HEALTH IS FULL");
      else {
        light->Recharge();
        takeOne();
      }
      break;
    }
    case ItemType::DigitalCamera: {
      // The screen closes before the camera is switched, so movement, view and pointer lock are
      // given back first and whatever CameraUse sets up comes after. The camera stays in its slot,
      // and using it again switches it back.
      CloseInventory();
      if (auto* camera = OnPlayerOrScene<ZUL_DigitalCamera>(engine(), player)) camera->CameraUse(!camera->UsingCamera);
      break;
    }
    case ItemType::Consumable: {
      // An item that restores nothing, or a player without a health component, ends here without a
      // message, and the item is kept.
      if (slot.HealthValue <= 0) break;
      ZUL_PlayerHealth* health = player ? player->GetComponent<ZUL_PlayerHealth>() : nullptr;
      if (!health) break;
      // Checked before anything is taken, so a consumable is not spent at full health.
      if (health->Health >= health->maxHealth) {
        ErrorText("YOU DON'T NEED IT NOW");
        break;
      }
      health->Health += slot.HealthValue;
      takeOne();
      break;
    }
    case ItemType::Key: {
      if (GameObject* door = slot.TargetObject.get()) engine().SendMessage(*door, unlockDoor_);
      FreeSlot(slot);
      StartSequence(ShowError("KEY USED"));  // not a refusal: shown even when used on pick-up
      PlaySound(itemDestorySound);
      break;
    }
    default:
      break;
  }
}

void ZUL_InventoryManager::UseAllItemsIfNotAlready() {
  // An automatic use after a pick-up is no request of the player's: its refusals (an empty
  // slot, a weapon not equipped, full health ...) are not shown, or the line would report a
  // refusal for a pick-up that worked and bury "KEY USED" in the same frame. The digital
  // camera is left alone, or every pick-up would raise or lower it and close the screen.
  quiet_ = true;
  for (int i = 0; i < totalSlotsCount && i < static_cast<int>(lootSlots.size()); ++i) {
    // UseItem works on the selection, so each slot is selected in turn. The player's own selection
    // is overwritten by this and cleared at the end.
    selectedSlot = lootSlots[static_cast<std::size_t>(i)];
    // Items that cannot be used now, such as a weapon or ammunition without its gun equipped, are
    // refused silently and stay where they are.
    if (selectedSlot && !selectedSlot->Empty && selectedSlot->itemType != ItemType::DigitalCamera) UseItem();
  }
  quiet_ = false;
  selectedSlot = {};
}

void ZUL_InventoryManager::DestroyItem() {
  ZUL_InventorySlot* sel = selectedSlot.get();
  if (!sel || sel->Empty) return ErrorText("SELECT A VALID SLOT");
  GameObject* player = Player.get();
  if (sel->itemType == ItemType::DigitalCamera) {
    auto* camera = OnPlayerOrScene<ZUL_DigitalCamera>(engine(), player);
    // Lowered first, since the item that switches the camera off again is about to leave its slot.
    if (camera && camera->UsingCamera) camera->CameraUse(false);
    FreeSlot(*sel);
    if (camera) camera->HasCamera = false;
    PlaySound(itemDestorySound);
    return;
  }
  if (EquipSlotNumber(sel) > 0) {
    // An equipped item is not destroyed but moved back into the loot. Room is checked before the
    // weapon is put away, so a refused removal leaves it in the hand.
    if (freeSlotsCount == 0) return ErrorText("THERE AREN'T FREE SLOTS");
    GameObject* weapon = sel->WeaponTarget.get();
    switch (sel->itemType) {
      case ItemType::Melee:
      case ItemType::Firegun:
      case ItemType::Shotgun: {
        auto* id = weapon ? weapon->GetComponent<ZUL_UsableItemId>() : nullptr;
        // Only a weapon that is in hand has to be put away; itemActive is the copy of inHand that
        // the weapon reports.
        if (id && id->itemActive && weaponsManager_) weaponsManager_->undraw(0);
        break;
      }
      case ItemType::Flashlight: {
        ZUL_Flashlight* light = weapon ? weapon->GetComponent<ZUL_Flashlight>() : nullptr;
        // The slot's weapon object may be unset or lack the component, so the flashlight is then
        // looked for among the player's objects and in the scene.
        if (!light) light = OnPlayerOrScene<ZUL_Flashlight>(engine(), player);
        if (light) {
          if (light->usingFlashlight) light->PutdownFlashlight();
          // From here on UseLoot refuses batteries, until the flashlight is owned again.
          light->hasFlashlight = false;
        }
        break;
      }
      default:
        break;
    }
    // Back into the loot, without the world pick-up's completion. Should the counts disagree
    // with the slots, the item stays equipped rather than being lost.
    if (!Place(sel->itemName, sel->itemInfo, sel->shownIcon(), sel->itemType, 0, 0, {}, sel->WeaponTarget,
               sel->GameObjectToEnable, sel->GameObjectToDisable))
      return ErrorText("THERE AREN'T FREE SLOTS");
    // Place has already lowered freeSlotsCount for the loot slot it filled. Calling FreeSlot here
    // would raise it again for a slot that is not loot: with 3 free before, 2 is right afterwards.
    sel->ResetSlot();
    PlaySound(itemDestorySound);
    return;
  }
  // Ammunition goes as a whole stack, since its rounds are kept as one total; other items go one
  // at a time. A stack of 3 batteries becomes 2, while 3 pick-ups of ammunition free the slot at
  // once.
  if (sel->itemQuantity == 1 || (sel->itemQuantity >= 2 && IsAmmunition(sel->itemType))) {
    FreeSlot(*sel);
  } else if (sel->itemQuantity >= 2) {
    sel->itemQuantity -= 1;
  } else {
    return;  // nothing to remove
  }
  PlaySound(itemDestorySound);
}

// --- Unlocking ------------------------------------------------------------------------------

void ZUL_InventoryManager::UnlockSlots(int unlockCount) {
  if (unlockCount <= 0) return;
  int unlocked = 0;
  // Walks from the back so that erasing entry i moves only entries already visited. The test comes
  // before the decrement, so an empty list ends at once. With 4 locked slots, UnlockSlots(2) takes
  // index 3 and then 2, and asking for more than there are unlocks what is left.
  for (std::size_t i = lockedSlots.size(); i-- > 0 && unlocked < unlockCount;) {
    ZUL_InventorySlot* slot = lockedSlots[i].get();
    if (!slot) {
      engine().LogWarning("There are null game objects in the list with locked slots");
      lockedSlots.erase(lockedSlots.begin() + static_cast<std::ptrdiff_t>(i));
      // The count follows the list it counts.
      lockedSlotsCount = static_cast<int>(lockedSlots.size());
      continue;
    }
    // An entry whose flag is already off stays in the list and does not count towards unlockCount.
    if (!slot->lockedSlot) continue;
    // The three counts change together with the move between the lists below; the new slot is
    // counted as free.
    totalSlotsCount += 1;
    freeSlotsCount += 1;
    lockedSlotsCount -= 1;
    slot->gameObject().SetActive(true);
    slot->lockedSlot = false;
    // Appended before the erase, which would leave another entry, or none, at index i. The room
    // was reserved in Awake.
    lootSlots.push_back(lockedSlots[i]);
    lockedSlots.erase(lockedSlots.begin() + static_cast<std::ptrdiff_t>(i));
    ++unlocked;
  }
}

// --- Error line and sounds ------------------------------------------------------------------

void ZUL_InventoryManager::ErrorText(std::string error) {
  // While quiet_ is set the text is dropped, not postponed. UseLoot starts ShowError directly for
  // "KEY USED" to get past this check.
  if (!quiet_) StartSequence(ShowError(std::move(error)));
}

Sequence ZUL_InventoryManager::ShowError(std::string error) {
  Text* line = errorLine.get();
  // Without an error line the sequence ends before its wait, so messages are simply not shown.
  if (!line) co_return;
  line->text = TermOrText(engine(), error);
  CanvasGroup* group = line->gameObject().GetComponent<CanvasGroup>();
  if (group) group->SetAlpha(1);
  // The group is held as a reference over the wait, because the line can be destroyed in those two
  // seconds. A raw pointer would then dangle; the reference is asked again before the fade.
  Ref<CanvasGroup> shown(group);
  co_await Seconds(kErrorSeconds);
  if (CanvasGroup* g = shown.get()) g->SetAlpha(0);
}

void ZUL_InventoryManager::PlaySound(const ResourceRef& clip) {
  AudioSource* source = sourceAudio.get();
  if (!source || !clip) return;
  // Played as the source's own clip, without a volume argument, whereas hover and click are
  // one-shots at mouseVolume.
  source->clip = clip;
  source->Play();
}

void ZUL_InventoryManager::PlayHover() {
  if (AudioSource* source = sourceAudio.get(); source && mouseHover) source->PlayOneShot(mouseHover, mouseVolume);
}

void ZUL_InventoryManager::PlayClick() {
  if (AudioSource* source = sourceAudio.get(); source && mouseClick) source->PlayOneShot(mouseClick, mouseVolume);
}

}  // namespace gh
