#pragma once

#include <charconv>

namespace engine {

// The double written with the fewest digits that still reads back as `f`: 0.1f becomes 0.1
// instead of 0.10000000149011612, so files and printed values stay readable and still round-trip
// exactly through a float.
inline double ShortestDouble(float f) {
  char text[32];
  const auto written = std::to_chars(text, text + sizeof text, f);
  double d = static_cast<double>(f);
  std::from_chars(text, written.ptr, d);
  return d;
}

}  // namespace engine
