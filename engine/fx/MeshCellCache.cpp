#include "engine/fx/MeshCellCache.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <utility>

#include "engine/fx/MeshPieces.h"

namespace engine {

namespace {

template <class T>
bool SameBits(const std::vector<T>& a, const std::vector<T>& b) {
  return a.size() == b.size() && std::memcmp(a.data(), b.data(), a.size() * sizeof(T)) == 0;
}

bool SameMesh(const MeshData& a, const MeshData& b) {
  return SameBits(a.vertices, b.vertices) && SameBits(a.indices, b.indices) &&
         SameBits(a.normals, b.normals);
}

std::size_t BytesOf(const MeshData& mesh) {
  return (mesh.vertices.size() + mesh.normals.size()) * sizeof(Vector3) +
         mesh.indices.size() * sizeof(int);
}

}  // namespace

MeshCellCache::MeshCellCache(std::size_t maxEntries, std::size_t maxBytes)
    : maxEntries_(maxEntries), maxBytes_(maxBytes) {}

std::shared_ptr<const MeshCellCache::Pieces> MeshCellCache::Get(const MeshData& mesh,
                                                                float cellSize) {
  {
    const std::lock_guard lock(mutex_);
    for (Entry& entry : entries_) {
      if (std::bit_cast<std::uint32_t>(entry.cellSize) != std::bit_cast<std::uint32_t>(cellSize) ||
          !SameMesh(entry.source, mesh))
        continue;
      entry.lastUse = ++clock_;
      ++hits_;
      return entry.pieces;
    }
  }
  // Cut outside the lock: a long mesh takes a while.
  auto pieces = std::make_shared<Pieces>();
  std::size_t bytes = BytesOf(mesh);
  for (MeshData& piece : MeshPieces::SplitIntoCells(mesh, cellSize)) {
    bytes += BytesOf(piece);
    pieces->push_back(std::make_shared<const MeshData>(std::move(piece)));
  }
  const std::lock_guard lock(mutex_);
  if (maxEntries_ == 0 || bytes > maxBytes_) return pieces;
  EvictBeyond(maxEntries_ - 1, maxBytes_ - bytes);
  entries_.push_back(Entry{mesh, cellSize, bytes, ++clock_, pieces});
  bytes_ += bytes;
  return pieces;
}

void MeshCellCache::EvictBeyond(std::size_t entries, std::size_t bytes) {
  while (!entries_.empty() && (entries_.size() > entries || bytes_ > bytes)) {
    const auto oldest =
        std::min_element(entries_.begin(), entries_.end(),
                         [](const Entry& a, const Entry& b) { return a.lastUse < b.lastUse; });
    bytes_ -= oldest->bytes;
    entries_.erase(oldest);
  }
}

std::size_t MeshCellCache::entries() const {
  const std::lock_guard lock(mutex_);
  return entries_.size();
}

std::size_t MeshCellCache::bytes() const {
  const std::lock_guard lock(mutex_);
  return bytes_;
}

std::uint64_t MeshCellCache::hits() const {
  const std::lock_guard lock(mutex_);
  return hits_;
}

MeshCellCache& MeshCellCache::Shared() {
  static MeshCellCache cache(kDefaultMaxEntries, kDefaultMaxBytes);
  return cache;
}

}  // namespace engine
