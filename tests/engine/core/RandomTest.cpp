/*
 * Pins down the random generator from its raw bits up to its statistics. The first tests collect
 * raw outputs through Draw and compare whole sequences across seeds. Next come the static mappings
 * from bits to a unit float and from a unit float to a range, checked without a generator, because
 * exact ends are too rare to wait for in random draws. The rest sample ranges in bulk for bounds,
 * coverage and uniformity. Seeds are fixed, so a given implementation passes or fails the same way
 * on each run.
 */
#include "engine/core/Random.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdint>
#include <set>
#include <vector>

namespace engine {
namespace {

// Takes the generator by reference, so the draws advance the caller's object and a second call
// continues the sequence rather than repeating it.
std::vector<uint32_t> Draw(Random& random, int count) {
  std::vector<uint32_t> values;
  for (int i = 0; i < count; ++i)
    values.push_back(random.NextU32());
  return values;
}

TEST(RandomTest, MatchesTheReferencePcg32Sequence) {
  // Published output of the PCG reference implementation for seed 42 on stream 54: proves the
  // generator is PCG32 itself, so runs replay the same on any compiler and library.
  Random random(42);
  const std::vector<uint32_t> expected = {0xa15c02b7, 0x7b47f409, 0xba1d3330,
                                          0x83d2f293, 0xbfa4784b, 0xcbed606e};
  EXPECT_EQ(Draw(random, 6), expected);
}

TEST(RandomTest, SameSeedGivesSameSequenceAndSeedRestarts) {
  Random a(1234);
  Random b(1234);
  const std::vector<uint32_t> first = Draw(a, 100);
  EXPECT_EQ(first, Draw(b, 100));

  // By now a is 100 draws into its stream, so matching first again requires Seed to discard that
  // position completely.
  a.Seed(1234);
  EXPECT_EQ(Draw(a, 100), first);

  Random byDefault;
  Random one(1);
  EXPECT_EQ(Draw(byDefault, 20), Draw(one, 20));
}

TEST(RandomTest, DifferentSeedsGiveDifferentSequences) {
  const std::array<uint32_t, 5> seeds = {0, 1, 2, 0x80000000u, 0xffffffffu};
  std::set<std::vector<uint32_t>> sequences;
  for (uint32_t seed : seeds) {
    Random random(seed);
    // The set merges equal sequences, so its size matches the number of seeds only if no two seeds
    // produced the same eight values.
    sequences.insert(Draw(random, 8));
  }
  EXPECT_EQ(sequences.size(), seeds.size());
}

TEST(RandomTest, UnitMappingReachesBothEndsExactly) {
  EXPECT_EQ(Random::UnitFromBits(0u), 0.0f);
  EXPECT_EQ(Random::UnitFromBits(0xffffffffu), 1.0f);
  // Only the top 24 bits count, so the ends are as likely as any other step.
  EXPECT_EQ(Random::UnitFromBits(0x000000ffu), 0.0f);
  EXPECT_EQ(Random::UnitFromBits(0xffffff00u), 1.0f);
  // The top 24 bits here are 0xfffffe, one step below the largest; on the next line they are
  // 0x000001, the first step above zero.
  EXPECT_LT(Random::UnitFromBits(0xfffffeffu), 1.0f);
  EXPECT_GT(Random::UnitFromBits(0x00000100u), 0.0f);
  // Monotonic across the whole range.
  float previous = -1.0f;
  // The counter is 64 bits wide because a 32-bit one would wrap before exceeding 0xffffffff and
  // the loop would not end. The step gives 258 samples.
  for (uint64_t bits = 0; bits <= 0xffffffffu; bits += 0x00fedcbau) {
    const float unit = Random::UnitFromBits(static_cast<uint32_t>(bits));
    EXPECT_GE(unit, previous);
    previous = unit;
  }
}

TEST(RandomTest, ValueIsTheUnitMappingOfTheNextBits) {
  // Two generators with the same seed run in lockstep. If Value consumed more or less than one
  // NextU32, b would fall out of step and the comparison would fail.
  Random a(99);
  Random b(99);
  for (int i = 0; i < 100; ++i) {
    const float value = a.Value();
    EXPECT_EQ(value, Random::UnitFromBits(b.NextU32()));
    EXPECT_GE(value, 0.0f);
    EXPECT_LE(value, 1.0f);
  }
}

TEST(RandomTest, RangeFromUnitGivesTheEndsExactlyAndStaysBetweenThem) {
  struct Case {
    float a, b;
  };
  // Pairs where the plain a + (b - a) * 1 rounds away from b.
  const Case cases[] = {{0.7f, 0.1f}, {-3.3f, 5.1f}, {123.456f, -0.001f}, {0.1f, 0.3f}};
  // The largest float below 1, where rounding is most likely to push a result past b.
  const float nearOne = std::nextafter(1.0f, 0.0f);
  for (const Case& c : cases) {
    EXPECT_EQ(Random::RangeFromUnit(c.a, c.b, 0.0f), c.a);
    EXPECT_EQ(Random::RangeFromUnit(c.a, c.b, 1.0f), c.b);
    for (float unit : {nearOne, 0.5f, 1e-7f}) {
      const float value = Random::RangeFromUnit(c.a, c.b, unit);
      EXPECT_GE(value, std::fmin(c.a, c.b)) << c.a << ".." << c.b << " at " << unit;
      EXPECT_LE(value, std::fmax(c.a, c.b)) << c.a << ".." << c.b << " at " << unit;
    }
  }
  // The span of the widest float range overflows a float; the middle must still be the middle.
  EXPECT_EQ(Random::RangeFromUnit(-3e38f, 3e38f, 0.5f), 0.0f);
  // Reversed ends with the same oversized span: a quarter of the way from 3e38 down to -3e38 is
  // 3e38 - 1.5e38 = 1.5e38, although the 6e38 difference does not fit in a float.
  EXPECT_EQ(Random::RangeFromUnit(3e38f, -3e38f, 0.25f), 1.5e38f);
}

TEST(RandomTest, FloatRangeStaysBetweenItsEndsInEitherOrder) {
  struct Case {
    float a, b;
  };
  const Case cases[] = {{0.0f, 1.0f}, {-3.0f, 5.0f}, {5.0f, -3.0f}, {0.1f, 0.3f}, {100.f, 100.5f}};
  Random random(7);
  for (const Case& c : cases) {
    const float low = std::fmin(c.a, c.b);
    const float high = std::fmax(c.a, c.b);
    for (int i = 0; i < 10000; ++i) {
      const float value = random.Range(c.a, c.b);
      // ASSERT leaves the test at the first bad value, where EXPECT could report thousands of
      // failures from this loop.
      ASSERT_GE(value, low) << c.a << ".." << c.b;
      ASSERT_LE(value, high) << c.a << ".." << c.b;
    }
  }
}

TEST(RandomTest, FloatRangeDegenerateAndTightRangesHitTheirEnds) {
  Random random(3);
  for (int i = 0; i < 100; ++i)
    EXPECT_EQ(random.Range(2.5f, 2.5f), 2.5f);

  // One float step wide: both ends must come up, in either order, and nothing else.
  const float a = 0.3f;
  const float b = std::nextafter(a, 1.0f);
  // No float lies between a and b, so a correct result must be one of the two, and exact equality
  // is the right comparison.
  for (const auto& [from, to] : {std::pair{a, b}, std::pair{b, a}}) {
    bool sawA = false;
    bool sawB = false;
    for (int i = 0; i < 1000; ++i) {
      const float value = random.Range(from, to);
      ASSERT_TRUE(value == a || value == b) << value;
      sawA |= value == a;
      sawB |= value == b;
    }
    EXPECT_TRUE(sawA);
    EXPECT_TRUE(sawB);
  }
}

TEST(RandomTest, IntRangeExcludesBAndCoversEveryValue) {
  struct Case {
    int a, b;
  };
  const Case cases[] = {{0, 2}, {-3, 4}, {10, 17}, {-1, 0}};
  Random random(11);
  for (const Case& c : cases) {
    std::set<int> seen;
    for (int i = 0; i < 2000; ++i) {
      const int value = random.Range(c.a, c.b);
      ASSERT_GE(value, c.a);
      ASSERT_LT(value, c.b);
      seen.insert(value);
    }
    // With the bounds asserted above, b - a distinct values means that none is missing: {-3, 4}
    // must yield the seven integers -3 to 3, and {-1, 0} just -1.
    EXPECT_EQ(seen.size(), static_cast<size_t>(c.b - c.a)) << c.a << ".." << c.b;
  }
}

TEST(RandomTest, IntRangeEqualEndsReturnA) {
  Random random(5);
  // Equal ends would leave nothing to pick if b were excluded, so this case has its own rule:
  // return a, even at the limits of int.
  for (int value : {0, -7, 42, INT32_MIN, INT32_MAX})
    EXPECT_EQ(random.Range(value, value), value);
}

TEST(RandomTest, IntRangeReversedEndsReturnAboveBUpToA) {
  Random random(13);
  std::set<int> seen;
  for (int i = 0; i < 2000; ++i) {
    // The first end stays inclusive and the second exclusive when reversed, so 5 can come up and 1
    // cannot.
    const int value = random.Range(5, 1);
    ASSERT_GT(value, 1);
    ASSERT_LE(value, 5);
    seen.insert(value);
  }
  EXPECT_EQ(seen, (std::set<int>{2, 3, 4, 5}));
}

TEST(RandomTest, IntRangeHandlesTheWidestSpanWithoutOverflow) {
  Random random(17);
  bool sawNegative = false;
  bool sawPositive = false;
  for (int i = 0; i < 200; ++i) {
    // This span is 4294967295, which does not fit in a signed 32-bit int, so computing b - a in
    // int would overflow.
    const int forward = random.Range(INT32_MIN, INT32_MAX);
    ASSERT_LT(forward, INT32_MAX);
    const int backward = random.Range(INT32_MAX, INT32_MIN);
    ASSERT_GT(backward, INT32_MIN);
    sawNegative |= forward < 0;
    sawPositive |= forward > 0;
  }
  EXPECT_TRUE(sawNegative);
  EXPECT_TRUE(sawPositive);
}

// Chi-square over equal buckets; with 9 degrees of freedom values above 40 happen far less than
// once in a million runs, so the bound only trips on a real bias.
double ChiSquare(const std::array<int, 10>& counts, int draws) {
  // For 100000 draws each bucket should hold 10000. A bucket with 10100 adds 100 * 100 / 10000 = 1
  // to the sum.
  const double expected = draws / 10.0;
  double sum = 0.0;
  for (int count : counts)
    sum += (count - expected) * (count - expected) / expected;
  return sum;
}

TEST(RandomTest, DrawsAreRoughlyUniform) {
  constexpr int kDraws = 100000;
  Random random(2024);
  std::array<int, 10> intBuckets{};
  std::array<int, 10> floatBuckets{};
  double sum = 0.0;
  for (int i = 0; i < kDraws; ++i) {
    ++intBuckets[static_cast<size_t>(random.Range(0, 10))];
    const float value = random.Value();
    sum += value;
    // Value can return exactly 1.0, which would index bucket 10, one past the end; the clamp
    // counts it in the last bucket.
    floatBuckets[std::min<size_t>(static_cast<size_t>(value * 10.0f), 9)]++;
  }
  EXPECT_LT(ChiSquare(intBuckets, kDraws), 40.0);
  EXPECT_LT(ChiSquare(floatBuckets, kDraws), 40.0);
  // The mean of 100000 uniform draws has a standard error of about 0.0009, so 0.01 leaves roughly
  // eleven of those as margin.
  EXPECT_NEAR(sum / kDraws, 0.5, 0.01);
}

}  // namespace
}  // namespace engine
