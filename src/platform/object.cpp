/*
 * Implements the transform hierarchy and the parts of an object that need the engine. Setters
 * store local values and mark the subtree stale; world values are recomputed from the parent chain
 * on the next read. World setters convert into the parent's space and go through the local ones,
 * so the checks for finite values sit in one place. Changes of activity, root status and
 * components are passed to the engine, which keeps its own records in step.
 */
#include "src/platform/object.h"

#include <algorithm>
#include <cmath>

#include "src/platform/engine.h"

namespace gh {

// ---------------------------------------------------------------------------------------------
// Transform

namespace {
bool Finite(float v) { return std::isfinite(v); }
bool Finite(Quaternion q) { return Finite(q.x) && Finite(q.y) && Finite(q.z) && Finite(q.w); }
}  // namespace

// Non-finite values would poison every derived pose; they are refused with a log line.
void Transform::SetLocalPosition(Vector3 p) {
  if (!p.isFinite()) {
    object_->engine().LogError("Ignored a non-finite position for " + object_->name());
    return;
  }
  localPosition_ = p;
  Moved();
}

void Transform::SetLocalRotation(Quaternion q) {
  if (!Finite(q)) {
    object_->engine().LogError("Ignored a non-finite rotation for " + object_->name());
    return;
  }
  // Kept at unit length so that products along the chain and the inverses taken below stay pure
  // rotations.
  localRotation_ = q.normalized();
  Moved();
}

void Transform::SetLocalScale(Vector3 s) {
  if (!s.isFinite()) {
    object_->engine().LogError("Ignored a non-finite scale for " + object_->name());
    return;
  }
  localScale_ = s;
  Moved();
}

Transform* Transform::parent() const { return object_->parent_ ? &object_->parent_->transform_ : nullptr; }

void Transform::Moved() {
  // Counted even when already stale. Descendants can miss a count then, but poseVersion()
  // refreshes before it returns, so a transform whose version was read is clean and the next
  // change reaches it.
  ++version_;
  if (stale_) return;  // its descendants are stale already
  stale_ = true;
  for (GameObject* child : object_->children_) child->transform_.Moved();
}

// The same operations as walking the chain on every read, so cached values are exact.
void Transform::Refresh() const {
  // Reading the parent's rotation and scale refreshes the parent first. That keeps the rule
  // Moved() relies on: no clean transform sits below a stale one.
  const Transform* p = parent();
  if (p) {
    worldPosition_ = p->TransformPoint(localPosition_);
    worldRotation_ = p->rotation() * localRotation_;
    worldScale_ = Vector3::Scale(p->lossyScale(), localScale_);
  } else {
    worldPosition_ = localPosition_;
    worldRotation_ = localRotation_;
    worldScale_ = localScale_;
  }
  stale_ = false;
}

// A point goes through this level's scale, rotation and offset, then through each parent's in
// turn. (Rotating once by the world rotation and scaling by the lossy scale would be wrong
// under a non-uniformly scaled ancestor with a rotated child.)
Vector3 Transform::TransformPoint(Vector3 local) const {
  Vector3 p = localPosition_ + localRotation_ * Vector3::Scale(localScale_, local);
  const Transform* parentT = parent();
  return parentT ? parentT->TransformPoint(p) : p;
}

// Undoes TransformPoint in the opposite order: the outermost ancestor first, then this level's
// offset, rotation and scale. An axis of zero scale has no inverse and gives 0, so with scale (2,
// 0, 1) an unrotated offset of (4, 3, 5) becomes (2, 0, 5).
Vector3 Transform::InverseTransformPoint(Vector3 world) const {
  const Transform* parentT = parent();
  Vector3 inParent = parentT ? parentT->InverseTransformPoint(world) : world;
  Vector3 v = Quaternion::Inverse(localRotation_) * (inParent - localPosition_);
  auto div = [](float a, float b) { return b == 0 ? 0.0f : a / b; };
  return {div(v.x, localScale_.x), div(v.y, localScale_.y), div(v.z, localScale_.z)};
}

void Transform::SetPosition(Vector3 p) {
  const Transform* parentT = parent();
  SetLocalPosition(parentT ? parentT->InverseTransformPoint(p) : p);
}

void Transform::SetRotation(Quaternion q) {
  const Transform* parentT = parent();
  SetLocalRotation(parentT ? Quaternion::Inverse(parentT->rotation()) * q : q);
}

void Transform::LookAt(Vector3 worldTarget, Vector3 upAxis) {
  Vector3 dir = worldTarget - position();
  // A target within a millionth of a unit gives no usable direction; the rotation stays as it is.
  if (dir.sqrMagnitude() < 1e-12f) return;
  SetRotation(Quaternion::LookRotation(dir, upAxis));
}

void Transform::SetParent(Transform* newParent, bool worldPositionStays) {
  GameObject& self = *object_;
  GameObject* np = newParent ? newParent->object_ : nullptr;
  if (np == self.parent_) return;
  // Walks up from the new parent. Meeting this object there would close a loop, and every walk up
  // the chain would then run forever.
  for (GameObject* a = np; a; a = a->parent_)
    if (a == &self) {
      self.engine().LogError("Cannot parent " + self.name() + " under its own descendant");
      return;
    }
  // Read before the links change, as these values derive from the old chain. The reads also leave
  // this transform clean, so the Moved() below really reaches the descendants.
  Vector3 pos = position();
  Quaternion rot = rotation();
  Vector3 scale = lossyScale();

  Engine& engine = self.engine();
  if (self.parent_) std::erase(self.parent_->children_, &self);
  else engine.UnlinkRoot(self);
  self.parent_ = np;
  if (np) np->children_.push_back(&self);
  else engine.AddRoot(self);
  Moved();

  if (worldPositionStays) {
    SetRotation(rot);
    SetPosition(pos);
    Vector3 ps = np ? np->transform_.lossyScale() : Vector3::one();
    // Takes the new parent's scale out again: a world scale of 6 under a parent scale of 2 becomes
    // 3 locally. A zero parent scale cannot be divided out, so the world value is kept as the
    // local one.
    auto div = [](float a, float b) { return b == 0 ? a : a / b; };
    localScale_ = {div(scale.x, ps.x), div(scale.y, ps.y), div(scale.z, ps.z)};
    // The scale was written directly, without SetLocalScale, so the subtree has to be marked here.
    Moved();
  }
  // Runs last, when links and pose are final, because the new parent may be active where the old
  // one was not.
  engine.ObjectActivationChanged(self);
}

std::size_t Transform::childCount() const { return object_->children_.size(); }
Transform& Transform::GetChild(std::size_t i) const { return object_->children_.at(i)->transform_; }

// Follows the first living child of each name and does not go back: if two children are called "A"
// and just the second has a "B", "A/B" finds nothing. An empty path gives this transform.
Transform* Transform::Find(std::string_view path) const {
  const GameObject* at = object_;
  while (!path.empty()) {
    std::size_t slash = path.find('/');
    std::string_view part = path.substr(0, slash);
    const GameObject* next = nullptr;
    for (GameObject* c : at->children_)
      if (c->name() == part && !c->destroyed()) {
        next = c;
        break;
      }
    if (!next) return nullptr;
    at = next;
    path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
  }
  return const_cast<Transform*>(&at->transform_);
}

Transform& Transform::root() {
  GameObject* o = object_;
  while (o->parent_) o = o->parent_;
  return o->transform_;
}

// Starts at the object itself, so a transform counts as a child of itself.
bool Transform::IsChildOf(const Transform& ancestor) const {
  for (const GameObject* o = object_; o; o = o->parent_)
    if (o == ancestor.object_) return true;
  return false;
}

// ---------------------------------------------------------------------------------------------
// GameObject

GameObject::~GameObject() = default;

void GameObject::SetLayer(int layer) {
  // A layer is used as a bit position in 32-bit masks, hence the range.
  if (layer < 0 || layer > 31) {
    engine_->LogError("Layer " + std::to_string(layer) + " is outside 0..31 for " + name_);
    return;
  }
  layer_ = layer;
}

void GameObject::SetActive(bool active) {
  if (activeSelf_ == active) return;
  activeSelf_ = active;
  engine_->ObjectActivationChanged(*this);
}

Component& GameObject::AddComponent(const ClassInfo& cls) {
  return engine_->AttachComponent(*this, cls.create(), cls);
}

Component* GameObject::GetComponent(const ClassInfo& cls) const {
  // Matches derived classes as well, in the order of the list, and passes over components marked
  // destroyed that are still in it.
  for (const auto& c : components_)
    if (!c->destroyed() && c->classInfo().IsA(cls)) return c.get();
  return nullptr;
}

}  // namespace gh
