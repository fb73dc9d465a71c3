#pragma once
// A vehicle the player can get into: a trigger volume beside it. Releasing E inside the volume
// hides the player and the HUD and switches on the driving objects and scripts; releasing E
// again brings the player back at the spawn point.

#include <vector>

#include "src/platform/engine.h"
#include "src/platform/input.h"

namespace gh {

class BoxCollider;

class ZUL_VehicleManager : public Component {
 public:
  std::vector<Ref<GameObject>> UsedGameObjects;  // active only while driving
  std::vector<Ref<Component>> UsedScripts;       // enabled only while driving
  Ref<Transform> spawnPlayer;                    // where the player gets out
  bool onCar = false;
  bool OnTrigger = false;

  void GetPlayer();
  void GetIn();
  void GetOut();

  void Awake() override;
  void OnEnable() override;
  void Start() override;
  void Update() override;
  void OnTriggerEnter(Collider& other) override;
  void OnTriggerExit(Collider& other) override;
  static void Reflect(ClassBuilder<ZUL_VehicleManager>& c);

 private:
  Ref<GameObject> Player;
  Ref<GameObject> Canvas;
  Ref<BoxCollider> box_;
  InputRig::Control key_;
};

}  // namespace gh
