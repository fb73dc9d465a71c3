/*
 * Swaps control between the player on foot and a vehicle. Trigger events keep OnTrigger current,
 * Update turns a key release into GetIn or GetOut depending on onCar, and those two switch the
 * same objects and scripts in opposite directions. GetOut can only bring back a player and HUD
 * that GetPlayer found while they were still active.
 */
#include "src/kit/vehicle_manager.h"

#include "src/platform/physics.h"

namespace gh {

void ZUL_VehicleManager::Reflect(ClassBuilder<ZUL_VehicleManager>& c) {
  using T = ZUL_VehicleManager;
  c.field<&T::UsedGameObjects>("UsedGameObjects").field<&T::UsedScripts>("UsedScripts")
      .field<&T::spawnPlayer>("spawnPlayer").field<&T::onCar>("onCar").field<&T::OnTrigger>("OnTrigger")
      .privateField<&T::Player>("Player").privateField<&T::Canvas>("Canvas")
      .method<&T::GetPlayer>("GetPlayer").method<&T::GetIn>("GetIn").method<&T::GetOut>("GetOut");
}

void ZUL_VehicleManager::Awake() { key_ = engine().input().Key("e"); }

void ZUL_VehicleManager::GetPlayer() {
  // Finding sees active objects only: while driving the player and the HUD are switched off,
  // and losing them here would leave nobody to bring back.
  if (GameObject* p = engine().Find("Player")) Player = p;
  if (GameObject* c = engine().Find("Canvas")) Canvas = c;
}

void ZUL_VehicleManager::OnEnable() { GetPlayer(); }

// A vehicle that starts with onCar set keeps its driving objects as they are. UsedScripts are not
// touched here in either case; only GetIn and GetOut switch them.
void ZUL_VehicleManager::Start() {
  GetPlayer();
  box_ = gameObject().GetComponent<BoxCollider>();
  if (onCar) return;
  for (const Ref<GameObject>& o : UsedGameObjects)
    if (GameObject* g = o.get()) g->SetActive(false);
}

void ZUL_VehicleManager::OnTriggerEnter(Collider& other) {
  if (other.gameObject().CompareTag("Player")) OnTrigger = true;
}

void ZUL_VehicleManager::OnTriggerExit(Collider& other) {
  if (other.gameObject().CompareTag("Player")) OnTrigger = false;
}

void ZUL_VehicleManager::Update() {
  if (!engine().input().GetKeyUp(key_)) return;
  // One release does one thing: getting in is not undone in the same frame.
  if (OnTrigger && !onCar) GetIn();
  else if (onCar) GetOut();
}

void ZUL_VehicleManager::GetIn() {
  for (const Ref<GameObject>& o : UsedGameObjects)
    if (GameObject* g = o.get()) g->SetActive(true);
  for (const Ref<Component>& s : UsedScripts)
    if (Component* c = s.get()) c->SetEnabled(true);
  if (GameObject* p = Player.get()) p->SetActive(false);
  if (GameObject* c = Canvas.get()) c->SetActive(false);
  // Cleared by hand, so getting in again after the drive needs a new OnTriggerEnter and not a flag
  // left over from before it.
  OnTrigger = false;
  if (BoxCollider* b = box_.get()) b->SetEnabled(false);
  onCar = true;
}

void ZUL_VehicleManager::GetOut() {
  for (const Ref<GameObject>& o : UsedGameObjects)
    if (GameObject* g = o.get()) g->SetActive(false);
  for (const Ref<Component>& s : UsedScripts)
    if (Component* c = s.get()) c->SetEnabled(false);
  GameObject* p = Player.get();
  if (p) p->SetActive(true);
  if (GameObject* c = Canvas.get()) c->SetActive(true);
  if (BoxCollider* b = box_.get()) b->SetEnabled(true);
  // Moving needs both a player and a spawn point; without a spawn point the player is switched on
  // again but not moved.
  if (p) {
    if (Transform* at = spawnPlayer.get()) {
      p->transform().SetPosition(at->position());
      engine().Teleported(*p);
    }
  }
  onCar = false;
}

}  // namespace gh
