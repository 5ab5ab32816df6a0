#include "engine/core/Random.h"

#include <algorithm>
#include <cstdint>

namespace engine {
namespace {

constexpr uint64_t kMultiplier = 6364136223846793005ULL;
// PCG's stream selector; every Random uses stream 54, as the reference generator's demo does, so
// our sequences can be checked against its published output.
constexpr uint64_t kStream = 54;
constexpr uint64_t kIncrement = (kStream << 1u) | 1u;

// Draws uniformly from [0, count) without modulo bias: values below 2^32 mod count would make the
// low results slightly more likely, so they are drawn again.
uint32_t Below(Random& random, uint32_t count) {
  const uint32_t threshold = (0u - count) % count;
  for (;;) {
    const uint32_t bits = random.NextU32();
    if (bits >= threshold) return bits % count;
  }
}

}  // namespace

void Random::Seed(uint32_t seed) {
  // The reference seeding: step once from zero, add the seed, step again.
  state_ = 0;
  NextU32();
  state_ += seed;
  NextU32();
}

uint32_t Random::NextU32() {
  const uint64_t old = state_;
  state_ = old * kMultiplier + kIncrement;
  const auto xorShifted = static_cast<uint32_t>(((old >> 18u) ^ old) >> 27u);
  const auto rotation = static_cast<uint32_t>(old >> 59u);
  return (xorShifted >> rotation) | (xorShifted << ((0u - rotation) & 31u));
}

float Random::UnitFromBits(uint32_t bits) {
  constexpr float kLargest24 = 16777215.0f;  // 2^24 - 1
  return static_cast<float>(bits >> 8u) / kLargest24;
}

float Random::RangeFromUnit(float a, float b, float unit) {
  // The ends are returned as they are: a + (b - a) * 1 can round away from b (0.7 to 0.1 lands on
  // 0.100000024). Double arithmetic keeps b - a from overflowing for far-apart floats, and the
  // clamp keeps the final rounding to float between the two.
  if (unit >= 1.0f) return b;
  const double value = a + (static_cast<double>(b) - a) * unit;
  return std::clamp(static_cast<float>(value), std::min(a, b), std::max(a, b));
}

int Random::Range(int a, int b) {
  if (a == b) return a;
  // The span of two ints always fits in 32 unsigned bits.
  const int64_t low = std::min(a, b);
  const int64_t high = std::max(a, b);
  const auto offset = static_cast<int64_t>(Below(*this, static_cast<uint32_t>(high - low)));
  // [a, b) counts up from a; (b, a] counts down from a.
  return static_cast<int>(a < b ? a + offset : a - offset);
}

}  // namespace engine
