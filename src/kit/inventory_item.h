#pragma once
// A takeable world object: what the inventory receives when the player takes it, and the
// examination move that floats it in front of the camera.

#include <string>

#include "src/kit/item_types.h"
#include "src/platform/engine.h"

namespace gh {

// The first object named `name` below `root` (depth first, inactive ones included), or null.
GameObject* FindDescendant(GameObject& root, std::string_view name);

class ZUL_InventoryItem : public Component {
 public:
  std::string itemName;
  std::string itemInfo;
  ItemType itemType = ItemType::NONE;
  ResourceRef itemIcon;           // sprite put into the slot
  bool ObjectKnown = false;       // the name shows when aimed at
  float revealWait = 0;           // examination seconds after which the object is known
  float Distance = 0;             // how far in front of the camera it floats while examined
  float MovementTime = 0;         // seconds of the move to the examination point
  int AmmosQuantity = 0;          // magazines (firegun) or spare shells (shotgun)
  Ref<GameObject> WeaponTarget;   // the hand-held weapon it is or feeds
  float HealthValue = 0;          // health a consumable restores
  Ref<GameObject> TargetObject;   // the door a key opens
  Ref<GameObject> GameObjectToEnable;
  Ref<GameObject> GameObjectToDisable;
  // For items placed where the player (and its hand-held items) or the door is created at run
  // time: when the reference is unset, GetPlayer finds WeaponTarget by this name among the
  // player's objects, and TargetObject by this name in the scene.
  std::string WeaponTargetName;
  std::string TargetObjectName;

  // Hands the item to the scene's inventory (the raycaster calls it when the player takes it).
  void AddItem();
  // Message "Examine": remembers where the object lies and moves it to the examination point.
  void Examine();
  // Message "RestorePos": back where it lay.
  void RestorePos();
  // Finds the player (object "Player") and the main camera again. Under examination by a
  // player who is gone (a new one is found), the object goes back where it lay.
  void GetPlayer();
  // Moves `object` to `position` in `timeToMove` seconds, ending exactly on it.
  void MoveToPosition(Ref<Transform> object, Vector3 position, float timeToMove);

  // What the item lacks for its kind ("" when nothing): ammunition and weapons need their
  // weapon object, keys their door.
  std::string MissingForKind() const;

  Vector3 startPosition() const { return startPos; }
  Vector3 examinationPoint() const { return endPos; }

  void Start() override;
  void OnEnable() override;
  void Update() override;
  static void Reflect(ClassBuilder<ZUL_InventoryItem>& c);

 private:
  Sequence Move(Ref<Transform> object, Vector3 position, float timeToMove);

  Vector3 startPos;
  Quaternion startRot;
  Vector3 endPos;
  Ref<GameObject> player;
  Ref<GameObject> mainCamera_;
  SequenceHandle move_;
  bool examined_ = false;  // moved to the examination point and not restored yet
};

}  // namespace gh
