#include "src/kit/shooting_target.h"

#include "src/kit/item_helpers.h"
#include "src/platform/physics.h"

namespace gh {

void ZUL_ShootingTarget::Reflect(ClassBuilder<ZUL_ShootingTarget>& c) {
  using T = ZUL_ShootingTarget;
  c.field<&T::restoreTime>("restoreTime").privateField<&T::targetAnims>("targetAnims")
      .privateField<&T::targetCollider>("targetCollider").field<&T::targetDown>("targetDown")
      .field<&T::targetUp>("targetUp").privateField<&T::down_>("down").method<&T::TakeDown>("TakeDown");
}

void ZUL_ShootingTarget::Awake() {
  targetAnims = gameObject().GetComponent<Animation>();
  targetCollider = gameObject().GetComponentInChildren<BoxCollider>(true);
}

void ZUL_ShootingTarget::TakeDown() {
  // A target already down (a second part hit by the same volley) keeps its one restore timer.
  if (down_) return;
  down_ = true;
  if (BoxCollider* box = targetCollider.get()) box->SetEnabled(false);
  if (Animation* a = targetAnims.get()) a->Play(targetDown);
  StartSequence(Restore());
}

Sequence ZUL_ShootingTarget::Restore() {
  co_await Seconds(restoreTime);
  if (Animation* a = targetAnims.get()) a->Play(targetUp);
  co_await Seconds(ClipSeconds(engine(), targetAnims, targetUp));
  if (BoxCollider* box = targetCollider.get()) box->SetEnabled(true);
  down_ = false;
}

void ZUL_ShootingTarget::OnDisable() {
  // The restore timer ends with the object: a target switched off while down comes back
  // hittable rather than without a collider for good.
  if (!down_) return;
  StopAllSequences();
  down_ = false;
  if (BoxCollider* box = targetCollider.get()) box->SetEnabled(true);
}

// ---------------------------------------------------------------------------------------------

void ZUL_TargetDamage::Reflect(ClassBuilder<ZUL_TargetDamage>& c) {
  c.field<&ZUL_TargetDamage::mainDamageReceiver>("mainDamageReceiver")
      .method<&ZUL_TargetDamage::ApplyDamage>("ApplyDamage");
}

void ZUL_TargetDamage::ApplyDamage() {
  if (ZUL_ShootingTarget* target = mainDamageReceiver.get()) target->TakeDown();
}

}  // namespace gh
