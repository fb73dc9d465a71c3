// The physics service on Bullet: keeps a Bullet world in step with the collider and body
// components, steps it at the engine's fixed step, turns its contact manifolds into trigger
// and collision hooks, answers queries, and moves character controllers with its sweeps.
// This file holds the world; queries, contacts and the controller are in their own files
// (bullet_world.h lists them). In order: the service's life, component hooks, the step,
// world membership (groups, standalone objects, shapes, bodies and compounds), then the
// sync of game-side changes into Bullet and of bodies back into the scene.

#include "src/platform/backends/bullet/bullet_physics.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#include "src/common/format.h"
#include "src/platform/backends/bullet/bullet_world.h"
#include "src/platform/engine.h"

namespace gh {
namespace bullet {

BulletPhysics::BulletPhysics(Engine& engine)
    : Physics(engine),
      dispatcher_(&config_, *this),
      world_(&dispatcher_, &broadphase_, &solver_, &config_),
      filter_(*this) {
  world_.getPairCache()->setOverlapFilterCallback(&filter_);
  world_.setGravity(Bt(gravity()));
  world_.getDispatchInfo().m_useContinuous = false;
  // Bounds are recomputed each step only for bodies; standalone colliders are re-bounded
  // when the sync moves them (static ones stay put).
  world_.setForceUpdateAllAabbs(false);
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
  for (Rigidbody* b : bodies) BodyEnabled(*b);
  for (Collider* c : colliders) ColliderEnabled(*c);
}

BulletPhysics::~BulletPhysics() {
  if (engine_.services().physics == this) engine_.services().physics = nullptr;
  engine_.RemoveService(*this);
  for (auto& c : colliders_) {
    RemoveFromWorld(*c);
    ProxyOf(*c->collider) = nullptr;
  }
  for (auto& b : bodies_) {
    if (b->rb && b->rb->isInWorld()) world_.removeRigidBody(b->rb.get());
    ProxyOf(*b->body) = nullptr;
  }
}

// --- Components ----------------------------------------------------------------------------------

void BulletPhysics::ColliderEnabled(Collider& c) {
  if (ProxyOf(c)) return;
  auto proxy = std::make_unique<ColliderProxy>();
  proxy->collider = &c;
  proxy->id = c.id();
  proxy->object = &c.gameObject();
  proxy->layer = proxy->object->layer();
  proxy->isController = c.kind() == Collider::Kind::Controller;
  proxy->trigger = c.isTrigger && !proxy->isController;
  ProxyOf(c) = proxy.get();
  if (auto* mesh = c.kind() == Collider::Kind::Mesh ? static_cast<MeshCollider*>(&c) : nullptr;
      mesh && mesh->mesh && mesh->vertices.empty()) {
    std::string error;
    if (!mesh->LoadMesh(&error))
      engine_.LogWarning("Physics: ignored the MeshCollider of " + DescribeObject(c.gameObject()) + ": " + error);
  }
  ColliderProxy& p = *proxy;
  colliders_.push_back(std::move(proxy));
  if (p.isController) RefreshGroups();  // its object's other colliders now move with it
  Classify(p);
  Build(p);
  if (p.isController) ReviveBodiesOf(*p.object);  // a body there now follows the controller
}

void BulletPhysics::ColliderDisabled(Collider& c) {
  auto* p = static_cast<ColliderProxy*>(ProxyOf(c));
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
  for (const Contact& k : ended)
    if (k.trigger && k.announced) DeliverTrigger(Event::Exit, k);
  if (wasController) ReviveBodiesOf(*object);
}

void BulletPhysics::BodyEnabled(Rigidbody& b) {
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
  for (auto& c : colliders_)
    if (c->isController && c->object == p.object) p.passive = true;
  if (!p.passive) CreateBody(p);
  RefreshGroups();
}

void BulletPhysics::BodyDisabled(Rigidbody& b) {
  auto* p = static_cast<BodyProxy*>(ProxyOf(b));
  if (!p) return;
  std::vector<ColliderProxy*> children = p->children;
  for (ColliderProxy* c : children) {
    c->body = nullptr;
    c->child = -1;
    c->inWorld = false;
  }
  if (p->rb && p->rb->isInWorld()) world_.removeRigidBody(p->rb.get());
  ProxyOf(b) = nullptr;
  std::erase_if(bodies_, [&](const auto& q) { return q.get() == p; });
  RefreshGroups();
  for (ColliderProxy* c : children) Build(*c);  // back to standalone static colliders
}

// --- The step ------------------------------------------------------------------------------------

void BulletPhysics::FixedStep(Engine& engine) {
  SyncTransforms();
  ApplyBodyState();
  float dt = engine.time().fixedDeltaTime;
  if (dt > 0) world_.stepSimulation(dt, 0, dt);
  WriteBack();
  GatherContacts();
  DeliverEvents();
}

void BulletPhysics::SyncTransforms() {
  for (auto& c : colliders_) SyncCollider(*c);
  for (auto& b : bodies_) SyncBodyPose(*b, false);
}

void BulletPhysics::ObjectRemoved(Engine&, GameObject& object) {
  // Normally each collider left at its OnDisable; this catches any that did not.
  for (std::size_t i = colliders_.size(); i-- > 0;)
    if (i < colliders_.size() && colliders_[i]->object == &object) ColliderDisabled(*colliders_[i]->collider);
  for (std::size_t i = bodies_.size(); i-- > 0;)
    if (i < bodies_.size() && bodies_[i]->object == &object) BodyDisabled(*bodies_[i]->body);
}

void BulletPhysics::Teleported(Engine&, GameObject& object) {
  detail::VisitTree(object, [&](GameObject& o) {
    for (auto& b : bodies_)
      if (b->object == &o) SyncBodyPose(*b, true);
    for (auto& c : colliders_)
      if (c->object == &o) SyncCollider(*c);
    return true;
  });
}

void BulletPhysics::GravityChanged() {
  world_.setGravity(Bt(gravity()));
  for (auto& b : bodies_)
    if (b->rb && b->gravity) b->rb->setGravity(Bt(gravity()));
}

// --- World membership ----------------------------------------------------------------------------

// Motion and group of a collider from the bodies and controllers on its object and ancestors.
void BulletPhysics::Classify(ColliderProxy& c) {
  c.group = c.object;
  c.motion = c.isController ? Motion::Kinematic : Motion::Static;
  if (c.isController) return;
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

void BulletPhysics::RefreshGroups() {
  for (auto& c : colliders_) {
    Motion before = c->motion;
    Classify(*c);
    if (c->object_ && before != c->motion) SetObjectFlags(*c->object_, c->motion);
  }
  // A body's own solid colliders join it; colliders whose body went away were rebuilt.
  for (auto& c : colliders_)
    if (!c->body && !c->trigger && !c->isController && BodyFor(*c)) Build(*c);
}

// Re-creates the bodies of an object whose controller came or went (passive or not).
void BulletPhysics::ReviveBodiesOf(GameObject& object) {
  if (!object.activeInHierarchy() || object.destroyed()) return;  // leaving anyway
  for (std::size_t i = 0; i < bodies_.size(); ++i)
    if (bodies_[i]->object == &object) {
      Rigidbody& r = *bodies_[i]->body;
      BodyDisabled(r);
      BodyEnabled(r);
      return;
    }
}

BodyProxy* BulletPhysics::BodyFor(const ColliderProxy& c) const {
  if (c.trigger || c.isController) return nullptr;
  for (auto& b : bodies_)
    if (b->object == c.object && !b->passive) return b.get();
  return nullptr;
}

void BulletPhysics::SetObjectFlags(btCollisionObject& o, Motion m) {
  int flags = o.getCollisionFlags() & ~(btCollisionObject::CF_STATIC_OBJECT | btCollisionObject::CF_KINEMATIC_OBJECT);
  flags |= m == Motion::Static ? btCollisionObject::CF_STATIC_OBJECT : btCollisionObject::CF_KINEMATIC_OBJECT;
  o.setCollisionFlags(flags);
  // Out of the step's bounds pass (see the constructor); the pair filter and the queries do
  // not look at activation, and bodies never sleep.
  o.forceActivationState(ISLAND_SLEEPING);
}

void BulletPhysics::RemoveFromWorld(ColliderProxy& c) {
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
void BulletPhysics::Build(ColliderProxy& c) {
  RemoveFromWorld(c);
  c.synced = false;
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

std::unique_ptr<btCollisionShape> BulletPhysics::MakeShape(ColliderProxy& c, const ColliderShape& s, bool inBody) {
  switch (s.kind) {
    case ColliderShape::Box: {
      Vector3 h = s.halfExtents;
      h = {std::max(h.x, 0.0005f), std::max(h.y, 0.0005f), std::max(h.z, 0.0005f)};
      auto box = std::make_unique<btBoxShape>(Bt(h));
      box->setMargin(std::clamp(std::min({h.x, h.y, h.z}) * 0.2f, 0.0001f, 0.04f));
      return box;
    }
    case ColliderShape::Sphere:
      return std::make_unique<btSphereShape>(s.radius);
    case ColliderShape::Capsule: {
      float cylinder = std::max(s.height - 2 * s.radius, 0.0f);
      if (s.axis == 0) return std::make_unique<btCapsuleShapeX>(s.radius, cylinder);
      if (s.axis == 2) return std::make_unique<btCapsuleShapeZ>(s.radius, cylinder);
      return std::make_unique<btCapsuleShape>(s.radius, cylinder);
    }
    case ColliderShape::Mesh: {
      const auto& v = s.mesh->vertices;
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

void BulletPhysics::CreateBody(BodyProxy& b) {
  b.compound = std::make_unique<btCompoundShape>(false);
  b.placeholder = std::make_unique<btSphereShape>(0.01f);
  Transform& t = b.object->transform();
  b.position = t.position();
  b.rotation = t.rotation();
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

bool BulletPhysics::Finite(Quaternion q) {
  return std::isfinite(q.x) && std::isfinite(q.y) && std::isfinite(q.z) && std::isfinite(q.w);
}

// Mass, kinematic, gravity, rotation freeze and drag from the component, with the body
// taken out of the world and put back so that Bullet sees the change everywhere.
void BulletPhysics::ApplyFlags(BodyProxy& b) {
  Rigidbody& r = *b.body;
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
  b.mass = r.mass;
  b.drag = r.drag;
  b.angularDrag = r.angularDrag;
  b.motion = b.kinematic ? Motion::Kinematic : Motion::Dynamic;

  b.empty = b.children.empty();
  btCollisionShape* shape = b.empty ? static_cast<btCollisionShape*>(b.placeholder.get()) : b.compound.get();
  b.rb->setCollisionShape(shape);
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
  auto damping = [](float d) { return std::isfinite(d) && d > 0 ? std::clamp(1 - std::exp(-d), 0.0f, 1.0f) : 0.0f; };
  b.rb->setDamping(damping(b.drag), damping(b.angularDrag));
  int rbFlags = b.rb->getFlags();
  b.rb->setFlags(b.gravity ? rbFlags & ~BT_DISABLE_WORLD_GRAVITY : rbFlags | BT_DISABLE_WORLD_GRAVITY);
  b.rb->updateInertiaTensor();
  world_.addRigidBody(b.rb.get(), LayerBit(b), b.children.empty() ? kProxyEmpty : 0);
  b.rb->setGravity(b.gravity ? Bt(gravity()) : btVector3(0, 0, 0));
  b.rb->forceActivationState(DISABLE_DEACTIVATION);
}

void BulletPhysics::RebuildCompound(BodyProxy& b) {
  if (!b.rb) return;
  if (b.rb->isInWorld()) world_.removeRigidBody(b.rb.get());
  b.compound = std::make_unique<btCompoundShape>(false);
  for (std::size_t i = 0; i < b.children.size(); ++i) {
    ColliderProxy& c = *b.children[i];
    c.child = static_cast<int>(i);
    b.compound->addChildShape(btTransform(btQuaternion::getIdentity(), Bt(c.described.offset)), c.shape.get());
    c.inWorld = true;
  }
  ApplyFlags(b);
}

// --- Sync ----------------------------------------------------------------------------------------

bool BulletPhysics::SameShape(const ColliderShape& a, const ColliderShape& b) {
  return a.kind == b.kind && a.halfExtents == b.halfExtents && a.radius == b.radius && a.height == b.height &&
         a.axis == b.axis && a.scale == b.scale && a.mesh == b.mesh &&
         (!a.mesh || (a.mesh->vertices.size() == b.mesh->vertices.size() && a.mesh->indices.size() == b.mesh->indices.size()));
}

void BulletPhysics::SyncCollider(ColliderProxy& c) {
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
  // Unmoved and unchanged since the last sync: nothing to describe (an invalid collider that
  // was logged waits for a change too).
  const std::uint32_t poseVersion = c.object->transform().poseVersion();
  const ShapeInputs inputs = InputsOf(*c.collider);
  if (c.synced && (c.valid || c.warned) && poseVersion == c.seenPose && inputs == c.seenInputs) return;
  ColliderShape s;
  bool valid = DescribeShape(*c.collider, s);
  c.synced = true;
  c.seenPose = poseVersion;
  c.seenInputs = inputs;
  if (!valid || !c.valid || !SameShape(s, c.described)) {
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
  if (pose == c.pose) return;
  c.pose = pose;
  c.described = s;
  c.object_->setWorldTransform(pose);
  c.object_->setInterpolationWorldTransform(pose);
  world_.updateSingleAabb(c.object_.get());
}

// Game code may have moved the object: the body follows (kinematic bodies always do).
void BulletPhysics::SyncBodyPose(BodyProxy& b, bool force) {
  if (b.layer != b.object->layer()) {
    b.layer = b.object->layer();
    if (b.rb && b.rb->isInWorld()) b.rb->getBroadphaseHandle()->m_collisionFilterGroup = LayerBit(b);
  }
  if (!b.rb) return;
  Transform& t = b.object->transform();
  Vector3 p = t.position();
  Quaternion q = t.rotation();
  if (!p.isFinite() || !Finite(q)) return;  // logged by the colliders; the body keeps its last pose
  if (!force && p == b.position && q == b.rotation) return;
  b.position = p;
  b.rotation = q;
  btTransform pose = Pose(p, q);
  if (b.kinematic) {
    // Bullet derives a kinematic body's velocity from the motion state at the next step.
    b.motionState.setWorldTransform(pose);
    b.rb->setWorldTransform(pose);
    if (force) b.rb->setInterpolationWorldTransform(pose);
  } else {
    b.rb->setWorldTransform(pose);
    b.rb->setInterpolationWorldTransform(pose);
    b.motionState.setWorldTransform(pose);
  }
  world_.updateSingleAabb(b.rb.get());
}

// Field changes and gathered forces go into Bullet before the step.
void BulletPhysics::ApplyBodyState() {
  for (auto& bp : bodies_) {
    BodyProxy& b = *bp;
    if (!b.rb) continue;
    Rigidbody& r = *b.body;
    auto same = [](float x, float y) { return x == y || (std::isnan(x) && std::isnan(y)); };
    if (r.isKinematic != b.kinematic || r.useGravity != b.gravity || r.freezeRotation != b.freeze ||
        !same(r.mass, b.mass) || !same(r.drag, b.drag) || !same(r.angularDrag, b.angularDrag))
      ApplyFlags(b);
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
      btVector3 dv = Bt(f.velocityChange + f.acceleration * dt);
      btVector3 dw = Bt(f.angularVelocityChange + f.angularAcceleration * dt);
      b.rb->applyCentralForce(Bt(f.force));
      b.rb->applyTorque(Bt(f.torque));
      b.rb->applyCentralImpulse(Bt(f.impulse) + dv * mass);
      b.rb->applyTorqueImpulse(Bt(f.angularImpulse));
      b.rb->setAngularVelocity(b.rb->getAngularVelocity() + dw * (b.freeze ? 0.0f : 1.0f));
    }
    f = {};
    b.preVelocity = b.rb->getLinearVelocity();
    b.preAngular = b.rb->getAngularVelocity();
  }
}

void BulletPhysics::WarnField(BodyProxy& b, const char* field) {
  engine_.LogWarning(std::string("Physics: ignored a ") + field + " that is not finite on the Rigidbody of " +
                     DescribeObject(*b.object));
}

void BulletPhysics::WriteBack() {
  for (auto& bp : bodies_) {
    BodyProxy& b = *bp;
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

}  // namespace bullet

std::unique_ptr<Physics> MakeBulletPhysics(Engine& engine) { return std::make_unique<bullet::BulletPhysics>(engine); }

}  // namespace gh
