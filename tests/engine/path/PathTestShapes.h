#pragma once

#include <cmath>
#include <vector>

#include "engine/core/Math.h"
#include "engine/core/Random.h"

namespace engine::testing {

// A long downhill track that folds back on itself: ten 200-unit legs side by side, 30 units
// apart, alternating direction, each a little crooked and bumpy. Neighbouring legs are closer
// than any leg is long, which is what makes closest-point searches easy to get wrong.
inline std::vector<Vector3> SerpentineAnchors(uint32_t seed = 7) {
  Random random(seed);
  std::vector<Vector3> anchors;
  for (int leg = 0; leg < 10; ++leg) {
    for (int k = 0; k <= 8; ++k) {
      const float along = (leg % 2 == 0) ? k * 25.0f : 200.0f - k * 25.0f;
      const float travelled = leg * 230.0f + k * 25.0f;
      anchors.push_back({leg * 30.0f + random.Range(-3.0f, 3.0f),
                         -0.05f * travelled + 2.0f * std::sin(0.7f * k), along});
    }
  }
  return anchors;
}

inline float MaxAbsDifference(Vector3 a, Vector3 b) {
  return std::fmax(std::fabs(a.x - b.x), std::fmax(std::fabs(a.y - b.y), std::fabs(a.z - b.z)));
}

}  // namespace engine::testing
