/*
 * Finds a cut mesh again by comparing its whole contents and, on a miss, has
 * MeshPieces::SplitIntoCells cut it and offers the result to the cache. The caller gets its pieces
 * either way, even if the cache does not keep them.
 */
#include "engine/fx/MeshCellCache.h"

#include <bit>
#include <cstring>
#include <utility>

#include "engine/fx/MeshPieces.h"

namespace engine {

namespace {

template <class T>
bool SameBits(const std::vector<T>& a, const std::vector<T>& b) {
  // Raw bytes are compared, so 0.0 and -0.0 count as different, while a NaN matches the same NaN.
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
    : kept_(maxEntries, maxBytes) {}

std::shared_ptr<const MeshCellCache::Pieces> MeshCellCache::Get(const MeshData& mesh,
                                                                float cellSize) {
  if (auto kept = kept_.Find([&](const Source& source) {
        return std::bit_cast<std::uint32_t>(source.cellSize) ==
                   std::bit_cast<std::uint32_t>(cellSize) &&
               SameMesh(source.mesh, mesh);
      }))
    return kept;
  // Cut outside the cache's lock: a long mesh takes a while.
  auto pieces = std::make_shared<Pieces>();
  // The source mesh counts towards the size too, because Source holds a full copy of it for later
  // comparisons.
  std::size_t bytes = BytesOf(mesh);
  for (MeshData& piece : MeshPieces::SplitIntoCells(mesh, cellSize)) {
    bytes += BytesOf(piece);
    pieces->push_back(std::make_shared<const MeshData>(std::move(piece)));
  }
  kept_.Keep(Source{mesh, cellSize}, pieces, bytes);
  return pieces;
}

MeshCellCache& MeshCellCache::Shared() {
  static MeshCellCache cache(kDefaultMaxEntries, kDefaultMaxBytes);
  return cache;
}

}  // namespace engine
