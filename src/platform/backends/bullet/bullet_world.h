#pragma once
// The Bullet physics service's records and class, shared by the backend's files:
// bullet_physics.cpp keeps the world in step with the components (bodies, colliders, layers,
// the step), bullet_queries.cpp answers rays, sphere casts and overlaps, bullet_contacts.cpp
// turns contact manifolds into trigger and collision hooks, and bullet_controller.cpp moves
// character controllers on capsule sweeps.

#include <btBulletCollisionCommon.h>
#include <btBulletDynamicsCommon.h>

#include <cmath>
#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "src/platform/engine.h"
#include "src/platform/physics.h"

namespace gh::bullet {

inline btVector3 Bt(Vector3 v) { return {v.x, v.y, v.z}; }
inline Vector3 Gh(const btVector3& v) { return {v.x(), v.y(), v.z()}; }
inline btQuaternion Bt(Quaternion q) { return {q.x, q.y, q.z, q.w}; }
inline Quaternion Gh(const btQuaternion& q) { return {q.x(), q.y(), q.z(), q.w()}; }
inline btTransform Pose(Vector3 p, Quaternion q) { return btTransform(Bt(q), Bt(p)); }
inline bool FiniteBt(const btVector3& v) { return std::isfinite(v.x()) && std::isfinite(v.y()) && std::isfinite(v.z()); }

enum class Motion { Static, Kinematic, Dynamic };

// What a Bullet collision object stands for: one collider, or a rigid body that carries the
// colliders of its object as the children of a compound shape.
struct Entry {
  enum Kind { Single, Body } kind = Single;
  GameObject* object = nullptr;
  int layer = 0;                 // the object's, as of the last sync (queries read it often)
  GameObject* group = nullptr;   // entries of one group never touch each other
  Motion motion = Motion::Static;
  bool trigger = false;
  bool empty = false;  // a body without colliders touches nothing
};

struct BodyProxy;

// What a collider's shape is made of besides its object's pose: when neither changed since
// the last step, the collider is not described again.
struct ShapeInputs {
  Vector3 center, size;
  float radius = 0, height = 0;
  int direction = 0;
  std::size_t vertices = 0, indices = 0;
  const void* mesh = nullptr;
  bool operator==(const ShapeInputs&) const = default;
};

inline ShapeInputs InputsOf(const Collider& c) {
  ShapeInputs in;
  switch (c.kind()) {
    case Collider::Kind::Box: {
      const auto& b = static_cast<const BoxCollider&>(c);
      in.center = b.center;
      in.size = b.size;
      break;
    }
    case Collider::Kind::Sphere: {
      const auto& s = static_cast<const SphereCollider&>(c);
      in.center = s.center;
      in.radius = s.radius;
      break;
    }
    case Collider::Kind::Capsule: {
      const auto& k = static_cast<const CapsuleCollider&>(c);
      in = {k.center, {}, k.radius, k.height, static_cast<int>(k.direction)};
      break;
    }
    case Collider::Kind::Controller: {
      const auto& k = static_cast<const CharacterController&>(c);
      in = {k.center, {}, k.radius, k.height};
      break;
    }
    case Collider::Kind::Mesh: {
      const auto& m = static_cast<const MeshCollider&>(c);
      in.mesh = &m;
      in.vertices = m.vertices.size();
      in.indices = m.indices.size();
      break;
    }
    case Collider::Kind::Other: break;
  }
  return in;
}

struct ColliderProxy : Entry {
  Collider* collider = nullptr;
  std::uint64_t id = 0;
  bool isController = false;
  BodyProxy* body = nullptr;  // set while the collider is a child of a body's compound
  int child = -1;
  std::unique_ptr<btCollisionObject> object_;  // standalone collision object, when in the world alone
  std::unique_ptr<btCollisionShape> shape;
  std::unique_ptr<btTriangleIndexVertexArray> meshArray;
  std::vector<btScalar> meshVertices;
  std::vector<int> meshIndices;
  bool inWorld = false;
  bool valid = false;       // the shape could be built
  bool warned = false;      // the last invalid state was logged
  ColliderShape described;  // as last built
  btTransform pose;         // as last placed
  // The pose version and shape inputs the last sync saw; `synced` is false until one did.
  bool synced = false;
  std::uint32_t seenPose = 0;
  ShapeInputs seenInputs;
};

struct BodyProxy : Entry {
  Rigidbody* body = nullptr;
  std::uint64_t id = 0;
  bool passive = false;  // on an object with a character controller: the controller moves it
  std::unique_ptr<btRigidBody> rb;
  std::unique_ptr<btCompoundShape> compound;
  std::unique_ptr<btSphereShape> placeholder;  // the shape of a body without colliders
  btDefaultMotionState motionState;
  std::vector<ColliderProxy*> children;  // compound child index -> collider
  bool warnedMass = false;
  // Last state pushed to or read from Bullet, to tell what game code changed since.
  Vector3 position;
  Quaternion rotation;
  Vector3 velocity, angularVelocity;
  bool kinematic = false, gravity = true, freeze = false;
  float mass = 1, drag = 0, angularDrag = 0;
  btVector3 preVelocity{0, 0, 0}, preAngular{0, 0, 0};
};

struct Contact {
  std::uint64_t lo = 0, hi = 0;  // collider ids, lower first
  Collider* a = nullptr;         // the collider with id lo
  Collider* b = nullptr;
  bool trigger = false;
  bool touching = false;  // penetrating now (a contact begins only then)
  bool announced = false;  // its enter was delivered (an exit is owed)
  float depth = 0;
  Vector3 point, normal;  // normal from b toward a
  Vector3 velocityA, velocityB;
  bool operator<(const Contact& o) const { return lo != o.lo ? lo < o.lo : hi < o.hi; }
  bool SamePair(const Contact& o) const { return lo == o.lo && hi == o.hi; }
};

struct Event {
  enum Kind { Enter, Stay, Exit, CollisionEnter } kind;
  Contact contact;
};

// The broadphase proxies' filter fields hold the layer bit (group) and these flags (mask); our
// own pair filter replaces Bullet's use of them.
constexpr int kProxyTrigger = 1;
constexpr int kProxyEmpty = 2;  // a body without colliders: never hit
inline int LayerBit(const Entry& e) { return static_cast<int>(1u << e.layer); }

inline bool LayersCollide(const Physics& p, const Entry& a, const Entry& b) {
  return (p.LayerCollisionMask(a.layer) >> b.layer) & 1u;
}

// Which pairs of world entries may touch: never within one group, only on layers that collide,
// triggers with anything that moves, solid pairs only when one side is a dynamic body.
inline bool MayTouch(const Physics& p, const Entry& a, const Entry& b) {
  if (a.group == b.group || a.empty || b.empty) return false;
  if (!LayersCollide(p, a, b)) return false;
  if (a.trigger || b.trigger) return a.motion != Motion::Static || b.motion != Motion::Static;
  return a.motion == Motion::Dynamic || b.motion == Motion::Dynamic;
}

inline const Entry* EntryOf(const btCollisionObject* o) { return o ? static_cast<const Entry*>(o->getUserPointer()) : nullptr; }

// The collider a hit on `o` stands for; `childIndex` is the compound child (or -1).
inline ColliderProxy* ColliderAt(const btCollisionObject* o, int childIndex) {
  const Entry* e = EntryOf(o);
  if (!e) return nullptr;
  if (e->kind == Entry::Single) return const_cast<ColliderProxy*>(static_cast<const ColliderProxy*>(e));
  auto* body = static_cast<const BodyProxy*>(e);
  if (body->children.empty()) return nullptr;
  if (body->children.size() == 1) return body->children[0];
  if (childIndex < 0 || childIndex >= static_cast<int>(body->children.size())) return body->children[0];
  return body->children[static_cast<std::size_t>(childIndex)];
}

inline int ChildIndex(const btCollisionWorld::LocalShapeInfo* info) {
  return info && info->m_shapePart == -1 ? info->m_triangleIndex : -1;
}

class BulletPhysics;

class Filter : public btOverlapFilterCallback {
 public:
  explicit Filter(const Physics& p) : physics_(p) {}
  bool needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const override {
    const Entry* a = EntryOf(static_cast<const btCollisionObject*>(p0->m_clientObject));
    const Entry* b = EntryOf(static_cast<const btCollisionObject*>(p1->m_clientObject));
    return a && b && MayTouch(physics_, *a, *b);
  }

 private:
  const Physics& physics_;
};

// Applies the same rule at every step, so changes of layer, matrix or bodies count at once.
class Dispatcher : public btCollisionDispatcher {
 public:
  Dispatcher(btCollisionConfiguration* config, const Physics& p) : btCollisionDispatcher(config), physics_(p) {}
  bool needsCollision(const btCollisionObject* o0, const btCollisionObject* o1) override {
    const Entry* a = EntryOf(o0);
    const Entry* b = EntryOf(o1);
    return a && b && MayTouch(physics_, *a, *b);
  }
  bool needsResponse(const btCollisionObject* o0, const btCollisionObject* o1) override {
    return btCollisionDispatcher::needsResponse(o0, o1);
  }

 private:
  const Physics& physics_;
};

// Layer mask and trigger choice of a query; excludes one object (a controller's own).
struct QueryFilter {
  std::uint32_t mask = 0xFFFFFFFFu;
  bool triggers = true;
  const GameObject* exclude = nullptr;
  std::uint32_t layerMatrixRow = 0xFFFFFFFFu;  // controller sweeps: the layers its layer meets
  // Reads only the broadphase proxy (its filter fields carry our layer bit and flags), so a
  // query does not touch each candidate's records.
  bool Accepts(const btBroadphaseProxy* p) const {
    auto bit = static_cast<std::uint32_t>(p->m_collisionFilterGroup);
    int flags = p->m_collisionFilterMask;
    if (!(mask & layerMatrixRow & bit)) return false;
    if ((flags & kProxyTrigger) && !triggers) return false;
    if (flags & kProxyEmpty) return false;
    return !exclude || EntryOf(static_cast<const btCollisionObject*>(p->m_clientObject))->object != exclude;
  }
};

struct ClosestRay : btCollisionWorld::ClosestRayResultCallback {
  ClosestRay(const btVector3& from, const btVector3& to, const QueryFilter& f)
      : ClosestRayResultCallback(from, to), filter(f) {}
  bool needsCollision(btBroadphaseProxy* proxy) const override {
    return filter.Accepts(proxy);
  }
  btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorldSpace) override {
    child = ChildIndex(r.m_localShapeInfo);
    return ClosestRayResultCallback::addSingleResult(r, normalInWorldSpace);
  }
  const QueryFilter& filter;
  int child = -1;
};

class BulletPhysics final : public Physics, public EngineService {
 public:
  explicit BulletPhysics(Engine& engine);
  ~BulletPhysics() override;

  // --- Components ------------------------------------------------------------------------------

  void ColliderEnabled(Collider& c) override;
  void ColliderDisabled(Collider& c) override;
  void BodyEnabled(Rigidbody& b) override;
  void BodyDisabled(Rigidbody& b) override;

  // --- The step --------------------------------------------------------------------------------

  void FixedStep(Engine& engine) override;
  void SyncTransforms() override;
  void ObjectRemoved(Engine&, GameObject& object) override;
  void Teleported(Engine&, GameObject& object) override;

  // --- Queries ---------------------------------------------------------------------------------

  bool DoRaycast(Vector3 origin, Vector3 direction, float maxDistance, int layerMask, bool hitTriggers,
                 RaycastHit* hit) override;
  int DoRaycastAll(Vector3 origin, Vector3 direction, float maxDistance, int layerMask, bool hitTriggers,
                   std::span<RaycastHit> out) override;
  bool DoSphereCast(Vector3 origin, float radius, Vector3 direction, float maxDistance, int layerMask,
                    bool hitTriggers, const GameObject* ignore, RaycastHit* hit) override;
  int DoOverlapSphere(Vector3 center, float radius, int layerMask, bool hitTriggers, std::span<Collider*> out) override;

  // --- Character controllers -------------------------------------------------------------------

  int MoveController(CharacterController& cc, Vector3 motion) override;

 protected:
  void GravityChanged() override;

 private:
  // --- World membership ------------------------------------------------------------------------

  void Classify(ColliderProxy& c);
  void RefreshGroups();
  void ReviveBodiesOf(GameObject& object);
  BodyProxy* BodyFor(const ColliderProxy& c) const;
  static void SetObjectFlags(btCollisionObject& o, Motion m);
  void RemoveFromWorld(ColliderProxy& c);
  void Build(ColliderProxy& c);
  std::unique_ptr<btCollisionShape> MakeShape(ColliderProxy& c, const ColliderShape& s, bool inBody);
  void CreateBody(BodyProxy& b);
  static bool Finite(Quaternion q);
  void ApplyFlags(BodyProxy& b);
  void RebuildCompound(BodyProxy& b);

  // --- Sync --------------------------------------------------------------------------------------

  static bool SameShape(const ColliderShape& a, const ColliderShape& b);
  void SyncCollider(ColliderProxy& c);
  void SyncBodyPose(BodyProxy& b, bool force);
  void ApplyBodyState();
  void WarnField(BodyProxy& b, const char* field);
  void WriteBack();

  // --- Contacts ---------------------------------------------------------------------------------

  Vector3 PointVelocity(const Entry* e, const btVector3& point) const;
  void GatherContacts();
  void DeliverEvents();
  void EndContactsOf(std::uint64_t id, std::vector<Contact>& ended);

  template <class F>
  static void ForEachReceiver(GameObject& o, F&& call) {
    // Index loop: a hook may add components.
    for (std::size_t i = 0; i < o.components().size(); ++i) {
      Component* c = o.components()[i].get();
      if (!c->destroyed()) call(*c);
    }
  }

  void DeliverTrigger(Event::Kind kind, const Contact& k);
  void DeliverCollision(const Contact& k);

  // --- Query helpers ------------------------------------------------------------------------------

  bool Sweep(const btConvexShape& shape, Vector3 origin, Vector3 direction, float distance, const QueryFilter& f,
             bool skipReceding, RaycastHit& hit, int* childOut = nullptr);
  static bool SphereTouches(const btCollisionShape& shape, const btTransform& pose, Vector3 center, float radius);
  static btVector3 ClosestOnTriangle(const btVector3& p, const btVector3& a, const btVector3& b, const btVector3& c);
  static void AddSorted(std::span<Collider*> out, std::size_t& n, Collider* c);

  // --- Controller helpers (bullet_controller.cpp) ----------------------------------------------
  struct MoveState;
  void Slide(MoveState& m, Vector3 motion, bool sideways);
  float SweepStraight(MoveState& m, Vector3 direction, float distance, RaycastHit* hitOut);
  void RecordHit(MoveState& m, const RaycastHit& hit, Vector3 direction, float length);
  bool WalkableBelow(const MoveState& m, const RaycastHit& down, float* groundY = nullptr);

  btDefaultCollisionConfiguration config_;
  Dispatcher dispatcher_;
  btDbvtBroadphase broadphase_;
  btSequentialImpulseConstraintSolver solver_;
  btDiscreteDynamicsWorld world_;
  Filter filter_;

  std::vector<std::unique_ptr<ColliderProxy>> colliders_;  // in order of enabling
  std::vector<std::unique_ptr<BodyProxy>> bodies_;
  std::vector<Contact> current_, active_, next_;
  std::vector<Event> events_;
  std::vector<const btCollisionObject*> overlapCandidates_;
  btAlignedObjectArray<const btDbvtNode*> overlapStack_;
};

}  // namespace gh::bullet
