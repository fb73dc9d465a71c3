#pragma once
// Bullet marks and hit particles: a few copies of each impact object made once, then reused in
// turn, so a shot places a mark without creating anything. A placed mark shows for `lifetime`
// seconds of game time and is hidden again.

#include <array>
#include <span>
#include <string_view>
#include <vector>

#include "src/platform/engine.h"

namespace gh {

class ImpactMarks {
 public:
  static constexpr int kMaxKinds = 8;

  // Makes `copiesPerKind` inactive copies of every prototype (absent ones are skipped), as
  // scene roots so they stay where they are put. Prototypes keep their place in the list:
  // Place(kind) names the kind by that index.
  void Build(Engine& engine, std::span<const Ref<GameObject>> prototypes, int copiesPerKind, float lifetime);
  // Shows the next copy of `kind` at `point`, facing out of the surface along `normal`.
  // Falls back to `fallback` when that kind has no prototype; false when neither has one.
  bool Place(int kind, int fallback, Vector3 point, Vector3 normal);
  // Hides the marks whose time is up.
  void Tick();
  // Removes every copy (when the owner goes).
  void Clear();

  int copies(int kind) const;
  int shown() const;

 private:
  struct Mark {
    Ref<GameObject> object;
    double hideAt = 0;
    bool shown = false;
  };
  struct Kind {
    int first = 0;  // index into marks_
    int count = 0;
    int next = 0;
  };
  Engine* engine_ = nullptr;
  std::array<Kind, kMaxKinds> kinds_{};
  std::vector<Mark> marks_;
  float lifetime_ = 10;
};

// The index of a surface tag among `names` (the kinds of a marks record); `fallback` when the
// tag is none of them.
int SurfaceKind(std::string_view tag, std::span<const std::string_view> names, int fallback);

}  // namespace gh
