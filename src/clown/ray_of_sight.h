#pragma once
// The clown's eyes (RayofSight, on the clown) and the points of the player's body its rays aim
// at (RayFindObjects, on the player).

#include <vector>

#include "src/platform/engine.h"

namespace gh {

class ScaryClownAI;
class Physics;

// Aim points of the player's body, tried in index order by the clown's sight rays.
class RayFindObjects : public Component {
 public:
  std::vector<Ref<GameObject>> Objects;

  static void Reflect(ClassBuilder<RayFindObjects>& c);
};

// After every frame's updates decides whether the clown sees the player and drives the
// pursuit, the chainsaw, the final attack and the neck from that.
class RayofSight : public Component {
 public:
  // The layer the sight rays pass through.
  static constexpr int kIgnoredLayer = 23;
  static constexpr int kSightMask = ~(1 << kIgnoredLayer);

  float distance = 0;
  float AttackDistance = 5;
  Ref<GameObject> Player;
  float InSightAngle = 90;
  float InSightDistance = 100;
  Ref<GameObject> Eye;
  bool isInAngleRange = false;
  bool isInDistanceRange = false;
  bool isInRay = false;
  bool isInSight = false;
  bool isInAttackSight = false;
  float InitiateAttackDistance = 10;
  float StoppingDistanceWhenInRay = 2;
  Ref<ScaryClownAI> ClownAI;
  bool isInInitiateAttackDistance = false;

  // Player = the active object named "Player" (none if there is none).
  void GetPlayer();
  // True when a ray from the eye toward one of the player's aim points hits the player first.
  bool TestRay();

  void OnEnable() override;
  void Start() override;
  void LateUpdate() override;

  static void Reflect(ClassBuilder<RayofSight>& c);

 private:
  Physics* physics_ = nullptr;
  Ref<RayFindObjects> aims_;      // the aim points of the player last looked up
  Ref<GameObject> aimsOf_;        // whose aim points aims_ holds
};

}  // namespace gh
