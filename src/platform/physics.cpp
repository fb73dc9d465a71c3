/*
 * Turns collider components into plain world-space shapes and holds the checks that stand in front
 * of a physics backend. DescribeShape is the common source: bounds and the static geometry for
 * navigation are both derived from its result. Enabling or disabling a collider or body tells the
 * physics service, if there is one; forces are gathered on the body in pending_ and not applied
 * here. The public queries refuse bad arguments with a warning, then call the Do... methods with
 * cleaned values.
 */
#include "src/platform/physics.h"

#include "src/platform/mesh.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>

#include <nlohmann/json.hpp>

#include "src/common/format.h"
#include "src/platform/engine.h"

namespace gh {

namespace {

bool Finite(float v) { return std::isfinite(v); }
bool Finite(Quaternion q) { return Finite(q.x) && Finite(q.y) && Finite(q.z) && Finite(q.w); }
Vector3 Abs(Vector3 v) { return {std::fabs(v.x), std::fabs(v.y), std::fabs(v.z)}; }
// Any axis other than 0 or 1 reads as z, as in AxisVector, so callers keep axes within 0 to 2.
float AxisOf(Vector3 v, int axis) { return axis == 0 ? v.x : axis == 1 ? v.y : v.z; }

std::string VectorText(Vector3 v) {
  return "(" + FormatFloat(v.x) + ", " + FormatFloat(v.y) + ", " + FormatFloat(v.z) + ")";
}

// The world box of a box of half extents `h` turned by `q`.
Vector3 RotatedExtents(Quaternion q, Vector3 h) {
  // Each turned half axis adds its absolute share to every world axis. Half extents (2, 1, 1)
  // turned 90 degrees about Y give (1, 1, 2); a unit cube's 0.5 turned 45 degrees gives about 0.71
  // in x and z.
  Vector3 ax = q * Vector3{h.x, 0, 0}, ay = q * Vector3{0, h.y, 0}, az = q * Vector3{0, 0, h.z};
  return {std::fabs(ax.x) + std::fabs(ay.x) + std::fabs(az.x), std::fabs(ax.y) + std::fabs(ay.y) + std::fabs(az.y),
          std::fabs(ax.z) + std::fabs(ay.z) + std::fabs(az.z)};
}

Vector3 AxisVector(int axis) { return axis == 0 ? Vector3::right() : axis == 1 ? Vector3::up() : Vector3::forward(); }

}  // namespace

// ---------------------------------------------------------------------------------------------
// Bounds

bool Bounds::Contains(Vector3 p) const {
  Vector3 lo = min(), hi = max();
  // Points on the faces count as inside.
  return p.x >= lo.x && p.x <= hi.x && p.y >= lo.y && p.y <= hi.y && p.z >= lo.z && p.z <= hi.z;
}

bool Bounds::Intersects(const Bounds& o) const {
  Vector3 a0 = min(), a1 = max(), b0 = o.min(), b1 = o.max();
  // Boxes overlap when their ranges overlap on all three axes; touching faces are enough.
  return a0.x <= b1.x && a1.x >= b0.x && a0.y <= b1.y && a1.y >= b0.y && a0.z <= b1.z && a1.z >= b0.z;
}

Vector3 Bounds::ClosestPoint(Vector3 p) const {
  Vector3 lo = min(), hi = max();
  // A point inside is returned unchanged, which makes SqrDistance 0 for it.
  return {std::clamp(p.x, lo.x, hi.x), std::clamp(p.y, lo.y, hi.y), std::clamp(p.z, lo.z, hi.z)};
}

float Bounds::SqrDistance(Vector3 p) const { return (ClosestPoint(p) - p).sqrMagnitude(); }

// Grows from the present box, so a default or zero-sized one still contributes its centre. To
// bound a set of points, start from one of them, as ShapeBounds does for meshes.
void Bounds::Encapsulate(Vector3 p) {
  Vector3 lo = min(), hi = max();
  lo = {std::min(lo.x, p.x), std::min(lo.y, p.y), std::min(lo.z, p.z)};
  hi = {std::max(hi.x, p.x), std::max(hi.y, p.y), std::max(hi.z, p.z)};
  *this = FromMinMax(lo, hi);
}

void Bounds::Encapsulate(const Bounds& b) {
  // The two extreme corners suffice, because both boxes are aligned with the axes.
  Encapsulate(b.min());
  Encapsulate(b.max());
}

// ---------------------------------------------------------------------------------------------
// Names and shapes

std::string DescribeObject(const GameObject& o) {
  std::string path = o.name();
  // Prepends each ancestor, so the result reads from the root down, such as "Root/Arm/Hand".
  for (const GameObject* p = o.parent(); p; p = p->parent()) path = p->name() + "/" + path;
  return path;
}

// Resolves a collider and its transform into one world-space shape. Sizes use the absolute scale,
// while centres use the signed one, so a mirrored object keeps a positive size but has its centre
// on the mirrored side. On false, `out` may be untouched or half filled and must not be used;
// `why`, if given, then points to a fixed text.
bool DescribeShape(const Collider& c, ColliderShape& out, const char** why) {
  auto fail = [&](const char* reason) {
    if (why) *why = reason;
    return false;
  };
  const Transform& t = c.gameObject().transform();
  Vector3 position = t.position();
  Quaternion rotation = t.rotation();
  Vector3 scale = t.lossyScale();
  if (!position.isFinite() || !Finite(rotation) || !scale.isFinite()) return fail("its transform is not finite");
  Vector3 s = Abs(scale);
  out = {};
  out.rotation = rotation;
  if (c.kind() == Collider::Kind::Box) {
    // The unchecked casts here and below rely on kind() agreeing with the real class.
    const auto* box = static_cast<const BoxCollider*>(&c);
    if (!box->center.isFinite() || !box->size.isFinite()) return fail("its center or size is not finite");
    Vector3 h = Vector3::Scale(Abs(box->size), s) * 0.5f;
    // Counts the sides without extent: half extents (2, 0, 3) are a plane and pass, (2, 0, 0) are
    // a line and fail.
    int flat = (h.x <= 0) + (h.y <= 0) + (h.z <= 0);
    if (flat >= 2) return fail("its size is zero");  // a plane (one zero side) is fine
    out.kind = ColliderShape::Box;
    out.halfExtents = h;
    out.offset = Vector3::Scale(scale, box->center);
    out.position = position + rotation * out.offset;
  } else if (c.kind() == Collider::Kind::Sphere) {
    const auto* sphere = static_cast<const SphereCollider*>(&c);
    if (!sphere->center.isFinite() || !Finite(sphere->radius)) return fail("its center or radius is not finite");
    out.kind = ColliderShape::Sphere;
    // A sphere cannot be stretched, so the largest scale wins: radius 0.5 under scale (1, 3, 2)
    // becomes 1.5.
    out.radius = std::fabs(sphere->radius) * std::max({s.x, s.y, s.z});
    if (out.radius <= 0) return fail("its radius is zero");
    out.offset = Vector3::Scale(scale, sphere->center);
    out.position = position + rotation * out.offset;
  } else if (c.kind() == Collider::Kind::Capsule) {
    const auto* capsule = static_cast<const CapsuleCollider*>(&c);
    if (!capsule->center.isFinite() || !Finite(capsule->radius) || !Finite(capsule->height))
      return fail("its center, radius or height is not finite");
    int axis = std::clamp(static_cast<int>(capsule->direction), 0, 2);
    // The radius follows the larger scale of the two directions across the axis; the height
    // follows the scale along it.
    float across = axis == 0 ? std::max(s.y, s.z) : axis == 1 ? std::max(s.x, s.z) : std::max(s.x, s.y);
    out.kind = ColliderShape::Capsule;
    out.axis = axis;
    out.radius = std::fabs(capsule->radius) * across;
    // The height includes both caps and cannot be less than the diameter. Radius 0.5 and height 2
    // along Y under scale (3, 1, 1) give radius 1.5 and height 3, which is a sphere.
    out.height = std::max(std::fabs(capsule->height) * AxisOf(s, axis), out.radius * 2);
    if (out.radius <= 0) return fail("its radius is zero");
    out.offset = Vector3::Scale(scale, capsule->center);
    out.position = position + rotation * out.offset;
  } else if (c.kind() == Collider::Kind::Controller) {
    const auto* controller = static_cast<const CharacterController*>(&c);
    if (!controller->center.isFinite() || !Finite(controller->radius) || !Finite(controller->height))
      return fail("its center, radius or height is not finite");
    out.kind = ColliderShape::Capsule;
    out.axis = 1;
    out.rotation = Quaternion::identity();  // a controller stays upright
    out.radius = std::fabs(controller->radius) * std::max(s.x, s.z);
    out.height = std::max(std::fabs(controller->height) * s.y, out.radius * 2);
    if (out.radius <= 0) return fail("its radius is zero");
    out.offset = Vector3::Scale(scale, controller->center);
    // The offset is not rotated either, in keeping with the upright shape.
    out.position = position + out.offset;
  } else if (c.kind() == Collider::Kind::Mesh) {
    const auto* mesh = static_cast<const MeshCollider*>(&c);
    // Checks only that a triangle could exist. Whether the indices are in range is left to
    // ValidMesh, which has to pass before they are used to reach vertices.
    if (mesh->indices.size() < 3) return fail("its mesh has no triangles");
    out.kind = ColliderShape::Mesh;
    out.position = position;
    out.scale = scale;
    // Borrowed from the collider: the shape is usable only while the component lives and its
    // arrays stay in place.
    out.mesh = mesh;
  } else {
    return fail("its shape is unknown");
  }
  return true;
}

Bounds ShapeBounds(const ColliderShape& s) {
  switch (s.kind) {
    case ColliderShape::Box:
      return {s.position, RotatedExtents(s.rotation, s.halfExtents)};
    case ColliderShape::Sphere:
      return {s.position, {s.radius, s.radius, s.radius}};
    case ColliderShape::Capsule: {
      // Reaches from the centre to the middle of one cap; adding the radius on every axis covers
      // the cap. Height 4 and radius 1 upright give a reach of 1 and extents (1, 2, 1).
      Vector3 half = s.rotation * (AxisVector(s.axis) * (s.height * 0.5f - s.radius));
      Vector3 e = Abs(half) + Vector3{s.radius, s.radius, s.radius};
      return {s.position, e};
    }
    case ColliderShape::Mesh: {
      const auto& v = s.mesh->vertices;
      if (v.empty()) return {s.position, {}};
      // Starts at the first vertex rather than at the object's position, which may lie outside the
      // mesh and would enlarge the box.
      Bounds b{s.position + s.rotation * Vector3::Scale(s.scale, v[0]), {}};
      for (Vector3 p : v) b.Encapsulate(s.position + s.rotation * Vector3::Scale(s.scale, p));
      return b;
    }
  }
  return {s.position, {}};
}

// ---------------------------------------------------------------------------------------------
// Colliders

Vector3 Collider::ClosestPoint(Vector3 point) const { return bounds().ClosestPoint(point); }

Rigidbody* Collider::attachedRigidbody() const {
  // The search begins at the collider's own object and goes up, so the nearest active body wins.
  // Disabled bodies are passed over and the search continues above them.
  for (const GameObject* o = &gameObject(); o; o = o->parent())
    for (const auto& comp : o->components())
      if (auto* body = dynamic_cast<Rigidbody*>(comp.get()); body && !comp->destroyed() && body->isActiveAndEnabled())
        return body;
  return nullptr;
}

void Collider::OnEnable() {
  if (Physics* p = engine().services().physics) p->ColliderEnabled(*this);
}

void Collider::OnDisable() {
  if (Physics* p = engine().services().physics) p->ColliderDisabled(*this);
}

namespace {
Bounds BoundsOf(const Collider& c) {
  ColliderShape shape;
  // A collider without a usable shape still answers, with a box of no size at its position, or at
  // the origin if that is not finite.
  if (!DescribeShape(c, shape)) {
    Vector3 p = c.gameObject().transform().position();
    return {p.isFinite() ? p : Vector3::zero(), {}};
  }
  return ShapeBounds(shape);
}
}  // namespace

Bounds BoxCollider::bounds() const { return BoundsOf(*this); }
Bounds SphereCollider::bounds() const { return BoundsOf(*this); }
Bounds CapsuleCollider::bounds() const { return BoundsOf(*this); }
Bounds MeshCollider::bounds() const { return BoundsOf(*this); }
Bounds CharacterController::bounds() const { return BoundsOf(*this); }

// The full check behind DescribeShape's short one: whole triangles, at least one, indices within
// the vertices and finite coordinates. The first problem found ends it and is the one reported.
bool MeshCollider::ValidMesh(std::string* error) const {
  auto fail = [&](std::string why) {
    if (error) *error = std::move(why);
    return false;
  };
  if (indices.size() < 3 || indices.size() % 3 != 0)
    return fail("its mesh has " + std::to_string(indices.size()) + " indices, not whole triangles");
  for (int i : indices)
    if (i < 0 || static_cast<std::size_t>(i) >= vertices.size())
      return fail("its mesh has index " + std::to_string(i) + " of " + std::to_string(vertices.size()) + " vertices");
  for (Vector3 v : vertices)
    if (!v.isFinite()) return fail("its mesh has a vertex that is not finite");
  return true;
}

bool MeshCollider::LoadMesh(std::string* error) {
  TriangleMesh loaded;
  // If loading fails the present arrays stay as they were.
  if (!LoadTriangleMesh(engine().contentDir(), mesh.name, loaded, error)) return false;
  vertices = std::move(loaded.vertices);
  indices = std::move(loaded.indices);
  // The loader accepts an empty index list, which a collider cannot use, so this can still fail.
  // By then the arrays have already been replaced.
  return ValidMesh(error);
}

// ---------------------------------------------------------------------------------------------
// Rigid bodies

void Rigidbody::Reflect(ClassBuilder<Rigidbody>& c) {
  c.field<&Rigidbody::mass>("mass")
      .field<&Rigidbody::drag>("drag")
      .field<&Rigidbody::angularDrag>("angularDrag")
      .field<&Rigidbody::useGravity>("useGravity")
      .field<&Rigidbody::isKinematic>("isKinematic")
      .field<&Rigidbody::freezeRotation>("freezeRotation")
      .field<&Rigidbody::velocity>("velocity")
      .field<&Rigidbody::angularVelocity>("angularVelocity")
      .method<&Rigidbody::IsSleeping>("IsSleeping");
}

bool Rigidbody::ValidForce(Vector3 v, const char* call) const {
  if (v.isFinite()) return true;
  engine().LogWarning(std::string("Physics: ignored Rigidbody.") + call + " on " + DescribeObject(gameObject()) +
                      ": " + VectorText(v) + " is not finite");
  return false;
}

// Adds to the sum for its mode, so several calls before the sums are consumed combine. The modes
// are kept apart because they differ in whether mass and step time count.
void Rigidbody::AddForce(Vector3 force, ForceMode mode) {
  if (!ValidForce(force, "AddForce")) return;
  switch (mode) {
    case ForceMode::Force: pending_.force += force; break;
    case ForceMode::Acceleration: pending_.acceleration += force; break;
    case ForceMode::Impulse: pending_.impulse += force; break;
    case ForceMode::VelocityChange: pending_.velocityChange += force; break;
  }
  // Tells that something is waiting, so this must be set whichever sum was changed.
  pending_.any = true;
}

void Rigidbody::AddTorque(Vector3 torque, ForceMode mode) {
  if (!ValidForce(torque, "AddTorque")) return;
  switch (mode) {
    case ForceMode::Force: pending_.torque += torque; break;
    case ForceMode::Acceleration: pending_.angularAcceleration += torque; break;
    case ForceMode::Impulse: pending_.angularImpulse += torque; break;
    case ForceMode::VelocityChange: pending_.angularVelocityChange += torque; break;
  }
  pending_.any = true;
}

// The object's origin serves as the centre of mass; colliders placed off centre do not shift it.
Vector3 Rigidbody::worldCenterOfMass() const { return transform().position(); }

void Rigidbody::AddForceAtPosition(Vector3 force, Vector3 position, ForceMode mode) {
  // Both vectors are checked before anything is added, so a bad position cannot leave the force
  // without its torque.
  if (!ValidForce(force, "AddForceAtPosition") || !ValidForce(position, "AddForceAtPosition")) return;
  AddForce(force, mode);
  // The torque is the lever arm crossed with the force: (0, 10, 0) applied one unit along x from
  // the centre gives (0, 0, 10). A push through the centre gives none.
  if (!freezeRotation) AddTorque(Vector3::Cross(position - worldCenterOfMass(), force), mode);
}

// Pushes the body away from a centre, at the point of its colliders' bounds nearest to it, with a
// strength that falls linearly to zero at the radius. Because the push acts at that point, it can
// also spin the body. A radius of 0 means no limit and no falloff.
void Rigidbody::AddExplosionForce(float explosionForce, Vector3 explosionPosition, float explosionRadius,
                                  float upwardsModifier, ForceMode mode) {
  if (!Finite(explosionForce) || !Finite(explosionRadius) || !Finite(upwardsModifier) || explosionRadius < 0 ||
      !explosionPosition.isFinite()) {
    engine().LogWarning("Physics: ignored Rigidbody.AddExplosionForce on " + DescribeObject(gameObject()) +
                        ": force, centre, radius or upward modifier not finite (or a negative radius)");
    return;
  }
  // The point of the body nearest to the centre: of its colliders' bounds, else its centre.
  Vector3 target = worldCenterOfMass();
  bool found = false;
  float best = 0;
  for (const auto& comp : gameObject().components()) {
    auto* col = dynamic_cast<Collider*>(comp.get());
    // Only colliders on the body's own object are looked at, not those on its children. Triggers
    // are left out, as they are not solid.
    if (!col || comp->destroyed() || !col->isActiveAndEnabled() || col->isTrigger) continue;
    Vector3 p = col->ClosestPoint(explosionPosition);
    float d = (p - explosionPosition).sqrMagnitude();
    // `found` lets the first collider replace the fallback centre whatever its distance.
    if (!found || d < best) {
      found = true;
      best = d;
      target = p;
    }
  }
  float distance = Vector3::Distance(target, explosionPosition);
  if (explosionRadius > 0 && distance > explosionRadius) return;
  // With radius 10 and distance 4 the factor is 0.6, so a force of 500 arrives as 300. The early
  // return above keeps it from going negative.
  float falloff = explosionRadius > 0 ? 1 - distance / explosionRadius : 1;
  // Lowering the centre tilts the push upward. It affects the direction alone; distance and
  // falloff use the real centre.
  Vector3 from = explosionPosition - Vector3::up() * upwardsModifier;
  Vector3 direction = (target - from).normalized();
  // A centre inside a collider's bounds is its own nearest point, and without an upward modifier
  // that leaves no direction. Up is chosen so that the force is not lost.
  if (direction == Vector3::zero()) direction = Vector3::up();
  AddForceAtPosition(direction * (explosionForce * falloff), target, mode);
}

void Rigidbody::OnEnable() {
  if (Physics* p = engine().services().physics) p->BodyEnabled(*this);
}

void Rigidbody::OnDisable() {
  if (Physics* p = engine().services().physics) p->BodyDisabled(*this);
}

// ---------------------------------------------------------------------------------------------
// Character controller

void CharacterController::Reflect(ClassBuilder<CharacterController>& c) {
  c.field<&CharacterController::radius>("radius")
      .field<&CharacterController::height>("height")
      .field<&CharacterController::center>("center")
      .field<&CharacterController::stepOffset>("stepOffset")
      .field<&CharacterController::slopeLimit>("slopeLimit")
      .field<&CharacterController::skinWidth>("skinWidth")
      .field<&CharacterController::minMoveDistance>("minMoveDistance")
      .property<&CharacterController::isGrounded>("isGrounded")
      .property<&CharacterController::velocity>("velocity")
      .property<&CharacterController::collisionFlags>("collisionFlags")
      .privateField<&CharacterController::collisionFlags_>("m_collisionFlags")
      .method<&CharacterController::Move>("Move")
      .method<&CharacterController::SimpleMove>("SimpleMove");
}

// Moves by a distance, not a speed, and returns the collision flags. A refused or inactive call
// returns those of the last move and leaves the object where it is.
int CharacterController::Move(Vector3 motion) {
  if (!motion.isFinite()) {
    engine().LogWarning("Physics: ignored CharacterController.Move on " + DescribeObject(gameObject()) + ": " +
                        VectorText(motion) + " is not finite");
    return collisionFlags_;
  }
  if (!isActiveAndEnabled()) return collisionFlags_;
  if (Physics* p = engine().services().physics) return p->MoveController(*this, motion);
  // Without a physics world nothing is in the way.
  transform().Translate(motion);
  float dt = engine().time().deltaTime();
  // The speed is the distance over the frame time; a frame of zero length reports zero instead of
  // dividing by it.
  SetMoveResult(kCollidedNone, dt > 0 ? motion / dt : Vector3::zero());
  return collisionFlags_;
}

// Takes a speed in units per second and adds falling by itself, so the y of `speed` is ignored.
// The fall speed is kept between calls and grows by this frame's gravity, which fits one call per
// frame.
bool CharacterController::SimpleMove(Vector3 speed) {
  if (!speed.isFinite()) {
    engine().LogWarning("Physics: ignored CharacterController.SimpleMove on " + DescribeObject(gameObject()) + ": " +
                        VectorText(speed) + " is not finite");
    return isGrounded();
  }
  float dt = engine().time().deltaTime();
  Physics* p = engine().services().physics;
  float g = p ? p->gravity().y : -9.81f;
  // On the ground it restarts at one frame's worth rather than at zero, so the move still presses
  // downward. With gravity -9.81 and frames of 0.02 s it is -0.196 when grounded and -0.392 after
  // the next frame in the air.
  simpleMoveFall_ = isGrounded() ? g * dt : simpleMoveFall_ + g * dt;
  // Multiplied by the frame time once more, since Move wants a distance.
  Move(Vector3{speed.x, simpleMoveFall_, speed.z} * dt);
  return isGrounded();
}

// ---------------------------------------------------------------------------------------------
// The service: argument checks and settings

Physics::Physics(Engine& engine) : engine_(engine) {
  // One row of 32 bits per layer, where a set bit means the pair collides; at first all pairs do.
  for (auto& row : layerMatrix_) row = 0xFFFFFFFFu;
}

void Physics::SetGravity(Vector3 g) {
  if (!g.isFinite()) {
    engine_.LogWarning("Physics: ignored a gravity of " + VectorText(g) + ": not finite");
    return;
  }
  gravity_ = g;
  // Called after the value is stored, so the hook can read the new one through the getter.
  GravityChanged();
}

void Physics::IgnoreLayerCollision(int a, int b, bool ignore) {
  if (a < 0 || a >= kLayerCount || b < 0 || b >= kLayerCount) {
    engine_.LogWarning("Physics: ignored IgnoreLayerCollision(" + std::to_string(a) + ", " + std::to_string(b) +
                       "): layers run from 0 to 31");
    return;
  }
  // The matrix is kept symmetric. Ignoring 3 and 5 clears bit 5 in row 3 and bit 3 in row 5, so a
  // lookup needs just one of the rows.
  std::uint32_t bitA = 1u << a, bitB = 1u << b;
  if (ignore) {
    layerMatrix_[a] &= ~bitB;
    layerMatrix_[b] &= ~bitA;
  } else {
    layerMatrix_[a] |= bitB;
    layerMatrix_[b] |= bitA;
  }
  LayerMatrixChanged();
}

bool Physics::GetIgnoreLayerCollision(int a, int b) const {
  if (a < 0 || a >= kLayerCount || b < 0 || b >= kLayerCount) return false;
  return (layerMatrix_[a] & (1u << b)) == 0;
}

// Shared gate of the ray and sphere casts. On success it changes the caller's values in place: the
// direction gets unit length and the distance is capped. On failure it logs the first reason and
// leaves both alone.
bool Physics::CheckRay(const char* call, Vector3 origin, Vector3& direction, float& maxDistance) {
  const char* why = nullptr;
  // The tests for finite values come first, so that the length tests after them work on real
  // numbers. An infinite distance is allowed and ends up at the cap below.
  if (!origin.isFinite()) why = "the origin is not finite";
  else if (!direction.isFinite()) why = "the direction is not finite";
  else if (std::isnan(maxDistance)) why = "the length is not a number";
  else if (direction.sqrMagnitude() < 1e-12f) why = "the direction has zero length";
  else if (maxDistance <= 0) why = "the length is not positive";
  if (why) {
    engine_.LogWarning(std::string("Physics: ignored ") + call + " from " + VectorText(origin) + " along " +
                       VectorText(direction) + ": " + why);
    return false;
  }
  direction = direction / direction.magnitude();
  maxDistance = std::min(maxDistance, kMaxQueryDistance);
  return true;
}

bool Physics::Raycast(Vector3 origin, Vector3 direction, float maxDistance, int layerMask, QueryTriggers triggers,
                      RaycastHit* hit) {
  if (!CheckRay("Raycast", origin, direction, maxDistance)) return false;
  return DoRaycast(origin, direction, maxDistance, layerMask, HitTriggers(triggers), hit);
}

int Physics::RaycastAll(Vector3 origin, Vector3 direction, std::span<RaycastHit> out, float maxDistance,
                        int layerMask, QueryTriggers triggers) {
  // An empty buffer returns 0 before the check, so it logs nothing even when the ray is bad.
  if (out.empty() || !CheckRay("RaycastAll", origin, direction, maxDistance)) return 0;
  return DoRaycastAll(origin, direction, maxDistance, layerMask, HitTriggers(triggers), out);
}

bool Physics::SphereCast(Vector3 origin, float radius, Vector3 direction, RaycastHit* hit, float maxDistance,
                         int layerMask, QueryTriggers triggers, const GameObject* ignore) {
  if (!CheckRay("SphereCast", origin, direction, maxDistance)) return false;
  if (!Finite(radius) || radius <= 0) {
    engine_.LogWarning("Physics: ignored SphereCast from " + VectorText(origin) + ": radius " + FormatFloat(radius) +
                       " is not a positive number");
    return false;
  }
  return DoSphereCast(origin, radius, direction, maxDistance, layerMask, HitTriggers(triggers), ignore, hit);
}

int Physics::OverlapSphere(Vector3 center, float radius, std::span<Collider*> out, int layerMask,
                           QueryTriggers triggers) {
  if (!center.isFinite() || !Finite(radius) || radius < 0) {
    engine_.LogWarning("Physics: ignored OverlapSphere at " + VectorText(center) + " of radius " +
                       FormatFloat(radius) + ": not finite or negative");
    return 0;
  }
  if (out.empty()) return 0;
  // Radius 0 is accepted as a point query and raised to a tiny sphere, so the backend receives a
  // positive radius.
  return DoOverlapSphere(center, std::max(radius, 1e-6f), layerMask, HitTriggers(triggers), out);
}

bool Physics::CheckSphere(Vector3 center, float radius, int layerMask, QueryTriggers triggers) {
  // Room for one result is enough, as only the presence of a hit matters.
  Collider* one[1];
  return OverlapSphere(center, radius, one, layerMask, triggers) > 0;
}

Transform* RaycastHit::transform() const { return collider ? &collider->gameObject().transform() : nullptr; }

// ---------------------------------------------------------------------------------------------
// Static geometry for the navigation mesh

namespace {

void AddBox(Vector3 c, Quaternion q, Vector3 h, std::vector<Vector3>& v, std::vector<int>& ix) {
  // Indices count from the vertices already present, so several shapes can share the arrays.
  int base = static_cast<int>(v.size());
  for (int i = 0; i < 8; ++i) {
    // The bits of i choose the signs: bit 0 for x, bit 1 for y, bit 2 for z. Corner 5 is thus (+x,
    // -y, +z), and the face table depends on this numbering.
    Vector3 corner{(i & 1) ? h.x : -h.x, (i & 2) ? h.y : -h.y, (i & 4) ? h.z : -h.z};
    v.push_back(c + q * corner);
  }
  // Two triangles per face, clockwise seen from outside (left-handed, Y up).
  static const int kFaces[12][3] = {{0, 2, 3}, {0, 3, 1},   // -z
                                    {4, 5, 7}, {4, 7, 6},   // +z
                                    {0, 4, 6}, {0, 6, 2},   // -x
                                    {1, 3, 7}, {1, 7, 5},   // +x
                                    {0, 1, 5}, {0, 5, 4},   // -y
                                    {2, 6, 7}, {2, 7, 3}};  // +y
  for (const auto& f : kFaces)
    for (int k : f) ix.push_back(base + k);
}

// A sphere or capsule as a latitude-longitude mesh (coarse; enough for a walkable surface).
void AddRound(const ColliderShape& s, std::vector<Vector3>& v, std::vector<int>& ix) {
  // Seven rings of eight points make 56 vertices and 96 triangles per shape.
  constexpr int kRings = 6, kSegments = 8;
  // Half the length of the straight part; 0 for a sphere, whose two halves then meet.
  float half = s.kind == ColliderShape::Capsule ? s.height * 0.5f - s.radius : 0;
  int base = static_cast<int>(v.size());
  for (int r = 0; r <= kRings; ++r) {
    float phi = mathf::kPi * static_cast<float>(r) / kRings;  // 0 at the top
    // The upper rings move up and the lower ones down, which leaves the capsule's side between
    // rings 3 and 4. For height 4 and radius 1 the top is at 2, ring 3 at 1, ring 4 at -1.5 and
    // the bottom at -2.
    float y = std::cos(phi) * s.radius + (r <= kRings / 2 ? half : -half);
    float ring = std::sin(phi) * s.radius;
    for (int k = 0; k < kSegments; ++k) {
      float theta = 2 * mathf::kPi * static_cast<float>(k) / kSegments;
      // The minus sign in each swap below makes it a rotation and not a mirroring, so the
      // triangles keep facing outward.
      Vector3 local{std::cos(theta) * ring, y, std::sin(theta) * ring};
      // The capsule's axis is Y in `local`; turn it onto its own axis.
      if (s.axis == 0) local = {local.y, -local.x, local.z};
      else if (s.axis == 2) local = {local.x, -local.z, local.y};
      v.push_back(s.position + s.rotation * local);
    }
  }
  for (int r = 0; r < kRings; ++r)
    for (int k = 0; k < kSegments; ++k) {
      // The last segment wraps round to the first. a and b lie on the upper ring, c and d below
      // them, and the order used faces outward. At the poles a ring shrinks to a point, so one
      // triangle of each pair there has practically no area.
      int a = base + r * kSegments + k, b = base + r * kSegments + (k + 1) % kSegments;
      int c = a + kSegments, d = b + kSegments;
      ix.insert(ix.end(), {a, b, d, a, d, c});
    }
}

}  // namespace

// Appends the triangles of the solid colliders that have no active body to the arrays, without
// clearing them first. Colliders with no usable shape are left out silently.
void CollectStaticGeometry(Engine& engine, std::vector<Vector3>& vertices, std::vector<int>& indices,
                           int layerMask) {
  engine.ForEachObject([&](GameObject& o) {
    // The unsigned cast lets -1 select all 32 layers; a mask of 5 selects layers 0 and 2.
    if (!o.activeInHierarchy() || !(static_cast<std::uint32_t>(layerMask) & (1u << o.layer()))) return true;
    for (const auto& comp : o.components()) {
      auto* c = dynamic_cast<Collider*>(comp.get());
      if (!c || comp->destroyed() || !c->isActiveAndEnabled() || c->isTrigger) continue;
      // Controllers and whatever hangs below an active body can move, so they are no part of fixed
      // geometry. This goes for kinematic bodies too.
      if (dynamic_cast<CharacterController*>(c) || c->attachedRigidbody()) continue;
      ColliderShape s;
      if (!DescribeShape(*c, s)) continue;
      if (s.kind == ColliderShape::Box) {
        AddBox(s.position, s.rotation, s.halfExtents, vertices, indices);
      } else if (s.kind == ColliderShape::Mesh) {
        // An index out of range would, once shifted by `base`, point at another collider's
        // vertices or past the end.
        if (!s.mesh->ValidMesh(nullptr)) continue;
        // With 8 vertices already present, the mesh's index 2 becomes 10.
        int base = static_cast<int>(vertices.size());
        for (Vector3 p : s.mesh->vertices) vertices.push_back(s.position + s.rotation * Vector3::Scale(s.scale, p));
        for (int i : s.mesh->indices) indices.push_back(base + i);
      } else {
        AddRound(s, vertices, indices);
      }
    }
    return true;
  });
}

// ---------------------------------------------------------------------------------------------
// Registration

const EnumInfo& EnumTraits<ForceMode>::Info() {
  static const EnumInfo info{"ForceMode",
                             {{"Force", 0}, {"Acceleration", 1}, {"Impulse", 2}, {"VelocityChange", 3}}};
  return info;
}

const EnumInfo& EnumTraits<CapsuleDirection>::Info() {
  // These numbers double as the axis: DescribeShape casts the direction to 0, 1 or 2 for x, y or
  // z.
  static const EnumInfo info{"CapsuleDirection", {{"X", 0}, {"Y", 1}, {"Z", 2}}};
  return info;
}

void RegisterPhysicsComponents(ClassRegistry& registry) {
  registry.Register<BoxCollider, Collider>("BoxCollider");
  registry.Register<SphereCollider, Collider>("SphereCollider");
  registry.Register<CapsuleCollider, Collider>("CapsuleCollider");
  registry.Register<MeshCollider, Collider>("MeshCollider");
  registry.Register<CharacterController, Collider>("CharacterController");
  registry.Register<Rigidbody>("Rigidbody");
}

}  // namespace gh
