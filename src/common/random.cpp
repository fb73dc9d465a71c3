#include "src/common/random.h"

#include <algorithm>
#include <cmath>

namespace gh {

namespace {

// splitmix64 step: spreads any seed, including 0, into well-mixed state words.
std::uint64_t SplitMix64(std::uint64_t& x) {
  std::uint64_t z = (x += 0x9E3779B97F4A7C15ull);
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
  return z ^ (z >> 31);
}

constexpr std::uint64_t Rotl(std::uint64_t v, int k) { return (v << k) | (v >> (64 - k)); }

}  // namespace

void Random::Seed(std::uint64_t seed) {
  // Two successive splitmix outputs are distinct, so the state is never all zero.
  state_[0] = SplitMix64(seed);
  state_[1] = SplitMix64(seed);
}

std::uint32_t Random::NextU32() {
  // xoroshiro128**: the upper bits are the best mixed, so the 32-bit draw takes those.
  const std::uint64_t s0 = state_[0];
  std::uint64_t s1 = state_[1];
  const std::uint64_t result = Rotl(s0 * 5, 7) * 9;
  s1 ^= s0;
  state_[0] = Rotl(s0, 24) ^ s1 ^ (s1 << 16);
  state_[1] = Rotl(s1, 37);
  return static_cast<std::uint32_t>(result >> 32);
}

int Random::Range(int min, int max) {
  if (max <= min) return min;
  // Lemire's multiply-shift with rejection of the biased low band: every value equally likely.
  const auto span = static_cast<std::uint32_t>(static_cast<std::int64_t>(max) - min);
  std::uint64_t m = std::uint64_t(NextU32()) * span;
  auto low = static_cast<std::uint32_t>(m);
  if (low < span) {
    const std::uint32_t threshold = static_cast<std::uint32_t>(-span) % span;
    while (low < threshold) {
      m = std::uint64_t(NextU32()) * span;
      low = static_cast<std::uint32_t>(m);
    }
  }
  return static_cast<int>(static_cast<std::int64_t>(min) + static_cast<std::int64_t>(m >> 32));
}

float Random::Range(float min, float max) {
  if (!(max > min)) return min;
  // In double so wide spans do not overflow; clamped because rounding could step past a bound.
  const double v = double(min) + (double(max) - double(min)) * double(Value());
  return std::clamp(static_cast<float>(v), min, max);
}

// A true division: multiplying by a rounded 1/16777215 sends the top two inputs both to 1.
float Random::UnitFromBits(std::uint32_t bits) { return float(bits >> 8) / 16777215.0f; }

float Random::Value() { return UnitFromBits(NextU32()); }

Vector3 Random::InsideUnitSphere() {
  for (;;) {
    const Vector3 v(Range(-1.0f, 1.0f), Range(-1.0f, 1.0f), Range(-1.0f, 1.0f));
    if (v.sqrMagnitude() <= 1.0f) return v;
  }
}

Vector2 Random::InsideUnitCircle() {
  for (;;) {
    const Vector2 v(Range(-1.0f, 1.0f), Range(-1.0f, 1.0f));
    if (v.sqrMagnitude() <= 1.0f) return v;
  }
}

Vector3 Random::OnUnitSphere() {
  // A uniform point in the ball, pushed out to the surface; points near the centre are redrawn
  // because their direction is dominated by rounding.
  for (;;) {
    const Vector3 v = InsideUnitSphere();
    const float sqr = v.sqrMagnitude();
    if (sqr > 1e-4f) return v / std::sqrt(sqr);
  }
}

}  // namespace gh
