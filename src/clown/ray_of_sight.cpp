/*
 * Measures angle, distance and line of sight to the player and turns them into calls on the
 * ScaryClownAI of the same object. The results stay in fields that the AI reads back in its own
 * Update when it judges whether to give up a pursuit.
 */
#include "src/clown/ray_of_sight.h"

#include "src/clown/scary_clown_ai.h"
#include "src/clown/smooth_look_at.h"
#include "src/platform/navigation.h"
#include "src/platform/physics.h"

namespace gh {

void RayFindObjects::Reflect(ClassBuilder<RayFindObjects>& c) { c.field<&RayFindObjects::Objects>("Objects"); }

void RayofSight::Reflect(ClassBuilder<RayofSight>& c) {
  c.field<&RayofSight::distance>("distance")
      .field<&RayofSight::AttackDistance>("AttackDistance")
      .field<&RayofSight::Player>("Player")
      .field<&RayofSight::InSightAngle>("InSightAngle")
      .field<&RayofSight::InSightDistance>("InSightDistance")
      .field<&RayofSight::Eye>("Eye")
      .field<&RayofSight::isInAngleRange>("isInAngleRange")
      .field<&RayofSight::isInDistanceRange>("isInDistanceRange")
      .field<&RayofSight::isInRay>("isInRay")
      .field<&RayofSight::isInSight>("isInSight")
      .field<&RayofSight::isInAttackSight>("isInAttackSight")
      .field<&RayofSight::InitiateAttackDistance>("InitiateAttackDistance")
      .field<&RayofSight::StoppingDistanceWhenInRay>("StoppingDistanceWhenInRay")
      .field<&RayofSight::ClownAI>("ClownAI")
      .field<&RayofSight::isInInitiateAttackDistance>("isInInitiateAttackDistance")
      .method<&RayofSight::GetPlayer>("GetPlayer")
      .method<&RayofSight::TestRay>("TestRay");
}

void RayofSight::GetPlayer() { Player = engine().Find("Player"); }

void RayofSight::OnEnable() { GetPlayer(); }

void RayofSight::Start() {
  ClownAI = gameObject().GetComponent<ScaryClownAI>();
  physics_ = engine().services().physics;
}

bool RayofSight::TestRay() {
  // In ghost mode no ray counts, so isInSight stays false and LateUpdate starts neither pursuit
  // nor attack.
  if (ScaryClownAI* ai = ClownAI.get(); ai && ai->isInGhostMode) return false;
  GameObject* player = Player.get();
  GameObject* eye = Eye.get();
  if (!physics_ || !player || !eye) return false;
  // The aim points are looked up once per player (also when it has none), not every pass.
  if (!(aimsOf_ == Player)) {
    aims_ = player->GetComponent<RayFindObjects>();
    aimsOf_ = Player;
  }
  const RayFindObjects* aims = aims_.get();
  if (!aims) return false;
  const Vector3 origin = eye->transform().position();
  for (const Ref<GameObject>& point : aims->Objects) {
    const GameObject* p = point.get();
    if (!p) continue;
    const Vector3 toward = p->transform().position() - origin;
    if (toward.sqrMagnitude() == 0) continue;  // no direction to cast in
    RaycastHit hit;
    // One visible aim point is enough: if a wall takes the first ray, the next point is tried. The
    // ray is InSightDistance long and does not end at the aim point.
    if (physics_->Raycast(origin, toward, InSightDistance, kSightMask, QueryTriggers::UseGlobal, &hit) &&
        hit.collider && hit.collider->gameObject().CompareTag("Player"))
      return true;
  }
  return false;
}

void RayofSight::LateUpdate() {
  if (!Player) GetPlayer();
  ScaryClownAI* ai = ClownAI.get();
  if (!ai) return;
  // While pursuit is barred, the sight fields keep their last values.
  if (!ai->isAllowedPlayerFollowAttack) {
    if (ai->isLookingAtTarget()) ai->StopLookingAtTarget();
    return;
  }
  GameObject* player = Player.get();
  if (!player) return;

  const Vector3 here = transform().position();
  const Vector3 toPlayer = player->transform().position() - here;
  isInAngleRange = Vector3::Angle(toPlayer, transform().forward()) <= InSightAngle;
  distance = toPlayer.magnitude();
  isInDistanceRange = distance <= InSightDistance;
  isInRay = TestRay();

  if (isInAngleRange) {
    isInSight = isInRay && isInDistanceRange;
    if (isInSight) {
      ai->TestPlaySightAlertSound();
      ai->StartFollowPlayer();
      // SetFinalAttack destroys this component and the AI, so the flag is set before the call and
      // the method returns right after it.
      if (distance < AttackDistance) {
        isInAttackSight = true;
        ai->SetFinalAttack();
        return;
      }
    }
  } else {
    isInSight = false;
  }
  isInAttackSight = false;

  // The defaults give three bands: at 10 or more the saw goes off, below 10 it starts once the
  // player is seen, and a sighting under 5 has already returned above with the attack. Losing
  // sight within 10 leaves the saw running.
  if (distance >= InitiateAttackDistance) {
    ai->StopInitialteFinalAttack();
    isInInitiateAttackDistance = false;
  } else {
    isInInitiateAttackDistance = true;
  }
  if (isInSight && isInInitiateAttackDistance) ai->InitialteFinalAttack();

  // In high alert the neck follows the view angle alone, walls or not.
  if (!ai->isInGhostMode && ai->isInHighAlertZone) {
    const bool onPlayer = ai->isLookingAtTarget();
    if (isInAngleRange && !onPlayer) ai->StartLookingAtTarget();
    else if (!isInAngleRange && onPlayer) ai->StopLookingAtTarget();
  }

  // Has to follow StartFollowPlayer, which sets a shorter stopping distance on every sighting.
  // This one applies to any player within InitiateAttackDistance, seen or not.
  if (isInInitiateAttackDistance)
    if (NavMeshAgent* agent = ai->Agent.get()) agent->stoppingDistance = StoppingDistanceWhenInRay;
}

}  // namespace gh
