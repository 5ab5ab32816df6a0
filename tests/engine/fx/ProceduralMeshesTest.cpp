/*
 * Checks generated primitive meshes and the library that stores meshes by name. Each primitive
 * goes through the same set of geometric tests: counts, size, normals, winding and closedness. The
 * library tests then cover lookup, replacement, removal and the choice of a coarser mesh by screen
 * height, using the same generators as input. Meshes are held through shared pointers, which lets
 * a holder keep one after the library has dropped it.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <map>
#include <tuple>

#include "engine/fx/MeshLibrary.h"
#include "engine/fx/ProceduralMeshes.h"

namespace engine {
namespace {

struct MeshCase {
  const char* name;
  std::function<MeshData()> build;
  std::size_t vertices;
  std::size_t triangles;
  Vector3 halfExtent;  // the largest |coordinate| reached along each axis
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// MeshCase. It prints the case name in place of the raw bytes of the struct.
void PrintTo(const MeshCase& c, std::ostream* os) { *os << c.name; }

class ProceduralMeshTest : public ::testing::TestWithParam<MeshCase> {
 protected:
  // Built afresh for each test, since GoogleTest makes a new fixture object every time.
  MeshData mesh = GetParam().build();

  // At and NormalAt do not check the index. They rely on indices in range and on one normal per
  // vertex, which HasTheDocumentedCounts verifies.
  Vector3 At(int index) const { return mesh.vertices[static_cast<std::size_t>(index)]; }
  Vector3 NormalAt(int index) const { return mesh.normals[static_cast<std::size_t>(index)]; }
};

TEST_P(ProceduralMeshTest, HasTheDocumentedCounts) {
  EXPECT_EQ(mesh.vertices.size(), GetParam().vertices);
  EXPECT_EQ(mesh.normals.size(), mesh.vertices.size());
  EXPECT_EQ(mesh.indices.size(), 3 * GetParam().triangles);
  for (int index : mesh.indices) {
    ASSERT_GE(index, 0);
    ASSERT_LT(static_cast<std::size_t>(index), mesh.vertices.size());
  }
}

TEST_P(ProceduralMeshTest, IsCentredAndFillsItsBox) {
  Vector3 reach;
  for (const Vector3& v : mesh.vertices) {
    // Takes the farthest distance from the origin along each axis, whichever side it lies on,
    // starting from a zero vector.
    for (int axis = 0; axis < 3; ++axis)
      reach[axis] = std::max(reach[axis], std::abs(v[axis]));
  }
  const Vector3 expected = GetParam().halfExtent;
  for (int axis = 0; axis < 3; ++axis)
    EXPECT_NEAR(reach[axis], expected[axis], 1e-5f) << axis;
}

// Every shape is convex around its centre, so an outward normal points away from the origin.
TEST_P(ProceduralMeshTest, NormalsAreUnitAndPointOutwards) {
  for (std::size_t i = 0; i < mesh.vertices.size(); ++i) {
    EXPECT_NEAR(mesh.normals[i].magnitude(), 1.0f, 1e-5f) << i;
    EXPECT_GT(Vector3::Dot(mesh.normals[i], mesh.vertices[i]), 0.0f) << i;
  }
}

// Counter-clockwise from outside in a left-handed frame: Cross(c - a, b - a) points outwards.
TEST_P(ProceduralMeshTest, TrianglesWindCounterClockwiseSeenFromOutside) {
  for (std::size_t t = 0; t + 2 < mesh.indices.size(); t += 3) {
    const int a = mesh.indices[t], b = mesh.indices[t + 1], c = mesh.indices[t + 2];
    // For a = (0, 0, 0), b = (1, 0, 0), c = (0, 0, 1) this is Cross(+z, +x) = +y, an upward face.
    // Its length is twice the triangle's area, so a value near zero means that corners coincide or
    // lie in a line.
    const Vector3 face = Vector3::Cross(At(c) - At(a), At(b) - At(a));
    ASSERT_GT(face.magnitude(), 1e-7f) << "degenerate triangle " << t / 3;
    const Vector3 normals = NormalAt(a) + NormalAt(b) + NormalAt(c);
    EXPECT_GT(Vector3::Dot(face, normals), 0.0f) << "triangle " << t / 3;
  }
}

// A closed, consistently wound surface uses every edge once in each direction.
TEST_P(ProceduralMeshTest, IsAClosedSurface) {
  // Edges are matched by position, not by index, because faces with different normals need their
  // own vertices: a box has 24 for its 8 corners. Rounding to 1/10000 joins points that differ
  // only by float error.
  auto key = [](Vector3 v) {
    return std::make_tuple(std::lround(v.x * 1e4f), std::lround(v.y * 1e4f),
                           std::lround(v.z * 1e4f));
  };
  using Point = decltype(key(Vector3{}));
  std::map<std::pair<Point, Point>, int> edges;
  for (std::size_t t = 0; t + 2 < mesh.indices.size(); t += 3) {
    for (int e = 0; e < 3; ++e) {
      const Point from = key(At(mesh.indices[t + e]));
      // The remainder closes the loop: the third edge runs from corner 2 back to corner 0.
      const Point to = key(At(mesh.indices[t + (e + 1) % 3]));
      ++edges[{from, to}];
    }
  }
  for (const auto& [edge, count] : edges) {
    const auto reverse = edges.find({edge.second, edge.first});
    ASSERT_NE(reverse, edges.end()) << "an open edge";
    EXPECT_EQ(count, reverse->second);
  }
}

// Box has 6 faces of 4 vertices and 2 triangles. Sphere8x4 fits a grid of 9 x 5 = 45 vertices, its
// first column repeated at the seam, with 8 x 2 x 3 = 48 triangles because cells at the poles
// shrink to one. Sphere3x2 has only three points round its equator, so z reaches 0.5 x sin(120°) =
// 0.4330127. Case names become part of the test names, so they must be unique and use only
// letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Primitives, ProceduralMeshTest,
    ::testing::Values(
        MeshCase{"Box", [] { return ProceduralMeshes::Box(); }, 24, 12, {0.5f, 0.5f, 0.5f}},
        MeshCase{
            "Sphere8x4", [] { return ProceduralMeshes::Sphere(8, 4); }, 45, 48, {0.5f, 0.5f, 0.5f}},
        MeshCase{"Sphere3x2",
                 [] { return ProceduralMeshes::Sphere(3, 2); },
                 12,
                 6,
                 {0.5f, 0.5f, 0.4330127f}},
        MeshCase{
            "Cylinder8", [] { return ProceduralMeshes::Cylinder(8); }, 54, 32, {0.5f, 0.5f, 0.5f}},
        MeshCase{"Capsule8x3",
                 [] { return ProceduralMeshes::Capsule(8, 3); },
                 72,
                 96,
                 {0.25f, 0.5f, 0.25f}},
        MeshCase{"SphereDefault",
                 [] { return ProceduralMeshes::Sphere(); },
                 425,
                 720,
                 {0.5f, 0.5f, 0.5f}}),
    [](const ::testing::TestParamInfo<MeshCase>& info) { return info.param.name; });

TEST(MeshLibraryTest, StartsWithThePrimitivesAndTakesTheGamesMeshes) {
  MeshLibrary library;
  for (const char* name : {"box", "sphere", "cylinder", "capsule"}) {
    ASSERT_NE(library.Find(name), nullptr) << name;
    EXPECT_FALSE(library.Find(name)->vertices.empty()) << name;
  }
  EXPECT_EQ(library.Find("track"), nullptr);

  auto track = std::make_shared<const MeshData>(ProceduralMeshes::Box());
  library.Add("track", track);
  // The pointers are compared, so the library has to hand out the very mesh it was given, not a
  // copy.
  EXPECT_EQ(library.Find("track"), track);
  // Adding a null mesh must not create an entry, or Has would report a name that Find cannot
  // serve.
  library.Add("nothing", nullptr);
  EXPECT_FALSE(library.Has("nothing"));
}

TEST(MeshLibraryTest, ReplacingAMeshLeavesItsHoldersTheOldOne) {
  MeshLibrary library;
  // This shared pointer keeps the first box alive after the entry is replaced: 24 vertices here
  // against 12 for the new one.
  const auto oldBox = library.Find("box");
  library.Add("box", std::make_shared<const MeshData>(ProceduralMeshes::Sphere(3, 2)));
  EXPECT_EQ(oldBox->vertices.size(), 24u);
  EXPECT_EQ(library.Find("box")->vertices.size(), 12u);
  EXPECT_TRUE(library.Remove("box"));
  EXPECT_FALSE(library.Remove("box"));
  EXPECT_EQ(library.Find("box"), nullptr);
}

// The round primitives step down to coarser stand-ins as they get small on screen; a stand-in
// list given in any order is sorted, and stand-ins that could never be chosen are left out.
TEST(MeshLibraryTest, SmallRoundMeshesAreDrawnCoarser) {
  MeshLibrary library;
  const MeshLibrary::Entry* sphere = library.FindEntry("sphere");
  ASSERT_NE(sphere, nullptr);
  // The fraction is the part of the screen's height that the mesh covers.
  const auto triangles = [&](float fraction) {
    return sphere->ForScreenHeight(fraction)->indices.size() / 3;
  };
  EXPECT_EQ(triangles(0.5f), 720u);
  EXPECT_LT(triangles(0.1f), triangles(0.5f));
  EXPECT_LT(triangles(0.01f), triangles(0.1f));
  EXPECT_GE(triangles(0.0f), 60u);  // still round, not a dice
  EXPECT_TRUE(library.FindEntry("box")->coarser.empty());

  const auto fine = std::make_shared<const MeshData>(ProceduralMeshes::Sphere(32, 20));
  const auto mid = std::make_shared<const MeshData>(ProceduralMeshes::Sphere(12, 8));
  const auto coarse = std::make_shared<const MeshData>(ProceduralMeshes::Sphere(6, 4));
  // Each limit is the fraction below which its mesh is used. The null mesh is dropped, and so is
  // the limit of 0, since no fraction lies below it. That leaves coarse under 0.05 and mid under
  // 0.2.
  library.Add("ball", fine, {{mid, 0.2f}, {nullptr, 0.5f}, {coarse, 0.05f}, {coarse, 0.0f}});
  const MeshLibrary::Entry* ball = library.FindEntry("ball");
  ASSERT_EQ(ball->coarser.size(), 2u);
  struct Case {
    float fraction;
    std::shared_ptr<const MeshData> expected;
  };
  // The limits are exclusive: 0.049 picks coarse but 0.05 already picks mid, and 0.2 picks fine.
  // Where both limits fit, as at 0.0, the smaller one wins.
  for (const Case& c : {Case{0.0f, coarse}, Case{0.049f, coarse}, Case{0.05f, mid},
                        Case{0.19f, mid}, Case{0.2f, fine}, Case{3.0f, fine}})
    EXPECT_EQ(ball->ForScreenHeight(c.fraction), c.expected) << c.fraction;
  EXPECT_EQ(library.Find("ball"), fine);
}

}  // namespace
}  // namespace engine
