#pragma once
// Components: the unit of behaviour. The engine calls their hooks at fixed moments (see the
// frame order in engine.h). A component is created by its object and lives until its object
// or the component itself is removed; removal takes effect at the end of the frame.
//
// Hooks, in the order a component meets them:
//   Awake        once, when created on an active object, or at its object's first activation
//   OnEnable     each time it becomes enabled on an active object (right after Awake the first time)
//   Start        once, before its first frame, only while enabled
//   FixedUpdate  every physics step          } only while enabled and active, only for classes
//   Update       every frame                 } that override them
//   LateUpdate   after every frame's updates }
//   OnGUI        every immediate-mode pass   }
//   OnTrigger*/OnCollisionEnter/OnControllerColliderHit   physics contacts
//   OnApplicationPause/OnApplicationFocus
//   OnDisable    each time it stops being enabled and active
//   OnDestroy    once, when removed (only if Awake ran)

#include <coroutine>
#include <cstdint>
#include <span>
#include <string_view>

#include "src/common/sequence.h"
#include "src/platform/ref.h"
#include "src/platform/reflection.h"

namespace gh {

class Engine;
class GameObject;
class Transform;
class Collider;
struct Collision;
struct ControllerColliderHit;

class Component {
 public:
  Component() = default;
  Component(const Component&) = delete;
  Component& operator=(const Component&) = delete;
  virtual ~Component() = default;

  GameObject& gameObject() const { return *object_; }
  Transform& transform() const;
  Engine& engine() const;
  const ClassInfo& classInfo() const { return *class_; }

  bool enabled() const { return enabled_; }
  void SetEnabled(bool on);
  bool isActiveAndEnabled() const;
  bool destroyed() const { return destroyRequested_; }
  std::uint64_t id() const { return id_; }  // creation order, for deterministic iteration

  // Named messages (see Engine for the delivery rules).
  void SendMessage(std::string_view message, const Value* arg = nullptr, bool requireReceiver = true);
  void SendMessageUpwards(std::string_view message, const Value* arg = nullptr, bool requireReceiver = true);
  void BroadcastMessage(std::string_view message, const Value* arg = nullptr, bool requireReceiver = true);

  // Timed calls of this component's own reflected methods, by name, in game time.
  void Invoke(std::string_view method, float delay);
  void InvokeRepeating(std::string_view method, float delay, float period);
  bool IsInvoking(std::string_view method) const;
  bool IsInvoking() const;
  void CancelInvoke(std::string_view method);
  void CancelInvoke();

  // Timed sequences: coroutines that run across frames. Started at once up to their first
  // wait; stopped by handle, all at once, with the component and when its object deactivates.
  SequenceHandle StartSequence(Sequence sequence);
  void StopSequence(SequenceHandle handle);
  void StopAllSequences();

  // Hooks. Public so the engine and tests can reach them; game code does not call them.
  virtual void Awake() {}
  virtual void OnEnable() {}
  virtual void Start() {}
  virtual void FixedUpdate() {}
  virtual void Update() {}
  virtual void LateUpdate() {}
  virtual void OnGUI() {}
  virtual void OnTriggerEnter(Collider&) {}
  virtual void OnTriggerStay(Collider&) {}
  virtual void OnTriggerExit(Collider&) {}
  virtual void OnCollisionEnter(const Collision&) {}
  virtual void OnControllerColliderHit(const ControllerColliderHit&) {}
  virtual void OnApplicationPause(bool) {}
  virtual void OnApplicationFocus(bool) {}
  virtual void OnDisable() {}
  virtual void OnDestroy() {}

  static void Reflect(ClassBuilder<Component>& c);

 private:
  friend class Engine;
  friend class GameObject;

  GameObject* object_ = nullptr;
  const ClassInfo* class_ = nullptr;
  Slot* slot_ = nullptr;
  std::uint64_t id_ = 0;
  bool enabled_ = true;
  bool awoken_ = false;
  bool started_ = false;
  bool startQueued_ = false;
  bool live_ = false;  // OnEnable delivered and OnDisable not yet
  bool destroyRequested_ = false;
  std::uint32_t hooks_ = 0;
  std::uint32_t startIndex_ = 0;  // in the engine's start queue while startQueued_

 public:
  Slot* slot() const { return slot_; }
};

// Colliders: the base of every physics shape (box, sphere, capsule, mesh, character
// controller; see physics.h). It lives here because the registry and the contact hooks need
// it; the shapes, the contact records and the physics service are declared in physics.h.
struct Bounds;
class Rigidbody;
class CharacterController;

class Collider : public Component {
 public:
  // Which shape class this is, so per-step code tells them apart without a cast.
  enum class Kind : std::uint8_t { Other, Box, Sphere, Capsule, Mesh, Controller };
  Kind kind() const { return kind_; }

  bool isTrigger = false;

  // The world-space box around the collider, and the point of that box nearest to `point`.
  virtual Bounds bounds() const = 0;
  Vector3 ClosestPoint(Vector3 point) const;
  // The rigid body on this object or the nearest ancestor, if any.
  Rigidbody* attachedRigidbody() const;

  // Enabling and disabling add the collider to the physics world and take it out.
  void OnEnable() override;
  void OnDisable() override;

  static void Reflect(ClassBuilder<Collider>& c) { c.field<&Collider::isTrigger>("isTrigger"); }

 protected:
  Collider() = default;
  explicit Collider(Kind kind) : kind_(kind) {}

 private:
  friend class Physics;
  void* physicsProxy_ = nullptr;  // the physics service's record while in the world
  Kind kind_ = Kind::Other;
};

// ---------------------------------------------------------------------------------------------

template <class T>
std::uint32_t HooksOf() {
  std::uint32_t h = 0;
  if constexpr (!std::is_same_v<decltype(&T::Update), void (Component::*)()>) h |= kHookUpdate;
  if constexpr (!std::is_same_v<decltype(&T::FixedUpdate), void (Component::*)()>) h |= kHookFixedUpdate;
  if constexpr (!std::is_same_v<decltype(&T::LateUpdate), void (Component::*)()>) h |= kHookLateUpdate;
  if constexpr (!std::is_same_v<decltype(&T::OnGUI), void (Component::*)()>) h |= kHookOnGUI;
  return h;
}

template <class T, class Base>
ClassInfo& ClassRegistry::Register(std::string_view name) {
  static_assert(std::is_base_of_v<Component, T>, "registered classes are components");
  // Finding by class walks the registered bases: they must be the class's own.
  static_assert(std::is_base_of_v<Base, T>, "a registered class's base is one of its bases");
  auto info = std::make_unique<ClassInfo>();
  info->name = std::string(name);
  info->type = typeid(T);
  if constexpr (!std::is_same_v<T, Component>) info->base = Find(typeid(Base));
  info->hooks = HooksOf<T>();
  info->instance = [](Component* c) -> void* { return static_cast<T*>(c); };
  if constexpr (std::is_default_constructible_v<T> && !std::is_abstract_v<T>) {
    info->create = []() -> std::unique_ptr<Component> { return std::make_unique<T>(); };
  }
  if constexpr (detail::HasReflect<T>::value) {
    // Only a class's own Reflect: an inherited one would list the base's members twice.
    if constexpr (std::is_same_v<decltype(&T::Reflect), void (*)(ClassBuilder<T>&)>) {
      ClassBuilder<T> b(*info);
      T::Reflect(b);
    }
  }
  return Add(std::move(info));
}

}  // namespace gh
