#include "src/common/random.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <vector>

namespace gh {
namespace {

TEST(RandomTest, SeedOneGivesTheKnownSequence) {
  // xoroshiro128** seeded by splitmix64; a change here changes every seeded run of the game.
  Random r(1);
  const std::uint32_t want[] = {0x65094a0au, 0xc768da5cu, 0xea499c65u, 0xd5889106u, 0x092cdb51u, 0xada5172eu};
  for (std::uint32_t w : want) EXPECT_EQ(r.NextU32(), w);
}

TEST(RandomTest, SameSeedSameSequenceAndReseedRestarts) {
  Random a(42), b(42), c(43);
  std::vector<std::uint32_t> first;
  bool differs = false;
  for (int i = 0; i < 100; ++i) {
    const std::uint32_t v = a.NextU32();
    first.push_back(v);
    EXPECT_EQ(v, b.NextU32());
    differs |= v != c.NextU32();
  }
  EXPECT_TRUE(differs);
  a.Seed(42);
  for (std::uint32_t v : first) EXPECT_EQ(a.NextU32(), v);
  EXPECT_EQ(Random().NextU32(), Random(1).NextU32());  // default seed is 1
}

TEST(RandomTest, SeedZeroIsNotDegenerate) {
  Random r(0);
  int zeros = 0;
  std::uint32_t allBits = 0;
  for (int i = 0; i < 1000; ++i) {
    const std::uint32_t v = r.NextU32();
    zeros += v == 0;
    allBits |= v;
  }
  EXPECT_EQ(zeros, 0);
  EXPECT_EQ(allBits, 0xFFFFFFFFu);
}

TEST(RandomTest, IntRangeExcludesUpperAndHitsEveryValue) {
  struct Case {
    int min, max;
  };
  const Case cases[] = {{0, 2}, {0, 6}, {-3, 4}, {-10, -5}, {100, 101}, {0, 37}};
  Random r(7);
  for (const auto& c : cases) {
    std::vector<int> hits(static_cast<std::size_t>(c.max - c.min), 0);
    for (int i = 0; i < 4000; ++i) {
      const int v = r.Range(c.min, c.max);
      ASSERT_GE(v, c.min) << c.min << ".." << c.max;
      ASSERT_LT(v, c.max) << c.min << ".." << c.max;
      ++hits[static_cast<std::size_t>(v - c.min)];
    }
    for (std::size_t i = 0; i < hits.size(); ++i) EXPECT_GT(hits[i], 0) << c.min + int(i);
  }
}

TEST(RandomTest, EmptyOrInvertedRangeGivesMin) {
  struct IntCase {
    int min, max;
  };
  struct FloatCase {
    float min, max;
  };
  const IntCase ints[] = {{5, 5}, {5, 3}, {-2, -2}, {-1, -7}, {0, -1}, {INT_MAX, INT_MIN}};
  const FloatCase floats[] = {{5, 5}, {5, 3}, {-2, -2}, {-1, -7}, {0, -1e-7f}, {3.4e38f, -3.4e38f}};
  Random r(3);
  for (const auto& c : ints) EXPECT_EQ(r.Range(c.min, c.max), c.min) << c.min << ".." << c.max;
  for (const auto& c : floats) EXPECT_EQ(r.Range(c.min, c.max), c.min) << c.min << ".." << c.max;
}

TEST(RandomTest, FullIntRangeDoesNotOverflow) {
  Random r(11);
  bool negative = false, positive = false;
  for (int i = 0; i < 1000; ++i) {
    const int v = r.Range(INT_MIN, INT_MAX);
    EXPECT_LT(v, INT_MAX);
    negative |= v < 0;
    positive |= v > 0;
  }
  EXPECT_TRUE(negative && positive);
}

TEST(RandomTest, IntRangeIsUniform) {
  // 7 does not divide 2^32: a plain modulo would favour the low values slightly; at this sample size
  // only a gross bias would show, which is what a wrong mapping produces.
  Random r(5);
  constexpr int kBuckets = 7, kDraws = 70000;
  int hits[kBuckets] = {};
  for (int i = 0; i < kDraws; ++i) ++hits[r.Range(0, kBuckets)];
  double chi2 = 0;
  for (int h : hits) chi2 += (h - kDraws / kBuckets) * double(h - kDraws / kBuckets) / (kDraws / kBuckets);
  EXPECT_LT(chi2, 22.5);  // p = 0.001 for 6 degrees of freedom
}

TEST(RandomTest, WideIntRangeIsUnbiased) {
  // INT_MIN to 2^30 spans 3 * 2^30, where a plain multiply-shift goes badly wrong: without rejecting the
  // short band, offsets divisible by 3 come out half the time instead of a third.
  Random r(13);
  constexpr int kDraws = 30000;
  int byResidue[3] = {};
  for (int i = 0; i < kDraws; ++i) {
    const std::int64_t offset = std::int64_t(r.Range(INT_MIN, 1 << 30)) - INT_MIN;
    ++byResidue[offset % 3];
  }
  for (int h : byResidue) EXPECT_NEAR(h / double(kDraws), 1.0 / 3, 0.015);
}

TEST(RandomTest, UnitMappingReachesBothEnds) {
  EXPECT_EQ(Random::UnitFromBits(0), 0.0f);
  EXPECT_EQ(Random::UnitFromBits(0xFFu), 0.0f);  // the low byte is dropped
  EXPECT_EQ(Random::UnitFromBits(0xFFFFFFFFu), 1.0f);
  EXPECT_LT(Random::UnitFromBits(0xFFFFFEFFu), 1.0f);  // only the very top draw gives 1
  EXPECT_FLOAT_EQ(Random::UnitFromBits(0x80000000u), 8388608.0f / 16777215.0f);
}

TEST(RandomTest, FloatRangeStaysWithinBounds) {
  struct Case {
    float min, max;
  };
  const Case cases[] = {{0, 1}, {-1, 1}, {0.1f, 0.3f}, {-7.5f, -7.25f}, {1e6f, 1e6f + 1},
                        {-3.4e38f, 3.4e38f}};
  Random r(9);
  for (const auto& c : cases) {
    for (int i = 0; i < 10000; ++i) {
      const float v = r.Range(c.min, c.max);
      ASSERT_GE(v, c.min) << c.min << ".." << c.max;
      ASSERT_LE(v, c.max) << c.min << ".." << c.max;
    }
  }
}

TEST(RandomTest, ValueMeanIsNearHalf) {
  Random r(1234);
  double sum = 0;
  constexpr int kDraws = 100000;
  for (int i = 0; i < kDraws; ++i) sum += r.Value();
  EXPECT_NEAR(sum / kDraws, 0.5, 0.005);  // about five standard errors
}

TEST(RandomTest, SpherePointsAndCirclePoints) {
  Random r(77);
  Vector3 sumOn{};
  for (int i = 0; i < 5000; ++i) {
    EXPECT_LE(r.InsideUnitSphere().sqrMagnitude(), 1.0f);
    EXPECT_LE(r.InsideUnitCircle().sqrMagnitude(), 1.0f);
    const Vector3 on = r.OnUnitSphere();
    EXPECT_NEAR(on.magnitude(), 1.0f, 1e-5f);
    sumOn += on;
  }
  EXPECT_LT((sumOn / 5000.0f).magnitude(), 0.05f);  // no favoured direction
}

TEST(RandomTest, InsideUnitSphereFillsTheBall) {
  // Uniform in volume: 1/8 of the points lie within radius 0.5.
  Random r(21);
  int inner = 0;
  constexpr int kDraws = 40000;
  for (int i = 0; i < kDraws; ++i) inner += r.InsideUnitSphere().sqrMagnitude() <= 0.25f;
  EXPECT_NEAR(inner / double(kDraws), 0.125, 0.01);
}

}  // namespace
}  // namespace gh
