#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/BoundedCache.h"
#include "engine/core/Math.h"

namespace engine {

class BezierPath;
class VertexPath;

// Sampled paths kept for the paths asked for again: every race of a level threads its track
// through the same anchors, and sampling it (with the index of its segments) is most of what a
// track's set-up costs. A path is found again only when the Bezier points and the sampling
// settings are bit for bit those it was built from, so what comes back is exactly what a fresh
// build gives. The paths are shared and never change; the least recently used goes once the
// cache holds more than its entries or bytes allow, and whoever still holds it keeps it.
// Safe to use from several threads.
class VertexPathCache {
 public:
  static constexpr std::size_t kDefaultMaxEntries = 8;
  static constexpr std::size_t kDefaultMaxBytes = 64u << 20;

  VertexPathCache(std::size_t maxEntries, std::size_t maxBytes);

  // The path sampled from `bezier` at these settings: kept, or built now (and kept when it fits
  // the bounds).
  std::shared_ptr<const VertexPath> Get(const BezierPath& bezier, float spacing, int accuracy);

  std::size_t entries() const { return kept_.entries(); }
  std::size_t bytes() const { return kept_.bytes(); }
  std::uint64_t hits() const { return kept_.hits(); }

  // The cache of the whole program.
  static VertexPathCache& Shared();

 private:
  struct Source {
    std::vector<Vector3> points;  // the Bezier points
    float spacing;
    int accuracy;
  };

  BoundedCache<Source, VertexPath> kept_;
};

}  // namespace engine
