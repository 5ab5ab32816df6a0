#include "game/race/TrackSurface.h"

#include "game/race/TrackMarkings.h"
#include "game/race/TrackWalls.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "engine/app/Runtime.h"
#include "engine/core/Log.h"
#include "engine/fx/MeshLibrary.h"
#include "engine/fx/MeshRenderer.h"
#include "engine/physics/MeshCollider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/scene/ComponentRegistry.h"
#include "engine/serial/SceneLoader.h"

namespace game {
namespace {

using engine::Vector3;

class TrackSurfaceTest : public ::testing::Test {
 protected:
  TrackSurfaceTest() {
    std::string pattern =
        (std::filesystem::temp_directory_path() / "toboggan-track-XXXXXX").string();
    folder_ = mkdtemp(pattern.data());
    runtime_ = std::make_unique<engine::Runtime>(engine::RuntimeOptions{.dataDirectory = folder_});
  }
  ~TrackSurfaceTest() override {
    runtime_.reset();
    std::filesystem::remove_all(folder_);
  }
  engine::World& world() { return runtime_->world(); }

  // A straight 100-unit track along +z with its surface object on layer 9.
  TrackSurface& MakeTrack() {
    auto& pathObject = world().CreateObject("Path");
    auto& path = pathObject.AddComponent<engine::TrackPath>();
    path.SetAnchors({{0, 0, 0}, {0, 0, 100}});
    auto& surface = world().CreateObject("Track");
    surface.SetLayer(9);
    surface.AddComponent<engine::MeshCollider>();
    surface.AddComponent<engine::MeshRenderer>();
    auto& track = surface.AddComponent<TrackSurface>();
    track.trackPath = engine::Ref<engine::TrackPath>(path);
    return track;
  }

  std::filesystem::path folder_;
  std::unique_ptr<engine::Runtime> runtime_;
};

TEST_F(TrackSurfaceTest, ProbesLandOnAHalfPipeThatRisesTowardsTheRims) {
  TrackSurface& track = MakeTrack();
  world().Step(0.02f);
  // Ground probes as the cars cast them: from one unit above, straight down, layer 9 only.
  const std::pair<float, float> lateralToHeight[] = {{0.0f, 0.0f},
                                                     {3.25f, 0.2f},
                                                     {-3.25f, 0.2f},
                                                     {5.39f, 0.8f * 0.6876f},
                                                     {-6.0f, 0.8f * 0.8521f}};
  for (const auto& [x, expectedY] : lateralToHeight) {
    engine::RaycastHit hit;
    ASSERT_TRUE(engine::Physics::Raycast(world(), {x, 1, 50}, Vector3::down, 5, 1 << 9, hit)) << x;
    EXPECT_NEAR(hit.point.y, expectedY, 0.02f) << x;
    // The surface leans towards the centre line on either side.
    EXPECT_LE(hit.normal.x * x, 1e-4f) << x;
  }
  engine::RaycastHit hit;
  EXPECT_FALSE(engine::Physics::Raycast(world(), {8, 1, 50}, Vector3::down, 5, 1 << 9, hit))
      << "past the rim there is no track";
  EXPECT_TRUE(engine::MeshLibrary::Shared().Has("track"));
  // Drawn through pieces under the surface object: its own renderer is off, and the 100-unit
  // track astride x = 0 spans four 80-unit cells.
  EXPECT_FALSE(track.gameObject().GetComponent<engine::MeshRenderer>()->enabled());
  ASSERT_EQ(track.transform().childCount(), 4);
  for (int k = 0; k < 4; ++k) {
    const auto* piece =
        track.transform().GetChild(k)->gameObject().GetComponent<engine::MeshRenderer>();
    ASSERT_NE(piece, nullptr);
    EXPECT_EQ(piece->mesh, "track#" + std::to_string(k));
    EXPECT_TRUE(engine::MeshLibrary::Shared().Has(piece->mesh));
  }
}

TEST_F(TrackSurfaceTest, MeshRowsFollowThePathAndTrianglesFaceUp) {
  engine::TrackPath path;
  path.SetAnchors({{0, 0, 0}, {0, 0, 10}});
  auto mesh = TrackSurface::BuildMesh(*path.path(), 2.0f, 0.5f, 4, 1.0f);
  ASSERT_EQ(mesh->vertices.size(), 11u * 5u);
  ASSERT_EQ(mesh->indices.size(), 10u * 4u * 6u);
  EXPECT_NEAR(mesh->vertices.front().x, -2.0f, 1e-4f);
  EXPECT_NEAR(mesh->vertices.front().y, 0.5f, 1e-4f);
  EXPECT_NEAR(mesh->vertices.back().z, 10.0f, 1e-4f);
  for (std::size_t i = 0; i + 2 < mesh->indices.size(); i += 3) {
    const Vector3 a = mesh->vertices[mesh->indices[i]];
    const Vector3 b = mesh->vertices[mesh->indices[i + 1]];
    const Vector3 c = mesh->vertices[mesh->indices[i + 2]];
    EXPECT_GT(Vector3::Cross(c - a, b - a).y, 0.0f) << "triangle " << i / 3;
  }
  for (const Vector3& n : mesh->normals)
    EXPECT_NEAR(n.magnitude(), 1.0f, 1e-4f);
}

// A scene may not ask for a surface larger than any track needs: the count across is refused on
// load, and a step too fine for a long path is widened rather than filling the memory.
TEST_F(TrackSurfaceTest, TheMeshSizeIsBounded) {
  struct Case {
    int crossSections;
    bool loads;
  };
  const Case cases[] = {{0, false}, {1, true}, {256, true}, {257, false}, {2000000000, false}};
  engine::ComponentRegistry registry;
  registry.Register<TrackSurface>();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.crossSections);
    const std::string scene =
        R"({"objects": [{"name": "Track", "components": [{"type": "TrackSurface", "fields": )"
        R"({"crossSections": )" +
        std::to_string(c.crossSections) + "}}]}]}";
    engine::World scratch;
    engine::LoadError error;
    EXPECT_EQ(engine::SceneLoader(scratch, registry).LoadText(scene, "track.json", error), c.loads);
    if (!c.loads) {
      EXPECT_EQ(error.ToString(),
                "track.json: /objects/0/components/0/fields/crossSections: expected an integer "
                "from 1 to 256, got " +
                    std::to_string(c.crossSections));
    }
  }

  engine::TrackPath path;
  path.SetAnchors({{0, 0, 0}, {0, 0, 100000}});
  engine::LogCapture capture;
  const auto mesh = TrackSurface::BuildMesh(*path.path(), 2.0f, 0.5f, 2000000000, 0.0f);
  EXPECT_LE(mesh->vertices.size(), static_cast<std::size_t>(TrackSurface::kMaxVertices));
  EXPECT_EQ(mesh->vertices.size() % (TrackSurface::kMaxCrossSections + 1), 0u);
  EXPECT_NEAR(mesh->vertices.back().z, 100000.0f, 1.0f);
  EXPECT_EQ(capture.Records().size(), 1u);
}

TEST_F(TrackSurfaceTest, WithoutAPathItSaysSoAndBuildsNothing) {
  engine::LogCapture capture;
  auto& surface = world().CreateObject("Track");
  surface.AddComponent<engine::MeshCollider>();
  surface.AddComponent<TrackSurface>().meshName = "nothing-here";
  world().Step(0.02f);
  EXPECT_TRUE(capture.Contains(engine::LogLevel::Error,
                               "TrackSurface on 'Track' has no track path to follow"));
  EXPECT_FALSE(engine::MeshLibrary::Shared().Has("nothing-here"));
}

TEST_F(TrackSurfaceTest, MarkingsAreDashedStripesLyingJustAboveTheSurface) {
  engine::TrackPath& path = world().CreateObject("Path").AddComponent<engine::TrackPath>();
  path.SetAnchors({{0, 0, 0}, {0, 0, 100}});
  world().Step(0.02f);
  TrackMarkings look;
  look.halfWidth = 8.0f;
  look.rimHeight = 0.9f;
  look.lanes = {-0.5f, 0.9f};
  look.stripeWidth = 0.4f;
  look.dashLength = 4.0f;
  look.gapLength = 6.0f;
  const auto mesh = TrackMarkings::BuildMesh(*path.path(), look);

  // Every painted point sits on its lane, 0.03 above the half-pipe, and between two dashes of
  // a lane there is bare track.
  for (const Vector3& v : mesh->vertices) {
    const float u = v.x / look.halfWidth;
    const bool onLane = std::abs(v.x - (-0.5f * 8.0f)) <= 0.2f + 0.01f ||
                        std::abs(v.x - 0.9f * 8.0f) <= 0.2f + 0.01f;
    EXPECT_TRUE(onLane) << v.x;
    EXPECT_NEAR(v.y, look.rimHeight * u * u, 0.035f) << v.x;
    EXPECT_GT(v.y, look.rimHeight * u * u) << "paint never sinks into the surface";
    const float inPeriod = std::fmod(v.z + 1e-3f, 10.0f);
    EXPECT_LE(inPeriod, 4.0f + 2e-3f) << "a dash covers the first 4 of every 10 units, at " << v.z;
  }
  EXPECT_FALSE(mesh->vertices.empty());
  EXPECT_EQ(mesh->indices.size() % 6, 0u);

  look.gapLength = 0.0f;
  const auto solid = TrackMarkings::BuildMesh(*path.path(), look);
  float furthest = 0.0f;
  for (const Vector3& v : solid->vertices)
    furthest = std::max(furthest, v.z);
  EXPECT_NEAR(furthest, 100.0f, 1e-3f) << "a solid line runs the whole length";

  // A stripe nearly as wide as the track, cut into quads across, follows the half-pipe's rise
  // (one flat quad across would float above the middle, through the cars).
  look.lanes = {0.0f};
  look.stripeWidth = 13.5f;
  look.lift = 0.015f;
  look.crossSections = 8;
  const auto wide = TrackMarkings::BuildMesh(*path.path(), look);
  for (std::size_t t = 0; t < wide->indices.size(); t += 3) {
    Vector3 centre = Vector3::zero;
    for (std::size_t k = 0; k < 3; ++k)
      centre = centre + wide->vertices[static_cast<std::size_t>(wide->indices[t + k])] / 3.0f;
    const float u = centre.x / look.halfWidth;
    EXPECT_NEAR(centre.y, look.rimHeight * u * u + look.lift, 0.02f) << "at x " << centre.x;
  }
}

// The walls stand on both rims of a straight track along +z: each face is wound the way its
// normal points (so back-face culling keeps it), the inner faces look at the track, the tops up,
// the outer faces away, and nothing of the walls reaches over the surface the cars drive on.
TEST_F(TrackSurfaceTest, WallsRiseFromBothRimsAndFaceWhereTheyAreSeenFrom) {
  auto& path = world().CreateObject("Path").AddComponent<engine::TrackPath>();
  path.SetAnchors({{0, 0, 0}, {0, 0, 100}});
  TrackWalls look;
  look.halfWidth = 8.0f;
  look.rimHeight = 0.9f;
  look.wallHeight = 0.7f;
  look.thickness = 0.5f;
  look.skirtDepth = 2.0f;
  look.step = 2.5f;
  const auto mesh = TrackWalls::BuildMesh(*path.path(), look);
  ASSERT_EQ(mesh->indices.size() % 6, 0u);
  // 40 steps along, two sides, three faces each.
  EXPECT_EQ(mesh->indices.size() / 6, 40u * 2 * 3);
  int inner = 0, top = 0, outer = 0;
  for (std::size_t t = 0; t < mesh->indices.size(); t += 3) {
    const Vector3 a = mesh->vertices[static_cast<std::size_t>(mesh->indices[t])];
    const Vector3 b = mesh->vertices[static_cast<std::size_t>(mesh->indices[t + 1])];
    const Vector3 c = mesh->vertices[static_cast<std::size_t>(mesh->indices[t + 2])];
    const Vector3 n = mesh->normals[static_cast<std::size_t>(mesh->indices[t])];
    EXPECT_GT(Vector3::Dot(Vector3::Cross(c - a, b - a), n), 0.0f) << "triangle " << t / 3;
    const float side = (a.x + b.x + c.x) > 0.0f ? 1.0f : -1.0f;
    if (n.y > 0.99f) {
      ++top;
      EXPECT_NEAR(a.y, 0.9f + 0.7f, 1e-3f);
    } else if (n.x * side < 0.0f) {
      ++inner;
      EXPECT_GT(n.y, 0.0f) << "the inner face leans out, towards the light above";
    } else {
      ++outer;
    }
    for (const Vector3& p : {a, b, c})
      EXPECT_GE(std::abs(p.x), 8.0f - 0.06f) << "a wall over the driving surface";
  }
  EXPECT_EQ(inner, top);
  EXPECT_EQ(outer, top);
  EXPECT_EQ(top, 40 * 2 * 2);
}

}  // namespace
}  // namespace game
