#pragma once
// The hinged door: swings between its closed and open rotation over `animationTime` by a
// rotate tween, plays its open, close and unlock sounds, and keeps its lock state: open,
// locked (a key or keypad unlocks it) or jammed (until its last barricade is destroyed).

#include <string_view>
#include <vector>

#include "src/platform/audio.h"

namespace gh {

enum class SafeMode { Open = 0, Locked = 1, Jammed = 2 };
template <>
struct EnumTraits<SafeMode> {
  static const EnumInfo& Info();
};

class ZUL_NormalDoor;

// A barricade nailed across a jammed door: takes damage until it breaks; breaking removes its
// object and lowers its door's count of standing barricades.
class ZUL_DoorBarricade : public Component {
 public:
  Ref<ZUL_NormalDoor> Door;
  float health = 60;
  bool broken = false;

  void ApplyDamage(float amount);
  void Break();
  void OnDestroy() override;

  static void Reflect(ClassBuilder<ZUL_DoorBarricade>& c);
};

// What the door hands its tween: target rotation, duration, local space.
struct DoorTweenArgs {
  static constexpr std::string_view kTypeName = "DoorTweenArgs";
  Vector3 rotation;
  float time = 0;
  bool islocal = true;
  static void Reflect(StructBuilder<DoorTweenArgs>& s);
};

class ZUL_NormalDoor : public Component {
 public:
  SafeMode TypeOfSafe = SafeMode::Open;
  std::vector<Ref<ZUL_DoorBarricade>> Barricades;
  int barricadesValue = 0;
  Vector3 openRotation;
  Vector3 closedRotation;
  float animationTime = 1;
  bool isOpen = false;
  DoorTweenArgs tweenArgs;
  Ref<AudioSource> aSource;
  ResourceRef Open, Close;
  std::vector<ResourceRef> Unlocked;
  bool performing = false;
  bool Silent = false;

  bool IsOpen() const { return isOpen; }
  void PerformAction();
  void UnlockDoor();
  void PlayAudioClip(ResourceRef clip);
  // A barricade of this door broke.
  void BarricadeDestroyed();

  void Start() override;
  void Update() override;
  void OnDisable() override;

  static void Reflect(ClassBuilder<ZUL_NormalDoor>& c);

 private:
  Sequence SwingEnd(float seconds);
  SequenceHandle swingRun;
};

}  // namespace gh
