#pragma once
// What the three weapons share: the in-hand state, the take-out and put-away, the player's view
// they fire from, and what a hit does (damage, an impact mark by surface tag, the hit marker).

#include <array>
#include <span>
#include <string>
#include <string_view>

#include "src/kit/handheld_item.h"
#include "src/kit/impact_marks.h"
#include "src/kit/item_helpers.h"
#include "src/platform/animation.h"
#include "src/platform/audio.h"
#include "src/platform/physics.h"

namespace gh {

class ZUL_UsableItemId;
class ZUL_MouseZoom;
class FirstPersonController;

class HandheldWeapon : public HandheldItem {
 public:
  bool drawing = false;      // the take-out is running
  bool puttingAway = false;  // the put-away is running
  bool inHand = false;       // taken out (from the take-out's start to the put-away's end)

  // Finds the player and the view again (also on the "GetPlayer" broadcast).
  void GetPlayer();

  void Awake() override;
  void OnDestroy() override;

  static void Reflect(ClassBuilder<HandheldWeapon>& c);

 protected:
  // The sound a take-out or put-away plays, on which source and how loud.
  struct SwitchSound {
    const ResourceRef* sound = nullptr;
    const Ref<AudioSource>* source = nullptr;
    float volume = 1;
  };
  // The start every weapon shares: the player, its own audio source when the record names
  // none, the pool of impact marks, and the arms hidden until the first take-out.
  void StartItem(Ref<AudioSource>& source, std::span<const Ref<GameObject>> prototypes, int copiesPerKind,
                 float lifetime);
  // The arms' draw or undraw clip with its flag and the sound, the other switch's flag cleared.
  void StartTakeOut(SwitchSound s);
  void StartPutAway(SwitchSound s);
  // Shows or hides the arms (the object of the animation player, never the item itself).
  void SetArms(bool shown);
  // The sequences end with the object's deactivation: finish what they would have finished.
  void EndSwitchOnDisable();
  // Copies the in-hand and reloading flags into the item's identity record.
  void Report(bool reloading);
  // Damage to what was hit and its impact mark by the surface's tag (`fallback` when the tag
  // has no mark of its own).
  void Hit(const RaycastHit& hit, float damage, std::span<const std::string_view> surfaces, int fallback);
  // Tells the hand-held items manager above that something was hit.
  void SendHitMarker();
  // How the player moves, for the arms' walk, run and idle clips.
  ArmMotion Motion() const;
  const Transform& View() const { return aimFrom ? *aimFrom : transform(); }
  // Extra look-ups of a weapon when the player is found.
  virtual void FoundPlayer() {}
  // Finds the handles of the clips the frame plays, from the clip fields (when the item wakes
  // and again when it starts, after fields set by code).
  virtual void NameClips() {}

  Ref<GameObject> Player;
  Ref<Transform> aimFrom;  // the main camera: shots and swings leave from the view
  Ref<ZUL_UsableItemId> usableItem;
  SequenceHandle switchRun;
  ImpactMarks impacts;  // bullet marks or hit particles, by surface
  Ref<FirstPersonController> mover;  // on the player, read for the arms' motion
  Ref<CharacterController> body;

 private:
  Sequence TakeOutSteps(SwitchSound s);
  Sequence PutAwaySteps(SwitchSound s);
  MessageId applyDamage_ = -1, hitMarker_ = -1;
};

// The two guns: aiming through the view zoom, reloading, and shots by ray from the view.
// Input (virtual buttons): "Fire", "Aim" (held), "Reload".
class HandheldGun : public HandheldWeapon {
 public:
  bool aiming = false;
  bool reloading = false;

  // The view zoom narrows while the gun aims and is handed back when it stops.
  void AimIn();
  void AimOut();

  void Awake() override;

  static void Reflect(ClassBuilder<HandheldGun>& c);

 protected:
  void FoundPlayer() override;
  // Aims while `canAim` and "Aim" is held; stops otherwise.
  void FollowAimButton(bool canAim);
  // The nearest thing a shot along `direction` hits, past the player's own colliders.
  bool CastShot(Vector3 direction, float range, int layers, RaycastHit& hit);

  Ref<ZUL_MouseZoom> zoom;
  double busyUntil = 0;  // the shot's clip plays until then
  InputRig::Control fireButton, aimButton, reloadButton;

 private:
  std::array<RaycastHit, 16> hitScratch_{};
};

}  // namespace gh
