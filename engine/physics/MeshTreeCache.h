#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/BoundedCache.h"
#include "engine/core/MeshData.h"

class btBvhTriangleMeshShape;

namespace engine::physics_detail {

class MeshRayGrid;

// Bullet's bounding-volume tree over a triangle mesh, kept for meshes seen again: every race of a
// level meshes the same track, and building the tree of its tens of thousands of triangles is
// most of what the track's first frame costs. A tree is handed out again only for a mesh whose
// vertices and indices are exactly (bit for bit) those it was built over, checked in full on every
// hit, so it is the tree a fresh build would give. Each tree keeps its own copy of the mesh data
// it points into, and the mesh's x-z grid for casting rays at (MeshRayGrid).
//
// The trees are shared and nobody changes them: each collider wraps the one it is given in a
// scaled shape of its own. The least recently used tree goes once the cache holds more than its
// entries or bytes allow; whoever still holds it keeps it. Safe to use from several threads.
class MeshTreeCache {
 public:
  static constexpr std::size_t kDefaultMaxEntries = 4;
  static constexpr std::size_t kDefaultMaxBytes = 96u << 20;

  MeshTreeCache(std::size_t maxEntries, std::size_t maxBytes);
  ~MeshTreeCache();
  MeshTreeCache(const MeshTreeCache&) = delete;
  MeshTreeCache& operator=(const MeshTreeCache&) = delete;

  struct Tree;
  // The tree over `mesh`, which must be a valid triangle mesh (three indices per triangle, each
  // naming one of its vertices): kept, or built now (and kept when it fits the bounds). The
  // pointer keeps the tree, its grid and its mesh data alive.
  std::shared_ptr<const Tree> Get(const std::shared_ptr<const MeshData>& mesh);
  // Bullet's tree, and the grid (null for a mesh too small to need one).
  static btBvhTriangleMeshShape& ShapeOf(const Tree& tree);
  static const MeshRayGrid* RayGridOf(const Tree& tree);

  std::size_t entries() const { return kept_.entries(); }
  std::size_t bytes() const { return kept_.bytes(); }
  std::uint64_t hits() const { return kept_.hits(); }

  // The cache of the whole program.
  static MeshTreeCache& Shared();

 private:
  static std::shared_ptr<const Tree> Build(std::shared_ptr<const MeshData> mesh,
                                           std::size_t& bytes);

  // Each tree kept under the copy of the mesh it was built over.
  BoundedCache<std::shared_ptr<const MeshData>, Tree> kept_;
};

}  // namespace engine::physics_detail
