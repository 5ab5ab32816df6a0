#include "engine/path/VertexPathCache.h"

#include <algorithm>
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
    : maxEntries_(maxEntries), maxBytes_(maxBytes) {}

std::shared_ptr<const VertexPath> VertexPathCache::Get(const BezierPath& bezier, float spacing,
                                                       int accuracy) {
  const std::span<const Vector3> source = bezier.points();
  {
    const std::lock_guard lock(mutex_);
    for (Entry& entry : entries_) {
      if (std::bit_cast<std::uint32_t>(entry.spacing) != std::bit_cast<std::uint32_t>(spacing) ||
          entry.accuracy != accuracy || !SameBits(entry.source, source))
        continue;
      entry.lastUse = ++clock_;
      ++hits_;
      return entry.path;
    }
  }
  // Built outside the lock: sampling a long path takes a while.
  auto path = std::make_shared<const VertexPath>(bezier, spacing, accuracy);
  const std::size_t bytes = path->MemoryBytes() + source.size_bytes();
  const std::lock_guard lock(mutex_);
  if (maxEntries_ == 0 || bytes > maxBytes_) return path;
  EvictBeyond(maxEntries_ - 1, maxBytes_ - bytes);
  entries_.push_back(Entry{std::vector<Vector3>(source.begin(), source.end()), spacing, accuracy,
                           bytes, ++clock_, path});
  bytes_ += bytes;
  return path;
}

void VertexPathCache::EvictBeyond(std::size_t entries, std::size_t bytes) {
  while (!entries_.empty() && (entries_.size() > entries || bytes_ > bytes)) {
    const auto oldest =
        std::min_element(entries_.begin(), entries_.end(),
                         [](const Entry& a, const Entry& b) { return a.lastUse < b.lastUse; });
    bytes_ -= oldest->bytes;
    entries_.erase(oldest);
  }
}

std::size_t VertexPathCache::entries() const {
  const std::lock_guard lock(mutex_);
  return entries_.size();
}

std::size_t VertexPathCache::bytes() const {
  const std::lock_guard lock(mutex_);
  return bytes_;
}

std::uint64_t VertexPathCache::hits() const {
  const std::lock_guard lock(mutex_);
  return hits_;
}

VertexPathCache& VertexPathCache::Shared() {
  static VertexPathCache cache(kDefaultMaxEntries, kDefaultMaxBytes);
  return cache;
}

}  // namespace engine
