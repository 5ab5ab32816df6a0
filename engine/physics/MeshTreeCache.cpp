#include "engine/physics/MeshTreeCache.h"

#include "engine/physics/MeshRayGrid.h"

#include <btBulletCollisionCommon.h>

#include <algorithm>
#include <cstring>
#include <utility>

namespace engine::physics_detail {

static_assert(sizeof(Vector3) == 3 * sizeof(float), "meshes hand their vertices to Bullet as is");

// Declared in dependency order, so the grid goes before the shape whose tree it reads, the shape
// before the view and the view before the data it points into.
struct MeshTreeCache::Tree {
  std::shared_ptr<const MeshData> mesh;
  btTriangleIndexVertexArray view;
  std::unique_ptr<btBvhTriangleMeshShape> shape;
  std::unique_ptr<MeshRayGrid> rayGrid;
};

btBvhTriangleMeshShape& MeshTreeCache::ShapeOf(const Tree& tree) { return *tree.shape; }

const MeshRayGrid* MeshTreeCache::RayGridOf(const Tree& tree) { return tree.rayGrid.get(); }

namespace {

template <class T>
bool SameBits(const std::vector<T>& a, const std::vector<T>& b) {
  return a.size() == b.size() && std::memcmp(a.data(), b.data(), a.size() * sizeof(T)) == 0;
}

// Only positions and triangles go into the tree; normals are not Bullet's business.
bool SameTriangles(const MeshData& a, const MeshData& b) {
  return &a == &b || (SameBits(a.vertices, b.vertices) && SameBits(a.indices, b.indices));
}

}  // namespace

MeshTreeCache::MeshTreeCache(std::size_t maxEntries, std::size_t maxBytes)
    : kept_(maxEntries, maxBytes) {}

MeshTreeCache::~MeshTreeCache() = default;

std::shared_ptr<const MeshTreeCache::Tree> MeshTreeCache::Get(
    const std::shared_ptr<const MeshData>& mesh) {
  if (auto kept = kept_.Find([&](const std::shared_ptr<const MeshData>& source) {
        return SameTriangles(*source, *mesh);
      }))
    return kept;
  // Built outside the cache's lock: a large mesh takes a while. The tree keeps a copy of the
  // triangles, so the caller's mesh may change or go without touching it.
  auto copy = std::make_shared<const MeshData>(MeshData{mesh->vertices, mesh->indices, {}});
  std::size_t bytes = 0;
  std::shared_ptr<const Tree> tree = Build(copy, bytes);
  kept_.Keep(std::move(copy), tree, bytes);
  return tree;
}

std::shared_ptr<const MeshTreeCache::Tree> MeshTreeCache::Build(
    std::shared_ptr<const MeshData> mesh, std::size_t& bytes) {
  auto tree = std::make_shared<Tree>();
  tree->mesh = std::move(mesh);
  const MeshData& data = *tree->mesh;
  btIndexedMesh part;
  part.m_numTriangles = static_cast<int>(data.indices.size() / 3);
  part.m_triangleIndexBase = reinterpret_cast<const unsigned char*>(data.indices.data());
  part.m_triangleIndexStride = 3 * static_cast<int>(sizeof(int));
  part.m_numVertices = static_cast<int>(data.vertices.size());
  part.m_vertexBase = reinterpret_cast<const unsigned char*>(data.vertices.data());
  part.m_vertexStride = static_cast<int>(sizeof(Vector3));
  part.m_indexType = PHY_INTEGER;
  part.m_vertexType = PHY_FLOAT;
  tree->view.addIndexedMesh(part, PHY_INTEGER);
  // Quantised: the tree is built once for the unscaled mesh, and scaled wrappers rescale it.
  tree->shape = std::make_unique<btBvhTriangleMeshShape>(&tree->view, true);
  tree->rayGrid = MeshRayGrid::Build(data, *tree->shape->getOptimizedBvh());
  bytes = data.vertices.size() * sizeof(Vector3) + data.indices.size() * sizeof(int) +
          tree->shape->getOptimizedBvh()->calculateSerializeBufferSize() +
          (tree->rayGrid ? tree->rayGrid->bytes() : 0);
  return tree;
}

MeshTreeCache& MeshTreeCache::Shared() {
  static MeshTreeCache cache(kDefaultMaxEntries, kDefaultMaxBytes);
  return cache;
}

}  // namespace engine::physics_detail
