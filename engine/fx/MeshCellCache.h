#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/BoundedCache.h"
#include "engine/core/MeshData.h"

namespace engine {

// The pieces a mesh is cut into by MeshPieces::SplitIntoCells, kept for meshes cut again: every
// race of a level cuts the same track. Pieces are handed out again only for a mesh whose
// vertices, indices and normals and whose cell size are exactly (bit for bit) those they were
// cut from, so they are what a fresh cut gives. The pieces are shared and never change; the least
// recently used set goes once the cache holds more than its entries or bytes allow, and whoever
// still holds pieces keeps them. Safe to use from several threads.
class MeshCellCache {
 public:
  using Pieces = std::vector<std::shared_ptr<const MeshData>>;

  // A race cuts its surface, its walls and its paint, some in several meshes.
  static constexpr std::size_t kDefaultMaxEntries = 16;
  static constexpr std::size_t kDefaultMaxBytes = 64u << 20;

  MeshCellCache(std::size_t maxEntries, std::size_t maxBytes);

  // The pieces of `mesh` in cells `cellSize` on a side: kept, or cut now (and kept when they fit
  // the bounds).
  std::shared_ptr<const Pieces> Get(const MeshData& mesh, float cellSize);

  std::size_t entries() const { return kept_.entries(); }
  std::size_t bytes() const { return kept_.bytes(); }
  std::uint64_t hits() const { return kept_.hits(); }

  // The cache of the whole program.
  static MeshCellCache& Shared();

 private:
  struct Source {
    MeshData mesh;
    float cellSize;
  };

  BoundedCache<Source, Pieces> kept_;
};

}  // namespace engine
