#pragma once
// The engine's one seeded generator. The same seed gives the same sequence on every machine:
// the generator and every range mapping are our own, not the standard library's
// implementation-defined distributions.

#include <cstdint>
#include <vector>

#include "src/common/math.h"

namespace gh {

class Random {
 public:
  explicit Random(std::uint64_t seed = 1) { Seed(seed); }
  void Seed(std::uint64_t seed);

  std::uint32_t NextU32();
  // Integer in [min, max): the upper bound is excluded; min when max <= min.
  int Range(int min, int max);
  // Float in [min, max]: both bounds can come out; min when max <= min.
  float Range(float min, float max);
  // A uniformly drawn entry (one Range draw), or null for an empty list (no draw).
  template <class T>
  const T* Pick(const std::vector<T>& items) {
    if (items.empty()) return nullptr;
    return &items[static_cast<std::size_t>(Range(0, static_cast<int>(items.size())))];
  }
  float Value();                 // [0, 1], both included
  // The mapping Value() uses: the top 24 bits of a draw scaled so 0 and 0xFFFFFFFF give 0 and 1.
  static float UnitFromBits(std::uint32_t bits);
  Vector3 InsideUnitSphere();
  Vector2 InsideUnitCircle();
  // One number for the generator's state: two runs that drew alike agree on it.
  std::uint64_t Fingerprint() const { return state_[0] ^ (state_[1] * 0x9E3779B97F4A7C15ull); }
  Vector3 OnUnitSphere();

 private:
  std::uint64_t state_[2] = {};
};

}  // namespace gh
