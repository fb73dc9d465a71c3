#pragma once
// Physics: collider shapes, rigid bodies, the character controller, contact records and the
// physics service that game code reaches through `engine.services().physics`.
//
// The world follows the components: a collider joins it when enabled and leaves when
// disabled or removed. An object without a rigid body is static (its colliders follow its
// transform at every physics step). A rigid body simulates the solid colliders of its own
// object; colliders on its children follow their transforms and count as moving with it.
// Queries see the world (poses, sizes, layers) as of the last physics step or SyncTransforms.
//
// Contacts are delivered in the physics step to every component of both objects, in the
// order of the colliders' creation: trigger enter, stay and exit (a trigger needs a moving
// side: a rigid body, kinematic or not, or a character controller), and collision enter with
// the relative velocity (a dynamic body on one side). A collider disabled or removed while
// touching a trigger delivers the exits at once.
//
// Bad input (non-finite or degenerate sizes, positions, directions, forces) is ignored with a
// log line that names the object or the call.

#include <cstdint>
#include <limits>
#include <string>
#include <span>
#include <vector>

#include "src/common/math.h"
#include "src/platform/component.h"
#include "src/platform/reflection.h"

namespace gh {

class Engine;
class GameObject;
class Transform;

inline constexpr int kLayerCount = 32;
inline constexpr int kIgnoreRaycastLayer = 2;
inline constexpr int kAllLayers = -1;
inline constexpr int kDefaultRaycastLayers = ~(1 << kIgnoreRaycastLayer);
inline constexpr float kInfinity = std::numeric_limits<float>::infinity();

// An axis-aligned box.
struct Bounds {
  Vector3 center;
  Vector3 extents;  // half the size

  static constexpr std::string_view kTypeName = "Bounds";
  static Bounds FromMinMax(Vector3 min, Vector3 max) { return {(min + max) * 0.5f, (max - min) * 0.5f}; }
  Vector3 min() const { return center - extents; }
  Vector3 max() const { return center + extents; }
  Vector3 size() const { return extents * 2; }
  bool Contains(Vector3 p) const;
  bool Intersects(const Bounds& other) const;
  Vector3 ClosestPoint(Vector3 p) const;  // p itself when inside
  float SqrDistance(Vector3 p) const;
  void Encapsulate(Vector3 p);
  void Encapsulate(const Bounds& b);
  static void Reflect(StructBuilder<Bounds>& s) {
    s.field<&Bounds::center>("center").field<&Bounds::extents>("extents");
  }
};

enum class QueryTriggers { UseGlobal, Ignore, Collide };
enum class ForceMode { Force, Acceleration, Impulse, VelocityChange };
enum class CapsuleDirection { X = 0, Y = 1, Z = 2 };

// Sides touched by a character controller's move (bit flags).
enum CollisionFlags : int { kCollidedNone = 0, kCollidedSides = 1, kCollidedAbove = 2, kCollidedBelow = 4 };

template <>
struct EnumTraits<ForceMode> {
  static const EnumInfo& Info();
};
template <>
struct EnumTraits<CapsuleDirection> {
  static const EnumInfo& Info();
};

// ---------------------------------------------------------------------------------------------
// Collider shapes. Sizes are in the object's local frame and scale with its lossy scale.

class BoxCollider : public Collider {
 public:
  BoxCollider() : Collider(Kind::Box) {}
  Vector3 center;
  Vector3 size = Vector3::one();
  Bounds bounds() const override;
  static void Reflect(ClassBuilder<BoxCollider>& c) {
    c.field<&BoxCollider::center>("center").field<&BoxCollider::size>("size");
  }
};

class SphereCollider : public Collider {
 public:
  SphereCollider() : Collider(Kind::Sphere) {}
  Vector3 center;
  float radius = 0.5f;
  Bounds bounds() const override;
  static void Reflect(ClassBuilder<SphereCollider>& c) {
    c.field<&SphereCollider::center>("center").field<&SphereCollider::radius>("radius");
  }
};

// A capsule of total `height` (end cap to end cap) along the local axis `direction`.
class CapsuleCollider : public Collider {
 public:
  CapsuleCollider() : Collider(Kind::Capsule) {}
  Vector3 center;
  float radius = 0.5f;
  float height = 2;
  CapsuleDirection direction = CapsuleDirection::Y;
  Bounds bounds() const override;
  static void Reflect(ClassBuilder<CapsuleCollider>& c) {
    c.field<&CapsuleCollider::center>("center")
        .field<&CapsuleCollider::radius>("radius")
        .field<&CapsuleCollider::height>("height")
        .field<&CapsuleCollider::direction>("direction");
  }
};

// A triangle mesh: `vertices` and `indices` (three per triangle) in the object's local frame,
// or, when `mesh` names a file below content/ (JSON: {"vertices": [x, y, z, ...],
// "indices": [...]}), read from there when the collider is enabled. Without a rigid body it
// collides by its triangles; on a rigid body's object, as their convex hull.
class MeshCollider : public Collider {
 public:
  MeshCollider() : Collider(Kind::Mesh) {}
  ResourceRef mesh;
  std::vector<Vector3> vertices;
  std::vector<int> indices;
  Bounds bounds() const override;
  // Reads `mesh` into vertices and indices; false (with *error set) when it cannot.
  bool LoadMesh(std::string* error);
  // True when every index is in range, the count is a multiple of three and every vertex is finite.
  bool ValidMesh(std::string* error) const;
  static void Reflect(ClassBuilder<MeshCollider>& c) {
    c.field<&MeshCollider::mesh>("mesh")
        .field<&MeshCollider::vertices>("vertices")
        .field<&MeshCollider::indices>("indices");
  }
};

// ---------------------------------------------------------------------------------------------
// Rigid bodies. The fields are the body's state: the physics step reads changes made to them
// and writes velocity and angularVelocity back. Forces are gathered and applied at the next step.

class Rigidbody : public Component {
 public:
  float mass = 1;
  float drag = 0;
  float angularDrag = 0.05f;
  bool useGravity = true;
  bool isKinematic = false;
  bool freezeRotation = false;
  Vector3 velocity;
  Vector3 angularVelocity;  // radians per second

  void AddForce(Vector3 force, ForceMode mode = ForceMode::Force);
  void AddTorque(Vector3 torque, ForceMode mode = ForceMode::Force);
  void AddForceAtPosition(Vector3 force, Vector3 position, ForceMode mode = ForceMode::Force);
  // A push away from `explosionPosition`, falling off linearly to nothing at `explosionRadius`
  // (no fall-off when the radius is 0), applied at the point of the body's colliders nearest
  // to the centre. `upwardsModifier` lowers the apparent centre to lift the push.
  void AddExplosionForce(float explosionForce, Vector3 explosionPosition, float explosionRadius,
                         float upwardsModifier = 0, ForceMode mode = ForceMode::Force);
  Vector3 worldCenterOfMass() const;
  bool IsSleeping() const { return false; }  // bodies never sleep here

  void OnEnable() override;
  void OnDisable() override;

  // Forces gathered since the last step, in the service's units (read and cleared by it).
  struct Pending {
    Vector3 force, torque;                    // for one step
    Vector3 impulse, angularImpulse;          // at once
    Vector3 acceleration, angularAcceleration;  // for one step, mass-independent
    Vector3 velocityChange, angularVelocityChange;
    bool any = false;
  };
  Pending& pending() { return pending_; }

  static void Reflect(ClassBuilder<Rigidbody>& c);

 private:
  friend class Physics;
  bool ValidForce(Vector3 v, const char* call) const;
  Pending pending_;
  void* physicsProxy_ = nullptr;
};

// ---------------------------------------------------------------------------------------------
// The character controller: a capsule that moves by sweeping, slides along what it meets, steps
// up ledges up to stepOffset and refuses slopes steeper than slopeLimit (degrees). Gravity is
// the caller's: it moves the controller down like any other displacement.

class CharacterController : public Collider {
 public:
  CharacterController() : Collider(Kind::Controller) {}
  float radius = 0.5f;
  float height = 2;
  Vector3 center;
  float stepOffset = 0.3f;
  float slopeLimit = 45;
  float skinWidth = 0.08f;  // the gap the capsule keeps from what it touches
  float minMoveDistance = 0.001f;

  // Moves by `motion` (world units); returns the CollisionFlags touched. Delivers
  // OnControllerColliderHit to every component of this object for each collider touched.
  int Move(Vector3 motion);
  // Move by speed × frame time with gravity; true when grounded after it.
  bool SimpleMove(Vector3 speed);
  bool isGrounded() const { return (collisionFlags_ & kCollidedBelow) != 0; }
  int collisionFlags() const { return collisionFlags_; }
  Vector3 velocity() const { return velocity_; }
  Bounds bounds() const override;

  // Set by the physics service after each move.
  void SetMoveResult(int flags, Vector3 velocity) {
    collisionFlags_ = flags;
    velocity_ = velocity;
  }

  static void Reflect(ClassBuilder<CharacterController>& c);

 private:
  int collisionFlags_ = kCollidedNone;
  Vector3 velocity_;
  float simpleMoveFall_ = 0;
};

// ---------------------------------------------------------------------------------------------
// Contact records

struct Collision {
  Collider* collider = nullptr;  // the other collider
  Rigidbody* rigidbody = nullptr;  // the other's body, if any
  GameObject* gameObject = nullptr;  // the other's object
  Vector3 relativeVelocity;  // the other's velocity minus the receiver's, at the contact, before it
  Vector3 point;             // a contact point
  Vector3 normal;            // from the other toward the receiver
};

struct ControllerColliderHit {
  CharacterController* controller = nullptr;
  Collider* collider = nullptr;
  Rigidbody* rigidbody = nullptr;
  GameObject* gameObject = nullptr;  // the collider's object
  Vector3 point;
  Vector3 normal;
  Vector3 moveDirection;
  float moveLength = 0;
};

struct RaycastHit {
  Collider* collider = nullptr;
  Vector3 point;
  Vector3 normal;
  float distance = 0;
  Rigidbody* rigidbody() const { return collider ? collider->attachedRigidbody() : nullptr; }
  Transform* transform() const;
};

// ---------------------------------------------------------------------------------------------
// The service

class Physics {
 public:
  virtual ~Physics() = default;

  // --- Queries (never allocate; results are deterministic) -----------------------------------
  // The first collider along the ray within maxDistance whose layer is in layerMask.
  bool Raycast(Vector3 origin, Vector3 direction, float maxDistance = kInfinity,
               int layerMask = kDefaultRaycastLayers, QueryTriggers triggers = QueryTriggers::UseGlobal,
               RaycastHit* hit = nullptr);
  bool Raycast(Vector3 origin, Vector3 direction, RaycastHit* hit, float maxDistance = kInfinity,
               int layerMask = kDefaultRaycastLayers, QueryTriggers triggers = QueryTriggers::UseGlobal) {
    return Raycast(origin, direction, maxDistance, layerMask, triggers, hit);
  }
  // Every collider along the ray, nearest first, into `out`; returns how many were written.
  int RaycastAll(Vector3 origin, Vector3 direction, std::span<RaycastHit> out, float maxDistance = kInfinity,
                 int layerMask = kDefaultRaycastLayers, QueryTriggers triggers = QueryTriggers::UseGlobal);
  // A sphere of `radius` swept from origin along direction; the first collider it meets.
  // Colliders of `ignore` (the caller's own object, e.g. a player sweeping from inside its
  // capsule) are left out before any shape test.
  bool SphereCast(Vector3 origin, float radius, Vector3 direction, RaycastHit* hit,
                  float maxDistance = kInfinity, int layerMask = kDefaultRaycastLayers,
                  QueryTriggers triggers = QueryTriggers::UseGlobal, const GameObject* ignore = nullptr);
  // Colliders overlapping the sphere (by their shapes), in creation order, into `out`;
  // returns how many were written (at most out.size()).
  int OverlapSphere(Vector3 center, float radius, std::span<Collider*> out,
                    int layerMask = kAllLayers, QueryTriggers triggers = QueryTriggers::UseGlobal);
  bool CheckSphere(Vector3 center, float radius, int layerMask = kDefaultRaycastLayers,
                   QueryTriggers triggers = QueryTriggers::UseGlobal);

  // --- Settings ---------------------------------------------------------------------------------
  Vector3 gravity() const { return gravity_; }
  void SetGravity(Vector3 g);
  bool queriesHitTriggers = true;  // what QueryTriggers::UseGlobal means
  void IgnoreLayerCollision(int layerA, int layerB, bool ignore = true);
  bool GetIgnoreLayerCollision(int layerA, int layerB) const;
  // Layers that collide with `layer` (bit per layer).
  std::uint32_t LayerCollisionMask(int layer) const {
    return layer >= 0 && layer < kLayerCount ? layerMatrix_[layer] : 0;
  }

  // Makes queries see transforms changed since the last physics step.
  virtual void SyncTransforms() = 0;

  // --- Called by the components -------------------------------------------------------------------
  virtual void ColliderEnabled(Collider& c) = 0;
  virtual void ColliderDisabled(Collider& c) = 0;
  virtual void BodyEnabled(Rigidbody& b) = 0;
  virtual void BodyDisabled(Rigidbody& b) = 0;
  virtual int MoveController(CharacterController& controller, Vector3 motion) = 0;

 protected:
  explicit Physics(Engine& engine);
  Engine& engine_;

  // Backends implement the queries on arguments already checked: finite, direction of unit
  // length, maxDistance finite and > 0, radius > 0.
  virtual bool DoRaycast(Vector3 origin, Vector3 direction, float maxDistance, int layerMask,
                         bool hitTriggers, RaycastHit* hit) = 0;
  virtual int DoRaycastAll(Vector3 origin, Vector3 direction, float maxDistance, int layerMask,
                           bool hitTriggers, std::span<RaycastHit> out) = 0;
  virtual bool DoSphereCast(Vector3 origin, float radius, Vector3 direction, float maxDistance,
                            int layerMask, bool hitTriggers, const GameObject* ignore, RaycastHit* hit) = 0;
  virtual int DoOverlapSphere(Vector3 center, float radius, int layerMask, bool hitTriggers,
                              std::span<Collider*> out) = 0;
  virtual void GravityChanged() {}
  virtual void LayerMatrixChanged() {}

  static void*& ProxyOf(Collider& c) { return c.physicsProxy_; }
  static void*& ProxyOf(Rigidbody& b) { return b.physicsProxy_; }

 private:
  bool CheckRay(const char* call, Vector3 origin, Vector3& direction, float& maxDistance);
  bool HitTriggers(QueryTriggers q) const { return q == QueryTriggers::UseGlobal ? queriesHitTriggers : q == QueryTriggers::Collide; }

  Vector3 gravity_{0, -9.81f, 0};
  std::uint32_t layerMatrix_[kLayerCount];
};

// A collider's shape in world terms, for the backends and the geometry export.
struct ColliderShape {
  enum Kind { Box, Sphere, Capsule, Mesh } kind = Box;
  Vector3 position;      // world centre of the shape (mesh: the object's origin)
  Vector3 offset;        // that centre from the object's origin, in the object's turned frame
  Quaternion rotation;   // world rotation
  Vector3 halfExtents;   // box
  float radius = 0;      // sphere, capsule
  float height = 0;      // capsule: end cap to end cap, at least 2 * radius
  int axis = 1;          // capsule: 0 X, 1 Y, 2 Z in the rotated frame
  Vector3 scale = Vector3::one();  // mesh: applied to the vertices before the pose
  const MeshCollider* mesh = nullptr;
};

// Fills `out` for an enabled collider; false (with *why set) when its sizes or pose are not
// finite or degenerate.
bool DescribeShape(const Collider& c, ColliderShape& out, const char** why = nullptr);
Bounds ShapeBounds(const ColliderShape& s);

// The longest ray or sweep the world answers; longer (and infinite) ones are cut to this.
inline constexpr float kMaxQueryDistance = 100000;

// A name for logs: the object's path from its root ("House/Door").
std::string DescribeObject(const GameObject& o);

// World-space triangles of the enabled static colliders (no rigid body, not triggers, not
// character controllers) on active objects whose layer is in layerMask: boxes as 12 triangles,
// spheres and capsules as coarse closed meshes, mesh colliders as they are. Appends to the
// vectors; indices refer to `vertices`, three per triangle, wound so that
// Cross(b - a, c - a) points out of the solid (up for a floor).
void CollectStaticGeometry(Engine& engine, std::vector<Vector3>& vertices, std::vector<int>& indices,
                           int layerMask);

// Registers Collider's shapes, Rigidbody and CharacterController.
void RegisterPhysicsComponents(ClassRegistry& registry);

}  // namespace gh
