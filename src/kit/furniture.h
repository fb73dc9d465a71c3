#pragma once
// The house's furniture the player works with "Interact": drawers that slide out and back,
// the wall clock that tells the time, and doors swung by dragging them with the view. (Lamps
// are with the house's power, in power.h.)

#include <string>
#include <vector>

#include "src/kit/normal_door.h"
#include "src/platform/audio.h"
#include "src/platform/engine.h"

namespace gh {


// Slides between its closed place and `openOffset` from it over `animationTime`. A locked or
// jammed drawer stays shut; a key aimed at it ("UnlockDoor") unlocks a locked one.
class ZUL_Drawer : public Component {
 public:
  SafeMode TypeOfSafe = SafeMode::Open;
  Vector3 openOffset{0, 0, 0.35f};  // local, from the closed place
  float animationTime = 0.45f;
  bool isOpen = false;
  bool moving = false;
  Ref<AudioSource> aSource;
  ResourceRef Open, Close;
  std::vector<ResourceRef> Unlocked;

  void PerformAction();
  void UnlockDoor();
  void PlayAudioClip(ResourceRef clip);

  void Start() override;
  void Update() override;
  static void Reflect(ClassBuilder<ZUL_Drawer>& c);

 private:
  void Play(const ResourceRef& clip);
  Vector3 closed_;
  Vector3 from_, to_;
  float elapsed_ = 0;
};

// A wall clock: its hands turn with game time from the hour it starts at; "Interact" at it puts
// the time it shows into the player's info line.
class ZUL_Clock : public Component {
 public:
  int startHour = 23;
  int startMinute = 40;
  float minutesPerSecond = 1.0f / 60;  // how fast the house's night goes: real time by default
  Ref<Transform> hourHand;
  Ref<Transform> minuteHand;

  // "HH:MM" as the clock shows it now.
  std::string TimeText() const;
  void Update() override;
  static void Reflect(ClassBuilder<ZUL_Clock>& c);

 private:
  float Minutes() const;  // since midnight, wrapping at a day
};

// A door on a hinge that the player drags with the view: while dragged it swings toward where
// the view points, within its open angles, and keeps a little of its swing when let go. It is
// turned by the game, not by the physics world (a kinematic body that pushes what it meets).
class ZUL_DraggableDoor : public Component {
 public:
  SafeMode TypeOfSafe = SafeMode::Open;
  float minAngle = -100;  // degrees about the hinge's vertical, from the closed rotation
  float maxAngle = 0;
  float width = 1.45f;    // from the hinge to the door's edge, along its local +X
  float friction = 4;     // how fast a let-go swing stops, per second
  std::vector<ResourceRef> Locked;
  Ref<AudioSource> aSource;

  // Pulled toward a point by a velocity (the raycaster: (aim point - door) x 10), for one step.
  void Drag(Vector3 velocity);
  void PlayAudioClip(ResourceRef clip);
  Vector3 handle() const;  // the middle of the door's free edge half, where it is pulled
  float angle() const { return angle_; }

  void Start() override;
  void FixedUpdate() override;
  static void Reflect(ClassBuilder<ZUL_DraggableDoor>& c);

 private:
  Quaternion closed_;
  float angle_ = 0;         // degrees from closed
  float angularSpeed_ = 0;  // degrees per second
  Vector3 pull_;
  bool pulled_ = false;
};

}  // namespace gh
