#pragma once
// The hand-held items manager: the player holds at most one of the flashlight, the melee
// weapon, the shotgun and the firegun. Keys 1, 2 and 3 take out the item of the matching equip
// slot (putting away the one in hand first) or put the item in hand away. The put-away and
// take-out waits are the items' own clip lengths. It also switches the tilt-shift effect while
// aiming, zooming or examining, and draws the hit marker.
//
// The settings records each item carries (clips, sounds, accuracy, impact objects) are declared
// beside the item: fire_weapon.h, pump_shotgun.h, melee_weapon.h, flashlight.h; the arm clips
// they share and the take-out and put-away asked here are in handheld_item.h.

#include <vector>

#include "src/kit/item_types.h"
#include "src/platform/audio.h"
#include "src/platform/engine.h"
#include "src/platform/input.h"

namespace gh {

class ZUL_InventoryManager;
class ZUL_UsableItemId;
class ZUL_FireWeapon;
class ZUL_PumpShotgun;
class TiltShift;
class ZUL_MouseZoom;
class FirstPersonController;

class ZUL_WeaponsManager : public Component {
 public:
  // The hand-held item object of each equip slot, copied every frame from the inventory's
  // equip slots; none when the slot is empty.
  Ref<GameObject> itemSlot1, itemSlot2, itemSlot3;
  int activeItemSlot = 0;  // equip slot of the item in hand: 0 none, else 1 to 3
  Ref<GameObject> activeSlot;  // the item object in hand
  usableItemType activeItemType = usableItemType::None;
  bool usingItem = false;      // the item in hand reports itself out
  ResourceRef hitmarker;       // hit marker image
  ResourceRef hitSound;
  bool switching = false;      // a put-away or take-out is running
  int switchFrom = 0;          // equip slot in hand when the last put-away began
  bool usingGun = false;       // the firegun or the shotgun is in hand
  bool reloadingGun = false;   // the item in hand reports a reload
  bool aiming = false;         // the gun in hand is aimed

  // Finds the player, the manager's audio source, the inventory, the tilt-shift effect and the
  // zoom. Runs before the first frame, on activation and on the "GetPlayer" broadcast.
  void GetPlayer();
  // Puts away what is in hand and takes out the item of equip slot `changeTo` (0: nothing).
  // Asked during a switch, it replaces the switch: the item going away or coming out is put
  // away.
  void undraw(int changeTo);
  // The put-away and take-out sequences (each started as a timed sequence).
  void undrawItem(int changeTo);
  void drawItem(int changeTo);
  // Each sets `switching` and tells the item object to take itself out.
  void drawFlashlight(Ref<GameObject> slot);
  void drawMelee(Ref<GameObject> slot);
  void drawShotgun(Ref<GameObject> slot);
  void drawFiregun(Ref<GameObject> slot);
  // Sent upwards by a weapon whose shot, pellet or blow hit something.
  void HitMarker();

  // The hit marker's opacity now (1 just after a hit, 0 after a second).
  float hitAlpha() const { return alphaHit; }

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;
  void Start() override;
  void Update() override;
  void LateUpdate() override;
  void OnGUI() override;

  static void Reflect(ClassBuilder<ZUL_WeaponsManager>& c);

 private:
  Sequence UndrawSequence(int changeTo);
  Sequence DrawSequence(int changeTo);
  Ref<GameObject> SlotObject(int n) const;
  // Keeps the handle of the switch sequence now running (a finished one is not kept).
  void KeepSwitch(SequenceHandle run);
  // Records the item whose take-out was cut short as the one in hand.
  void HoldComingOut();
  // Re-reads the parts of the item in hand when `activeSlot` names another object.
  void CacheHeld();
  template <class T>
  void TakeOutAs(const Ref<GameObject>& slot);
  // Tells the item object to put itself away; how long that lasts.
  float PutAway(GameObject& item);
  void Empty();  // nothing in hand
  bool GunAiming() const;
  void FollowLadder();  // puts the item in hand down on a ladder and takes it up after
  void ShowDueHits();

  float alphaHit = 0;
  Ref<GameObject> Player;
  Ref<AudioSource> audioSource;
  Ref<ZUL_InventoryManager> inventoryManager;
  Ref<TiltShift> tiltShift_;
  Ref<ZUL_MouseZoom> zoom_;
  Ref<FirstPersonController> mover_;  // the player's, read for its ladder state
  bool onLadder_ = false;
  InputRig::Control key1_, key2_, key3_;
  // The running put-away or take-out, and while a take-out runs the item coming out, so a
  // put-away asked meanwhile (the inventory unequipping it) can take over from it.
  SequenceHandle switchRun_;
  Ref<GameObject> comingOut_;
  usableItemType comingOutType_ = usableItemType::None;
  int comingOutSlot_ = 0;
  // The parts of the item in hand read every frame, looked up once per item.
  Ref<GameObject> heldFor_;
  Ref<ZUL_UsableItemId> heldId_;
  Ref<ZUL_FireWeapon> heldFiregun_;
  Ref<ZUL_PumpShotgun> heldShotgun_;
  // Hits waiting out their 0.05 s before the marker shows: game times, oldest first. A ring
  // sized once, so a gun hitting every frame adds nothing.
  std::vector<double> pendingHits_;
  std::size_t hitHead_ = 0, hitCount_ = 0;
};

}  // namespace gh
