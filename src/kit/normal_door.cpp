/*
 * Swings a door between two rotations and tracks what holds it shut. TypeOfSafe carries the state:
 * UnlockDoor takes Locked to Open, and Update takes Jammed to Open once barricadesValue reaches
 * zero. Barricades lower that count through BarricadeDestroyed, each guarded by its own broken
 * flag. PerformAction does not look at TypeOfSafe, so a caller that cares about locks has to check
 * it first.
 */
#include "src/kit/normal_door.h"

#include "src/kit/rotate_tween.h"

namespace gh {

const EnumInfo& EnumTraits<SafeMode>::Info() {
  static const EnumInfo info{"SafeMode", {{"Open", 0}, {"Locked", 1}, {"Jammed", 2}}};
  return info;
}

void DoorTweenArgs::Reflect(StructBuilder<DoorTweenArgs>& s) {
  s.field<&DoorTweenArgs::rotation>("rotation").field<&DoorTweenArgs::time>("time")
      .field<&DoorTweenArgs::islocal>("islocal");
}

// ---------------------------------------------------------------------------------------------

void ZUL_DoorBarricade::Reflect(ClassBuilder<ZUL_DoorBarricade>& c) {
  c.field<&ZUL_DoorBarricade::Door>("Door").field<&ZUL_DoorBarricade::health>("health")
      .field<&ZUL_DoorBarricade::broken>("broken")
      .method<&ZUL_DoorBarricade::ApplyDamage>("ApplyDamage").method<&ZUL_DoorBarricade::Break>("Break");
}

void ZUL_DoorBarricade::ApplyDamage(float amount) {
  // Also refuses NaN, and negative amounts, which would otherwise add health.
  if (broken || !(amount > 0)) return;
  health -= amount;
  // Health may end below zero: from 30, two hits of 20 leave -10 and break it.
  if (health <= 0) Break();
}

void ZUL_DoorBarricade::Break() {
  if (broken) return;
  // Set before Destroy, because OnDestroy runs as a result and would otherwise report the same
  // barricade twice.
  broken = true;
  if (ZUL_NormalDoor* door = Door.get()) door->BarricadeDestroyed();
  engine().Destroy(gameObject());
}

void ZUL_DoorBarricade::OnDestroy() {
  // Removed some other way (the scene, a script): the door still counts it gone.
  if (broken) return;
  broken = true;
  if (ZUL_NormalDoor* door = Door.get()) door->BarricadeDestroyed();
}

// ---------------------------------------------------------------------------------------------

void ZUL_NormalDoor::Reflect(ClassBuilder<ZUL_NormalDoor>& c) {
  using T = ZUL_NormalDoor;
  c.field<&T::TypeOfSafe>("TypeOfSafe").field<&T::Barricades>("Barricades")
      .field<&T::barricadesValue>("barricadesValue").field<&T::openRotation>("openRotation")
      .field<&T::closedRotation>("closedRotation").field<&T::animationTime>("animationTime")
      .field<&T::isOpen>("isOpen").field<&T::tweenArgs>("tweenArgs").field<&T::aSource>("aSource")
      .field<&T::Open>("Open").field<&T::Close>("Close").field<&T::Unlocked>("Unlocked")
      .field<&T::performing>("performing").field<&T::Silent>("Silent")
      .method<&T::IsOpen>("IsOpen").method<&T::PerformAction>("PerformAction")
      .method<&T::UnlockDoor>("UnlockDoor").method<&T::PlayAudioClip>("PlayAudioClip")
      .method<&T::BarricadeDestroyed>("BarricadeDestroyed");
}

void ZUL_NormalDoor::Start() {
  tweenArgs = DoorTweenArgs{openRotation, animationTime, true};
  if (!aSource) aSource = gameObject().GetComponent<AudioSource>();
  if (TypeOfSafe == SafeMode::Jammed) {
    // Counted afresh, whatever the scene holds: of five entries with one empty and one already
    // broken, three count.
    barricadesValue = 0;
    for (const Ref<ZUL_DoorBarricade>& b : Barricades)
      if (b && !b->broken) ++barricadesValue;
  }
}

void ZUL_NormalDoor::Update() {
  // A jammed door with no barricades listed therefore opens on its first Update.
  if (TypeOfSafe == SafeMode::Jammed && barricadesValue <= 0) TypeOfSafe = SafeMode::Open;
}

void ZUL_NormalDoor::PerformAction() {
  if (AudioSource* s = aSource.get()) {
    // isOpen still holds the old state here and for the rotation below, so both choices must come
    // before it is flipped.
    s->clip = isOpen ? Close : Open;
    s->Play();
  }
  tweenArgs.rotation = isOpen ? closedRotation : openRotation;
  tweenArgs.time = animationTime;
  tweenArgs.islocal = true;
  isOpen = !isOpen;
  RotateTween::RotateTo(gameObject(), tweenArgs.rotation, tweenArgs.time, tweenArgs.islocal);
  performing = true;
  // A swing that turns back mid-way runs its full time again; the older timer must not end it.
  StopSequence(swingRun);
  // With animationTime 1, a door turned back at 0.4 seconds is performing until 1.4; the first
  // timer would have ended that at 1.0.
  swingRun = StartSequence(SwingEnd(animationTime));
}

void ZUL_NormalDoor::OnDisable() {
  // The swing's timer ends with the object; a door switched off mid-swing is not left moving.
  performing = false;
}

Sequence ZUL_NormalDoor::SwingEnd(float seconds) {
  co_await Seconds(seconds);
  performing = false;
}

void ZUL_NormalDoor::UnlockDoor() {
  // A jammed door stays jammed: only its barricades free it.
  if (TypeOfSafe != SafeMode::Locked) return;
  // Changed before the sound is looked at, so a door without a source or clips still unlocks.
  TypeOfSafe = SafeMode::Open;
  AudioSource* s = aSource.get();
  if (!s || Unlocked.empty()) return;
  // The pick is dereferenced directly, which relies on the empty check above.
  s->clip = *engine().random().Pick(Unlocked);
  s->Play();
}

void ZUL_NormalDoor::PlayAudioClip(ResourceRef clip) {
  if (AudioSource* s = aSource.get()) {
    s->clip = std::move(clip);
    s->Play();
  }
}

void ZUL_NormalDoor::BarricadeDestroyed() {
  // Stops at zero, so an extra report can't push the count negative.
  if (barricadesValue > 0) --barricadesValue;
}

}  // namespace gh
