#pragma once

#include <cstdint>

namespace engine {

// The game's random source: PCG32 (O'Neill's XSH-RR output over a 64-bit LCG), with our own
// mapping to ranges. Nothing here uses the standard library's distributions, whose results differ
// between implementations, so a seed gives the same run on every machine.
class Random {
 public:
  explicit Random(uint32_t seed = 1) { Seed(seed); }

  // Restarts the sequence; the same seed always gives the same sequence.
  void Seed(uint32_t seed);

  // Uniform between a and b with both ends reachable; a > b is allowed.
  float Range(float a, float b) { return RangeFromUnit(a, b, Value()); }
  // Uniform over [a, b), b excluded. a == b returns a; a > b returns a value in (b, a].
  int Range(int a, int b);
  // Uniform over [0, 1], both ends included.
  float Value() { return UnitFromBits(NextU32()); }
  uint32_t NextU32();

  // How Value maps raw bits onto [0, 1]: the top 24 bits over 2^24 - 1, so 0 maps to exactly 0
  // and all ones to exactly 1, and every step is exactly representable in a float.
  static float UnitFromBits(uint32_t bits);
  // How Range places a unit value between a and b: unit 0 gives exactly a, unit 1 exactly b, and
  // rounding never leaves the interval.
  static float RangeFromUnit(float a, float b, float unit);

 private:
  uint64_t state_ = 0;
};

}  // namespace engine
