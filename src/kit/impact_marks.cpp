/*
 * Keeps a fixed pool of impact objects in one flat array, where each kind owns a consecutive run
 * of copies. Build fills the pool, Place takes the next copy of a kind in rotation and stamps its
 * hiding time, and Tick hides those that have expired. Tick must be called regularly, or placed
 * marks stay visible.
 */
#include "src/kit/impact_marks.h"

#include <algorithm>
#include <cmath>

namespace gh {

void ImpactMarks::Build(Engine& engine, std::span<const Ref<GameObject>> prototypes, int copiesPerKind,
                        float lifetime) {
  // Runs before engine_ is replaced, so old copies are destroyed through the engine that made
  // them.
  Clear();
  engine_ = &engine;
  lifetime_ = lifetime;
  copiesPerKind = std::clamp(copiesPerKind, 0, 64);
  const std::size_t kinds = std::min<std::size_t>(prototypes.size(), kMaxKinds);
  marks_.reserve(kinds * static_cast<std::size_t>(copiesPerKind));
  for (std::size_t k = 0; k < kinds; ++k) {
    Kind& kind = kinds_[k];
    // With 3 copies per kind and an empty second prototype, the kinds start at 0, 3 and 3 with
    // counts 3, 0 and 3; the empty one keeps its index but owns no marks.
    kind = Kind{static_cast<int>(marks_.size()), 0, 0};
    GameObject* proto = prototypes[k].get();
    if (!proto) continue;
    for (int i = 0; i < copiesPerKind; ++i) {
      GameObject& copy = engine.Instantiate(*proto, nullptr);
      copy.SetActive(false);
      marks_.push_back(Mark{Ref<GameObject>(&copy), 0, false});
      ++kind.count;
    }
  }
}

bool ImpactMarks::Place(int kind, int fallback, Vector3 point, Vector3 normal) {
  if (!engine_) return false;
  auto usable = [&](int k) { return k >= 0 && k < kMaxKinds && kinds_[k].count > 0; };
  if (!usable(kind)) kind = fallback;
  if (!usable(kind)) return false;
  Kind& k = kinds_[kind];
  Mark& mark = marks_[static_cast<std::size_t>(k.first + k.next)];
  // With 3 copies the turn goes 0, 1, 2, 0, so when all are showing the oldest is moved and gets a
  // full new lifetime.
  k.next = (k.next + 1) % k.count;
  GameObject* o = mark.object.get();
  if (!o) return false;
  Vector3 n = normal.normalized();
  if (n == Vector3::zero()) n = Vector3::up();
  // Just off the surface, so the mark is not buried in it.
  o->transform().SetPosition(point + n * 0.005f);
  // The up direction must not be parallel to the facing direction, so floors and ceilings, where
  // n.y is near 1 or -1, use forward instead.
  Vector3 up = std::abs(n.y) > 0.99f ? Vector3::forward() : Vector3::up();
  o->transform().SetRotation(Quaternion::LookRotation(n, up));
  o->SetActive(true);
  mark.hideAt = engine_->time().time + lifetime_;
  mark.shown = true;
  return true;
}

void ImpactMarks::Tick() {
  if (!engine_) return;
  const double now = engine_->time().time;
  for (Mark& m : marks_) {
    if (!m.shown || m.hideAt > now) continue;
    m.shown = false;
    if (GameObject* o = m.object.get()) o->SetActive(false);
  }
}

void ImpactMarks::Clear() {
  if (engine_)
    for (Mark& m : marks_)
      if (GameObject* o = m.object.get()) engine_->Destroy(*o);
  // Emptying the kinds as well makes a later Place return false instead of indexing into an empty
  // array.
  marks_.clear();
  kinds_ = {};
}

int ImpactMarks::copies(int kind) const { return kind >= 0 && kind < kMaxKinds ? kinds_[kind].count : 0; }

int ImpactMarks::shown() const {
  return static_cast<int>(std::count_if(marks_.begin(), marks_.end(), [](const Mark& m) { return m.shown; }));
}

// The first equal name wins, and the comparison is exact, including case.
int SurfaceKind(std::string_view tag, std::span<const std::string_view> names, int fallback) {
  for (std::size_t i = 0; i < names.size(); ++i)
    if (names[i] == tag) return static_cast<int>(i);
  return fallback;
}

}  // namespace gh
