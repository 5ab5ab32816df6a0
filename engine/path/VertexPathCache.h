#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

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

  std::size_t entries() const;
  std::size_t bytes() const;
  std::uint64_t hits() const;

  // The cache of the whole program.
  static VertexPathCache& Shared();

 private:
  struct Entry {
    std::vector<Vector3> source;  // the Bezier points
    float spacing;
    int accuracy;
    std::size_t bytes;
    std::uint64_t lastUse;
    std::shared_ptr<const VertexPath> path;
  };

  void EvictBeyond(std::size_t entries, std::size_t bytes);

  const std::size_t maxEntries_;
  const std::size_t maxBytes_;
  mutable std::mutex mutex_;
  std::vector<Entry> entries_;
  std::size_t bytes_ = 0;
  std::uint64_t clock_ = 0;
  std::uint64_t hits_ = 0;
};

}  // namespace engine
