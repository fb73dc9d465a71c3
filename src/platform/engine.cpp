// The engine, in order: the per-frame hook lists, timed calls and running sequences; construction
// and services; the frame (starts, hook lists); objects and components (creation, activation,
// destruction and removal); Find; named messages (SendMessage and Broadcast delivery); timed
// calls (Invoke); timed sequences.

#include "src/platform/engine.h"

#include <algorithm>
#include <cmath>

#include "src/platform/scene.h"

namespace gh {

// Lists of the components that override a per-frame hook, in creation order. Entries of
// removed components are cleared at once and compacted at the end of the frame.
struct Engine::Lists {
  // Components with their creation ids beside them: the ids stay sorted while entries are
  // cleared, so a removal finds its entry by binary search.
  struct HookList {
    std::vector<Component*> items;
    std::vector<std::uint64_t> ids;
    void Add(Component& c) {
      items.push_back(&c);
      ids.push_back(c.id_);
    }
    void Clear(const Component& c) {
      auto it = std::lower_bound(ids.begin(), ids.end(), c.id_);
      if (it == ids.end() || *it != c.id_) return;
      auto& item = items[static_cast<std::size_t>(it - ids.begin())];
      if (item == &c) item = nullptr;
    }
    void Compact() {
      std::size_t kept = 0;
      for (std::size_t i = 0; i < items.size(); ++i)
        if (items[i]) {
          items[kept] = items[i];
          ids[kept++] = ids[i];
        }
      items.resize(kept);
      ids.resize(kept);
    }
  };
  HookList update, fixedUpdate, lateUpdate, onGUI;
  std::vector<Component*> pendingStart;  // each queued component knows its index
  bool dirty = false;

  void Add(Component& c) {
    if (c.hooks_ & kHookUpdate) update.Add(c);
    if (c.hooks_ & kHookFixedUpdate) fixedUpdate.Add(c);
    if (c.hooks_ & kHookLateUpdate) lateUpdate.Add(c);
    if (c.hooks_ & kHookOnGUI) onGUI.Add(c);
  }
  void Remove(Component& c) {
    if (c.hooks_ & kHookUpdate) update.Clear(c);
    if (c.hooks_ & kHookFixedUpdate) fixedUpdate.Clear(c);
    if (c.hooks_ & kHookLateUpdate) lateUpdate.Clear(c);
    if (c.hooks_ & kHookOnGUI) onGUI.Clear(c);
    if (c.startQueued_ && c.startIndex_ < pendingStart.size() && pendingStart[c.startIndex_] == &c)
      pendingStart[c.startIndex_] = nullptr;
    dirty = true;
  }
  void Compact() {
    if (!dirty) return;
    for (HookList* list : {&update, &fixedUpdate, &lateUpdate, &onGUI}) list->Compact();
    dirty = false;
  }
};

struct Engine::TimedCall {
  double due = 0;
  std::uint64_t seq = 0;
  Slot* owner = nullptr;
  std::uint32_t generation = 0;
  const MethodInfo* method = nullptr;
  void* (*instance)(Component*) = nullptr;
  float period = -1;  // < 0: once
  bool cancelled = false;

  Component* target() const {
    return owner->generation == generation ? static_cast<Component*>(owner->target) : nullptr;
  }
  // std heap functions keep the greatest on top; the earliest call must be there.
  friend bool operator<(const TimedCall& a, const TimedCall& b) {
    return a.due != b.due ? a.due > b.due : a.seq > b.seq;
  }
};

struct Engine::Running {
  std::uint32_t id = 0;
  Sequence::Handle handle;
  Component* owner = nullptr;
  double wake = 0;
  std::int64_t frame = 0;  // frame of the last step; the next step comes on a later frame
  bool resuming = false;
  bool stopRequested = false;
};

bool Engine::Removing(const Component& c) { return c.destroyRequested_ || c.object_->destroyRequested_; }

// ---------------------------------------------------------------------------------------------

Engine::Engine(ClassRegistry& registry, EngineConfig config)
    : registry_(registry),
      ownLog_(config.log ? nullptr : std::make_unique<ConsoleLog>()),
      log_(config.log ? config.log : ownLog_.get()),
      store_(config.store),
      contentDir_(std::move(config.contentDir)),
      random_(config.seed),
      effectsRandom_(config.seed ^ 0x9e3779b97f4a7c15ull),
      scenes_(std::make_unique<SceneLibrary>(*this)),
      lists_(std::make_unique<Lists>()) {}

Engine::~Engine() {
  // Removal hooks run for everything still alive, roots in reverse scene order. Services may
  // already be gone (they are usually made after the engine), so they are not told, and hooks
  // find no services from here on.
  services_.clear();
  serviceSet_ = {};
  inFrame_ = true;
  while (!roots_.empty()) RemoveNow(*roots_.back());  // no holes: removed one by one
  for (Running& r : running_)
    if (r.handle) r.handle.destroy();
}

KeyValueStore& Engine::store() const { return *store_; }

void Engine::RemoveService(EngineService& service) {
  services_.erase(std::remove(services_.begin(), services_.end(), &service), services_.end());
}

// ---------------------------------------------------------------------------------------------
// The frame

void Engine::Frame(float unscaledSeconds) {
  if (!std::isfinite(unscaledSeconds) || unscaledSeconds < 0) unscaledSeconds = 0;
  inFrame_ = true;

  input_.BeginFrame();

  time_.unscaledDeltaTime = unscaledSeconds;
  time_.unscaledTime += unscaledSeconds;
  time_.frameDeltaTime = std::min(unscaledSeconds, time_.maximumDeltaTime) * time_.timeScale;
  double frameEnd = time_.frameTime + time_.frameDeltaTime;
  ++time_.frameCount;
  time_.time = frameEnd;  // Start already runs in this frame's time (physics steps set their own)

  RunStarts();

  // Physics steps due: those whose time has come by the end of this frame's game time.
  // The tolerance keeps 50 steps per game second exact despite float accumulation.
  const double step = time_.fixedDeltaTime;
  while (step > 0 && time_.fixedTime + step <= frameEnd + 1e-9) {
    time_.fixedTime += step;
    time_.time = time_.fixedTime;
    time_.inFixedStep = true;
    RunList(lists_->fixedUpdate.items, &Component::FixedUpdate);
    for (EngineService* s : services_) s->FixedStep(*this);
    time_.inFixedStep = false;
  }
  time_.frameTime = frameEnd;
  time_.time = frameEnd;

  RunList(lists_->update.items, &Component::Update);
  RunTimedCalls();
  RunSequences();
  for (EngineService* s : services_) s->Animate(*this);
  RunList(lists_->lateUpdate.items, &Component::LateUpdate);
  for (EngineService* s : services_) s->Render(*this);
  RunList(lists_->onGUI.items, &Component::OnGUI);

  FlushRemovals();
  lists_->Compact();
  inFrame_ = false;
  AdvanceAsyncLoads();
}

void Engine::RunStarts() {
  auto& queue = lists_->pendingStart;
  // Index loop: a Start may create components that join this same pass.
  for (std::size_t i = 0; i < queue.size(); ++i) {
    Component* c = queue[i];
    if (!c) continue;
    c->startQueued_ = false;
    if (!c->live_ || c->started_ || Removing(*c)) continue;  // disabled again: queued anew when re-enabled
    c->started_ = true;
    c->Start();
  }
  queue.clear();
}

void Engine::RunList(std::vector<Component*>& list, void (Component::*hook)()) {
  // Components added during the pass are appended and wait for the next frame.
  const std::size_t n = list.size();
  for (std::size_t i = 0; i < n; ++i) {
    Component* c = list[i];
    if (c && c->live_ && c->started_ && !Removing(*c)) (c->*hook)();
  }
}

// ---------------------------------------------------------------------------------------------
// Objects and components

GameObject& Engine::CreateObject(std::string name, GameObject* parent) {
  auto object = std::unique_ptr<GameObject>(new GameObject());
  GameObject& o = *object;
  o.engine_ = this;
  o.slot_ = slots_.Acquire(&o);
  o.id_ = nextId_++;
  o.name_ = std::move(name);
  o.transform_.object_ = &o;
  o.parent_ = parent;
  if (parent) parent->children_.push_back(&o);
  else AddRoot(o);
  o.activeInHierarchy_ = !parent || parent->activeInHierarchy_;
  o.ownerIndex_ = objects_.size();
  objects_.push_back(std::move(object));
  return o;
}

Component& Engine::AttachComponent(GameObject& object, std::unique_ptr<Component> component, const ClassInfo& cls) {
  DeferRemovals defer(*this, false);
  Component& c = *component;
  c.object_ = &object;
  c.class_ = &cls;
  c.slot_ = slots_.Acquire(&c);
  c.id_ = nextId_++;
  c.hooks_ = cls.hooks;
  object.components_.push_back(std::move(component));
  lists_->Add(c);
  if (object.activeInHierarchy_ && !building_) {
    c.awoken_ = true;
    c.Awake();
    if (c.enabled_ && object.activeInHierarchy_ && !c.destroyRequested_) Activate(c);
  }
  return c;
}

void Engine::Activate(Component& c) {
  c.live_ = true;
  c.OnEnable();
  if (!c.started_ && !c.startQueued_ && c.live_) {
    c.startQueued_ = true;
    c.startIndex_ = static_cast<std::uint32_t>(lists_->pendingStart.size());
    lists_->pendingStart.push_back(&c);
  }
}

void Engine::Deactivate(Component& c) {
  if (c.live_) {
    c.live_ = false;
    c.OnDisable();
  }
}

void Engine::Awaken(GameObject& object) {
  // Awake then OnEnable per component, in order; a hook may deactivate the object midway.
  for (std::size_t i = 0; i < object.components_.size() && object.activeInHierarchy_; ++i) {
    Component& c = *object.components_[i];
    if (c.destroyRequested_) continue;
    if (!c.awoken_) {
      c.awoken_ = true;
      c.Awake();
    }
    if (c.enabled_ && !c.live_ && object.activeInHierarchy_ && !c.destroyRequested_) Activate(c);
  }
}

void Engine::ObjectActivationChanged(GameObject& object) {
  DeferRemovals defer(*this, true);
  bool parentActive = object.parent_ ? object.parent_->activeInHierarchy_ : true;
  bool now = object.activeSelf_ && parentActive;
  if (now == object.activeInHierarchy_) return;
  object.activeInHierarchy_ = now;
  if (!building_) {
    if (now) {
      Awaken(object);
    } else {
      for (std::size_t i = 0; i < object.components_.size(); ++i) {
        Component& c = *object.components_[i];
        Deactivate(c);
        StopAllSequences(c);
      }
    }
  }
  // Children follow their parent; the index loop tolerates children added by hooks.
  for (std::size_t i = 0; i < object.children_.size(); ++i) {
    GameObject& child = *object.children_[i];
    bool childNow = child.activeSelf_ && object.activeInHierarchy_;
    if (childNow != child.activeInHierarchy_) ObjectActivationChanged(child);
  }
}

void Engine::ComponentEnabledChanged(Component& c) {
  DeferRemovals defer(*this, true);
  if (c.destroyRequested_ || !c.object_->activeInHierarchy_ || !c.awoken_) return;
  if (c.enabled_ && !c.live_) Activate(c);
  else if (!c.enabled_) Deactivate(c);
}

void Engine::Destroy(GameObject& object) {
  if (object.destroyRequested_) return;
  // The whole tree is marked now, so its hooks stop and finding skips it; each object is
  // queued, so one moved out of the tree before the removal still goes.
  detail::VisitTree(object, [&](GameObject& o) {
    if (!o.destroyRequested_) {
      o.destroyRequested_ = true;
      pendingRemoval_.emplace_back(&o);
    }
    return true;
  });
  if (!inFrame_ && deferRemovals_ == 0) FlushRemovals();
}

void Engine::Destroy(Component& component) {
  if (component.destroyRequested_) return;
  component.destroyRequested_ = true;
  pendingComponentRemoval_.emplace_back(&component);
  if (!inFrame_ && deferRemovals_ == 0) FlushRemovals();
}

void Engine::FlushRemovals() {
  // Removal hooks may remove more; keep going until nothing is pending. Components go first;
  // entries whose target an earlier removal took along test absent. Roots leave holes that
  // are closed once at the end, so removing many roots stays linear.
  bool wasInFrame = inFrame_;
  inFrame_ = true;
  holesInRoots_ = true;
  std::size_t nextComponent = 0, nextObject = 0;
  while (nextComponent < pendingComponentRemoval_.size() || nextObject < pendingRemoval_.size()) {
    if (nextComponent < pendingComponentRemoval_.size()) {
      if (Component* c = pendingComponentRemoval_[nextComponent++].get()) RemoveComponentNow(*c);
      continue;
    }
    if (GameObject* o = pendingRemoval_[nextObject++].get()) RemoveNow(*o);
  }
  pendingComponentRemoval_.clear();
  pendingRemoval_.clear();
  holesInRoots_ = false;
  CloseRootHoles();
  inFrame_ = wasInFrame;
}

void Engine::AddRoot(GameObject& o) {
  o.rootIndex_ = roots_.size();
  roots_.push_back(&o);
}

void Engine::UnlinkRoot(GameObject& o) {
  // Roots only ever move toward the front, so the index noted when it joined bounds its place.
  if (roots_.empty()) return;
  std::size_t i = std::min(o.rootIndex_, roots_.size() - 1);
  while (roots_[i] != &o) {
    if (i == 0) return;
    --i;
  }
  if (holesInRoots_) {
    roots_[i] = nullptr;
    firstRootHole_ = std::min(firstRootHole_, i);
  } else {
    roots_.erase(roots_.begin() + static_cast<std::ptrdiff_t>(i));
  }
}

void Engine::CloseRootHoles() {
  // Only the roots from the first hole on move (removing the newest root costs nothing).
  if (firstRootHole_ >= roots_.size()) return;
  const auto from = roots_.begin() + static_cast<std::ptrdiff_t>(firstRootHole_);
  roots_.erase(std::remove(from, roots_.end(), nullptr), roots_.end());
  for (std::size_t i = firstRootHole_; i < roots_.size(); ++i) roots_[i]->rootIndex_ = i;
  firstRootHole_ = SIZE_MAX;
}

void Engine::RemoveComponentNow(Component& c) {
  GameObject& o = *c.object_;
  Deactivate(c);
  if (c.awoken_) c.OnDestroy();
  StopAllSequences(c);
  lists_->Remove(c);
  slots_.Release(c.slot_);
  auto& comps = o.components_;
  auto it = std::find_if(comps.begin(), comps.end(), [&](const auto& p) { return p.get() == &c; });
  if (it != comps.end()) comps.erase(it);
}

void Engine::RemoveNow(GameObject& object) {
  // Hooks first, while the whole tree is still intact: disable, then destroy, parent first.
  std::vector<GameObject*> tree;
  detail::VisitTree(object, [&](GameObject& o) {
    tree.push_back(&o);
    return true;
  });
  for (GameObject* o : tree) {
    o->destroyRequested_ = true;
    for (std::size_t i = 0; i < o->components_.size(); ++i) Deactivate(*o->components_[i]);
  }
  for (GameObject* o : tree)
    for (std::size_t i = 0; i < o->components_.size(); ++i) {
      Component& c = *o->components_[i];
      if (c.awoken_) {
        c.awoken_ = false;
        c.OnDestroy();
      }
      StopAllSequences(c);
    }
  for (GameObject* o : tree)
    for (EngineService* s : services_) s->ObjectRemoved(*this, *o);

  // Unlink, then free: slots first so every Ref tests absent (pending removals of the tree
  // among them).
  if (object.parent_) std::erase(object.parent_->children_, &object);
  else UnlinkRoot(object);
  std::vector<std::unique_ptr<GameObject>> freed;
  freed.reserve(tree.size());
  for (GameObject* o : tree) {
    for (auto& c : o->components_) {
      lists_->Remove(*c);
      slots_.Release(c->slot_);
    }
    slots_.Release(o->slot_);
    // Ownership order is not meaningful: the last owned object takes the freed place.
    const std::size_t at = o->ownerIndex_;
    freed.push_back(std::move(objects_[at]));
    if (at + 1 != objects_.size()) {
      objects_[at] = std::move(objects_.back());
      objects_[at]->ownerIndex_ = at;
    }
    objects_.pop_back();
  }
}

void Engine::DestroyAfter(GameObject& object, float delay) {
  if (delay <= 0) {
    Destroy(object);
    return;
  }
  delayedRemovals_.push_back({time_.time + delay, Ref<GameObject>(&object)});
}

void Engine::KeepAcrossScenes(GameObject& object) {
  GameObject* root = &object;
  while (root->parent_) root = root->parent_;
  root->persistent_ = true;
}

// ---------------------------------------------------------------------------------------------
// Find

GameObject* Engine::Find(std::string_view name) const {
  GameObject* found = nullptr;
  ForEachObject([&](GameObject& o) {
    if (!o.activeInHierarchy_) return true;  // inactive subtrees hold no active objects
    if (o.name_ == name && !o.destroyRequested_) {
      found = &o;
      return false;
    }
    return true;
  });
  return found;
}

GameObject* Engine::FindPath(std::string_view path) const {
  std::size_t slash = path.find('/');
  std::string_view rootName = path.substr(0, slash);
  for (GameObject* root : roots_) {
    if (!root || root->name_ != rootName || root->destroyRequested_) continue;
    if (slash == std::string_view::npos) return root;
    if (Transform* t = root->transform_.Find(path.substr(slash + 1))) return &t->gameObject();
  }
  return nullptr;
}

GameObject* Engine::FindWithTag(std::string_view tag) const {
  GameObject* found = nullptr;
  ForEachObject([&](GameObject& o) {
    if (o.activeInHierarchy_ && !o.destroyRequested_ && o.tag_ == tag) {
      found = &o;
      return false;
    }
    return true;
  });
  return found;
}

void Engine::FindAllWithTag(std::string_view tag, std::vector<GameObject*>& out) const {
  ForEachObject([&](GameObject& o) {
    if (o.activeInHierarchy_ && !o.destroyRequested_ && o.tag_ == tag) out.push_back(&o);
    return true;
  });
}

Component* Engine::FindComponent(const ClassInfo& cls, bool includeInactive) const {
  Component* found = nullptr;
  ForEachObject([&](GameObject& o) {
    if (!includeInactive && !o.activeInHierarchy_) return true;
    for (const auto& c : o.components_)
      if (!c->destroyRequested_ && c->class_->IsA(cls) && (includeInactive || c->enabled_)) {
        found = c.get();
        return false;
      }
    return true;
  });
  return found;
}

void Engine::FindComponents(const ClassInfo& cls, std::vector<Component*>& out, bool includeInactive) const {
  ForEachObject([&](GameObject& o) {
    if (!includeInactive && !o.activeInHierarchy_) return true;
    for (const auto& c : o.components_)
      if (!c->destroyRequested_ && c->class_->IsA(cls) && (includeInactive || c->enabled_)) out.push_back(c.get());
    return true;
  });
}

// ---------------------------------------------------------------------------------------------
// Named messages

void Engine::DeliverTo(GameObject& target, MessageId message, const Value* arg, int& receivers) {
  if (!target.activeInHierarchy_ || target.destroyRequested_) return;
  const auto id = static_cast<std::size_t>(message);
  // Index loop: a receiver may add components to its own object.
  for (std::size_t i = 0; i < target.components_.size(); ++i) {
    Component* c = target.components_[i].get();
    if (c->destroyRequested_) continue;
    const ClassInfo::MethodSlot& slot = c->class_->dispatch[id];
    if (!slot.method) continue;
    ++receivers;
    if (slot.call && (!arg || slot.method->params.empty())) slot.call(c);
    else InvokeMessage(*c, slot, arg);
  }
}

void Engine::InvokeMessage(Component& c, const ClassInfo::MethodSlot& slot, const Value* arg) {
  // A method without parameters takes a message with an argument too, ignoring it.
  std::span<const Value> args;
  if (slot.method->params.size() == 1 && arg) args = {arg, 1};
  std::string err = slot.method->invoke(slot.instance(&c), args, nullptr);
  if (!err.empty())
    LogError("Failed to call " + c.class_->name + "." + slot.method->name + " on " + c.object_->name_ + ": " + err);
}

void Engine::ReportNoReceiver(MessageId message) {
  LogError("SendMessage " + registry_.MessageName(message) + " has no receiver!");
}

std::vector<Ref<GameObject>>& Engine::PushTargets() {
  if (broadcastDepth_ >= scratch_.size()) scratch_.emplace_back();
  std::vector<Ref<GameObject>>& targets = scratch_[broadcastDepth_++];
  targets.clear();
  return targets;
}

int Engine::SendMessageScoped(GameObject& target, MessageId message, const Value* arg, MessageScope scope,
                              bool requireReceiver) {
  // Removals wait until the message is delivered, so the objects it walks stay in place.
  DeferRemovals defer(*this, true);
  int receivers = 0;
  switch (scope) {
    case MessageScope::Object:
      DeliverTo(target, message, arg, receivers);
      break;
    case MessageScope::Upwards:
      for (GameObject* o = &target; o; o = o->parent_) DeliverTo(*o, message, arg, receivers);
      break;
    case MessageScope::ObjectAndChildren: {
      // The tree is taken before the first delivery: receivers may add children.
      std::vector<Ref<GameObject>>& targets = PushTargets();
      detail::VisitTree(target, [&](GameObject& o) {
        if (o.activeInHierarchy_) targets.emplace_back(&o);
        return true;
      });
      for (const Ref<GameObject>& r : targets)
        if (GameObject* o = r.get()) DeliverTo(*o, message, arg, receivers);
      PopTargets();
      break;
    }
  }
  if (receivers == 0 && requireReceiver) ReportNoReceiver(message);
  return receivers;
}

int Engine::SendMessage(GameObject& target, std::string_view message, const Value* arg, MessageScope scope,
                        bool requireReceiver) {
  return SendMessage(target, registry_.Intern(message), arg, scope, requireReceiver);
}

int Engine::Broadcast(MessageId message, const Value* arg) {
  // Every active object once: the set is taken before the first delivery, so objects created
  // by receivers wait for the next broadcast and removed ones are skipped.
  DeferRemovals defer(*this, true);
  std::vector<Ref<GameObject>>& targets = PushTargets();
  ForEachObject([&](GameObject& o) {
    if (o.activeInHierarchy_ && !o.destroyRequested_) targets.push_back(Ref<GameObject>(&o));
    return true;
  });
  int receivers = 0;
  for (const Ref<GameObject>& r : targets)
    if (GameObject* o = r.get()) DeliverTo(*o, message, arg, receivers);
  PopTargets();
  return receivers;
}

int Engine::Broadcast(std::string_view message, const Value* arg) { return Broadcast(registry_.Intern(message), arg); }

// ---------------------------------------------------------------------------------------------
// Timed calls

bool Engine::Invoke(Component& owner, std::string_view method, float delay, float period) {
  const ClassInfo* declaring = nullptr;
  const MethodInfo* m = owner.class_->FindMethod(method, &declaring);
  if (!m || !m->params.empty()) {
    LogError("Trying to Invoke method: " + owner.class_->name + "." + std::string(method) + " couldn't be called.");
    return false;
  }
  if (!std::isfinite(delay)) delay = 0;
  if (!std::isfinite(period)) period = -1;
  TimedCall call;
  call.due = time_.time + std::max(0.0f, delay);
  call.seq = nextCallSeq_++;
  call.owner = owner.slot_;
  call.generation = owner.slot_->generation;
  call.method = m;
  call.instance = declaring->instance;
  call.period = period;
  if (runningCalls_) {
    deferredCalls_.push_back(call);
  } else {
    timedCalls_.push_back(call);
    std::push_heap(timedCalls_.begin(), timedCalls_.end());
  }
  return true;
}

bool Engine::IsInvoking(const Component& owner, std::string_view method) const {
  auto match = [&](const TimedCall& c) { return !c.cancelled && c.target() == &owner && c.method->name == method; };
  return std::any_of(timedCalls_.begin(), timedCalls_.end(), match) ||
         std::any_of(deferredCalls_.begin(), deferredCalls_.end(), match);
}

bool Engine::IsInvoking(const Component& owner) const {
  auto match = [&](const TimedCall& c) { return !c.cancelled && c.target() == &owner; };
  return std::any_of(timedCalls_.begin(), timedCalls_.end(), match) ||
         std::any_of(deferredCalls_.begin(), deferredCalls_.end(), match);
}

void Engine::CancelInvoke(const Component& owner, std::string_view method) {
  for (auto* list : {&timedCalls_, &deferredCalls_})
    for (TimedCall& c : *list)
      if (c.target() == &owner && c.method->name == method) c.cancelled = true;
}

void Engine::CancelInvoke(const Component& owner) {
  for (auto* list : {&timedCalls_, &deferredCalls_})
    for (TimedCall& c : *list)
      if (c.target() == &owner) c.cancelled = true;
}

void Engine::RunTimedCalls() {
  // Due calls in due order. Calls scheduled during the pass, and the next turn of a repeating
  // call, wait in deferredCalls_ until the pass ends, so each runs at most once per frame.
  runningCalls_ = true;
  while (!timedCalls_.empty() && timedCalls_.front().due <= time_.time) {
    std::pop_heap(timedCalls_.begin(), timedCalls_.end());
    TimedCall call = timedCalls_.back();
    timedCalls_.pop_back();
    Component* c = call.target();
    if (call.cancelled || !c || Removing(*c)) continue;
    if (call.period >= 0) {
      TimedCall next = call;
      next.due = call.due + call.period;
      next.seq = nextCallSeq_++;
      deferredCalls_.push_back(next);  // visible to CancelInvoke made by the call itself
    }
    std::string err = call.method->invoke(call.instance(c), {}, nullptr);
    if (!err.empty()) LogError("Failed to invoke " + c->class_->name + "." + call.method->name + ": " + err);
  }
  runningCalls_ = false;
  for (const TimedCall& call : deferredCalls_) {
    if (call.cancelled) continue;
    timedCalls_.push_back(call);
    std::push_heap(timedCalls_.begin(), timedCalls_.end());
  }
  deferredCalls_.clear();

  // Timed removals share the pass.
  for (std::size_t i = 0; i < delayedRemovals_.size();) {
    if (delayedRemovals_[i].due <= time_.time) {
      if (GameObject* o = delayedRemovals_[i].object.get()) Destroy(*o);
      delayedRemovals_[i] = delayedRemovals_.back();
      delayedRemovals_.pop_back();
    } else {
      ++i;
    }
  }
}

// ---------------------------------------------------------------------------------------------
// Timed sequences

SequenceHandle Engine::StartSequence(Component& owner, Sequence sequence) {
  if (!sequence) return {};
  if (!owner.object_->activeInHierarchy_ || owner.destroyRequested_) {
    LogError("Coroutine couldn't be started because the game object '" + owner.object_->name_ + "' is inactive!");
    return {};
  }
  DeferRemovals defer(*this, true);  // the first step runs now and may remove things
  Running r;
  r.id = nextSequenceId_++;
  if (nextSequenceId_ == 0) nextSequenceId_ = 1;
  r.handle = sequence.Release();
  r.owner = &owner;
  running_.push_back(r);
  Resume(running_.size() - 1);
  return {r.id};
}

void Engine::Resume(std::size_t index) {
  running_[index].resuming = true;
  Sequence::Handle h = running_[index].handle;
  h.resume();
  // The step may have started sequences (running_ may have moved): look it up again.
  Running& r = running_[index];
  r.resuming = false;
  if (h.done() || r.stopRequested) {
    h.destroy();
    r.handle = {};
    sequencesDirty_ = true;
    return;
  }
  const Wait& w = h.promise().wait;
  r.frame = time_.frameCount;
  if (w.kind == WaitKind::GameSeconds) r.wake = time_.time + w.seconds;
  else if (w.kind == WaitKind::RealSeconds) r.wake = time_.unscaledTime + w.seconds;
}

void Engine::RunSequences() {
  const std::size_t n = running_.size();
  for (std::size_t i = 0; i < n; ++i) {
    Running& r = running_[i];
    if (!r.handle || r.frame >= time_.frameCount || Removing(*r.owner)) continue;
    const Wait& w = r.handle.promise().wait;
    bool due = false;
    switch (w.kind) {
      case WaitKind::NextFrame: due = true; break;
      case WaitKind::GameSeconds: due = time_.time >= r.wake; break;
      case WaitKind::RealSeconds: due = time_.unscaledTime >= r.wake; break;
      case WaitKind::Until: due = w.condition(w.conditionData); break;
    }
    if (due) Resume(i);
  }
  if (sequencesDirty_) {
    std::erase_if(running_, [](const Running& r) { return !r.handle; });
    sequencesDirty_ = false;
  }
}

void Engine::StopSequence(SequenceHandle handle) {
  if (!handle) return;
  auto it = std::lower_bound(running_.begin(), running_.end(), handle.id,
                             [](const Running& r, std::uint32_t id) { return r.id < id; });
  if (it == running_.end() || it->id != handle.id || !it->handle) return;
  if (it->resuming) {
    it->stopRequested = true;
    return;
  }
  it->handle.destroy();
  it->handle = {};
  sequencesDirty_ = true;
}

void Engine::StopAllSequences(const Component& owner) {
  for (Running& r : running_) {
    if (r.owner != &owner || !r.handle) continue;
    if (r.resuming) {
      r.stopRequested = true;
      continue;
    }
    r.handle.destroy();
    r.handle = {};
    sequencesDirty_ = true;
  }
  // Stopped entries stay until RunSequences compacts the list: a step running now (one
  // started outside a frame, say) finds its own entry by index.
}

bool Engine::IsRunning(SequenceHandle handle) const {
  auto it = std::lower_bound(running_.begin(), running_.end(), handle.id,
                             [](const Running& r, std::uint32_t id) { return r.id < id; });
  return it != running_.end() && it->id == handle.id && it->handle && !it->stopRequested;
}

std::size_t Engine::runningSequences() const {
  return static_cast<std::size_t>(std::count_if(running_.begin(), running_.end(),
                                                [](const Running& r) { return r.handle && !r.stopRequested; }));
}

}  // namespace gh
