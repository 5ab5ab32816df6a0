/*
 * Checks a cache that keeps the pieces a mesh was cut into and returns them when an equal mesh and
 * cell size come again. Strip builds the inputs, and ExpectSamePieces compares what the cache
 * returns with a fresh MeshPieces::SplitIntoCells, so a wrong reuse shows up as wrong data.
 * Comparing two returned handles tells whether the very same pieces were shared or new ones cut.
 */
#include "engine/fx/MeshCellCache.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "engine/fx/MeshPieces.h"

namespace engine {
namespace {

// A strip of quads along +z, 2 wide and `rows` long, with a normal per vertex.
MeshData Strip(int rows) {
  MeshData mesh;
  for (int row = 0; row <= rows; ++row) {
    for (const float x : {-1.0f, 1.0f}) {
      mesh.vertices.push_back({x, 0.0f, static_cast<float>(row)});
      mesh.normals.push_back(Vector3{x, 1.0f, 0.0f}.normalized());
    }
  }
  for (int row = 0; row < rows; ++row) {
    // Each row adds two vertices, left then right. Row 3 starts at 6 and gives the triangles 6, 7,
    // 8 and 7, 9, 8.
    const int a = 2 * row;
    mesh.indices.insert(mesh.indices.end(), {a, a + 1, a + 2, a + 1, a + 3, a + 2});
  }
  return mesh;
}

template <class T>
bool SameBits(const std::vector<T>& a, const std::vector<T>& b) {
  // Sizes are compared first so that memcmp cannot read past the shorter vector. Comparing bytes
  // is stricter than float equality: 0.0 and -0.0 differ.
  return a.size() == b.size() && std::memcmp(a.data(), b.data(), a.size() * sizeof(T)) == 0;
}

void ExpectSamePieces(const MeshCellCache::Pieces& kept, const MeshData& mesh, float cellSize) {
  const std::vector<MeshData> fresh = MeshPieces::SplitIntoCells(mesh, cellSize);
  ASSERT_EQ(kept.size(), fresh.size());
  for (std::size_t k = 0; k < fresh.size(); ++k) {
    EXPECT_TRUE(SameBits(kept[k]->vertices, fresh[k].vertices)) << "piece " << k;
    EXPECT_TRUE(SameBits(kept[k]->indices, fresh[k].indices)) << "piece " << k;
    EXPECT_TRUE(SameBits(kept[k]->normals, fresh[k].normals)) << "piece " << k;
  }
}

TEST(MeshCellCacheTest, AnEqualMeshGetsThePiecesCutBefore) {
  // Room for four entries and 64 MiB, so neither bound interferes here.
  MeshCellCache cache(4, 64u << 20);
  const auto first = cache.Get(Strip(30), 10.0f);
  const auto again = cache.Get(Strip(30), 10.0f);  // equal, but another mesh
  EXPECT_EQ(again, first);
  EXPECT_EQ(cache.hits(), 1u);
  ExpectSamePieces(*again, Strip(30), 10.0f);
}

TEST(MeshCellCacheTest, AnyDifferenceIsCutAfresh) {
  struct Case {
    const char* name;
    MeshData mesh;
    float cellSize;
  };
  MeshData moved = Strip(30);
  // A tiny shift must still miss, so equality has no tolerance.
  moved.vertices[7].y = 1e-6f;
  MeshData turned = Strip(30);
  turned.normals[3] = Vector3::up;
  MeshData rewound = Strip(30);
  std::swap(rewound.indices[0], rewound.indices[1]);
  const Case cases[] = {{"a vertex moved", moved, 10.0f},
                        {"a normal turned", turned, 10.0f},
                        {"a triangle rewound", rewound, 10.0f},
                        {"a longer strip", Strip(31), 10.0f},
                        {"other cells", Strip(30), 12.0f}};
  for (const Case& c : cases) {
    // A new cache per case keeps earlier cases from supplying a hit or evicting the base.
    MeshCellCache cache(4, 64u << 20);
    const auto base = cache.Get(Strip(30), 10.0f);
    const auto other = cache.Get(c.mesh, c.cellSize);
    EXPECT_NE(other, base) << c.name;
    EXPECT_EQ(cache.hits(), 0u) << c.name;
    ExpectSamePieces(*other, c.mesh, c.cellSize);
  }
}

TEST(MeshCellCacheTest, TheLeastRecentlyUsedGoesPastTheBoundAndItsHoldersKeepIt) {
  MeshCellCache cache(2, 64u << 20);
  const auto a = cache.Get(Strip(10), 4.0f);
  const auto b = cache.Get(Strip(20), 4.0f);
  // Touching the first strip leaves b least recently used, so the third strip pushes b out.
  EXPECT_EQ(cache.Get(Strip(10), 4.0f), a);
  cache.Get(Strip(30), 4.0f);
  EXPECT_EQ(cache.entries(), 2u);
  EXPECT_EQ(cache.Get(Strip(10), 4.0f), a);
  // The handle b still holds the old pieces, so the new ones cannot occupy the same address and
  // the inequality is reliable.
  EXPECT_NE(cache.Get(Strip(20), 4.0f), b) << "b went";
  ExpectSamePieces(*b, Strip(20), 4.0f);

  // Strip(30) has 62 vertices, far more than 256 bytes can hold, so the pieces are returned to the
  // caller but not kept.
  MeshCellCache tiny(4, 256);
  ASSERT_FALSE(tiny.Get(Strip(30), 4.0f)->empty());
  EXPECT_EQ(tiny.entries(), 0u);
  EXPECT_EQ(tiny.bytes(), 0u);
}

}  // namespace
}  // namespace engine
