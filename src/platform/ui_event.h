#pragma once
// Events of interface controls (a button's click, a slider's change ...). An event has two
// kinds of receivers:
//   - calls: data in scene files, {target, component, method, argument}, invoked through the
//     reflection tables. Scene shape: "onClick": [ { "target": {"ref": "board"},
//     "component": "Counter", "method": "Add", "argument": "3" } ]
//   - listeners added by code, either a component's member function (bound once per component:
//     adding it again returns the same handle) or any callable (one handle per add).
// Calls run first, then listeners, in the order they were added.
//
// The argument of a call: a method without parameters is called bare; one that takes an
// object, transform or component gets `objectArgument`; any other single parameter gets
// `argument` converted to its type when `argument` is not empty, else the event's own value
// (a slider's new value, a toggle's state, a drop-down's index), else an empty string.

#include <cstdint>
#include <deque>
#include <functional>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "src/platform/object.h"
#include "src/platform/reflection.h"

namespace gh {

class Engine;

struct UiBinding {
  static constexpr std::string_view kTypeName = "UiBinding";
  Ref<GameObject> target;
  std::string component;  // class name of the receiving component on the target
  std::string method;     // a reflected method of that class
  std::string argument;   // written as text, converted to the method's parameter type
  Ref<GameObject> objectArgument;

  static void Reflect(StructBuilder<UiBinding>& s);
};

// Invokes one call; an empty string on success, else why it could not run. `value` is the
// event's own value, or null for events without one (a click).
std::string InvokeBinding(const UiBinding& call, const Value* value);
// Runs every call and logs the failures as errors naming the control and the event.
void InvokeBindings(Component& sender, std::string_view eventName, const std::vector<UiBinding>& calls,
                    const Value* value);
// Checks a call without running it (unknown class or method, an argument that does not fit).
std::string CheckBinding(const ClassRegistry& registry, const UiBinding& call, bool eventHasValue);

using ListenerHandle = std::uint32_t;  // 0 is no listener

template <class... A>
class UiEvent {
  static_assert(sizeof...(A) <= 1, "an interface event carries at most one value");

 public:
  std::vector<UiBinding> calls;

  // A member function of a component: bound at most once per component. The listener is
  // skipped (and dropped) once its component is removed.
  template <auto Method>
  ListenerHandle AddListener(typename detail::MethodTraits<decltype(Method)>::Cls& owner) {
    using C = typename detail::MethodTraits<decltype(Method)>::Cls;
    static_assert(std::is_same_v<decltype(Method), void (C::*)(A...)>, "the handler takes the event's value");
    Thunk thunk = &CallMember<C, Method>;
    for (const Listener& l : listeners_)
      if (!l.removed && l.thunk == thunk && l.owner.get() == &owner) return l.handle;
    return Push(Listener{next_++, Ref<Component>(static_cast<Component*>(&owner)), thunk, {}, false});
  }
  template <auto Method>
  bool RemoveListener(typename detail::MethodTraits<decltype(Method)>::Cls& owner) {
    using C = typename detail::MethodTraits<decltype(Method)>::Cls;
    Thunk thunk = &CallMember<C, Method>;
    for (Listener& l : listeners_)
      if (!l.removed && l.thunk == thunk && l.owner.get() == &owner) return Drop(l);
    return false;
  }
  // Any callable; the handle removes it. The caller keeps whatever it captures alive.
  ListenerHandle AddListener(std::function<void(A...)> fn) {
    return Push(Listener{next_++, {}, nullptr, std::move(fn), false});
  }
  bool RemoveListener(ListenerHandle handle) {
    for (Listener& l : listeners_)
      if (!l.removed && l.handle == handle) return Drop(l);
    return false;
  }
  // Code listeners only: the scene's calls stay.
  void RemoveAllListeners() {
    for (Listener& l : listeners_) l.removed = true;
    dirty_ = true;
    if (depth_ == 0) Compact();
  }
  std::size_t listenerCount() const {
    std::size_t n = 0;
    for (const Listener& l : listeners_) n += !l.removed && (!l.thunk || l.owner);
    return n;
  }

  // Runs the calls, then the listeners present when the event started. A listener may add or
  // remove listeners, or remove the sender; nothing runs after the sender is gone.
  void Invoke(Component& sender, std::string_view eventName, A... value) {
    Ref<Component> self(&sender);
    if (!calls.empty()) {
      if constexpr (sizeof...(A) == 0) {
        InvokeBindings(sender, eventName, calls, nullptr);
      } else {
        const Value v(value...);
        InvokeBindings(sender, eventName, calls, &v);
      }
    }
    ++depth_;
    std::size_t count = listeners_.size();
    for (std::size_t i = 0; i < count && self; ++i) {
      Listener& l = listeners_[i];  // a deque: adding during the loop keeps this valid
      if (l.removed) continue;
      if (l.thunk) {
        Component* c = l.owner.get();
        if (!c) {
          Drop(l);
          continue;
        }
        l.thunk(c, value...);
      } else {
        l.fn(value...);
      }
    }
    if (!self) return;  // the sender, and this event with it, is gone
    if (--depth_ == 0 && dirty_) Compact();
  }

 private:
  using Thunk = void (*)(Component*, A...);
  struct Listener {
    ListenerHandle handle = 0;
    Ref<Component> owner;
    Thunk thunk = nullptr;
    std::function<void(A...)> fn;
    bool removed = false;
  };

  template <class C, auto Method>
  static void CallMember(Component* c, A... value) {
    (static_cast<C*>(c)->*Method)(value...);
  }

  ListenerHandle Push(Listener l) {
    listeners_.push_back(std::move(l));
    return listeners_.back().handle;
  }
  bool Drop(Listener& l) {
    l.removed = true;
    dirty_ = true;
    if (depth_ == 0) Compact();
    return true;
  }
  void Compact() {
    std::erase_if(listeners_, [](const Listener& l) { return l.removed; });
    dirty_ = false;
  }

  std::deque<Listener> listeners_;
  ListenerHandle next_ = 1;
  int depth_ = 0;
  bool dirty_ = false;
};

// The scene's calls of a control's event, reflected as a list under the event's name.
template <class T, auto Event>
FieldInfo EventCallsField(std::string_view name) {
  FieldInfo f;
  f.name = std::string(name);
  f.type = TypeOf<std::vector<UiBinding>>();
  f.address = [](void* instance) -> void* { return &(static_cast<T*>(instance)->*Event).calls; };
  return f;
}

}  // namespace gh
