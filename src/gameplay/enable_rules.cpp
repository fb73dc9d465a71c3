#include "src/gameplay/enable_rules.h"

#include "src/gameplay/sequencer_lists.h"

namespace gh {

void EnableAfterDelay::Start() {
  WarnAbsentEntries(*this, "Objects", Objects);
  Invoke("Enable", Delay);
}

void EnableAfterDelay::Enable() { SetAllActive(Objects, true); }

void EnableAfterDelay::Reflect(ClassBuilder<EnableAfterDelay>& c) {
  c.field<&EnableAfterDelay::Objects>("Objects")
      .field<&EnableAfterDelay::Delay>("Delay")
      .method<&EnableAfterDelay::Enable>("Enable");
}

// ---------------------------------------------------------------------------------------------

void DisableOnEnable::OnEnable() {
  if (!checked_) {
    checked_ = true;
    WarnAbsentEntries(*this, "ToDisable", ToDisable);
  }
  SetAllActive(ToDisable, false);
}

void DisableOnEnable::Reflect(ClassBuilder<DisableOnEnable>& c) {
  c.field<&DisableOnEnable::ToDisable>("ToDisable");
}

// ---------------------------------------------------------------------------------------------

void DestroyAfter::Start() { engine().DestroyAfter(gameObject(), destroyAfter); }

void DestroyAfter::Reflect(ClassBuilder<DestroyAfter>& c) { c.field<&DestroyAfter::destroyAfter>("destroyAfter"); }

// ---------------------------------------------------------------------------------------------

void EnableWhenAllEnable::Start() {
  WarnAbsentEntries(*this, "ToCheck", ToCheck);
  WarnAbsentEntries(*this, "ToEnable", ToEnable);
}

void EnableWhenAllEnable::LateUpdate() {
  for (const Ref<GameObject>& o : ToCheck)
    if (const GameObject* obj = o.get(); obj && !obj->activeSelf()) return;
  SetAllActive(ToEnable, true);
  if (SelfDestructAfter) engine().Destroy(gameObject());
}

void EnableWhenAllEnable::Reflect(ClassBuilder<EnableWhenAllEnable>& c) {
  c.field<&EnableWhenAllEnable::ToCheck>("ToCheck")
      .field<&EnableWhenAllEnable::ToEnable>("ToEnable")
      .field<&EnableWhenAllEnable::SelfDestructAfter>("SelfDestructAfter");
}

// ---------------------------------------------------------------------------------------------

void EnableWhenOpen::Start() {
  Door = gameObject().GetComponent<ZUL_NormalDoor>();
  WarnAbsentEntries(*this, "Objects", Objects);
}

void EnableWhenOpen::Update() {
  const ZUL_NormalDoor* door = Door.get();
  if (!door || !door->IsOpen() || Objects.empty()) return;
  SetAllActive(Objects, true);
  if (SelfDestruct) engine().Destroy(*this);
}

void EnableWhenOpen::Reflect(ClassBuilder<EnableWhenOpen>& c) {
  c.field<&EnableWhenOpen::Objects>("Objects")
      .field<&EnableWhenOpen::SelfDestruct>("SelfDestruct")
      .field<&EnableWhenOpen::Door>("Door");
}

// ---------------------------------------------------------------------------------------------

void UnlockWhenUnlocked::Start() { SelfDoor = gameObject().GetComponent<ZUL_NormalDoor>(); }

void UnlockWhenUnlocked::Update() {
  const ZUL_NormalDoor* other = OtherDoor.get();
  ZUL_NormalDoor* self = SelfDoor.get();
  if (other && self && other->TypeOfSafe == SafeMode::Open) self->UnlockDoor();
}

void UnlockWhenUnlocked::Reflect(ClassBuilder<UnlockWhenUnlocked>& c) {
  c.field<&UnlockWhenUnlocked::SelfDoor>("SelfDoor").field<&UnlockWhenUnlocked::OtherDoor>("OtherDoor");
}

}  // namespace gh
