#pragma once
// Objects and transforms. An object has a name, a tag, a layer (0 to 31), its own active flag,
// a transform, components and children. The engine owns every object; code keeps Refs.

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "src/common/math.h"
#include "src/platform/component.h"
#include "src/platform/ref.h"

namespace gh {

class Engine;

// Local position, rotation and scale relative to the parent; world values are derived and
// cached: a change marks the transform and its descendants stale, and the next read
// recomputes them exactly as the parent chain gives them.
class Transform {
 public:
  GameObject& gameObject() const { return *object_; }

  Vector3 localPosition() const { return localPosition_; }
  Quaternion localRotation() const { return localRotation_; }
  Vector3 localScale() const { return localScale_; }
  Vector3 localEulerAngles() const { return localRotation_.eulerAngles(); }
  void SetLocalPosition(Vector3 p);
  void SetLocalRotation(Quaternion q);
  void SetLocalScale(Vector3 s);
  // The angles are stored as a quaternion, so localEulerAngles can return a different triple that
  // means the same rotation.
  void SetLocalEulerAngles(Vector3 e) { SetLocalRotation(Quaternion::Euler(e)); }

  Vector3 position() const {
    if (stale_) Refresh();
    return worldPosition_;
  }
  Quaternion rotation() const {
    if (stale_) Refresh();
    return worldRotation_;
  }
  Vector3 eulerAngles() const { return rotation().eulerAngles(); }
  Vector3 lossyScale() const {
    if (stale_) Refresh();
    return worldScale_;
  }
  // Changes whenever the world pose or scale may have changed (a local change here or on an
  // ancestor, or a new parent): readers that keep derived data compare it with the last seen.
  std::uint32_t poseVersion() const {
    if (stale_) Refresh();
    return version_;
  }
  void SetPosition(Vector3 p);
  void SetRotation(Quaternion q);
  void SetEulerAngles(Vector3 e) { SetRotation(Quaternion::Euler(e)); }

  Vector3 forward() const { return rotation() * Vector3::forward(); }
  Vector3 right() const { return rotation() * Vector3::right(); }
  Vector3 up() const { return rotation() * Vector3::up(); }

  Vector3 TransformPoint(Vector3 local) const;
  Vector3 InverseTransformPoint(Vector3 world) const;
  // Rotation alone is applied, without scale or position, so a direction keeps its length; use
  // TransformPoint for places.
  Vector3 TransformDirection(Vector3 local) const { return rotation() * local; }
  Vector3 InverseTransformDirection(Vector3 world) const { return Quaternion::Inverse(rotation()) * world; }
  void Translate(Vector3 worldDelta) { SetPosition(position() + worldDelta); }
  // The new turn is multiplied on the right, so it acts about the object's own axes. Swapping the
  // factors would turn it about the parent's axes.
  void Rotate(Vector3 localEulerDelta) { SetLocalRotation(localRotation_ * Quaternion::Euler(localEulerDelta)); }
  void LookAt(Vector3 worldTarget, Vector3 up = Vector3::up());

  Transform* parent() const;
  // Keeps the world pose when worldPositionStays, else keeps the local values.
  void SetParent(Transform* newParent, bool worldPositionStays = true);
  std::size_t childCount() const;
  Transform& GetChild(std::size_t i) const;
  Transform* Find(std::string_view path) const;  // "Child/Grandchild", inactive included
  Transform& root();
  bool IsChildOf(const Transform& ancestor) const;

 private:
  friend class GameObject;
  friend class Engine;
  void Moved();  // the world values of this transform and its descendants are stale
  void Refresh() const;

  GameObject* object_ = nullptr;
  Vector3 localPosition_;
  Quaternion localRotation_;
  Vector3 localScale_ = Vector3::one();
  mutable Vector3 worldPosition_;
  mutable Quaternion worldRotation_;
  mutable Vector3 worldScale_ = Vector3::one();
  // A stale transform's descendants are all stale: a read refreshes the parent chain first.
  mutable bool stale_ = true;
  std::uint32_t version_ = 0;
};

class GameObject {
 public:
  GameObject(const GameObject&) = delete;
  GameObject& operator=(const GameObject&) = delete;
  ~GameObject();

  Engine& engine() const { return *engine_; }
  Transform& transform() { return transform_; }
  const Transform& transform() const { return transform_; }
  std::uint64_t id() const { return id_; }
  Slot* slot() const { return slot_; }

  const std::string& name() const { return name_; }
  void SetName(std::string name) { name_ = std::move(name); }
  const std::string& tag() const { return tag_; }
  void SetTag(std::string tag) { tag_ = std::move(tag); }
  bool CompareTag(std::string_view tag) const { return tag_ == tag; }
  int layer() const { return layer_; }
  void SetLayer(int layer);

  bool activeSelf() const { return activeSelf_; }
  bool activeInHierarchy() const { return activeInHierarchy_; }
  void SetActive(bool active);
  // True from the moment destruction is requested, so a pointer can still reach an object that
  // already reports destroyed.
  bool destroyed() const { return destroyRequested_; }
  bool survivesSceneSwitch() const { return persistent_; }

  GameObject* parent() const { return parent_; }
  // This span and the one below look straight into the vectors. Adding or removing entries while
  // walking them can leave the span dangling.
  std::span<GameObject* const> children() const { return children_; }
  std::span<const std::unique_ptr<Component>> components() const { return components_; }

  // Adds a component; its Awake and OnEnable run at once when the object is active.
  template <class T>
  T& AddComponent();
  Component& AddComponent(const ClassInfo& cls);

  template <class T>
  T* GetComponent() const;
  Component* GetComponent(const ClassInfo& cls) const;
  template <class T>
  void GetComponents(std::vector<T*>& out) const;
  template <class T>
  T* GetComponentInChildren(bool includeInactive = false) const;
  template <class T>
  void GetComponentsInChildren(std::vector<T*>& out, bool includeInactive = false) const;
  template <class T>
  T* GetComponentInParent() const;

 private:
  friend class Engine;
  friend class Transform;
  GameObject() = default;

  // Returns null when the component is not a T. Asking for Component itself matches everything and
  // needs no dynamic_cast.
  template <class T>
  static T* Cast(Component* c) {
    if constexpr (std::is_same_v<T, Component>) return c;
    else return dynamic_cast<T*>(c);
  }

  Engine* engine_ = nullptr;
  Slot* slot_ = nullptr;
  std::uint64_t id_ = 0;
  std::string name_;
  std::string tag_ = "Untagged";
  int layer_ = 0;
  bool activeSelf_ = true;
  bool activeInHierarchy_ = false;
  bool destroyRequested_ = false;
  bool persistent_ = false;
  int sceneIndex_ = 0;  // which loaded scene holds a root object
  std::size_t ownerIndex_ = 0;  // in the engine's list of owned objects
  std::size_t rootIndex_ = 0;   // at most its index among the roots, while it is one
  Transform transform_;
  GameObject* parent_ = nullptr;
  std::vector<GameObject*> children_;
  std::vector<std::unique_ptr<Component>> components_;
};

// ---------------------------------------------------------------------------------------------

template <class T>
T* GameObject::GetComponent() const {
  // The first match in list order wins. Components marked destroyed can still be in the list, so
  // they are passed over here.
  for (const auto& c : components_)
    if (T* t = Cast<T>(c.get()); t && !c->destroyed()) return t;
  return nullptr;
}

template <class T>
void GameObject::GetComponents(std::vector<T*>& out) const {
  // Matches are appended and `out` is not cleared, which lets GetComponentsInChildren gather a
  // whole tree into one vector.
  for (const auto& c : components_)
    if (T* t = Cast<T>(c.get()); t && !c->destroyed()) out.push_back(t);
}

template <class T>
T* GameObject::GetComponentInChildren(bool includeInactive) const {
  // An inactive object ends the search for its whole subtree, not just for itself.
  if (!includeInactive && !activeInHierarchy_) return nullptr;
  // The object itself comes first, then each child's full subtree in order, so a deep match under
  // the first child beats a shallow one under the second.
  if (T* t = GetComponent<T>()) return t;
  for (GameObject* child : children_)
    if (T* t = child->GetComponentInChildren<T>(includeInactive)) return t;
  return nullptr;
}

template <class T>
void GameObject::GetComponentsInChildren(std::vector<T*>& out, bool includeInactive) const {
  if (!includeInactive && !activeInHierarchy_) return;
  GetComponents<T>(out);
  for (GameObject* child : children_) child->GetComponentsInChildren<T>(out, includeInactive);
}

template <class T>
T* GameObject::GetComponentInParent() const {
  // The walk starts at this object, not at its parent, and ignores whether the objects are active.
  for (const GameObject* o = this; o; o = o->parent_)
    if (T* t = o->GetComponent<T>()) return t;
  return nullptr;
}

namespace detail {
template <class T>
T* Resolve(void* target) {
  // The void pointer must first be cast back to the type it was made from: GameObject for objects
  // and transforms, Component for the rest. Going straight to T could give a wrong address when T
  // has several bases.
  if constexpr (std::is_same_v<T, Transform>) return &static_cast<GameObject*>(target)->transform();
  else if constexpr (std::is_base_of_v<GameObject, T>) return static_cast<T*>(static_cast<GameObject*>(target));
  else return static_cast<T*>(static_cast<Component*>(target));
}
}  // namespace detail

template <class T>
Ref<T>::Ref(T* target) {
  // Null leaves the members at their defaults. Any other target must already have a slot, since
  // its generation is read below.
  if (!target) return;
  if constexpr (std::is_same_v<T, Transform>) slot_ = target->gameObject().slot();
  else slot_ = target->slot();
  generation_ = slot_->generation;
}

}  // namespace gh
