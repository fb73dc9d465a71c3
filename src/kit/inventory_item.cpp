/*
 * Carries a takeable object through its examination and its handover to the inventory. Update
 * keeps the examination point in front of the camera that GetPlayer last found; Examine notes the
 * resting position and starts the move there, and RestorePos cancels that move and puts the old
 * pose back. The rotation comes from Start, so Start has to run before a restore. References left
 * unset are looked up by name at start, on enabling and again when the item is taken.
 */
#include "src/kit/inventory_item.h"

#include <algorithm>

#include "src/kit/inventory_manager.h"

namespace gh {

void ZUL_InventoryItem::Reflect(ClassBuilder<ZUL_InventoryItem>& c) {
  c.field<&ZUL_InventoryItem::itemName>("itemName")
      .field<&ZUL_InventoryItem::itemInfo>("itemInfo")
      .field<&ZUL_InventoryItem::itemType>("itemType")
      .field<&ZUL_InventoryItem::itemIcon>("itemIcon")
      .field<&ZUL_InventoryItem::ObjectKnown>("ObjectKnown")
      .field<&ZUL_InventoryItem::revealWait>("revealWait")
      .field<&ZUL_InventoryItem::Distance>("Distance")
      .field<&ZUL_InventoryItem::MovementTime>("MovementTime")
      .privateField<&ZUL_InventoryItem::startPos>("startPos")
      .privateField<&ZUL_InventoryItem::startRot>("startRot")
      .privateField<&ZUL_InventoryItem::endPos>("endPos")
      .field<&ZUL_InventoryItem::AmmosQuantity>("AmmosQuantity")
      .field<&ZUL_InventoryItem::WeaponTarget>("WeaponTarget")
      .field<&ZUL_InventoryItem::HealthValue>("HealthValue")
      .field<&ZUL_InventoryItem::TargetObject>("TargetObject")
      .field<&ZUL_InventoryItem::GameObjectToEnable>("GameObjectToEnable")
      .field<&ZUL_InventoryItem::GameObjectToDisable>("GameObjectToDisable")
      .privateField<&ZUL_InventoryItem::player>("player")
      .field<&ZUL_InventoryItem::WeaponTargetName>("WeaponTargetName")
      .field<&ZUL_InventoryItem::TargetObjectName>("TargetObjectName")
      .method<&ZUL_InventoryItem::AddItem>("AddItem")
      .method<&ZUL_InventoryItem::Examine>("Examine")
      .method<&ZUL_InventoryItem::RestorePos>("RestorePos")
      .method<&ZUL_InventoryItem::GetPlayer>("GetPlayer")
      .method<&ZUL_InventoryItem::MoveToPosition>("MoveToPosition");
}

void ZUL_InventoryItem::Start() {
  startRot = transform().rotation();
  GetPlayer();
}

void ZUL_InventoryItem::OnEnable() { GetPlayer(); }

// Tests a child before going below it, and finishes that child's branch before the next sibling;
// `root` itself is not tested. With children A (holding X) and a second X, the X under A is
// returned.
GameObject* FindDescendant(GameObject& root, std::string_view name) {
  for (GameObject* child : root.children()) {
    if (child->name() == name) return child;
    if (GameObject* found = FindDescendant(*child, name)) return found;
  }
  return nullptr;
}

void ZUL_InventoryItem::GetPlayer() {
  // Kept only to compare identities after the lookup; it is not dereferenced.
  const GameObject* examiner = player.get();
  player = engine().Find("Player");
  if (examined_ && player.get() != examiner) RestorePos();
  GameObject* cam = engine().FindWithTag("MainCamera");
  if (!cam) cam = engine().Find("Camera");
  mainCamera_ = cam;
  // References already set are kept, so repeated calls are harmless; a name that matches nothing
  // leaves the reference unset for a later call to try again.
  if (!WeaponTarget && !WeaponTargetName.empty() && player) WeaponTarget = FindDescendant(*player, WeaponTargetName);
  if (!TargetObject && !TargetObjectName.empty()) TargetObject = engine().Find(TargetObjectName);
}

void ZUL_InventoryItem::Update() {
  if (!player) return;
  // Without a camera endPos keeps its last value. A move under way is not steered by this: it was
  // given its target when it started.
  if (GameObject* cam = mainCamera_.get()) {
    const Transform& t = cam->transform();
    endPos = t.position() + t.forward() * Distance;
  }
}

std::string ZUL_InventoryItem::MissingForKind() const {
  switch (itemType) {
    case ItemType::FiregunAmmo:
    case ItemType::ShotgunAmmo:
      return WeaponTarget ? std::string() : "ammunition without a weapon (WeaponTarget)";
    case ItemType::Firegun:
    case ItemType::Shotgun:
    case ItemType::Melee:
    case ItemType::Flashlight:
      return WeaponTarget ? std::string() : "hand-held item without its object (WeaponTarget)";
    case ItemType::Key:
      return TargetObject ? std::string() : "key without a door (TargetObject)";
    default:
      return {};
  }
}

void ZUL_InventoryItem::AddItem() {
  // Last chance to resolve names, for a weapon or door created after this item was enabled; it
  // must come before the check and the handover that read both references.
  if ((!WeaponTarget && !WeaponTargetName.empty()) || (!TargetObject && !TargetObjectName.empty())) GetPlayer();
  // A content fault: the item is still taken, but what it lacks is named once, here.
  if (std::string missing = MissingForKind(); !missing.empty())
    engine().LogError("Inventory item '" + gameObject().name() + "': " + missing);
  auto* manager = engine().FindObjectOfType<ZUL_InventoryManager>();
  if (!manager) return;
  manager->AddItem(itemName, itemInfo, itemIcon, itemType, AmmosQuantity, HealthValue, TargetObject, WeaponTarget,
                   GameObjectToEnable, GameObjectToDisable);
}

void ZUL_InventoryItem::Examine() {
  // Read before the move starts, because RestorePos returns the object to exactly this point.
  startPos = transform().position();
  Update();  // the examination point as of now, even before this item's first frame
  MoveToPosition(Ref<Transform>(&transform()), endPos, MovementTime);
  examined_ = true;
}

void ZUL_InventoryItem::RestorePos() {
  // A move still under way would carry the object off again.
  if (move_) StopSequence(move_);
  move_ = {};
  examined_ = false;
  transform().SetPosition(startPos);
  transform().SetRotation(startRot);
}

void ZUL_InventoryItem::MoveToPosition(Ref<Transform> object, Vector3 position, float timeToMove) {
  if (!object) return;
  // One handle serves one move: the old sequence is stopped so that two do not write the position
  // in turn.
  if (move_) StopSequence(move_);
  move_ = StartSequence(Move(object, position, timeToMove));
}

Sequence ZUL_InventoryItem::Move(Ref<Transform> object, Vector3 position, float timeToMove) {
  const Vector3 start = object->position();
  float t = 0;
  while (t < 1) {
    // With a move of 0.5 s and frames of 0.2 s, t runs 0.4, 0.8, 1.2; the last is clamped to 1
    // below, so the object lands on the target. A time of zero or less gets there in the first
    // step.
    t = timeToMove > 0 ? t + engine().time().deltaTime() / timeToMove : 1;
    // Fetched again after each wait, since the object may be gone by the next frame.
    Transform* moved = object.get();
    if (!moved) co_return;
    moved->SetPosition(Vector3::Lerp(start, position, std::min(t, 1.0f)));
    co_await NextFrame();
  }
}

}  // namespace gh
