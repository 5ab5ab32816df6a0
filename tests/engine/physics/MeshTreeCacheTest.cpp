#include "engine/physics/MeshTreeCache.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "engine/core/MeshData.h"
#include "engine/physics/MeshCollider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/World.h"

namespace engine::testing {
namespace {

using physics_detail::MeshTreeCache;

// A bumpy 40 x 40 grid of 1 m quads whose heights depend on `seed`, so no other test in this
// program meshes the same ground.
std::shared_ptr<MeshData> Ground(float seed) {
  auto mesh = std::make_shared<MeshData>();
  constexpr int kSide = 40;
  for (int z = 0; z <= kSide; ++z) {
    for (int x = 0; x <= kSide; ++x) {
      const float height = std::sin(0.37f * x + seed) * std::cos(0.23f * z - seed);
      mesh->vertices.push_back({x - kSide / 2.0f, height, z - kSide / 2.0f});
    }
  }
  for (int z = 0; z < kSide; ++z) {
    for (int x = 0; x < kSide; ++x) {
      const int a = z * (kSide + 1) + x;
      const int ahead = a + kSide + 1;
      mesh->indices.insert(mesh->indices.end(), {a, ahead, a + 1, a + 1, ahead, ahead + 1});
    }
  }
  return mesh;
}

// A world with the ground as a mesh collider at `scale`, and what a fan of rays hits on it.
std::vector<RaycastHit> RayHits(std::shared_ptr<const MeshData> mesh, Vector3 scale) {
  PhysicsWorld physics;
  World world;
  world.AddSystem(physics);
  GameObject& ground = world.CreateObject("Ground");
  ground.transform().SetLocalScale(scale);
  ground.AddComponent<MeshCollider>().SetMesh(std::move(mesh));
  std::vector<RaycastHit> hits;
  for (float x = -18.5f; x < 18.0f; x += 3.3f) {
    for (float z = -17.0f; z < 18.0f; z += 4.1f) {
      RaycastHit hit;
      const Vector3 origin = Vector3::Scale(scale, Vector3{x, 10.0f, z});
      EXPECT_TRUE(physics.Raycast(origin, Vector3{0.1f, -1.0f, 0.05f}.normalized(),
                                  100.0f * scale.y, Physics::AllLayers, hit))
          << x << ", " << z;
      hit.collider = nullptr;
      hits.push_back(hit);
    }
  }
  return hits;
}

void ExpectSameHits(const std::vector<RaycastHit>& a, const std::vector<RaycastHit>& b) {
  ASSERT_EQ(a.size(), b.size());
  for (std::size_t i = 0; i < a.size(); ++i) {
    EXPECT_EQ(a[i].point, b[i].point) << "ray " << i;
    EXPECT_EQ(a[i].normal, b[i].normal) << "ray " << i;
    EXPECT_EQ(a[i].distance, b[i].distance) << "ray " << i;
  }
}

TEST(MeshTreeCacheTest, ASecondEqualMeshCastsAsTheFreshTreeDidEvenAtAnotherScale) {
  MeshTreeCache& cache = MeshTreeCache::Shared();
  const auto hitsBefore = cache.hits();
  // The first world builds the tree; its mesh is gone with it before the second world starts, so
  // the kept tree must hold its own copy of the triangles.
  const std::vector<RaycastHit> fresh = RayHits(Ground(0.5f), Vector3::one);
  EXPECT_EQ(cache.hits(), hitsBefore);
  const std::vector<RaycastHit> kept = RayHits(Ground(0.5f), Vector3::one);
  EXPECT_EQ(cache.hits(), hitsBefore + 1);
  ExpectSameHits(kept, fresh);

  // Twice the size shares the tree and hits twice as far out, with the same normals.
  const std::vector<RaycastHit> doubled = RayHits(Ground(0.5f), Vector3{2.0f, 2.0f, 2.0f});
  EXPECT_EQ(cache.hits(), hitsBefore + 2);
  ASSERT_EQ(doubled.size(), fresh.size());
  for (std::size_t i = 0; i < fresh.size(); ++i) {
    EXPECT_NEAR(doubled[i].point.x, 2.0f * fresh[i].point.x, 1e-3f) << "ray " << i;
    EXPECT_NEAR(doubled[i].point.y, 2.0f * fresh[i].point.y, 1e-3f) << "ray " << i;
    EXPECT_NEAR(doubled[i].distance, 2.0f * fresh[i].distance, 1e-3f) << "ray " << i;
    EXPECT_NEAR(Vector3::Dot(doubled[i].normal, fresh[i].normal), 1.0f, 1e-5f) << "ray " << i;
  }
}

TEST(MeshTreeCacheTest, AnyDifferenceInTheTrianglesBuildsAnotherTree) {
  const auto base = Ground(1.5f);
  auto moved = Ground(1.5f);
  moved->vertices[100].y += 1e-5f;
  auto rewired = Ground(1.5f);
  rewired->indices[7] = 0;
  auto fewer = Ground(1.5f);
  fewer->indices.resize(fewer->indices.size() - 3);
  // Normals are not part of the tree: a mesh differing only there shares it.
  auto shaded = Ground(1.5f);
  shaded->normals.assign(shaded->vertices.size(), Vector3::up);

  MeshTreeCache cache(8, 64u << 20);
  const auto tree = cache.Get(base);
  for (const auto& other : {moved, rewired, fewer})
    EXPECT_NE(cache.Get(other), tree);
  EXPECT_EQ(cache.hits(), 0u);
  EXPECT_EQ(cache.Get(shaded), tree);
  EXPECT_EQ(cache.Get(Ground(1.5f)), tree);
  EXPECT_EQ(cache.hits(), 2u);
}

TEST(MeshTreeCacheTest, TheLeastRecentlyUsedGoesPastTheBoundAndItsHoldersKeepIt) {
  MeshTreeCache cache(2, 64u << 20);
  const auto a = cache.Get(Ground(1.0f));
  const auto b = cache.Get(Ground(2.0f));
  EXPECT_EQ(cache.Get(Ground(1.0f)), a);
  cache.Get(Ground(3.0f));
  EXPECT_EQ(cache.entries(), 2u);
  EXPECT_EQ(cache.Get(Ground(1.0f)), a);
  EXPECT_NE(cache.Get(Ground(2.0f)), b) << "b went, and whoever holds it still has it";
  EXPECT_NE(b, nullptr);

  MeshTreeCache tiny(4, 1024);
  EXPECT_NE(tiny.Get(Ground(1.0f)), nullptr);
  EXPECT_EQ(tiny.entries(), 0u);
  EXPECT_EQ(tiny.bytes(), 0u);
}

}  // namespace
}  // namespace engine::testing
