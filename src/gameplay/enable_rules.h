#pragma once
// Enable rules of the scenes: switch objects on after a delay, off at every activation, on
// once a list is all active or a door stands open; remove an object after a time; unlock a
// door once another is unlocked. Absent list entries are skipped (one warning at start).

#include <vector>

#include "src/kit/normal_door.h"
#include "src/platform/engine.h"

namespace gh {

// Switches Objects on Delay seconds after its start.
class EnableAfterDelay : public Component {
 public:
  std::vector<Ref<GameObject>> Objects;
  float Delay = 0;

  void Enable();
  void Start() override;

  static void Reflect(ClassBuilder<EnableAfterDelay>& c);
};

// Switches ToDisable off whenever its own object is activated.
class DisableOnEnable : public Component {
 public:
  std::vector<Ref<GameObject>> ToDisable;

  void OnEnable() override;

  static void Reflect(ClassBuilder<DisableOnEnable>& c);

 private:
  bool checked_ = false;
};

// Removes its own object destroyAfter seconds after its start.
class DestroyAfter : public Component {
 public:
  float destroyAfter = 15;

  void Start() override;

  static void Reflect(ClassBuilder<DestroyAfter>& c);
};

// After every frame's updates: when every object of ToCheck is active (an empty list counts),
// switches ToEnable on, and removes its object if SelfDestructAfter; otherwise it repeats
// every frame while the condition holds.
class EnableWhenAllEnable : public Component {
 public:
  std::vector<Ref<GameObject>> ToCheck;
  std::vector<Ref<GameObject>> ToEnable;
  bool SelfDestructAfter = false;

  void Start() override;
  void LateUpdate() override;

  static void Reflect(ClassBuilder<EnableWhenAllEnable>& c);
};

// Every frame while the door on its own object stands open: switches Objects on, and removes
// this component (not its object) if SelfDestruct. An empty list does nothing.
class EnableWhenOpen : public Component {
 public:
  std::vector<Ref<GameObject>> Objects;
  bool SelfDestruct = false;
  Ref<ZUL_NormalDoor> Door;  // bound at start to the door on its own object

  void Start() override;
  void Update() override;

  static void Reflect(ClassBuilder<EnableWhenOpen>& c);
};

// Every frame while OtherDoor's lock is open: unlocks the door on its own object (which acts
// only on a locked door, so a jammed one stays jammed).
class UnlockWhenUnlocked : public Component {
 public:
  Ref<ZUL_NormalDoor> SelfDoor;  // bound at start to the door on its own object
  Ref<ZUL_NormalDoor> OtherDoor;

  void Start() override;
  void Update() override;

  static void Reflect(ClassBuilder<UnlockWhenUnlocked>& c);
};

}  // namespace gh
