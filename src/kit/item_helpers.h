#pragma once
// Small helpers the hand-held items share: clip lengths, the kit's input silence, the aim line
// and surface-tag lookups.

#include <string>
#include <string_view>

#include "src/platform/animation.h"
#include "src/platform/audio.h"
#include "src/platform/engine.h"
#include "src/platform/physics.h"

namespace gh {

// Seconds of the clip `name`: from the item's animation player when it knows the clip, else
// from the animation content itself (a player on an inactive object has not read its clips).
float ClipSeconds(Engine& engine, const Ref<Animation>& player, std::string_view name);
float ClipSeconds(Engine& engine, const Ref<Animation>& player, const AnimationClipHandle& clip);

// Plays `name` on the player (stopping its other clips), from its start when `restart` even if
// it is playing; nothing when there is no player or clip. The handle form is for the frame.
void PlayArmsClip(const Ref<Animation>& player, std::string_view name, bool restart = false);
void PlayArmsClip(const Ref<Animation>& player, const AnimationClipHandle& clip, bool restart = false);

class FirstPersonController;

// How the arms move with the player: from the player's movement controller (running) and the
// speed of its character controller; idle while the kit is silenced or without a controller.
// The item caches both components, so the frame looks nothing up.
enum class ArmMotion { Idle, Walk, Run };
ArmMotion PlayerArmMotion(const FirstPersonController* mover, const CharacterController* body);
// Cross-fades the arms into a looping clip over 0.3 s (asking again each frame is harmless).
void LoopArms(const Ref<Animation>& player, const AnimationClipHandle& clip);
// The arms' walk, run and idle loops, named once (when the item wakes and starts) so that the
// frame plays them without looking the clips up by name.
struct ArmLoops {
  AnimationClipHandle walk, run, idle;
  void Name(std::string_view walkClip, std::string_view runClip, std::string_view idleClip);
  const AnimationClipHandle& For(ArmMotion m) const {
    return m == ArmMotion::Run ? run : m == ArmMotion::Walk ? walk : idle;
  }
};
// Shows or hides the arms: the object of the item's animation player, never `item` itself
// (an item whose arms are its own object stays where the manager can reach it).
void ShowArms(const Ref<Animation>& arms, const GameObject& item, bool shown);

// The main camera's transform (the object tagged "MainCamera"), else the object named
// "Camera", else none.
Ref<Transform> FindAimTransform(Engine& engine);

// `forward` turned off its line by up to `degrees` in a random direction (uniform over the
// cone's disc), using the engine's generator.
Vector3 Scatter(Random& random, Vector3 forward, Vector3 up, float degrees);

// Sends "ApplyDamage" (its interned id) with `amount` to what a shot hit, no receiver
// required; true when something there took it.
bool SendDamage(GameObject& target, MessageId applyDamage, float amount);

// The nearest hit along the ray that is not part of `shooter`'s tree (the player's own
// capsule and items), using `scratch` for the cast. False when nothing else is hit.
bool CastPastShooter(Physics& physics, Vector3 origin, Vector3 direction, float range, int layerMask,
                     const GameObject* shooter, std::span<RaycastHit> scratch, RaycastHit& out);

// The parts an item's content must give it, gathered at its start and reported as one load
// error that names the object and every missing field.
class MissingParts {
 public:
  void Need(bool present, std::string_view field);
  // "<kind> '<object>': missing a, b"; nothing when no part is missing.
  void Report(Engine& engine, std::string_view kind, const GameObject& object) const;

 private:
  std::string missing_;
};

// One-shot on a source at a volume; nothing without a source or clip.
void PlayOn(const Ref<AudioSource>& source, const ResourceRef& clip, float volume = 1);

// The tables of the accuracy and impact records, which the guns share.
template <class T>
void ReflectAccuracy(StructBuilder<T>& s) {
  s.template field<&T::baseInaccuracyAIM>("baseInaccuracyAIM")
      .template field<&T::baseInaccuracyHIP>("baseInaccuracyHIP")
      .template field<&T::inaccuracyIncreaseOverTime>("inaccuracyIncreaseOverTime")
      .template field<&T::inaccuracyDecreaseOverTime>("inaccuracyDecreaseOverTime")
      .template field<&T::maximumInaccuracy>("maximumInaccuracy")
      .template field<&T::maxInaccuracyHIP>("maxInaccuracyHIP")
      .template field<&T::maxInaccuracyAIM>("maxInaccuracyAIM")
      .template field<&T::baseInaccuracy>("baseInaccuracy");
}
template <class T>
void ReflectMarks(StructBuilder<T>& s) {
  s.template field<&T::Concrete>("Concrete").template field<&T::Wood>("Wood").template field<&T::Metal>("Metal")
      .template field<&T::Dirt>("Dirt").template field<&T::Water>("Water")
      .template field<&T::WaterContainerHole>("WaterContainerHole").template field<&T::Blood>("Blood")
      .template field<&T::Untagged>("Untagged");
}

}  // namespace gh
