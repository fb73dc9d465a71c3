// The physics queries on the Bullet world: the closest ray hit, all ray hits nearest first, sphere
// casts (and the sweeps the controller uses), and sphere overlaps in creation order.

#include <algorithm>
#include <span>

#include "src/platform/backends/bullet/bullet_world.h"

namespace gh::bullet {
namespace {

// Collects every accepted hit of one ray straight into the caller's buffer. It never lowers
// m_closestHitFraction, so Bullet keeps reporting hits at any depth instead of cutting the ray
// short at the nearest, and they may arrive in any order.
struct AllRays : btCollisionWorld::RayResultCallback {
  AllRays(const btVector3& rayFrom, const btVector3& rayTo, const QueryFilter& f, std::span<RaycastHit> o, float len)
      : from(rayFrom), to(rayTo), filter(f), out(o), length(len) {}
  bool needsCollision(btBroadphaseProxy* proxy) const override {
    return filter.Accepts(proxy);
  }
  btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorldSpace) override {
    // Bullet's hasHit() looks at this field; the base class leaves setting it to the override.
    m_collisionObject = r.m_collisionObject;
    ColliderProxy* c = ColliderAt(r.m_collisionObject, ChildIndex(r.m_localShapeInfo));
    if (!c) return m_closestHitFraction;
    // Mesh or compound hits may give the normal in the object's local space; only the rotation
    // applies, since a normal has no position.
    btVector3 n = normalInWorldSpace ? r.m_hitNormalLocal : r.m_collisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
    RaycastHit hit{c->collider, Gh(from.lerp(to, r.m_hitFraction)), Gh(n.normalized()), r.m_hitFraction * length};
    // Keep the nearest hits, sorted; a full buffer drops the farthest.
    std::size_t pos = count;
    while (pos > 0 && out[pos - 1].distance > hit.distance) --pos;
    // Also covers an empty buffer, so out.size() - 1 below cannot wrap around.
    if (pos >= out.size()) return m_closestHitFraction;
    // With three slots holding distances 1, 4 and 6, a hit at 3 gets pos 1 and last 2: the 4 moves
    // over the 6, the 3 goes into slot 1, and count stays 3.
    std::size_t last = std::min(count, out.size() - 1);
    for (std::size_t i = last; i > pos; --i) out[i] = out[i - 1];
    out[pos] = hit;
    if (count < out.size()) ++count;
    return m_closestHitFraction;
  }
  btVector3 from, to;
  // Held by reference, so the filter must outlive the query; callers keep both on the same stack
  // frame.
  const QueryFilter& filter;
  std::span<RaycastHit> out;
  float length;
  std::size_t count = 0;
};

// Keeps the nearest sweep hit through the base class, and adds the compound child it belongs to
// and an optional rejection by surface direction.
struct ClosestSweep : btCollisionWorld::ClosestConvexResultCallback {
  ClosestSweep(const btVector3& from, const btVector3& to, const QueryFilter& f, btVector3 dir)
      : ClosestConvexResultCallback(from, to), filter(f), direction(dir) {}
  bool needsCollision(btBroadphaseProxy* proxy) const override {
    return filter.Accepts(proxy);
  }
  btScalar addSingleResult(btCollisionWorld::LocalConvexResult& r, bool normalInWorldSpace) override {
    btVector3 n = normalInWorldSpace ? r.m_hitNormalLocal
                                     : r.m_hitCollisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
    // A surface the sweep moves away from (or along) does not stop it: that lets a shape
    // that starts touching or slightly inside something move out of it.
    if (skipReceding && n.dot(direction) > -1e-4f) return m_closestHitFraction;
    // The base class stores the object but not the child, so it is recorded here, after the
    // rejection, to stay matched to the hit the base keeps.
    child = ChildIndex(r.m_localShapeInfo);
    return ClosestConvexResultCallback::addSingleResult(r, normalInWorldSpace);
  }
  const QueryFilter& filter;
  btVector3 direction;
  bool skipReceding = false;
  int child = -1;
};

}  // namespace

// The hit distance is the fraction times maxDistance, which is a world length only for a unit
// direction. `hit` may be null for a plain yes or no, and is left untouched on a miss.
bool BulletPhysics::DoRaycast(Vector3 origin, Vector3 direction, float maxDistance, int layerMask, bool hitTriggers,
                              RaycastHit* hit) {
  QueryFilter f{static_cast<std::uint32_t>(layerMask), hitTriggers};
  btVector3 from = Bt(origin), to = Bt(origin + direction * maxDistance);
  ClosestRay cb(from, to, f);
  world_.rayTest(from, to, cb);
  if (!cb.hasHit()) return false;
  ColliderProxy* c = ColliderAt(cb.m_collisionObject, cb.child);
  if (!c) return false;
  if (hit) *hit = {c->collider, Gh(cb.m_hitPointWorld), Gh(cb.m_hitNormalWorld.normalized()), cb.m_closestHitFraction * maxDistance};
  return true;
}

int BulletPhysics::DoRaycastAll(Vector3 origin, Vector3 direction, float maxDistance, int layerMask, bool hitTriggers,
                                std::span<RaycastHit> out) {
  QueryFilter f{static_cast<std::uint32_t>(layerMask), hitTriggers};
  btVector3 from = Bt(origin), to = Bt(origin + direction * maxDistance);
  AllRays cb(from, to, f, out, maxDistance);
  world_.rayTest(from, to, cb);
  return static_cast<int>(cb.count);
}

// Receding surfaces are not skipped here, unlike sweeps that ask for it, so a surface touched at
// the start can count whatever the direction. `ignore` drops every collider of that object.
bool BulletPhysics::DoSphereCast(Vector3 origin, float radius, Vector3 direction, float maxDistance, int layerMask,
                                 bool hitTriggers, const GameObject* ignore, RaycastHit* hit) {
  QueryFilter f{static_cast<std::uint32_t>(layerMask), hitTriggers, ignore};
  btSphereShape sphere(radius);
  RaycastHit h;
  if (!Sweep(sphere, origin, direction, maxDistance, f, false, h)) return false;
  if (hit) *hit = h;
  return true;
}

int BulletPhysics::DoOverlapSphere(Vector3 center, float radius, int layerMask, bool hitTriggers, std::span<Collider*> out) {
  QueryFilter f{static_cast<std::uint32_t>(layerMask), hitTriggers};
  // The candidate list and the tree stack are members so their capacity is reused between calls;
  // overlap queries on one service therefore must not run at the same time.
  overlapCandidates_.clear();
  struct Gather : btDbvt::ICollide {
    std::vector<const btCollisionObject*>* out;
    void Process(const btDbvtNode* leaf) override {
      auto* proxy = static_cast<btBroadphaseProxy*>(leaf->data);
      out->push_back(static_cast<const btCollisionObject*>(proxy->m_clientObject));
    }
  } gather;
  gather.out = &overlapCandidates_;
  btVector3 r(radius, radius, radius);
  btDbvtVolume volume = btDbvtVolume::FromMM(Bt(center) - r, Bt(center) + r);
  // Bullet's broadphase keeps separate trees for moving and resting objects, so both must be
  // searched. Their boxes are only bounds, which is why the exact tests follow.
  for (btDbvt& set : broadphase_.m_sets) set.collideTVNoStackAlloc(set.m_root, volume, overlapStack_, gather);

  // Exact tests against each candidate's shapes; results in creation order.
  std::size_t n = 0;
  for (const btCollisionObject* o : overlapCandidates_) {
    // Runs before the entry is read, so filtered layers, unwanted triggers and bodies without
    // colliders cost no shape test.
    if (!f.Accepts(o->getBroadphaseHandle())) continue;
    const Entry* e = EntryOf(o);
    if (e->kind == Entry::Single) {
      auto* c = const_cast<ColliderProxy*>(static_cast<const ColliderProxy*>(e));
      if (SphereTouches(*c->shape, o->getWorldTransform(), center, radius)) AddSorted(out, n, c->collider);
    } else {
      auto* b = static_cast<const BodyProxy*>(e);
      for (std::size_t i = 0; i < b->children.size(); ++i) {
        // Relies on children[i] and compound child i being the same collider; the child's
        // transform is relative to the body.
        btTransform t = o->getWorldTransform() * b->compound->getChildTransform(static_cast<int>(i));
        if (SphereTouches(*b->compound->getChildShape(static_cast<int>(i)), t, center, radius))
          AddSorted(out, n, b->children[i]->collider);
      }
    }
  }
  return static_cast<int>(n);
}

// --- Query helpers -------------------------------------------------------------------------------

// The first hit of `shape` swept from origin along a unit direction for `distance`.
bool BulletPhysics::Sweep(const btConvexShape& shape, Vector3 origin, Vector3 direction, float distance, const QueryFilter& f,
                          bool skipReceding, RaycastHit& hit, int* childOut) {
  btTransform from(btQuaternion::getIdentity(), Bt(origin));
  btTransform to(btQuaternion::getIdentity(), Bt(origin + direction * distance));
  ClosestSweep cb(from.getOrigin(), to.getOrigin(), f, Bt(direction));
  cb.skipReceding = skipReceding;
  world_.convexSweepTest(&shape, from, to, cb);
  if (!cb.hasHit()) return false;
  ColliderProxy* c = ColliderAt(cb.m_hitCollisionObject, cb.child);
  if (!c) return false;
  // The distance is how far the shape's origin travels, not how far away the contact point is: a
  // sphere of radius 0.5 swept 10 units at a wall 4 away stops at a fraction near 0.35, so about
  // 3.5.
  hit = {c->collider, Gh(cb.m_hitPointWorld), Gh(cb.m_hitNormalWorld.normalized()), cb.m_closestHitFraction * distance};
  if (childOut) *childOut = cb.child;
  return true;
}

// Whether a sphere touches a shape placed at `pose` (exact for primitives and triangles).
bool BulletPhysics::SphereTouches(const btCollisionShape& shape, const btTransform& pose, Vector3 center, float radius) {
  // Working in the shape's own space keeps the tests axis-aligned; distances carry over because
  // the pose only rotates and moves.
  btVector3 local = pose.invXform(Bt(center));
  switch (shape.getShapeType()) {
    case SPHERE_SHAPE_PROXYTYPE: {
      float r = static_cast<const btSphereShape&>(shape).getRadius() + radius;
      return local.length2() <= r * r;
    }
    case BOX_SHAPE_PROXYTYPE: {
      btVector3 h = static_cast<const btBoxShape&>(shape).getHalfExtentsWithMargin();
      // Clamping gives the nearest point of the box, or the center itself when it is inside, so
      // the distance is then zero. With half extent 1, a center at x = 1.4 and radius 0.5, 0.16 <=
      // 0.25 touches.
      btVector3 q(std::clamp(local.x(), -h.x(), h.x()), std::clamp(local.y(), -h.y(), h.y()),
                  std::clamp(local.z(), -h.z(), h.z()));
      return (q - local).length2() <= radius * radius;
    }
    case CAPSULE_SHAPE_PROXYTYPE: {
      auto& cap = static_cast<const btCapsuleShape&>(shape);
      int up = cap.getUpAxis();
      float half = cap.getHalfHeight();
      btVector3 q = local;
      // Half the height covers only the segment between the cap centers, so the nearest segment
      // point is compared against both radii added together.
      q[up] = std::clamp(local[up], -half, half);
      float r = cap.getRadius() + radius;
      return (local - q).length2() <= r * r;
    }
    case TRIANGLE_MESH_SHAPE_PROXYTYPE: {
      struct Touch : btTriangleCallback {
        btVector3 c;
        float r2;
        bool hit = false;
        void processTriangle(btVector3* t, int, int) override {
          if (!hit && (ClosestOnTriangle(c, t[0], t[1], t[2]) - c).length2() <= r2) hit = true;
        }
      } touch;
      touch.c = local;
      touch.r2 = radius * radius;
      btVector3 r(radius, radius, radius);
      // The box around the sphere limits which triangles are visited. Only the surface counts: a
      // sphere wholly inside a closed mesh, reaching no triangle, does not touch.
      static_cast<const btConcaveShape&>(shape).processAllTriangles(&touch, local - r, local + r);
      return touch.hit;
    }
    default: {
      // Convex hulls: by their points' box, which is close enough for an overlap query.
      btVector3 lo, hi;
      // The identity pose yields the box in local space, matching `local`. It encloses the hull,
      // so a sphere near an empty corner of the box can be reported too.
      shape.getAabb(btTransform::getIdentity(), lo, hi);
      btVector3 q(std::clamp(local.x(), lo.x(), hi.x()), std::clamp(local.y(), lo.y(), hi.y()),
                  std::clamp(local.z(), lo.z(), hi.z()));
      return (q - local).length2() <= radius * radius;
    }
  }
}

// Tests the corner regions, then the edges, and falls through to the face. Each of d1 to d6
// projects p, relative to one corner, onto ab or ac, and later tests reuse the earlier products.
btVector3 BulletPhysics::ClosestOnTriangle(const btVector3& p, const btVector3& a, const btVector3& b, const btVector3& c) {
  // Ericson, Real-Time Collision Detection, 5.1.5.
  btVector3 ab = b - a, ac = c - a, ap = p - a;
  float d1 = ab.dot(ap), d2 = ac.dot(ap);
  if (d1 <= 0 && d2 <= 0) return a;
  btVector3 bp = p - b;
  float d3 = ab.dot(bp), d4 = ac.dot(bp);
  if (d3 >= 0 && d4 <= d3) return b;
  float vc = d1 * d4 - d3 * d2;
  // For a = (0,0,0), b = (4,0,0), c = (0,4,0) and p = (1,-2,0), d1 is 4, d3 is -12 and vc is -128,
  // so the point lies 4/16 along ab, at (1,0,0).
  if (vc <= 0 && d1 >= 0 && d3 <= 0) return a + ab * (d1 / (d1 - d3));
  btVector3 cp = p - c;
  float d5 = ab.dot(cp), d6 = ac.dot(cp);
  if (d6 >= 0 && d5 <= d6) return c;
  float vb = d5 * d2 - d1 * d6;
  if (vb <= 0 && d2 >= 0 && d6 <= 0) return a + ac * (d2 / (d2 - d6));
  float va = d3 * d6 - d5 * d4;
  if (va <= 0 && (d4 - d3) >= 0 && (d5 - d6) >= 0) return b + (c - b) * ((d4 - d3) / ((d4 - d3) + (d5 - d6)));
  // Over the face, va, vb and vc are the corners' unscaled weights. With the same triangle and p =
  // (1,1,5) they are 128, 64 and 64, giving (1,1,0).
  float denom = 1 / (va + vb + vc);
  return a + ab * (vb * denom) + ac * (vc * denom);
}

// Inserts keeping creation order; a full buffer keeps the earliest created.
void BulletPhysics::AddSorted(std::span<Collider*> out, std::size_t& n, Collider* c) {
  std::size_t pos = n;
  while (pos > 0 && out[pos - 1]->id() > c->id()) --pos;
  // The scan stops just after an equal id, so a collider already in the list sits right before
  // pos.
  if (pos > 0 && out[pos - 1] == c) return;
  if (pos >= out.size()) return;
  // With two slots holding ids 3 and 7, adding 5 gives pos 1 and last 1: nothing shifts, 5
  // replaces 7, and n stays 2. An empty buffer has already returned above.
  std::size_t last = std::min(n, out.size() - 1);
  for (std::size_t i = last; i > pos; --i) out[i] = out[i - 1];
  out[pos] = c;
  if (n < out.size()) ++n;
}

}  // namespace gh::bullet
