/*
 * Checks how a mesh is split into pieces by square cells in x and z, and how those pieces are then
 * drawn in place of the mesh. A generated strip with known triangles feeds both tests: the first
 * checks the geometry of the split, the second the child objects, renderers and library entries
 * made from it. The second test reads the pieces back by name from the shared mesh library.
 */
#include "engine/fx/MeshPieces.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <tuple>

#include "engine/fx/MeshLibrary.h"
#include "engine/fx/MeshRenderer.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "engine/scene/World.h"

namespace engine {
namespace {

// A strip of quads along +z, 2 wide and 30 long, one quad per unit, with a normal per vertex
// that tells the vertices apart.
MeshData Strip() {
  MeshData mesh;
  for (int row = 0; row <= 30; ++row) {
    for (const float x : {-1.0f, 1.0f}) {
      mesh.vertices.push_back({x, 0.0f, static_cast<float>(row)});
      mesh.normals.push_back(Vector3{x, 1.0f, static_cast<float>(row)}.normalized());
    }
  }
  for (int row = 0; row < 30; ++row) {
    const int a = 2 * row;
    // Neighbouring rows share vertices: row 0 gives (0, 1, 2) and (1, 3, 2). Their centres lie at
    // x = -1/3 and x = 1/3, so the two halves of each quad fall into different cells. The 30 rows
    // give 60 triangles, or 180 good indices.
    mesh.indices.insert(mesh.indices.end(), {a, a + 1, a + 2, a + 1, a + 3, a + 2});
  }
  mesh.indices.insert(mesh.indices.end(), {0, 1, 999});  // a broken triangle is left out
  return mesh;
}

using Triangle = std::tuple<float, float, float, float, float, float, float, float, float>;
// Corner positions identify a triangle, because its indices change when it moves into a piece. The
// tuple is ordered, so a match also needs the same first corner and the same winding.
Triangle Corners(const MeshData& mesh, std::size_t t) {
  const Vector3 a = mesh.vertices[static_cast<std::size_t>(mesh.indices[t])];
  const Vector3 b = mesh.vertices[static_cast<std::size_t>(mesh.indices[t + 1])];
  const Vector3 c = mesh.vertices[static_cast<std::size_t>(mesh.indices[t + 2])];
  return {a.x, a.y, a.z, b.x, b.y, b.z, c.x, c.y, c.z};
}

TEST(MeshPiecesTest, EveryTriangleLandsInTheCellOfItsCentreOnce) {
  const MeshData mesh = Strip();
  const std::vector<MeshData> pieces = MeshPieces::SplitIntoCells(mesh, 10.0f);
  // The strip straddles x = 0, so each 10-unit stretch of z gives a left and a right piece.
  ASSERT_EQ(pieces.size(), 6u);
  std::map<Triangle, int> seen;
  for (const MeshData& piece : pieces) {
    ASSERT_EQ(piece.vertices.size(), piece.normals.size());
    std::vector<bool> used(piece.vertices.size(), false);
    std::tuple<int, int> cell{0, 0};
    for (std::size_t t = 0; t + 2 < piece.indices.size(); t += 3) {
      Vector3 centre;
      for (std::size_t k = 0; k < 3; ++k) {
        const auto index = static_cast<std::size_t>(piece.indices[t + k]);
        ASSERT_LT(index, piece.vertices.size());
        used[index] = true;
        centre += piece.vertices[index] / 3.0f;
      }
      // Floor rather than a plain cast: a centre at x = -1/3 belongs to cell -1, while truncation
      // would put it in cell 0 together with x = 1/3.
      const std::tuple<int, int> here{static_cast<int>(std::floor(centre.x / 10.0f)),
                                      static_cast<int>(std::floor(centre.z / 10.0f))};
      if (t == 0) cell = here;
      EXPECT_EQ(here, cell) << "one piece, one cell";
      ++seen[Corners(piece, t)];
    }
    for (const bool u : used)
      EXPECT_TRUE(u) << "a piece keeps only the vertices it uses";
  }
  EXPECT_EQ(seen.size(), 60u);
  // Stops at 180, short of the broken triangle, whose index 999 would make Corners read past the
  // 62 vertices.
  for (std::size_t t = 0; t + 2 < 180; t += 3)
    EXPECT_EQ(seen[Corners(mesh, t)], 1) << "triangle " << t / 3;
}

TEST(MeshPiecesTest, ShowDrawsThePiecesInsteadOfTheWholeMesh) {
  World world;
  GameObject& owner = world.CreateObject("Track");
  auto& whole = owner.AddComponent<MeshRenderer>();
  whole.color = Color{0.2f, 0.4f, 0.6f, 1.0f};
  whole.castShadows = false;
  whole.drawOrder = -1;
  MeshPieces::Show(owner, Strip(), 10.0f, "strip");
  // The whole mesh must stop drawing, or the strip would be drawn twice.
  EXPECT_FALSE(whole.enabled());
  ASSERT_EQ(owner.transform().childCount(), 6);
  for (int k = 0; k < 6; ++k) {
    const auto* renderer = owner.transform().GetChild(k)->gameObject().GetComponent<MeshRenderer>();
    ASSERT_NE(renderer, nullptr);
    EXPECT_EQ(renderer->mesh, "strip#" + std::to_string(k));
    EXPECT_EQ(renderer->color, whole.color);
    EXPECT_FALSE(renderer->castShadows);
    EXPECT_EQ(renderer->drawOrder, -1);
    EXPECT_TRUE(MeshLibrary::Shared().Has(renderer->mesh));
  }

  GameObject& bare = world.CreateObject("Bare");
  MeshPieces::Show(bare, Strip(), 10.0f, "bare");
  EXPECT_EQ(bare.transform().childCount(), 0) << "nothing to take the colour from";
}

}  // namespace
}  // namespace engine
