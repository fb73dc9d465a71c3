// The physics service on Bullet: keeps a Bullet world in step with the collider and body
// components, steps it at the engine's fixed step, turns its contact manifolds into trigger
// and collision hooks, answers queries, and moves character controllers with its sweeps.

#include "src/platform/backends/bullet/bullet_physics.h"

#include <btBulletCollisionCommon.h>
#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#include "src/common/format.h"
#include "src/platform/engine.h"

namespace gh {
namespace {

// Bt converts engine values to Bullet's and Gh converts them back, component by component, with no
// change of axes or units. Both libraries order quaternions x, y, z, w here, so a value that goes
// through both functions comes back as it was.
btVector3 Bt(Vector3 v) { return {v.x, v.y, v.z}; }
Vector3 Gh(const btVector3& v) { return {v.x(), v.y(), v.z()}; }
btQuaternion Bt(Quaternion q) { return {q.x, q.y, q.z, q.w}; }
Quaternion Gh(const btQuaternion& q) { return {q.x(), q.y(), q.z(), q.w()}; }
btTransform Pose(Vector3 p, Quaternion q) { return btTransform(Bt(q), Bt(p)); }
bool FiniteBt(const btVector3& v) { return std::isfinite(v.x()) && std::isfinite(v.y()) && std::isfinite(v.z()); }

enum class Motion { Static, Kinematic, Dynamic };

// What a Bullet collision object stands for: one collider, or a rigid body that carries the
// colliders of its object as the children of a compound shape.
struct Entry {
  // Tells which derived struct an Entry really is. ColliderAt, PointVelocity and DoOverlapSphere
  // downcast on this value alone, so BodyEnabled must set Body before the entry reaches Bullet,
  // while a ColliderProxy relies on the default.
  enum Kind { Single, Body } kind = Single;
  GameObject* object = nullptr;
  int layer = 0;                 // the object's, as of the last sync (queries read it often)
  GameObject* group = nullptr;   // entries of one group never touch each other
  Motion motion = Motion::Static;
  bool trigger = false;
  bool empty = false;  // a body without colliders touches nothing
};

struct BodyProxy;

struct ColliderProxy : Entry {
  Collider* collider = nullptr;
  std::uint64_t id = 0;
  bool isController = false;
  BodyProxy* body = nullptr;  // set while the collider is a child of a body's compound
  int child = -1;
  std::unique_ptr<btCollisionObject> object_;  // standalone collision object, when in the world alone
  std::unique_ptr<btCollisionShape> shape;
  std::unique_ptr<btTriangleIndexVertexArray> meshArray;
  // Bullet's triangle array stores pointers into these two buffers and does not copy them. They
  // have to stay unchanged and alive for as long as the mesh shape built over them is in use.
  std::vector<btScalar> meshVertices;
  std::vector<int> meshIndices;
  bool inWorld = false;
  bool valid = false;       // the shape could be built
  bool warned = false;      // the last invalid state was logged
  ColliderShape described;  // as last built
  btTransform pose;         // as last placed
};

struct BodyProxy : Entry {
  Rigidbody* body = nullptr;
  std::uint64_t id = 0;
  bool passive = false;  // on an object with a character controller: the controller moves it
  std::unique_ptr<btRigidBody> rb;
  std::unique_ptr<btCompoundShape> compound;
  std::unique_ptr<btSphereShape> placeholder;  // the shape of a body without colliders
  btDefaultMotionState motionState;
  // The index in this vector has to equal the child index in the compound, because ColliderAt and
  // DoOverlapSphere turn a Bullet child index straight into an element here. RebuildCompound
  // restores the match after an insertion or removal.
  std::vector<ColliderProxy*> children;  // compound child index -> collider
  bool warnedMass = false;
  // Last state pushed to or read from Bullet, to tell what game code changed since.
  Vector3 position;
  Quaternion rotation;
  Vector3 velocity, angularVelocity;
  bool kinematic = false, gravity = true, freeze = false;
  float mass = 1, drag = 0, angularDrag = 0;
  // Velocities taken in ApplyBodyState just before the step. PointVelocity reads them afterwards,
  // so that a collision reports the speed of the impact and not what the solver left of it.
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
  // Orders by lo, then hi. GatherContacts merges two lists sorted this way and DeliverEvents
  // searches one by bisection. Because the lower id always goes into lo, the pairs (3, 8) and (8,
  // 3) are the same record.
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
// The shift is done on an unsigned value so that layer 31 is well defined. Its bit becomes the
// sign bit of the int, and QueryFilter::Accepts casts it back to unsigned before testing.
int LayerBit(const Entry& e) { return static_cast<int>(1u << e.layer); }

bool LayersCollide(const Physics& p, const Entry& a, const Entry& b) {
  // Reads bit b.layer of a's row in the layer matrix. With a on layer 2 and b on layer 5, the pair
  // passes when LayerCollisionMask(2) has the value 32 set.
  return (p.LayerCollisionMask(a.layer) >> b.layer) & 1u;
}

// Which pairs of world entries may touch: never within one group, only on layers that collide,
// triggers with anything that moves, solid pairs only when one side is a dynamic body.
bool MayTouch(const Physics& p, const Entry& a, const Entry& b) {
  // For example, a fixed floor and a kinematic platform, both solid, give no contact, since
  // neither is dynamic. A fixed trigger and a character controller do, because the controller
  // counts as kinematic. The group test comes first, so a controller never triggers a collider on
  // its own object.
  if (a.group == b.group || a.empty || b.empty) return false;
  if (!LayersCollide(p, a, b)) return false;
  if (a.trigger || b.trigger) return a.motion != Motion::Static || b.motion != Motion::Static;
  return a.motion == Motion::Dynamic || b.motion == Motion::Dynamic;
}

// The user pointer is untyped, so this cast is right only if exactly an Entry* was stored. Build
// and CreateBody therefore cast to Entry* before calling setUserPointer.
const Entry* EntryOf(const btCollisionObject* o) { return o ? static_cast<const Entry*>(o->getUserPointer()) : nullptr; }

// The collider a hit on `o` stands for; `childIndex` is the compound child (or -1).
ColliderProxy* ColliderAt(const btCollisionObject* o, int childIndex) {
  // A single-collider entry ignores the child index. A body with one child needs no index either,
  // and with several an index outside the range falls back to the first child, so a hit on a body
  // that has colliders always resolves to one of them. Null comes back for an object without an
  // entry or a body without children.
  const Entry* e = EntryOf(o);
  if (!e) return nullptr;
  if (e->kind == Entry::Single) return const_cast<ColliderProxy*>(static_cast<const ColliderProxy*>(e));
  auto* body = static_cast<const BodyProxy*>(e);
  if (body->children.empty()) return nullptr;
  if (body->children.size() == 1) return body->children[0];
  if (childIndex < 0 || childIndex >= static_cast<int>(body->children.size())) return body->children[0];
  return body->children[static_cast<std::size_t>(childIndex)];
}

int ChildIndex(const btCollisionWorld::LocalShapeInfo* info) {
  // Bullet fills the same structure for two cases. For a compound child the part is -1 and the
  // triangle index holds the child number, whereas for a triangle mesh the part is 0 or more and
  // the index names a triangle, which must not be taken for a child.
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
  // Replaces Bullet's own test without calling it, so whether either object is asleep plays no
  // part here. GatherContacts applies MayTouch once more, since a manifold can outlast the rule
  // that allowed it.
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
    // The group field is one layer bit, so the three-way AND asks whether that layer is in both
    // masks. An object on layer 3 carries the value 8 and passes only if both masks contain 8.
    // Plain queries leave layerMatrixRow full, which makes it neutral.
    auto bit = static_cast<std::uint32_t>(p->m_collisionFilterGroup);
    int flags = p->m_collisionFilterMask;
    if (!(mask & layerMatrixRow & bit)) return false;
    if ((flags & kProxyTrigger) && !triggers) return false;
    if (flags & kProxyEmpty) return false;
    // The entry is looked up only when an object is to be excluded, which keeps other queries away
    // from the records. The comparison is with the object itself, so colliders on its children can
    // still be hit.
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
    // The base callback keeps the object, point and normal but not the child index, so it is saved
    // here. Bullet reports a hit to this callback when it is nearer than the last one, so the
    // saved index belongs to the hit that is finally kept.
    child = ChildIndex(r.m_localShapeInfo);
    return ClosestRayResultCallback::addSingleResult(r, normalInWorldSpace);
  }
  const QueryFilter& filter;
  int child = -1;
};

struct AllRays : btCollisionWorld::RayResultCallback {
  AllRays(const btVector3& rayFrom, const btVector3& rayTo, const QueryFilter& f, std::span<RaycastHit> o, float len)
      : from(rayFrom), to(rayTo), filter(f), out(o), length(len) {}
  bool needsCollision(btBroadphaseProxy* proxy) const override {
    return filter.Accepts(proxy);
  }
  btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorldSpace) override {
    m_collisionObject = r.m_collisionObject;
    ColliderProxy* c = ColliderAt(r.m_collisionObject, ChildIndex(r.m_localShapeInfo));
    if (!c) return m_closestHitFraction;
    btVector3 n = normalInWorldSpace ? r.m_hitNormalLocal : r.m_collisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
    RaycastHit hit{c->collider, Gh(from.lerp(to, r.m_hitFraction)), Gh(n.normalized()), r.m_hitFraction * length};
    // Keep the nearest hits, sorted; a full buffer drops the farthest.
    std::size_t pos = count;
    while (pos > 0 && out[pos - 1].distance > hit.distance) --pos;
    // With two slots holding distances 1 and 4, a hit at 3 finds position 1 and overwrites the 4,
    // while a hit at 5 finds position 2 and is dropped. This return also covers an empty buffer,
    // for which out.size() - 1 below would wrap around.
    if (pos >= out.size()) return m_closestHitFraction;
    std::size_t last = std::min(count, out.size() - 1);
    for (std::size_t i = last; i > pos; --i) out[i] = out[i - 1];
    out[pos] = hit;
    if (count < out.size()) ++count;
    // Handing back the unchanged fraction tells Bullet to go on testing the full ray. Returning
    // the hit's fraction would cut the ray there and lose the objects behind it.
    return m_closestHitFraction;
  }
  btVector3 from, to;
  const QueryFilter& filter;
  std::span<RaycastHit> out;
  float length;
  std::size_t count = 0;
};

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
    child = ChildIndex(r.m_localShapeInfo);
    return ClosestConvexResultCallback::addSingleResult(r, normalInWorldSpace);
  }
  const QueryFilter& filter;
  btVector3 direction;
  bool skipReceding = false;
  int child = -1;
};

class BulletPhysics final : public Physics, public EngineService {
 public:
  explicit BulletPhysics(Engine& engine)
      : Physics(engine),
        dispatcher_(&config_, *this),
        world_(&dispatcher_, &broadphase_, &solver_, &config_),
        filter_(*this) {
    // This has to be in place before the first object is added, because the callback is asked when
    // the broadphase creates a pair.
    world_.getPairCache()->setOverlapFilterCallback(&filter_);
    world_.setGravity(Bt(gravity()));
    world_.getDispatchInfo().m_useContinuous = false;
    engine.AddService(*this);
    engine.services().physics = this;
    current_.reserve(256);
    next_.reserve(256);
    overlapCandidates_.reserve(256);
    active_.reserve(256);
    events_.reserve(256);
    // Components enabled before the service existed.
    std::vector<Rigidbody*> bodies;
    std::vector<Collider*> colliders;
    engine.FindObjectsOfType(bodies);
    engine.FindObjectsOfType(colliders);
    // Bodies go first so that Classify and BodyFor already find them when the colliders arrive. In
    // the other order each solid collider on a body's object would be built alone and then built
    // again as a child.
    for (Rigidbody* b : bodies) BodyEnabled(*b);
    for (Collider* c : colliders) ColliderEnabled(*c);
  }

  ~BulletPhysics() override {
    if (engine_.services().physics == this) engine_.services().physics = nullptr;
    engine_.RemoveService(*this);
    // Colliders leave before the bodies, since RemoveFromWorld on a child rebuilds the compound of
    // its body, which must still exist. Clearing each component's proxy slot makes later enable or
    // disable calls see that nothing is registered.
    for (auto& c : colliders_) {
      RemoveFromWorld(*c);
      ProxyOf(*c->collider) = nullptr;
    }
    for (auto& b : bodies_) {
      if (b->rb && b->rb->isInWorld()) world_.removeRigidBody(b->rb.get());
      ProxyOf(*b->body) = nullptr;
    }
  }

  // --- Components ------------------------------------------------------------------------------

  void ColliderEnabled(Collider& c) override {
    if (ProxyOf(c)) return;
    auto proxy = std::make_unique<ColliderProxy>();
    proxy->collider = &c;
    proxy->id = c.id();
    proxy->object = &c.gameObject();
    proxy->layer = proxy->object->layer();
    proxy->isController = dynamic_cast<CharacterController*>(&c) != nullptr;
    // A controller is never a trigger, whatever its isTrigger field says. SyncCollider uses the
    // same expression, so it does not see a difference and register the controller anew at each
    // sync.
    proxy->trigger = c.isTrigger && !proxy->isController;
    ProxyOf(c) = proxy.get();
    if (auto* mesh = dynamic_cast<MeshCollider*>(&c); mesh && mesh->mesh && mesh->vertices.empty()) {
      std::string error;
      if (!mesh->LoadMesh(&error))
        engine_.LogWarning("Physics: ignored the MeshCollider of " + DescribeObject(c.gameObject()) + ": " + error);
    }
    ColliderProxy& p = *proxy;
    colliders_.push_back(std::move(proxy));
    // The proxy is already in colliders_ at this point, which matters because Classify searches
    // that list for controllers. Called earlier, the other colliders of the object would stay in
    // their old group and could touch the controller.
    if (p.isController) RefreshGroups();  // its object's other colliders now move with it
    Classify(p);
    Build(p);
    // Disabling and enabling the body makes BodyEnabled look for a controller again. It now finds
    // this one, marks the body passive and creates no Bullet body, so the solver and the
    // controller do not both move the object.
    if (p.isController) ReviveBodiesOf(*p.object);  // a body there now follows the controller
  }

  void ColliderDisabled(Collider& c) override {
    auto* p = static_cast<ColliderProxy*>(ProxyOf(c));
    // A null slot means the collider was already taken out, so a second call is harmless.
    // ObjectRemoved relies on that when OnDisable has done the work before it.
    if (!p) return;
    // Contacts end first (collected, then delivered: a hook may disable more colliders).
    std::vector<Contact> ended;
    EndContactsOf(c.id(), ended);
    RemoveFromWorld(*p);
    ProxyOf(c) = nullptr;
    bool wasController = p->isController;
    GameObject* object = p->object;
    std::erase_if(colliders_, [&](const auto& q) { return q.get() == p; });
    if (wasController) RefreshGroups();
    // Delivered last, when the proxy is gone and the lists are consistent again, because a hook
    // may come back into this class. Only triggers whose enter was delivered get an exit; solid
    // contacts end silently.
    for (const Contact& k : ended)
      if (k.trigger && k.announced) DeliverTrigger(Event::Exit, k);
    if (wasController) ReviveBodiesOf(*object);
  }

  void BodyEnabled(Rigidbody& b) override {
    if (ProxyOf(b)) return;
    for (auto& other : bodies_)
      if (other->object == &b.gameObject()) {
        engine_.LogWarning("Physics: ignored a second Rigidbody on " + DescribeObject(b.gameObject()));
        return;
      }
    auto proxy = std::make_unique<BodyProxy>();
    BodyProxy& p = *proxy;
    p.kind = Entry::Body;
    p.body = &b;
    p.id = b.id();
    p.object = &b.gameObject();
    p.layer = p.object->layer();
    p.group = p.object;
    ProxyOf(b) = proxy.get();
    bodies_.push_back(std::move(proxy));
    // A controller on the same object makes the body passive. The proxy is still kept, so Classify
    // and the check for a second Rigidbody find it, but rb stays null and the sync and step code
    // skips it.
    for (auto& c : colliders_)
      if (c->isController && c->object == p.object) p.passive = true;
    if (!p.passive) CreateBody(p);
    RefreshGroups();
  }

  void BodyDisabled(Rigidbody& b) override {
    auto* p = static_cast<BodyProxy*>(ProxyOf(b));
    if (!p) return;
    // A copy, because the proxy that owns the list is erased below while its colliders still need
    // rebuilding. They are detached by hand and not through RemoveFromWorld, which would rebuild
    // the vanishing compound once for each child.
    std::vector<ColliderProxy*> children = p->children;
    for (ColliderProxy* c : children) {
      c->body = nullptr;
      c->child = -1;
      c->inWorld = false;
    }
    if (p->rb && p->rb->isInWorld()) world_.removeRigidBody(p->rb.get());
    ProxyOf(b) = nullptr;
    std::erase_if(bodies_, [&](const auto& q) { return q.get() == p; });
    // Runs before the children are built, so that Build uses their new motion and group. With the
    // body gone from bodies_, Classify finds the next body or controller up the hierarchy, or
    // leaves the collider static.
    RefreshGroups();
    for (ColliderProxy* c : children) Build(*c);  // back to standalone static colliders
  }

  // --- The step --------------------------------------------------------------------------------

  void FixedStep(Engine& engine) override {
    SyncTransforms();
    ApplyBodyState();
    float dt = engine.time().fixedDeltaTime;
    // With zero as the maximum number of substeps Bullet makes one step of exactly dt. It neither
    // accumulates time nor interpolates, since the engine already calls this at a fixed rate. A dt
    // of zero skips the step but still gathers contacts.
    if (dt > 0) world_.stepSimulation(dt, 0, dt);
    WriteBack();
    GatherContacts();
    DeliverEvents();
  }

  void SyncTransforms() override {
    for (auto& c : colliders_) SyncCollider(*c);
    for (auto& b : bodies_) SyncBodyPose(*b, false);
  }

  void ObjectRemoved(Engine&, GameObject& object) override {
    // Normally each collider left at its OnDisable; this catches any that did not.
    for (std::size_t i = colliders_.size(); i-- > 0;)
      if (i < colliders_.size() && colliders_[i]->object == &object) ColliderDisabled(*colliders_[i]->collider);
    for (std::size_t i = bodies_.size(); i-- > 0;)
      if (i < bodies_.size() && bodies_[i]->object == &object) BodyDisabled(*bodies_[i]->body);
  }

  void Teleported(Engine&, GameObject& object) override {
    detail::VisitTree(object, [&](GameObject& o) {
      for (auto& b : bodies_)
        if (b->object == &o) SyncBodyPose(*b, true);
      for (auto& c : colliders_)
        if (c->object == &o) SyncCollider(*c);
      return true;
    });
  }

  // --- Queries ---------------------------------------------------------------------------------

  bool DoRaycast(Vector3 origin, Vector3 direction, float maxDistance, int layerMask, bool hitTriggers,
                 RaycastHit* hit) override {
    QueryFilter f{static_cast<std::uint32_t>(layerMask), hitTriggers};
    btVector3 from = Bt(origin), to = Bt(origin + direction * maxDistance);
    ClosestRay cb(from, to, f);
    world_.rayTest(from, to, cb);
    if (!cb.hasHit()) return false;
    ColliderProxy* c = ColliderAt(cb.m_collisionObject, cb.child);
    if (!c) return false;
    // The fraction runs from 0 to 1 along the ray, so a hit at 0.25 of a 20 unit ray lies at
    // distance 5. This and the ray's end point hold as distances only for a direction of unit
    // length.
    if (hit) *hit = {c->collider, Gh(cb.m_hitPointWorld), Gh(cb.m_hitNormalWorld.normalized()), cb.m_closestHitFraction * maxDistance};
    return true;
  }

  int DoRaycastAll(Vector3 origin, Vector3 direction, float maxDistance, int layerMask, bool hitTriggers,
                   std::span<RaycastHit> out) override {
    QueryFilter f{static_cast<std::uint32_t>(layerMask), hitTriggers};
    btVector3 from = Bt(origin), to = Bt(origin + direction * maxDistance);
    AllRays cb(from, to, f, out, maxDistance);
    world_.rayTest(from, to, cb);
    return static_cast<int>(cb.count);
  }

  bool DoSphereCast(Vector3 origin, float radius, Vector3 direction, float maxDistance, int layerMask,
                    bool hitTriggers, const GameObject* ignore, RaycastHit* hit) override {
    QueryFilter f{static_cast<std::uint32_t>(layerMask), hitTriggers, ignore};
    btSphereShape sphere(radius);
    RaycastHit h;
    if (!Sweep(sphere, origin, direction, maxDistance, f, false, h)) return false;
    if (hit) *hit = h;
    return true;
  }

  int DoOverlapSphere(Vector3 center, float radius, int layerMask, bool hitTriggers, std::span<Collider*> out) override {
    QueryFilter f{static_cast<std::uint32_t>(layerMask), hitTriggers};
    // Walks the broadphase's trees directly to collect objects whose boxes meet the sphere's box,
    // with no collision object made for the query. The candidate list and the traversal stack are
    // members so that repeated queries reuse their memory.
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
    for (btDbvt& set : broadphase_.m_sets) set.collideTVNoStackAlloc(set.m_root, volume, overlapStack_, gather);

    // Exact tests against each candidate's shapes; results in creation order.
    std::size_t n = 0;
    for (const btCollisionObject* o : overlapCandidates_) {
      if (!f.Accepts(o->getBroadphaseHandle())) continue;
      const Entry* e = EntryOf(o);
      if (e->kind == Entry::Single) {
        auto* c = const_cast<ColliderProxy*>(static_cast<const ColliderProxy*>(e));
        if (SphereTouches(*c->shape, o->getWorldTransform(), center, radius)) AddSorted(out, n, c->collider);
      } else {
        auto* b = static_cast<const BodyProxy*>(e);
        // Children are tested one by one, so a body can contribute several colliders, or none when
        // the sphere only reaches the gap between them.
        for (std::size_t i = 0; i < b->children.size(); ++i) {
          btTransform t = o->getWorldTransform() * b->compound->getChildTransform(static_cast<int>(i));
          if (SphereTouches(*b->compound->getChildShape(static_cast<int>(i)), t, center, radius))
            AddSorted(out, n, b->children[i]->collider);
        }
      }
    }
    return static_cast<int>(n);
  }

  // --- Character controllers -------------------------------------------------------------------

  int MoveController(CharacterController& cc, Vector3 motion) override;

 protected:
  void GravityChanged() override {
    // Setting the world's gravity changes the bodies that follow it. A body with useGravity off is
    // left at the zero set by ApplyFlags, and the loop skips it by the same flag.
    world_.setGravity(Bt(gravity()));
    for (auto& b : bodies_)
      if (b->rb && b->gravity) b->rb->setGravity(Bt(gravity()));
  }

 private:
  // --- World membership ------------------------------------------------------------------------

  // Motion and group of a collider from the bodies and controllers on its object and ancestors.
  void Classify(ColliderProxy& c) {
    c.group = c.object;
    c.motion = c.isController ? Motion::Kinematic : Motion::Static;
    if (c.isController) return;
    // Goes from the collider's own object to the root and stops at the nearest body or controller.
    // A solid collider two levels below a moving body thus becomes kinematic in that body's group:
    // it follows its transform, never touches the body, and stays an object of its own.
    for (GameObject* o = c.object; o; o = o->parent()) {
      for (auto& b : bodies_)
        if (b->object == o) {
          c.group = o;
          c.motion = Motion::Kinematic;
          return;
        }
      for (auto& k : colliders_)
        if (k->isController && k->object == o) {
          c.group = o;
          c.motion = Motion::Kinematic;
          return;
        }
    }
  }

  void RefreshGroups() {
    for (auto& c : colliders_) {
      Motion before = c->motion;
      Classify(*c);
      // The flags are changed in place when the motion differs. A collider that is a child of a
      // compound takes its motion in MayTouch from the body's entry, so this matters for
      // standalone objects.
      if (c->object_ && before != c->motion) SetObjectFlags(*c->object_, c->motion);
    }
    // A body's own solid colliders join it; colliders whose body went away were rebuilt.
    for (auto& c : colliders_)
      if (!c->body && !c->trigger && !c->isController && BodyFor(*c)) Build(*c);
  }

  // Re-creates the bodies of an object whose controller came or went (passive or not).
  void ReviveBodiesOf(GameObject& object) {
    if (!object.activeInHierarchy() || object.destroyed()) return;  // leaving anyway
    for (std::size_t i = 0; i < bodies_.size(); ++i)
      if (bodies_[i]->object == &object) {
        Rigidbody& r = *bodies_[i]->body;
        BodyDisabled(r);
        // Returning here is needed as well as sufficient: the two calls have changed bodies_ under
        // the loop, and BodyEnabled admits at most one body for an object.
        BodyEnabled(r);
        return;
      }
  }

  BodyProxy* BodyFor(const ColliderProxy& c) const {
    // Triggers stay out of the compound because the no-response flag belongs to a whole collision
    // object, not to one child. Only a body on the very same object adopts a collider, unlike the
    // search in Classify, which also looks at ancestors.
    if (c.trigger || c.isController) return nullptr;
    for (auto& b : bodies_)
      if (b->object == c.object && !b->passive) return b.get();
    return nullptr;
  }

  static void SetObjectFlags(btCollisionObject& o, Motion m) {
    int flags = o.getCollisionFlags() & ~(btCollisionObject::CF_STATIC_OBJECT | btCollisionObject::CF_KINEMATIC_OBJECT);
    flags |= m == Motion::Static ? btCollisionObject::CF_STATIC_OBJECT : btCollisionObject::CF_KINEMATIC_OBJECT;
    o.setCollisionFlags(flags);
    // These objects must never fall asleep, since game code can move them at any time and their
    // contacts have to be noticed then.
    o.forceActivationState(DISABLE_DEACTIVATION);
  }

  void RemoveFromWorld(ColliderProxy& c) {
    // A child has no collision object of its own in the world, so it leaves by being erased from
    // the list and having the compound made again without it. The shape itself is still owned by
    // the collider.
    if (c.body) {
      BodyProxy* b = c.body;
      std::erase(b->children, &c);
      c.body = nullptr;
      c.child = -1;
      RebuildCompound(*b);
    }
    if (c.object_ && c.inWorld) world_.removeCollisionObject(c.object_.get());
    c.inWorld = false;
  }

  // (Re)builds a collider's Bullet side from its component: a standalone object or a child of
  // its body. An invalid collider stays out of the world (logged once until it changes).
  void Build(ColliderProxy& c) {
    // Comes before the shape is replaced, because assigning c.shape destroys the old one and
    // neither the world nor a compound may still point to it.
    RemoveFromWorld(c);
    ColliderShape s;
    const char* why = "";
    c.valid = DescribeShape(*c.collider, s, &why);
    std::string meshError;
    if (c.valid && s.kind == ColliderShape::Mesh && !s.mesh->ValidMesh(&meshError)) {
      c.valid = false;
      why = meshError.c_str();
    }
    c.described = s;
    if (!c.valid) {
      if (!c.warned)
        engine_.LogWarning("Physics: ignored the " + c.collider->classInfo().name + " of " +
                           DescribeObject(*c.object) + ": " + why);
      // The flag stays set through repeated failures and is cleared by the next success. A
      // collider that breaks, is mended and breaks again is therefore logged twice, not at every
      // step.
      c.warned = true;
      return;
    }
    c.warned = false;
    BodyProxy* body = BodyFor(c);
    c.shape = MakeShape(c, s, body != nullptr);
    if (body) {
      c.body = body;
      body->children.push_back(&c);
      RebuildCompound(*body);
      return;
    }
    if (!c.object_) c.object_ = std::make_unique<btCollisionObject>();
    btCollisionObject& o = *c.object_;
    o.setCollisionShape(c.shape.get());
    o.setUserPointer(static_cast<Entry*>(&c));
    c.pose = Pose(s.position, s.rotation);
    o.setWorldTransform(c.pose);
    o.setInterpolationWorldTransform(c.pose);
    int flags = o.getCollisionFlags();
    if (c.trigger) flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
    else flags &= ~btCollisionObject::CF_NO_CONTACT_RESPONSE;
    o.setCollisionFlags(flags);
    SetObjectFlags(o, c.motion);
    world_.addCollisionObject(&o, LayerBit(c), c.trigger ? kProxyTrigger : 0);
    c.inWorld = true;
  }

  std::unique_ptr<btCollisionShape> MakeShape(ColliderProxy& c, const ColliderShape& s, bool inBody) {
    switch (s.kind) {
      case ColliderShape::Box: {
        Vector3 h = s.halfExtents;
        // Flat boxes get a minimum half thickness so that the shape keeps some volume. The margin
        // scales with the thinnest side: a half extent of 0.1 gives 0.02, one of 0.5 gives 0.1 and
        // is capped at 0.04. Bullet takes the margin out of the core, so the outer size stays the
        // same.
        h = {std::max(h.x, 0.0005f), std::max(h.y, 0.0005f), std::max(h.z, 0.0005f)};
        auto box = std::make_unique<btBoxShape>(Bt(h));
        box->setMargin(std::clamp(std::min({h.x, h.y, h.z}) * 0.2f, 0.0001f, 0.04f));
        return box;
      }
      case ColliderShape::Sphere:
        return std::make_unique<btSphereShape>(s.radius);
      case ColliderShape::Capsule: {
        // Bullet's capsule height counts only the cylinder between the two cap centres. A height
        // of 2 with radius 0.5 passes 1, and a height of 0.8 with that radius passes 0, which
        // leaves a sphere.
        float cylinder = std::max(s.height - 2 * s.radius, 0.0f);
        if (s.axis == 0) return std::make_unique<btCapsuleShapeX>(s.radius, cylinder);
        if (s.axis == 2) return std::make_unique<btCapsuleShapeZ>(s.radius, cylinder);
        return std::make_unique<btCapsuleShape>(s.radius, cylinder);
      }
      case ColliderShape::Mesh: {
        const auto& v = s.mesh->vertices;
        // Bullet's triangle mesh shape is meant for objects that the solver does not move, so a
        // mesh inside a body becomes the convex hull of its vertices. Hollows are filled in as a
        // result. The box is computed once after the last point instead of for each one.
        if (inBody) {
          auto hull = std::make_unique<btConvexHullShape>();
          for (Vector3 p : v) hull->addPoint(Bt(Vector3::Scale(s.scale, p)), false);
          hull->recalcLocalAabb();
          return hull;
        }
        c.meshVertices.clear();
        for (Vector3 p : v) {
          Vector3 q = Vector3::Scale(s.scale, p);
          c.meshVertices.insert(c.meshVertices.end(), {q.x, q.y, q.z});
        }
        // The indices and scaled vertices are copied into the proxy, so the shape does not depend
        // on the component's arrays, which game code may resize while the shape is in the world.
        c.meshIndices = s.mesh->indices;
        btIndexedMesh m;
        m.m_numTriangles = static_cast<int>(c.meshIndices.size() / 3);
        m.m_triangleIndexBase = reinterpret_cast<const unsigned char*>(c.meshIndices.data());
        m.m_triangleIndexStride = 3 * sizeof(int);
        m.m_numVertices = static_cast<int>(v.size());
        m.m_vertexBase = reinterpret_cast<const unsigned char*>(c.meshVertices.data());
        m.m_vertexStride = 3 * sizeof(btScalar);
        c.meshArray = std::make_unique<btTriangleIndexVertexArray>();
        c.meshArray->addIndexedMesh(m, PHY_INTEGER);
        return std::make_unique<btBvhTriangleMeshShape>(c.meshArray.get(), true);
      }
    }
    return nullptr;
  }

  void CreateBody(BodyProxy& b) {
    b.compound = std::make_unique<btCompoundShape>(false);
    b.placeholder = std::make_unique<btSphereShape>(0.01f);
    Transform& t = b.object->transform();
    b.position = t.position();
    b.rotation = t.rotation();
    // A body cannot start from a pose that is not finite, so it begins at the origin. Once the
    // transform holds usable values they differ from the stored pose, and SyncBodyPose moves the
    // body there.
    if (!b.position.isFinite() || !Finite(b.rotation)) {
      b.position = {};
      b.rotation = Quaternion::identity();
    }
    b.motionState.setWorldTransform(Pose(b.position, b.rotation));
    btRigidBody::btRigidBodyConstructionInfo info(1, &b.motionState, b.placeholder.get());
    b.rb = std::make_unique<btRigidBody>(info);
    b.rb->setUserPointer(static_cast<Entry*>(&b));
    b.velocity = b.body->velocity;
    b.angularVelocity = b.body->angularVelocity;
    b.rb->setLinearVelocity(Bt(b.velocity));
    b.rb->setAngularVelocity(Bt(b.angularVelocity));
    ApplyFlags(b);
  }

  static bool Finite(Quaternion q) {
    return std::isfinite(q.x) && std::isfinite(q.y) && std::isfinite(q.z) && std::isfinite(q.w);
  }

  // Mass, kinematic, gravity, rotation freeze and drag from the component, with the body
  // taken out of the world and put back so that Bullet sees the change everywhere.
  void ApplyFlags(BodyProxy& b) {
    Rigidbody& r = *b.body;
    // Bullet sorts bodies into its lists when they are added, by their flags, and pairs already
    // made keep the old shape's state. Changing a body while it is in the world would leave both
    // out of date.
    if (b.rb->isInWorld()) world_.removeRigidBody(b.rb.get());
    float mass = r.mass;
    if (!std::isfinite(mass) || mass <= 0) {
      if (!b.warnedMass)
        engine_.LogWarning("Physics: the Rigidbody of " + DescribeObject(*b.object) + " has mass " + FormatFloat(mass) +
                           "; it moves as if of mass 1");
      b.warnedMass = true;
      mass = 1;
    }
    b.kinematic = r.isKinematic;
    b.gravity = r.useGravity;
    b.freeze = r.freezeRotation;
    // The component's raw value is stored, not the substitute of 1. Otherwise a mass of 0 would
    // differ from the stored one at each step and ApplyBodyState would take the body out and in
    // every time.
    b.mass = r.mass;
    b.drag = r.drag;
    b.angularDrag = r.angularDrag;
    b.motion = b.kinematic ? Motion::Kinematic : Motion::Dynamic;

    b.empty = b.children.empty();
    // Bullet needs a shape even for a body without colliders, hence the tiny sphere. It also gives
    // such a body a nonzero inertia, while the empty flag keeps it out of contacts and queries.
    btCollisionShape* shape = b.empty ? static_cast<btCollisionShape*>(b.placeholder.get()) : b.compound.get();
    b.rb->setCollisionShape(shape);
    // Both flags are cleared before one is chosen, because setMassProps with mass 0 also marks a
    // body as static. Without this a body that was kinematic would carry old flags into its
    // dynamic state.
    int flags = b.rb->getCollisionFlags() & ~(btCollisionObject::CF_KINEMATIC_OBJECT | btCollisionObject::CF_STATIC_OBJECT);
    if (b.kinematic) {
      b.rb->setCollisionFlags(flags | btCollisionObject::CF_KINEMATIC_OBJECT);
      b.rb->setMassProps(0, btVector3(0, 0, 0));
    } else {
      b.rb->setCollisionFlags(flags);
      btVector3 inertia(0, 0, 0);
      shape->calculateLocalInertia(mass, inertia);
      b.rb->setMassProps(mass, inertia);
    }
    b.rb->setAngularFactor(b.freeze ? 0 : 1);
    // Bullet's damping is the share of velocity lost per second, while drag is an exponential
    // rate. A drag of 1 becomes about 0.632, which leaves 0.368 of the speed after one second, at
    // any step length. Negative or non-finite drag counts as none.
    auto damping = [](float d) { return std::isfinite(d) && d > 0 ? std::clamp(1 - std::exp(-d), 0.0f, 1.0f) : 0.0f; };
    b.rb->setDamping(damping(b.drag), damping(b.angularDrag));
    int rbFlags = b.rb->getFlags();
    b.rb->setFlags(b.gravity ? rbFlags & ~BT_DISABLE_WORLD_GRAVITY : rbFlags | BT_DISABLE_WORLD_GRAVITY);
    b.rb->updateInertiaTensor();
    world_.addRigidBody(b.rb.get(), LayerBit(b), b.children.empty() ? kProxyEmpty : 0);
    b.rb->setGravity(b.gravity ? Bt(gravity()) : btVector3(0, 0, 0));
    // Has to follow the add, because addRigidBody puts a body with the static flag to sleep, and a
    // kinematic body with mass 0 has that flag. Asleep, it would not have its velocity derived
    // from its motion.
    b.rb->forceActivationState(DISABLE_DEACTIVATION);
  }

  void RebuildCompound(BodyProxy& b) {
    // A passive body has no Bullet side, so there is nothing to rebuild. Otherwise the body leaves
    // the world before its compound is replaced, and ApplyFlags gives it the new shape, recomputes
    // the inertia and adds it back.
    if (!b.rb) return;
    if (b.rb->isInWorld()) world_.removeRigidBody(b.rb.get());
    b.compound = std::make_unique<btCompoundShape>(false);
    for (std::size_t i = 0; i < b.children.size(); ++i) {
      ColliderProxy& c = *b.children[i];
      c.child = static_cast<int>(i);
      // Children are placed by offset alone, without a rotation, as they sit on the body's own
      // object and turn with it. A capsule's axis is already part of its shape.
      b.compound->addChildShape(btTransform(btQuaternion::getIdentity(), Bt(c.described.offset)), c.shape.get());
      c.inWorld = true;
    }
    ApplyFlags(b);
  }

  // --- Sync --------------------------------------------------------------------------------------

  static bool SameShape(const ColliderShape& a, const ColliderShape& b) {
    // Position, rotation and offset are left out on purpose. They change where a shape is, not
    // what it is, and SyncCollider handles them with a cheaper update than a full rebuild.
    return a.kind == b.kind && a.halfExtents == b.halfExtents && a.radius == b.radius && a.height == b.height &&
           a.axis == b.axis && a.scale == b.scale && a.mesh == b.mesh &&
           (!a.mesh || (a.mesh->vertices.size() == b.mesh->vertices.size() && a.mesh->indices.size() == b.mesh->indices.size()));
  }

  void SyncCollider(ColliderProxy& c) {
    if (c.layer != c.object->layer()) {
      c.layer = c.object->layer();
      if (c.object_ && c.inWorld) c.object_->getBroadphaseHandle()->m_collisionFilterGroup = LayerBit(c);
    }
    if (c.trigger != (c.collider->isTrigger && !c.isController)) {
      // A collider that becomes a trigger (or stops being one) ends its contacts and starts anew.
      Collider& col = *c.collider;
      ColliderDisabled(col);
      ColliderEnabled(col);
      return;
    }
    ColliderShape s;
    bool valid = DescribeShape(*c.collider, s);
    if (!valid || !c.valid || !SameShape(s, c.described)) {
      // Valid now means the shape changed or was mended, and valid before means it has just
      // broken; both need Build. Only a collider that was invalid, still is and has been logged is
      // left alone.
      if (valid || c.valid || !c.warned) Build(c);  // an invalid collider is not rebuilt until it changes
      return;
    }
    if (c.body) {
      // A child moves with its body; only a new offset (centre or scale) rebuilds the compound.
      bool moved = !(s.offset == c.described.offset);
      c.described = s;
      if (moved) RebuildCompound(*c.body);
      return;
    }
    if (!c.object_ || !c.inWorld) return;
    btTransform pose = Pose(s.position, s.rotation);
    // An unmoved collider ends here, which spares a broadphase update for the many that stand
    // still between steps.
    if (pose == c.pose) return;
    c.pose = pose;
    c.described = s;
    c.object_->setWorldTransform(pose);
    c.object_->setInterpolationWorldTransform(pose);
    world_.updateSingleAabb(c.object_.get());
  }

  // Game code may have moved the object: the body follows (kinematic bodies always do).
  void SyncBodyPose(BodyProxy& b, bool force) {
    if (b.layer != b.object->layer()) {
      b.layer = b.object->layer();
      // Queries read the layer from this field and not from the entry, so it has to change
      // together with b.layer. The body need not leave the world for it.
      if (b.rb && b.rb->isInWorld()) b.rb->getBroadphaseHandle()->m_collisionFilterGroup = LayerBit(b);
    }
    if (!b.rb) return;
    Transform& t = b.object->transform();
    Vector3 p = t.position();
    Quaternion q = t.rotation();
    if (!p.isFinite() || !Finite(q)) return;  // logged by the colliders; the body keeps its last pose
    // Compares with the pose the transform held after the last write-back. Equality means that
    // game code has not moved the object, so the body keeps Bullet's own pose and is not disturbed
    // by rounding.
    if (!force && p == b.position && q == b.rotation) return;
    b.position = p;
    b.rotation = q;
    btTransform pose = Pose(p, q);
    if (b.kinematic) {
      // Bullet derives a kinematic body's velocity from the motion state at the next step.
      b.motionState.setWorldTransform(pose);
      b.rb->setWorldTransform(pose);
      // The derived velocity is the path from the interpolation transform to the motion state's
      // pose, divided by the step. Left alone, a platform moved by 0.1 in a step of 0.02 pushes at
      // speed 5; on a forced move both poses agree and the speed is zero.
      if (force) b.rb->setInterpolationWorldTransform(pose);
    } else {
      b.rb->setWorldTransform(pose);
      b.rb->setInterpolationWorldTransform(pose);
      b.motionState.setWorldTransform(pose);
    }
    world_.updateSingleAabb(b.rb.get());
  }

  // Field changes and gathered forces go into Bullet before the step.
  void ApplyBodyState() {
    for (auto& bp : bodies_) {
      BodyProxy& b = *bp;
      if (!b.rb) continue;
      Rigidbody& r = *b.body;
      // NaN never equals itself, so a plain comparison would find a change at each step for a
      // field left at NaN and apply the flags again and again.
      auto same = [](float x, float y) { return x == y || (std::isnan(x) && std::isnan(y)); };
      if (r.isKinematic != b.kinematic || r.useGravity != b.gravity || r.freezeRotation != b.freeze ||
          !same(r.mass, b.mass) || !same(r.drag, b.drag) || !same(r.angularDrag, b.angularDrag))
        ApplyFlags(b);
      // A difference means that game code wrote the field since the last step. A NaN also lands
      // here, is logged and not applied, and the next assignment replaces it with the body's real
      // velocity, so the warning is not repeated for the same write.
      if (!(r.velocity == b.velocity)) {
        if (r.velocity.isFinite()) b.rb->setLinearVelocity(Bt(r.velocity));
        else WarnField(b, "velocity");
        r.velocity = b.velocity = Gh(b.rb->getLinearVelocity());
      }
      if (!(r.angularVelocity == b.angularVelocity)) {
        if (r.angularVelocity.isFinite()) b.rb->setAngularVelocity(Bt(r.angularVelocity));
        else WarnField(b, "angularVelocity");
        r.angularVelocity = b.angularVelocity = Gh(b.rb->getAngularVelocity());
      }
      Rigidbody::Pending& f = r.pending();
      if (f.any && !b.kinematic) {
        float dt = engine_.time().fixedDeltaTime;
        float mass = b.rb->getInvMass() > 0 ? 1 / b.rb->getInvMass() : 0;
        // Accelerations are turned into a velocity change for this one step, so 10 over a step of
        // 0.02 adds 0.2. Multiplied by the mass and given as an impulse, which Bullet divides by
        // the mass again, a change of 2 comes out as 2 for any mass.
        btVector3 dv = Bt(f.velocityChange + f.acceleration * dt);
        btVector3 dw = Bt(f.angularVelocityChange + f.angularAcceleration * dt);
        b.rb->applyCentralForce(Bt(f.force));
        b.rb->applyTorque(Bt(f.torque));
        b.rb->applyCentralImpulse(Bt(f.impulse) + dv * mass);
        b.rb->applyTorqueImpulse(Bt(f.angularImpulse));
        // The angular change is written straight to the velocity, which bypasses the angular
        // factor. The freeze has to be applied by hand here, or a body with frozen rotation would
        // start to spin.
        b.rb->setAngularVelocity(b.rb->getAngularVelocity() + dw * (b.freeze ? 0.0f : 1.0f));
      }
      // Cleared for kinematic bodies too, where the requests are dropped. Otherwise forces
      // gathered while kinematic would all act in the first step after the body becomes dynamic.
      f = {};
      b.preVelocity = b.rb->getLinearVelocity();
      b.preAngular = b.rb->getAngularVelocity();
    }
  }

  void WarnField(BodyProxy& b, const char* field) {
    engine_.LogWarning(std::string("Physics: ignored a ") + field + " that is not finite on the Rigidbody of " +
                       DescribeObject(*b.object));
  }

  void WriteBack() {
    for (auto& bp : bodies_) {
      BodyProxy& b = *bp;
      // Kinematic bodies take their pose from the transform, so writing Bullet's copy back could
      // only overwrite what game code set.
      if (!b.rb || b.kinematic) continue;
      const btTransform& pose = b.rb->getWorldTransform();
      if (!FiniteBt(pose.getOrigin()) || !FiniteBt(b.rb->getLinearVelocity())) {
        // Should not happen; never let it spread into the scene.
        engine_.LogWarning("Physics: the Rigidbody of " + DescribeObject(*b.object) + " went out of bounds; stopped");
        SyncBodyPose(b, true);
        b.rb->setLinearVelocity({0, 0, 0});
        b.rb->setAngularVelocity({0, 0, 0});
        continue;
      }
      Transform& t = b.object->transform();
      b.position = Gh(pose.getOrigin());
      b.rotation = Gh(pose.getRotation());
      t.SetPosition(b.position);
      if (!b.freeze) t.SetRotation(b.rotation);
      b.position = t.position();  // as the transform holds it, to spot later changes exactly
      b.rotation = t.rotation();
      b.velocity = Gh(b.rb->getLinearVelocity());
      b.angularVelocity = Gh(b.rb->getAngularVelocity());
      b.body->velocity = b.velocity;
      b.body->angularVelocity = b.angularVelocity;
    }
  }

  // --- Contacts ---------------------------------------------------------------------------------

  Vector3 PointVelocity(const Entry* e, const btVector3& point) const {
    if (!e) return {};
    if (e->kind == Entry::Body) {
      auto* b = static_cast<const BodyProxy*>(e);
      if (!b->rb) return {};
      btVector3 r = point - b->rb->getWorldTransform().getOrigin();
      // The velocity of a point on a turning body is the linear velocity plus the angular velocity
      // crossed with the arm from its centre. Spinning at 2 about y, a point 3 away along x adds a
      // speed of 6. Colliders that are neither in a body nor controllers count as standing still.
      return Gh(b->preVelocity + b->preAngular.cross(r));
    }
    auto* c = static_cast<const ColliderProxy*>(e);
    if (c->isController) return static_cast<const CharacterController*>(c->collider)->velocity();
    return {};
  }

  void GatherContacts() {
    current_.clear();
    int manifolds = dispatcher_.getNumManifolds();
    for (int i = 0; i < manifolds; ++i) {
      btPersistentManifold* m = dispatcher_.getManifoldByIndexInternal(i);
      const Entry* e0 = EntryOf(m->getBody0());
      const Entry* e1 = EntryOf(m->getBody1());
      if (!e0 || !e1 || !MayTouch(*this, *e0, *e1)) continue;
      for (int k = 0; k < m->getNumContacts(); ++k) {
        const btManifoldPoint& pt = m->getContactPoint(k);
        ColliderProxy* c0 = ColliderAt(m->getBody0(), pt.m_index0);
        ColliderProxy* c1 = ColliderAt(m->getBody1(), pt.m_index1);
        if (!c0 || !c1 || c0 == c1) continue;
        Contact k0;
        bool flip = c1->id < c0->id;
        ColliderProxy* a = flip ? c1 : c0;
        ColliderProxy* b = flip ? c0 : c1;
        k0.lo = a->id;
        k0.hi = b->id;
        k0.a = a->collider;
        k0.b = b->collider;
        k0.trigger = a->trigger || b->trigger;
        k0.depth = pt.getDistance();
        // Bullet keeps points with a small positive distance too. They are recorded but not marked
        // as touching, which lets a contact begin at real penetration and last while the surfaces
        // are merely close, so a resting object does not flicker between enter and exit.
        k0.touching = k0.depth < 0;
        btVector3 p = (pt.getPositionWorldOnA() + pt.getPositionWorldOnB()) * 0.5f;
        k0.point = Gh(p);
        // Bullet's normal points from body 1 toward body 0.
        k0.normal = flip ? -Gh(pt.m_normalWorldOnB) : Gh(pt.m_normalWorldOnB);
        const Entry* ea = flip ? e1 : e0;
        const Entry* eb = flip ? e0 : e1;
        k0.velocityA = PointVelocity(ea, p);
        k0.velocityB = PointVelocity(eb, p);
        current_.push_back(k0);
      }
    }
    std::sort(current_.begin(), current_.end(), [](const Contact& x, const Contact& y) {
      if (!x.SamePair(y)) return x < y;
      // Negative distance means penetration, so ascending order puts the deepest point first. The
      // pass below keeps that one, and if it is not touching then none of the pair's points is.
      return x.depth < y.depth;  // deepest point first
    });
    // One record per collider pair: its deepest point, touching if any point is.
    std::size_t w = 0;
    for (std::size_t r = 0; r < current_.size(); ++r) {
      if (w > 0 && current_[w - 1].SamePair(current_[r])) continue;
      current_[w++] = current_[r];
    }
    current_.resize(w);

    // Compare with the contacts already begun: enter, stay, exit.
    events_.clear();
    next_.clear();
    std::size_t i = 0, j = 0;
    while (i < current_.size() || j < active_.size()) {
      // Both lists are sorted by pair, so one joint pass settles every case. If (1, 2) and (1, 5)
      // are active and the step found (1, 5) and (3, 4), then (1, 2) exits, (1, 5) stays and (3,
      // 4) enters if it touches.
      if (j == active_.size() || (i < current_.size() && current_[i] < active_[j])) {
        const Contact& k = current_[i++];
        if (!k.touching) continue;  // near but not yet touching
        next_.push_back(k);
        events_.push_back({k.trigger ? Event::Enter : Event::CollisionEnter, k});
      } else if (i == current_.size() || active_[j] < current_[i]) {
        const Contact& k = active_[j++];
        if (k.trigger && k.announced) events_.push_back({Event::Exit, k});
      } else {
        Contact k = current_[i++];
        // The new record has fresh points and velocities but must inherit whether its enter was
        // delivered. Losing that would drop the exit owed later. The touching flag is not tested
        // here, as a begun contact lasts as long as it has points.
        k.announced = active_[j++].announced;
        next_.push_back(k);
        if (k.trigger) events_.push_back({Event::Stay, k});
      }
    }
    // The merge appended in pair order, so active_ is sorted without another sort. DeliverEvents
    // needs that for its bisection and EndContactsOf preserves it.
    active_.swap(next_);
  }

  void DeliverEvents() {
    // Hooks may change the world; events_ is not touched by them (only active_ is).
    for (std::size_t i = 0; i < events_.size(); ++i) {
      Event e = events_[i];
      if (e.kind == Event::Exit) {
        DeliverTrigger(Event::Exit, e.contact);
        continue;
      }
      auto it = std::lower_bound(active_.begin(), active_.end(), e.contact);
      if (it == active_.end() || !it->SamePair(e.contact)) continue;  // ended meanwhile by a hook
      // Set before the hook is called, so that if the hook itself disables one of the two
      // colliders, ColliderDisabled sees that an exit is owed and delivers it.
      it->announced = true;
      if (e.kind == Event::CollisionEnter) DeliverCollision(e.contact);
      else DeliverTrigger(e.kind, e.contact);
    }
  }

  void EndContactsOf(std::uint64_t id, std::vector<Contact>& ended) {
    // Moves the surviving contacts forward in their old order, which keeps active_ sorted without
    // a new sort. The removed ones go to the caller, since calling hooks from inside this loop
    // could change the list.
    std::size_t w = 0;
    for (std::size_t r = 0; r < active_.size(); ++r) {
      if (active_[r].lo == id || active_[r].hi == id) ended.push_back(active_[r]);
      else active_[w++] = active_[r];
    }
    active_.resize(w);
  }

  template <class F>
  static void ForEachReceiver(GameObject& o, F&& call) {
    // Index loop: a hook may add components.
    for (std::size_t i = 0; i < o.components().size(); ++i) {
      Component* c = o.components()[i].get();
      if (!c->destroyed()) call(*c);
    }
  }

  void DeliverTrigger(Event::Kind kind, const Contact& k) {
    auto hook = [kind](Component& receiver, Collider& other) {
      if (kind == Event::Enter) receiver.OnTriggerEnter(other);
      else if (kind == Event::Stay) receiver.OnTriggerStay(other);
      else receiver.OnTriggerExit(other);
    };
    GameObject& oa = k.a->gameObject();
    GameObject& ob = k.b->gameObject();
    ForEachReceiver(oa, [&](Component& c) { hook(c, *k.b); });
    ForEachReceiver(ob, [&](Component& c) { hook(c, *k.a); });
  }

  void DeliverCollision(const Contact& k) {
    // Each side gets the other's velocity relative to its own and a normal that points toward
    // itself. If a falls at -5 along y onto a fixed b, a receives +5 with the normal up, and b
    // receives -5 with the normal down.
    Collision forA{k.b, k.b->attachedRigidbody(), &k.b->gameObject(), k.velocityB - k.velocityA, k.point, k.normal};
    Collision forB{k.a, k.a->attachedRigidbody(), &k.a->gameObject(), k.velocityA - k.velocityB, k.point, -k.normal};
    ForEachReceiver(k.a->gameObject(), [&](Component& c) { c.OnCollisionEnter(forA); });
    ForEachReceiver(k.b->gameObject(), [&](Component& c) { c.OnCollisionEnter(forB); });
  }

  // --- Query helpers ------------------------------------------------------------------------------

  // The first hit of `shape` swept from origin along a unit direction for `distance`.
  bool Sweep(const btConvexShape& shape, Vector3 origin, Vector3 direction, float distance, const QueryFilter& f,
             bool skipReceding, RaycastHit& hit, int* childOut = nullptr) {
    // The shape is swept without rotation, which suits spheres and the upright capsule of a
    // controller. For SweepStraight the distance passed in includes the skin, and the hit distance
    // is measured on that longer path.
    btTransform from(btQuaternion::getIdentity(), Bt(origin));
    btTransform to(btQuaternion::getIdentity(), Bt(origin + direction * distance));
    ClosestSweep cb(from.getOrigin(), to.getOrigin(), f, Bt(direction));
    cb.skipReceding = skipReceding;
    world_.convexSweepTest(&shape, from, to, cb);
    if (!cb.hasHit()) return false;
    ColliderProxy* c = ColliderAt(cb.m_hitCollisionObject, cb.child);
    if (!c) return false;
    hit = {c->collider, Gh(cb.m_hitPointWorld), Gh(cb.m_hitNormalWorld.normalized()), cb.m_closestHitFraction * distance};
    if (childOut) *childOut = cb.child;
    return true;
  }

  // Whether a sphere touches a shape placed at `pose` (exact for primitives and triangles).
  static bool SphereTouches(const btCollisionShape& shape, const btTransform& pose, Vector3 center, float radius) {
    // The sphere's centre is brought into the shape's frame, so that each test below can treat the
    // shape as unrotated and at the origin. This keeps distances because the pose has no scale.
    btVector3 local = pose.invXform(Bt(center));
    switch (shape.getShapeType()) {
      case SPHERE_SHAPE_PROXYTYPE: {
        float r = static_cast<const btSphereShape&>(shape).getRadius() + radius;
        return local.length2() <= r * r;
      }
      case BOX_SHAPE_PROXYTYPE: {
        btVector3 h = static_cast<const btBoxShape&>(shape).getHalfExtentsWithMargin();
        // Clamping gives the point of the box nearest to the centre. With half extents of 1, a
        // centre at x = 1.5 clamps to 1 and a radius of 0.6 reaches it, as 0.25 is below 0.36. A
        // centre inside clamps to itself and always touches.
        btVector3 q(std::clamp(local.x(), -h.x(), h.x()), std::clamp(local.y(), -h.y(), h.y()),
                    std::clamp(local.z(), -h.z(), h.z()));
        return (q - local).length2() <= radius * radius;
      }
      case CAPSULE_SHAPE_PROXYTYPE: {
        auto& cap = static_cast<const btCapsuleShape&>(shape);
        int up = cap.getUpAxis();
        float half = cap.getHalfHeight();
        btVector3 q = local;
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
            // Tests the surface only, so a sphere floating entirely inside a closed mesh does not
            // touch it unless it reaches a triangle.
            if (!hit && (ClosestOnTriangle(c, t[0], t[1], t[2]) - c).length2() <= r2) hit = true;
          }
        } touch;
        touch.c = local;
        touch.r2 = radius * radius;
        btVector3 r(radius, radius, radius);
        static_cast<const btConcaveShape&>(shape).processAllTriangles(&touch, local - r, local + r);
        return touch.hit;
      }
      default: {
        // Convex hulls: by their points' box, which is close enough for an overlap query.
        btVector3 lo, hi;
        shape.getAabb(btTransform::getIdentity(), lo, hi);
        btVector3 q(std::clamp(local.x(), lo.x(), hi.x()), std::clamp(local.y(), lo.y(), hi.y()),
                    std::clamp(local.z(), lo.z(), hi.z()));
        return (q - local).length2() <= radius * radius;
      }
    }
  }

  static btVector3 ClosestOnTriangle(const btVector3& p, const btVector3& a, const btVector3& b, const btVector3& c) {
    // Ericson, Real-Time Collision Detection, 5.1.5.
    btVector3 ab = b - a, ac = c - a, ap = p - a;
    // The dot products tell which region p projects into. Corners are ruled out first, then edges,
    // and what remains lies over the face. For a (0,0,0), b (1,0,0), c (0,1,0) and p
    // (0.25,0.25,1), va, vb and vc are 0.5, 0.25 and 0.25, which gives (0.25,0.25,0).
    float d1 = ab.dot(ap), d2 = ac.dot(ap);
    if (d1 <= 0 && d2 <= 0) return a;
    btVector3 bp = p - b;
    float d3 = ab.dot(bp), d4 = ac.dot(bp);
    if (d3 >= 0 && d4 <= d3) return b;
    float vc = d1 * d4 - d3 * d2;
    if (vc <= 0 && d1 >= 0 && d3 <= 0) return a + ab * (d1 / (d1 - d3));
    btVector3 cp = p - c;
    float d5 = ab.dot(cp), d6 = ac.dot(cp);
    if (d6 >= 0 && d5 <= d6) return c;
    float vb = d5 * d2 - d1 * d6;
    if (vb <= 0 && d2 >= 0 && d6 <= 0) return a + ac * (d2 / (d2 - d6));
    float va = d3 * d6 - d5 * d4;
    if (va <= 0 && (d4 - d3) >= 0 && (d5 - d6) >= 0) return b + (c - b) * ((d4 - d3) / ((d4 - d3) + (d5 - d6)));
    float denom = 1 / (va + vb + vc);
    return a + ab * (vb * denom) + ac * (vc * denom);
  }

  // Inserts keeping creation order; a full buffer keeps the earliest created.
  static void AddSorted(std::span<Collider*> out, std::size_t& n, Collider* c) {
    // With two slots holding ids 3 and 7, id 5 goes to the second and 7 is dropped, while id 9 is
    // refused. An equal collider would sit just before the insertion point, so one comparison
    // finds duplicates. The size check also protects the subtraction below from an empty buffer.
    std::size_t pos = n;
    while (pos > 0 && out[pos - 1]->id() > c->id()) --pos;
    if (pos > 0 && out[pos - 1] == c) return;
    if (pos >= out.size()) return;
    std::size_t last = std::min(n, out.size() - 1);
    for (std::size_t i = last; i > pos; --i) out[i] = out[i - 1];
    out[pos] = c;
    if (n < out.size()) ++n;
  }

  // --- Controller helpers (defined below) -------------------------------------------------------
  struct MoveState;
  // These work on the MoveState they are given and leave the world and the component alone.
  // MoveController can therefore try a move on a copy and throw it away.
  void Slide(MoveState& m, Vector3 motion, bool sideways);
  float SweepStraight(MoveState& m, Vector3 direction, float distance, RaycastHit* hitOut);
  void RecordHit(MoveState& m, const RaycastHit& hit, Vector3 direction, float length);
  bool WalkableBelow(const MoveState& m, const RaycastHit& down, float* groundY = nullptr);

  btDefaultCollisionConfiguration config_;
  Dispatcher dispatcher_;
  btDbvtBroadphase broadphase_;
  btSequentialImpulseConstraintSolver solver_;
  // Declared after the four objects it is built from, because members are constructed in this
  // order and destroyed in reverse. The world must go before the dispatcher, broadphase, solver
  // and configuration it points to.
  btDiscreteDynamicsWorld world_;
  Filter filter_;

  // Held by pointer so that a proxy keeps its address while the vector grows or shrinks. Bullet's
  // user pointers, the components' proxy slots and the bodies' child lists all refer to these
  // addresses.
  std::vector<std::unique_ptr<ColliderProxy>> colliders_;  // in order of enabling
  std::vector<std::unique_ptr<BodyProxy>> bodies_;
  std::vector<Contact> current_, active_, next_;
  std::vector<Event> events_;
  std::vector<const btCollisionObject*> overlapCandidates_;
  btAlignedObjectArray<const btDbvtNode*> overlapStack_;
};

// ---------------------------------------------------------------------------------------------
// Character controller: collide and slide on capsule sweeps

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
  // Beyond 16 different colliders further hits go unreported, but they still stop and deflect the
  // move.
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
  // Looks ahead by the skin as well, so a surface just beyond the end still shortens the move. For
  // a distance of 1 and a skin of 0.08, a hit at 0.5 allows 0.42, one at 1.05 allows 0.97, and one
  // at 0.05 allows 0, never a step back.
  if (!Sweep(*m.capsule, m.position, direction, distance + m.skin, m.filter, true, hit)) {
    m.position += direction * distance;
    return distance;
  }
  float travel = std::clamp(hit.distance - m.skin, 0.0f, distance);
  m.position += direction * travel;
  // Written only when something was hit. Callers therefore set hit.collider to null beforehand and
  // test it afterwards to learn whether the way was clear.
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
  // The normal points toward the capsule, so its reversed horizontal part points away from it,
  // onto the ledge. The ray starts 0.02 beyond the contact, above it by the step height plus two
  // skins, and reaches as far below. The height it finds replaces the contact's as the ground.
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
  // Each turn moves to the next obstacle and bends what is left along it. The limit of four keeps
  // a tight corner from looping; any motion left after that is dropped.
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
      // Using only the horizontal part of the normal takes the upward share out of the deflection,
      // so pushing against a steep slope slides along it and does not lift the capsule. Walkable
      // ground keeps its real normal, and there the move does follow the slope up.
      if (flat.sqrMagnitude() > 1e-6f) n = flat.normalized();
    } else {
      m.flags |= n.y > 0.05f ? kCollidedBelow : n.y < -0.05f ? kCollidedAbove : kCollidedSides;
    }
    if (!sideways && walkable) break;  // landed: gravity does not slide down walkable ground
    // Removes the part that goes into the surface. A remainder of (1, 0, 0) against the normal
    // (-0.707, 0, 0.707) has a dot product of -0.707 and becomes (0.5, 0, 0.5), which runs along
    // the wall.
    remaining = remaining - n * Vector3::Dot(remaining, n);
    if (Vector3::Dot(remaining, wanted) <= 0) break;  // never turn back against the wish
  }
}

int BulletPhysics::MoveController(CharacterController& cc, Vector3 motion) {
  auto* proxy = static_cast<ColliderProxy*>(ProxyOf(cc));
  if (!proxy) return cc.collisionFlags();
  // The proxy pointer stays good across this call, because a controller's trigger flag is always
  // false and so never causes the disable and enable that would replace the proxy.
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
  // A sweep does not pass through MayTouch, so the layer matrix has to be applied here. Without
  // this row the controller would be stopped by layers it is set to ignore.
  m.filter.layerMatrixRow = LayerCollisionMask(proxy->object->layer());
  m.position = proxy->described.position;
  // The skin is held between 0.001 and half the radius, which keeps a gap to surfaces without
  // letting it take up a thin capsule. With a radius of 0.1, a skinWidth of 0.08 becomes 0.05.
  m.skin = std::clamp(std::isfinite(cc.skinWidth) ? cc.skinWidth : 0.08f, 0.001f, m.capsule->getRadius() * 0.5f);
  float slope = std::isfinite(cc.slopeLimit) ? std::clamp(cc.slopeLimit, 0.0f, 90.0f) : 45.0f;
  // A surface is walkable when the y of its normal reaches the cosine of the limit: 45 degrees
  // gives 0.7071, less the small tolerance, so a slope exactly at the limit still passes despite
  // rounding.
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
      // The horizontal part goes first and the vertical part follows from where it ended. That way
      // the downward share of the motion settles the capsule on ground it has just moved over.
      MoveState plain = m;
      Slide(plain, horizontal, true);
      float step = std::isfinite(cc.stepOffset) ? std::max(cc.stepOffset, 0.0f) : 0;
      bool blocked = (plain.flags & kCollidedSides) != 0;
      // A step up is tried only from the ground and without upward motion, so a jump against a
      // wall does not turn into a climb.
      if (blocked && step > 0 && wasGrounded && motion.y <= 1e-5f) {
        // Try the same move lifted by the step height, then settle back down on the ledge.
        MoveState lifted = m;
        RaycastHit up;
        up.collider = nullptr;
        float raised = SweepStraight(lifted, Vector3::up(), step, &up);
        // Lower headroom than this gains nothing. When a ceiling limits the lift, the later way
        // down uses the height really gained, not the full step.
        if (raised > 0.01f) {
          Slide(lifted, horizontal, true);
          RaycastHit down;
          down.collider = nullptr;
          SweepStraight(lifted, Vector3::down(), raised, &down);
          auto progress = [&](const MoveState& s) { return Vector3{s.position.x - start.x, 0, s.position.z - start.z}.magnitude(); };
          // The ledge must be walkable and no higher than the step above the feet.
          float ground = 0;
          float feet = start.y - (m.capsule->getHalfHeight() + m.capsule->getRadius());
          // The lifted move must get farther than the plain one, or a plain wall would raise the
          // capsule for nothing. For feet at 0 and a step of 0.3 with a skin of 0.08, ground at
          // 0.35 is accepted and at 0.4 refused.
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
    // The object moves by the difference and is not set to the capsule's position, because the
    // capsule's centre can be offset from the object's origin.
    t.SetPosition(t.position() + delta);
    // The proxy is updated together with the transform, so that queries and a further Move in the
    // same frame find the capsule at its new place without waiting for a sync.
    proxy->described.position = m.position;
    proxy->pose = Pose(m.position, proxy->described.rotation);
    proxy->object_->setWorldTransform(proxy->pose);
    proxy->object_->setInterpolationWorldTransform(proxy->pose);
    world_.updateSingleAabb(proxy->object_.get());
  }
  float dt = engine_.time().deltaTime();
  // The velocity comes from the distance really covered, not the one asked for, so a controller
  // pushing against a wall reports none in that direction.
  cc.SetMoveResult(m.flags, dt > 0 ? delta / dt : Vector3::zero());
  // Hooks run after the pose and the result are stored, so they see the finished move. The hits
  // live in this call's own state, and a hook that calls Move again does not disturb them.
  for (int i = 0; i < m.hitCount; ++i) {
    const ControllerColliderHit& h = m.hits[i];
    ForEachReceiver(cc.gameObject(), [&](Component& c) { c.OnControllerColliderHit(h); });
  }
  return m.flags;
}

}  // namespace

std::unique_ptr<Physics> MakeBulletPhysics(Engine& engine) { return std::make_unique<BulletPhysics>(engine); }

}  // namespace gh
