#pragma once
// The engine: owns the objects of the loaded scenes, runs the frame, and offers time, random
// numbers, the store, the input rig, the log, finding, named messages, timed calls and timed
// sequences.
//
// Frame order (Engine::Frame):
//   1. input sampling            the rig applies this frame's writes and derives down/up edges
//   2. time                      frame time, game time and the frame count advance
//   3. Start                     of every component waiting for its first frame (also those
//                                created by another Start in this pass)
//   4. physics steps due         0, 1 or more steps of 0.02 s game time; each step: FixedUpdate
//                                hooks, then the services' simulation and contact hooks
//   5. Update                    every-frame hooks
//   6. timed calls due           in due order; a repeating call runs at most once per frame
//   7. timed sequences due       in start order
//   8. animation                 services
//   9. LateUpdate                after-update hooks
//  10. render                    services
//  11. OnGUI                     the immediate-mode pass
//  12. removals                  objects and components removed during the frame go now
// Objects and components created during a pass are not ticked by that pass; hooks run in
// creation order. A component removed during a pass is skipped from then on.

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "src/common/random.h"
#include "src/common/sequence.h"
#include "src/platform/input.h"
#include "src/platform/log.h"
#include "src/platform/object.h"
#include "src/platform/reflection.h"
#include "src/platform/store.h"
#include "src/platform/time.h"

namespace gh {

class Engine;
struct SceneData;
class SceneLibrary;
class Physics;
class Navigation;
class Audio;
class AnimationSystem;
class Interface;
class ImmediateInterface;
class Localization;
class Application;
class Advertising;
class Analytics;
class Renderer;
class InputDevices;

// The services game code reaches through the engine. Each interface is declared in its own
// platform header and implemented by a backend; the application sets what it has. Components
// read these once (in Awake) and keep the pointer.
struct Services {
  Physics* physics = nullptr;
  Navigation* navigation = nullptr;
  Audio* audio = nullptr;
  AnimationSystem* animation = nullptr;
  Interface* ui = nullptr;
  ImmediateInterface* immediate = nullptr;
  Localization* localization = nullptr;
  Application* application = nullptr;
  Advertising* advertising = nullptr;
  Analytics* analytics = nullptr;
  Renderer* renderer = nullptr;
  InputDevices* devices = nullptr;  // the keyboard, mouse and gamepad behind the input rig
};

// A service that runs at fixed points of the frame (physics, animation, rendering ...).
class EngineService {
 public:
  virtual ~EngineService() = default;
  virtual void FixedStep(Engine&) {}
  virtual void Animate(Engine&) {}
  virtual void Render(Engine&) {}
  virtual void ObjectRemoved(Engine&, GameObject&) {}
  // A scene switch removed the old scene's objects; the new scene is built next.
  virtual void SceneCleared(Engine&) {}
  // An object was placed by hand: bodies, controllers and agents follow its transform.
  virtual void Teleported(Engine&, GameObject&) {}
};

enum class MessageScope { Object, Upwards, ObjectAndChildren };

struct EngineConfig {
  std::uint64_t seed = 1;
  std::filesystem::path contentDir;
  KeyValueStore* store = nullptr;   // required for components that read stored keys
  LogSink* log = nullptr;           // defaults to the console
};

// An asynchronous scene load: advances over frames; progress stops at 0.9 until activation
// is allowed.
struct SceneLoad {
  std::string scene;
  float progress = 0;
  bool allowActivation = true;
  bool done = false;
  std::string error;
  std::shared_ptr<const SceneData> data;  // parsed, waiting for activation
};

class Engine {
 public:
  Engine(ClassRegistry& registry, EngineConfig config);
  ~Engine();
  Engine(const Engine&) = delete;
  Engine& operator=(const Engine&) = delete;

  // --- Services of the engine ---------------------------------------------------------------
  ClassRegistry& registry() const { return registry_; }
  Time& time() { return time_; }
  const Time& time() const { return time_; }
  Random& random() { return random_; }
  // A second stream from the same seed, for what only looks or sounds random (a flickering
  // bulb): drawing from it never shifts the draws that decide play.
  Random& effectsRandom() { return effectsRandom_; }
  InputRig& input() { return input_; }
  KeyValueStore& store() const;
  bool hasStore() const { return store_ != nullptr; }
  const std::filesystem::path& contentDir() const { return contentDir_; }
  SceneLibrary& scenes() { return *scenes_; }
  Services& services() { return serviceSet_; }
  const Services& services() const { return serviceSet_; }
  void AddService(EngineService& service) { services_.push_back(&service); }
  void RemoveService(EngineService& service);

  void Log(std::string_view line) { log_->Write(LogLevel::Info, line); }
  void LogWarning(std::string_view line) { log_->Write(LogLevel::Warning, line); }
  void LogError(std::string_view line) { log_->Write(LogLevel::Error, line); }

  // --- The frame ------------------------------------------------------------------------------
  // Runs one frame that took `unscaledSeconds` of real time.
  void Frame(float unscaledSeconds);

  // --- Objects --------------------------------------------------------------------------------
  GameObject& CreateObject(std::string name, GameObject* parent = nullptr);
  // Removal takes effect at the end of the frame (at once outside a frame). The object's tree
  // is marked removed at once: its hooks, timed calls and sequences stop and finding skips it.
  // A removal asked for by a hook that runs outside a frame waits until the engine call that
  // ran the hook returns (or, for calls that hand back what they made, such as AddComponent,
  // Instantiate and Spawn, until the next removal point), so no caller holds a freed object.
  void Destroy(GameObject& object);
  void Destroy(Component& component);
  void DestroyAfter(GameObject& object, float delay);
  // The object (a root, or the root it belongs to) survives scene switches.
  void KeepAcrossScenes(GameObject& object);
  // Copies an object tree with every component's fields; references that point inside the
  // copied tree are remapped to the copy. Created and activated hooks run at once.
  GameObject& Instantiate(const GameObject& original, GameObject* parent = nullptr);
  // Copies a template from content/templates/ under `parent` (a root when null); null with
  // *error set when the template is missing or bad.
  GameObject* Spawn(const TemplateRef& tmpl, GameObject* parent = nullptr, std::string* error = nullptr);
  // While removals are carried out, removed roots leave null holes here until the end.
  std::span<GameObject* const> roots() const { return roots_; }
  // The application lost or regained focus, or was paused or resumed: every component of the
  // active objects hears it, in scene order.
  void ApplicationFocus(bool focused);
  void ApplicationPause(bool paused);
  // Tells the services that an object was placed by hand.
  void Teleported(GameObject& object) {
    for (EngineService* s : services_) s->Teleported(*this, object);
  }

  // --- Find -----------------------------------------------------------------------------------
  GameObject* Find(std::string_view name) const;             // first active, scene order
  GameObject* FindPath(std::string_view path) const;         // "Root/Child", inactive included
  GameObject* FindWithTag(std::string_view tag) const;       // first active
  void FindAllWithTag(std::string_view tag, std::vector<GameObject*>& out) const;
  Component* FindComponent(const ClassInfo& cls, bool includeInactive = false) const;
  void FindComponents(const ClassInfo& cls, std::vector<Component*>& out, bool includeInactive = false) const;
  template <class T>
  T* FindObjectOfType(bool includeInactive = false) const;
  template <class T>
  void FindObjectsOfType(std::vector<T*>& out, bool includeInactive = false) const;
  // Visits every object in scene order (depth first); `visit` returns false to stop.
  template <class F>
  void ForEachObject(F&& visit) const;

  // --- Named messages -------------------------------------------------------------------------
  // Delivered to every component (enabled or not) of an active target that has a reflected
  // method of that name, with at most one argument. Returns the number of receivers; with
  // requireReceiver, none is an error in the log.
  int SendMessage(GameObject& target, MessageId message, const Value* arg = nullptr,
                  MessageScope scope = MessageScope::Object, bool requireReceiver = true);
  int SendMessage(GameObject& target, std::string_view message, const Value* arg = nullptr,
                  MessageScope scope = MessageScope::Object, bool requireReceiver = true);
  // To every active object of the loaded scenes, each once; no receiver is required.
  int Broadcast(MessageId message, const Value* arg = nullptr);
  int Broadcast(std::string_view message, const Value* arg = nullptr);

  // --- Timed calls ----------------------------------------------------------------------------
  bool Invoke(Component& owner, std::string_view method, float delay, float period = -1);
  bool IsInvoking(const Component& owner, std::string_view method) const;
  bool IsInvoking(const Component& owner) const;
  void CancelInvoke(const Component& owner, std::string_view method);
  void CancelInvoke(const Component& owner);

  // --- Timed sequences ------------------------------------------------------------------------
  SequenceHandle StartSequence(Component& owner, Sequence sequence);
  void StopSequence(SequenceHandle handle);
  void StopAllSequences(const Component& owner);
  bool IsRunning(SequenceHandle handle) const;
  std::size_t runningSequences() const;

  // --- Scenes ---------------------------------------------------------------------------------
  // Replaces the loaded scenes (objects kept across scenes stay). On failure nothing changes
  // and the error names the file, object and field.
  std::string LoadScene(std::string_view name);
  std::shared_ptr<SceneLoad> LoadSceneAsync(std::string_view name);
  const std::string& activeScene() const { return activeScene_; }
  // Builds objects from parsed scene data under `parent` (roots when null); returns the roots.
  std::string Build(const SceneData& data, GameObject* parent, std::vector<GameObject*>* roots);

  // --- Used by objects and components -----------------------------------------------------------
  void ObjectActivationChanged(GameObject& object);
  void ComponentEnabledChanged(Component& component);
  Component& AttachComponent(GameObject& object, std::unique_ptr<Component> component, const ClassInfo& cls);

 private:
  friend class Transform;
  struct TimedCall;
  struct Running;
  struct Lists;

  void Awaken(GameObject& object);
  void RunStarts();
  void RunList(std::vector<Component*>& list, void (Component::*hook)());
  void RunTimedCalls();
  void RunSequences();
  void Resume(std::size_t index);
  void FlushRemovals();
  void AddRoot(GameObject& o);
  void UnlinkRoot(GameObject& o);
  void CloseRootHoles();
  void RemoveNow(GameObject& object);
  void RemoveComponentNow(Component& c);
  void RequestRemoval(GameObject& object);
  void Deactivate(Component& c);
  void Activate(Component& c);
  void UnregisterHooks(Component& c);
  void DeliverTo(GameObject& target, MessageId message, const Value* arg, int& receivers);
  int DeliverWithoutArgument(GameObject& target, MessageId message);
  void InvokeMessage(Component& c, const ClassInfo::MethodSlot& slot, const Value* arg);
  int SendMessageScoped(GameObject& target, MessageId message, const Value* arg, MessageScope scope,
                        bool requireReceiver);
  void ReportNoReceiver(MessageId message);
  std::vector<Ref<GameObject>>& PushTargets();
  void PopTargets() { --broadcastDepth_; }
  // A component whose removal is pending, or whose object's removal is: its hooks stop.
  static bool Removing(const Component& c);
  // Holds back removals while hooks run outside a frame; see Destroy.
  class DeferRemovals;
  friend class DeferRemovals;
  void ClearScene();
  void AwakenTree(GameObject& object);
  std::string LoadNow(const SceneData& data);
  void AdvanceAsyncLoads();

  ClassRegistry& registry_;
  std::unique_ptr<LogSink> ownLog_;
  LogSink* log_;
  KeyValueStore* store_;
  std::filesystem::path contentDir_;
  Random random_;
  Random effectsRandom_;
  Time time_;
  InputRig input_;
  SlotTable slots_;
  std::unique_ptr<SceneLibrary> scenes_;
  std::vector<EngineService*> services_;
  Services serviceSet_;

  std::vector<std::unique_ptr<GameObject>> objects_;  // ownership; order not meaningful
  std::vector<GameObject*> roots_;                    // scene order
  std::uint64_t nextId_ = 1;
  std::string activeScene_;
  bool inFrame_ = false;

  std::unique_ptr<Lists> lists_;
  std::vector<Ref<GameObject>> pendingRemoval_;
  std::vector<Ref<Component>> pendingComponentRemoval_;
  bool holesInRoots_ = false;  // FlushRemovals runs: removed roots leave holes
  std::size_t firstRootHole_ = SIZE_MAX;
  std::vector<std::vector<Ref<GameObject>>> scratch_;  // message targets, one list per nesting
  std::size_t broadcastDepth_ = 0;
  bool building_ = false;  // while Build creates objects, hooks wait until the tree is complete
  int deferRemovals_ = 0;  // engine calls running hooks outside a frame
  struct DelayedRemoval {
    double due;
    Ref<GameObject> object;
  };
  std::vector<DelayedRemoval> delayedRemovals_;
  std::shared_ptr<const SceneData> pendingSceneData_;  // a load asked for during a frame runs at its end
  std::vector<std::shared_ptr<SceneLoad>> asyncLoads_;

  std::vector<TimedCall> timedCalls_;  // a binary heap ordered by (due, sequence)
  std::vector<TimedCall> deferredCalls_;
  bool runningCalls_ = false;
  std::uint64_t nextCallSeq_ = 1;
  std::vector<Running> running_;       // in start order
  std::uint32_t nextSequenceId_ = 1;
  bool sequencesDirty_ = false;
};

// Removals asked for while one lives wait; when the outermost that may flush ends outside a
// frame, they go. Calls that hand back what they made do not flush, so what they return
// stays valid until the next removal point.
class Engine::DeferRemovals {
 public:
  DeferRemovals(Engine& engine, bool flush) : engine_(engine), flush_(flush) { ++engine_.deferRemovals_; }
  ~DeferRemovals() {
    if (--engine_.deferRemovals_ == 0 && flush_ && !engine_.inFrame_ &&
        (!engine_.pendingRemoval_.empty() || !engine_.pendingComponentRemoval_.empty()))
      engine_.FlushRemovals();
  }
  DeferRemovals(const DeferRemovals&) = delete;
  DeferRemovals& operator=(const DeferRemovals&) = delete;

 private:
  Engine& engine_;
  bool flush_;
};

// ---------------------------------------------------------------------------------------------
// The common named message, to one object without an argument, goes the short way: one
// indexed load per component finds the method's direct call.

inline int Engine::DeliverWithoutArgument(GameObject& target, MessageId message) {
  if (!target.activeInHierarchy_ || target.destroyRequested_) return 0;
  int receivers = 0;
  // The components there when the message arrives; removals wait, and a component a receiver
  // adds is not among them (the vector may move, so it is indexed afresh each time).
  const std::size_t n = target.components_.size();
  for (std::size_t i = 0; i < n; ++i) {
    Component* c = target.components_[i].get();
    if (c->destroyRequested_) continue;
    const ClassInfo::MethodSlot& slot = c->class_->dispatch[static_cast<std::size_t>(message)];
    if (slot.call) [[likely]] {
      ++receivers;
      slot.call(c);
    } else if (slot.method) {
      ++receivers;
      InvokeMessage(*c, slot, nullptr);
    }
  }
  return receivers;
}

inline int Engine::SendMessage(GameObject& target, MessageId message, const Value* arg, MessageScope scope,
                               bool requireReceiver) {
  if (scope != MessageScope::Object || arg) return SendMessageScoped(target, message, arg, scope, requireReceiver);
  // Removals wait until the message is delivered, so the objects it walks stay in place. The
  // game has no exceptions, so a plain count serves where a guard object would cost a spill.
  ++deferRemovals_;
  int receivers = DeliverWithoutArgument(target, message);
  if (--deferRemovals_ == 0 && !inFrame_ && (!pendingRemoval_.empty() || !pendingComponentRemoval_.empty()))
    [[unlikely]] FlushRemovals();
  if (receivers == 0 && requireReceiver) [[unlikely]] ReportNoReceiver(message);
  return receivers;
}

template <class T>
T& GameObject::AddComponent() {
  const ClassInfo* cls = engine_->registry().Find(typeid(T));
  return static_cast<T&>(AddComponent(*cls));
}

inline Transform& Component::transform() const { return object_->transform(); }
inline Engine& Component::engine() const { return object_->engine(); }

namespace detail {
template <class F>
bool VisitTree(GameObject& o, F&& visit) {
  if (!visit(o)) return false;
  for (GameObject* child : o.children())
    if (!VisitTree(*child, visit)) return false;
  return true;
}
}  // namespace detail

template <class F>
void Engine::ForEachObject(F&& visit) const {
  for (GameObject* root : roots_)
    if (root && !detail::VisitTree(*root, visit)) return;
}

namespace detail {
// The class table's test when T is registered (a walk up the registered bases), else a cast.
template <class T, class C>
T* AsA(C* c, const ClassInfo* cls) {
  if (!cls) return dynamic_cast<T*>(c);
  return c->classInfo().IsA(*cls) ? static_cast<T*>(c) : nullptr;
}
}  // namespace detail

template <class T>
T* Engine::FindObjectOfType(bool includeInactive) const {
  const ClassInfo* cls = registry_.Find(typeid(T));
  T* found = nullptr;
  ForEachObject([&](GameObject& o) {
    if (!includeInactive && !o.activeInHierarchy()) return true;
    for (const auto& c : o.components())
      if (auto* t = detail::AsA<T>(c.get(), cls); t && !c->destroyed() && (includeInactive || c->enabled())) {
        found = t;
        return false;
      }
    return true;
  });
  return found;
}

template <class T>
void Engine::FindObjectsOfType(std::vector<T*>& out, bool includeInactive) const {
  const ClassInfo* cls = registry_.Find(typeid(T));
  ForEachObject([&](GameObject& o) {
    if (!includeInactive && !o.activeInHierarchy()) return true;
    for (const auto& c : o.components())
      if (auto* t = detail::AsA<T>(c.get(), cls); t && !c->destroyed() && (includeInactive || c->enabled()))
        out.push_back(t);
    return true;
  });
}

}  // namespace gh
