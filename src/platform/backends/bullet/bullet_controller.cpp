// Character controller: collide and slide on capsule sweeps.

#include <algorithm>
#include <cmath>

#include "src/platform/backends/bullet/bullet_world.h"

namespace gh::bullet {

struct BulletPhysics::MoveState {
  CharacterController* cc = nullptr;
  ColliderProxy* proxy = nullptr;
  const btCapsuleShape* capsule = nullptr;
  QueryFilter filter;
  Vector3 position;  // the capsule's centre
  float skin = 0.01f;
  float minWalkY = 0.7f;  // cos(slope limit)
  int flags = kCollidedNone;
  static constexpr int kMaxHits = 16;
  ControllerColliderHit hits[kMaxHits];
  int hitCount = 0;
};

void BulletPhysics::RecordHit(MoveState& m, const RaycastHit& hit, Vector3 direction, float length) {
  for (int i = 0; i < m.hitCount; ++i)
    if (m.hits[i].collider == hit.collider) return;  // one report per collider and move
  if (m.hitCount == MoveState::kMaxHits) return;
  ControllerColliderHit& h = m.hits[m.hitCount++];
  h.controller = m.cc;
  h.collider = hit.collider;
  h.rigidbody = hit.collider->attachedRigidbody();
  h.gameObject = &hit.collider->gameObject();
  h.point = hit.point;
  h.normal = hit.normal;
  h.moveDirection = direction;
  h.moveLength = length;
}

// Moves straight as far as nothing is in the way, keeping `skin` clear; returns the distance.
float BulletPhysics::SweepStraight(MoveState& m, Vector3 direction, float distance, RaycastHit* hitOut) {
  RaycastHit hit;
  if (!Sweep(*m.capsule, m.position, direction, distance + m.skin, m.filter, true, hit)) {
    m.position += direction * distance;
    return distance;
  }
  float travel = std::clamp(hit.distance - m.skin, 0.0f, distance);
  m.position += direction * travel;
  if (hitOut) *hitOut = hit;
  return travel;
}

// Whether ground met from above is walkable. A capsule resting on a ledge's edge meets it at a
// slant, so the face just past the contact (away from the capsule) decides, seen by a short
// ray from above; on a steep slope that face is the slope itself.
bool BulletPhysics::WalkableBelow(const MoveState& m, const RaycastHit& down, float* groundY) {
  if (groundY) *groundY = down.point.y;
  if (down.normal.y >= m.minWalkY) return true;
  if (down.normal.y <= 0.05f) return false;
  Vector3 ahead = Vector3{-down.normal.x, 0, -down.normal.z}.normalized() * 0.02f;
  float reach = m.cc->stepOffset + 2 * m.skin;
  btVector3 from = Bt(down.point + ahead + Vector3::up() * reach);
  btVector3 to = Bt(down.point + ahead + Vector3::down() * reach);
  ClosestRay ray(from, to, m.filter);
  world_.rayTest(from, to, ray);
  if (!ray.hasHit() || ray.m_hitNormalWorld.normalized().y() < m.minWalkY) return false;
  if (groundY) *groundY = ray.m_hitPointWorld.y();
  return true;
}

void BulletPhysics::Slide(MoveState& m, Vector3 motion, bool sideways) {
  Vector3 remaining = motion;
  Vector3 wanted = motion;
  for (int iteration = 0; iteration < 4; ++iteration) {
    float length = remaining.magnitude();
    if (length < 1e-5f) break;
    Vector3 direction = remaining / length;
    RaycastHit hit;
    hit.collider = nullptr;
    float travel = SweepStraight(m, direction, length, &hit);
    if (!hit.collider) break;
    RecordHit(m, hit, direction, length);
    Vector3 n = hit.normal;
    bool walkable = sideways ? n.y >= m.minWalkY : WalkableBelow(m, hit);
    remaining = remaining - direction * travel;
    if (sideways && !walkable && n.y > -0.05f) {
      // Steep ground and walls act as vertical walls: no climbing them.
      m.flags |= kCollidedSides;
      Vector3 flat{n.x, 0, n.z};
      if (flat.sqrMagnitude() > 1e-6f) n = flat.normalized();
    } else {
      m.flags |= n.y > 0.05f ? kCollidedBelow : n.y < -0.05f ? kCollidedAbove : kCollidedSides;
    }
    if (!sideways && walkable) break;  // landed: gravity does not slide down walkable ground
    remaining = remaining - n * Vector3::Dot(remaining, n);
    if (Vector3::Dot(remaining, wanted) <= 0) break;  // never turn back against the wish
  }
}

int BulletPhysics::MoveController(CharacterController& cc, Vector3 motion) {
  auto* proxy = static_cast<ColliderProxy*>(ProxyOf(cc));
  if (!proxy) return cc.collisionFlags();
  SyncCollider(*proxy);  // size and pose as the component and transform hold them now
  if (!proxy->valid || !proxy->object_) {
    engine_.LogWarning("Physics: ignored CharacterController.Move on " + DescribeObject(*proxy->object) +
                       ": its size or position is not usable");
    return cc.collisionFlags();
  }
  MoveState m;
  m.cc = &cc;
  m.proxy = proxy;
  m.capsule = static_cast<const btCapsuleShape*>(proxy->shape.get());
  m.filter.triggers = false;
  m.filter.exclude = proxy->object;
  m.filter.layerMatrixRow = LayerCollisionMask(proxy->object->layer());
  m.position = proxy->described.position;
  m.skin = std::clamp(std::isfinite(cc.skinWidth) ? cc.skinWidth : 0.08f, 0.001f, m.capsule->getRadius() * 0.5f);
  float slope = std::isfinite(cc.slopeLimit) ? std::clamp(cc.slopeLimit, 0.0f, 90.0f) : 45.0f;
  m.minWalkY = std::cos(slope * mathf::kDeg2Rad) - 1e-4f;
  const Vector3 start = m.position;
  const bool wasGrounded = cc.isGrounded();

  Vector3 horizontal{motion.x, 0, motion.z};
  float minMove = std::isfinite(cc.minMoveDistance) ? cc.minMoveDistance : 0;
  if (motion.sqrMagnitude() < minMove * minMove) {
    cc.SetMoveResult(cc.collisionFlags(), Vector3::zero());  // too short to move at all
    return cc.collisionFlags();
  }
  {
    if (horizontal.sqrMagnitude() > 1e-10f) {
      MoveState plain = m;
      Slide(plain, horizontal, true);
      float step = std::isfinite(cc.stepOffset) ? std::max(cc.stepOffset, 0.0f) : 0;
      bool blocked = (plain.flags & kCollidedSides) != 0;
      if (blocked && step > 0 && wasGrounded && motion.y <= 1e-5f) {
        // Try the same move lifted by the step height, then settle back down on the ledge.
        MoveState lifted = m;
        RaycastHit up;
        up.collider = nullptr;
        float raised = SweepStraight(lifted, Vector3::up(), step, &up);
        if (raised > 0.01f) {
          Slide(lifted, horizontal, true);
          RaycastHit down;
          down.collider = nullptr;
          SweepStraight(lifted, Vector3::down(), raised, &down);
          auto progress = [&](const MoveState& s) { return Vector3{s.position.x - start.x, 0, s.position.z - start.z}.magnitude(); };
          // The ledge must be walkable and no higher than the step above the feet.
          float ground = 0;
          float feet = start.y - (m.capsule->getHalfHeight() + m.capsule->getRadius());
          if (down.collider && progress(lifted) > progress(plain) + 1e-4f && WalkableBelow(m, down, &ground) &&
              ground - feet <= step + m.skin) {
            RecordHit(lifted, down, Vector3::down(), raised);
            lifted.flags = (lifted.flags & ~kCollidedSides) | kCollidedBelow;
            // Walls met on the ledge still count as sides.
            if (progress(lifted) + 1e-4f < horizontal.magnitude()) lifted.flags |= kCollidedSides;
            plain = lifted;
          }
        }
      }
      m = plain;
    }
    if (motion.y > 0) {
      RaycastHit hit;
      hit.collider = nullptr;
      SweepStraight(m, Vector3::up(), motion.y, &hit);
      if (hit.collider) {
        RecordHit(m, hit, Vector3::up(), motion.y);
        m.flags |= kCollidedAbove;
      }
    } else if (motion.y < 0) {
      Slide(m, Vector3{0, motion.y, 0}, false);
    }
  }

  // Place the capsule and its object where the move ended.
  Vector3 delta = m.position - start;
  if (delta.sqrMagnitude() > 0) {
    Transform& t = cc.transform();
    t.SetPosition(t.position() + delta);
    proxy->described.position = m.position;
    proxy->pose = Pose(m.position, proxy->described.rotation);
    proxy->object_->setWorldTransform(proxy->pose);
    proxy->object_->setInterpolationWorldTransform(proxy->pose);
    world_.updateSingleAabb(proxy->object_.get());
  }
  float dt = engine_.time().deltaTime();
  cc.SetMoveResult(m.flags, dt > 0 ? delta / dt : Vector3::zero());
  for (int i = 0; i < m.hitCount; ++i) {
    const ControllerColliderHit& h = m.hits[i];
    ForEachReceiver(cc.gameObject(), [&](Component& c) { c.OnControllerColliderHit(h); });
  }
  return m.flags;
}

}  // namespace gh::bullet
