#pragma once
// Handles to objects and components. A Ref points at a slot of its engine's slot table and
// remembers the slot's generation; removing the target bumps the generation, so every Ref to
// it tests absent from then on, and the slot is reused safely. Refs are valid while their
// engine lives.

#include <cstdint>
#include <deque>
#include <type_traits>
#include <vector>

namespace gh {

class GameObject;
class Component;
class Transform;

struct Slot {
  void* target = nullptr;  // a GameObject* or a Component*, never a derived pointer
  std::uint32_t generation = 1;
};

// Stable slots: a deque never moves its elements, so Refs may hold Slot pointers.
class SlotTable {
 public:
  Slot* Acquire(void* target);
  void Release(Slot* slot);  // bumps the generation; the slot returns to the free list
  std::size_t live() const { return slots_.size() - free_.size(); }

 private:
  std::deque<Slot> slots_;
  std::vector<Slot*> free_;
};

namespace detail {
template <class T>
T* Resolve(void* target);
}  // namespace detail

template <class T>
class Ref {
 public:
  Ref() = default;
  Ref(std::nullptr_t) {}
  Ref(T* target);  // defined in object.h, where the slot of a target is known
  // Upcasts: a Ref to a derived component converts to a Ref to its base.
  template <class U>
    requires(!std::is_same_v<T, U>) && (!std::is_same_v<T, GameObject>) && (!std::is_same_v<T, Transform>) &&
            std::is_base_of_v<T, U>
  Ref(const Ref<U>& other) : slot_(other.slot()), generation_(other.generation()) {}

  T* get() const {
    if (!slot_ || slot_->generation != generation_) return nullptr;
    return detail::Resolve<T>(slot_->target);
  }
  explicit operator bool() const { return get() != nullptr; }
  T* operator->() const { return get(); }
  T& operator*() const { return *get(); }

  // Two Refs are equal when they name the same target (both absent counts as equal).
  friend bool operator==(const Ref& a, const Ref& b) { return a.get() == b.get(); }

  Slot* slot() const { return slot_; }
  std::uint32_t generation() const { return generation_; }
  static Ref FromSlot(Slot* slot, std::uint32_t generation) {
    Ref r;
    r.slot_ = slot;
    r.generation_ = generation;
    return r;
  }

 private:
  Slot* slot_ = nullptr;
  std::uint32_t generation_ = 0;
};

}  // namespace gh
