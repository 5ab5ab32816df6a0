#include "engine/path/VertexPathCache.h"

#include <bit>
#include <cstring>
#include <span>

#include "engine/path/BezierPath.h"
#include "engine/path/VertexPath.h"

namespace engine {

namespace {

// Bit for bit, so that a cached path is only ever handed out for the very input it came from
// (0 and -0, or two NaNs, are told apart or matched exactly as their bits say).
bool SameBits(std::span<const Vector3> a, std::span<const Vector3> b) {
  return a.size() == b.size() && std::memcmp(a.data(), b.data(), a.size_bytes()) == 0;
}

}  // namespace

VertexPathCache::VertexPathCache(std::size_t maxEntries, std::size_t maxBytes)
    : kept_(maxEntries, maxBytes) {}

std::shared_ptr<const VertexPath> VertexPathCache::Get(const BezierPath& bezier, float spacing,
                                                       int accuracy) {
  const std::span<const Vector3> points = bezier.points();
  if (auto kept = kept_.Find([&](const Source& source) {
        return std::bit_cast<std::uint32_t>(source.spacing) ==
                   std::bit_cast<std::uint32_t>(spacing) &&
               source.accuracy == accuracy && SameBits(source.points, points);
      }))
    return kept;
  // Built outside the cache's lock: sampling a long path takes a while.
  auto path = std::make_shared<const VertexPath>(bezier, spacing, accuracy);
  kept_.Keep(Source{std::vector<Vector3>(points.begin(), points.end()), spacing, accuracy}, path,
             path->MemoryBytes() + points.size_bytes());
  return path;
}

VertexPathCache& VertexPathCache::Shared() {
  static VertexPathCache cache(kDefaultMaxEntries, kDefaultMaxBytes);
  return cache;
}

}  // namespace engine
