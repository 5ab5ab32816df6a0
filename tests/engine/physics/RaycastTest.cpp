/*
 * Casts rays into small worlds whose geometry can be solved by hand and compares the hit's
 * collider, point, normal and distance with the worked answer. Parameterised suites send rays at a
 * tilted mesh: rays that land, rays filtered by a layer mask and rays that must miss. Later tests
 * change colliders between casts, some with no simulation step in between, to fix which changes a
 * ray sees at once. Others set two ways of searching the same scene against each other. The last
 * two use the static Physics::Raycast, which is handed a World instead of the fixture's physics
 * object.
 */
#include <cmath>
#include <memory>
#include <string>

#include "engine/core/MeshData.h"
#include "tests/engine/physics/PhysicsTestSupport.h"

namespace engine::testing {
namespace {

// A 20 x 20 m square tilted so that its local height is y = x / 2.
std::shared_ptr<const MeshData> SlopedSquare() {
  // The two triangles share the diagonal from (-10, -5, -10) to (10, 5, 10), where x equals z. A
  // ray straight down x = 0, z = 0 meets that shared edge itself and must still hit.
  auto mesh = std::make_shared<MeshData>();
  mesh->vertices = {{-10, -5, -10}, {10, 5, -10}, {10, 5, 10}, {-10, -5, 10}};
  mesh->indices = {0, 1, 2, 0, 2, 3};
  return mesh;
}

GameObject& MeshObject(World& world, Vector3 position, Quaternion rotation = {},
                       Vector3 scale = Vector3::one, int layer = 0) {
  GameObject& object = world.CreateObject("Slope");
  object.SetLayer(layer);
  // The transform is set before the collider is added, so the collider starts out in its final
  // place. Tests using this helper cast right away, without a step or a SyncTransforms call.
  object.transform().SetPosition(position);
  object.transform().SetRotation(rotation);
  object.transform().SetLocalScale(scale);
  object.AddComponent<MeshCollider>().SetMesh(SlopedSquare());
  return object;
}

// Brings (-0.5, 1, 0), the slope's upward normal, to unit length: its squared length is 0.25 + 1 =
// 1.25.
const float kInvRoot125 = 1.0f / std::sqrt(1.25f);

struct SlopeRay {
  const char* name;
  Quaternion rotation;
  Vector3 scale;
  Vector3 origin;
  // Need not have unit length: Oblique passes (1, -1, 0) and still expects its distance in metres.
  Vector3 direction;
  Vector3 point;
  Vector3 normal;
  float distance;
};
// GoogleTest finds this overload by argument-dependent lookup, so it has to live in the namespace
// of the struct. A failing case is then shown by name instead of as raw bytes.
void PrintTo(const SlopeRay& c, std::ostream* os) { *os << c.name; }

class RaycastSlope : public PhysicsTest, public ::testing::WithParamInterface<SlopeRay> {};

// Expected values are the plane intersections worked out by hand for a mesh placed at (0, 2, 0).
TEST_P(RaycastSlope, HitsThePlaneWithItsUnitNormal) {
  const SlopeRay& c = GetParam();
  GameObject& slope = MeshObject(world, {0, 2, 0}, c.rotation, c.scale);

  RaycastHit hit;
  // A miss has to end the test here, since the checks below read what only a hit fills in.
  ASSERT_TRUE(physics.Raycast(c.origin, c.direction, 100.0f, Physics::AllLayers, hit));
  EXPECT_EQ(hit.collider, slope.GetComponent<MeshCollider>());
  ExpectNear(hit.point, c.point, 1e-4f);
  ExpectNear(hit.normal, c.normal, 1e-5f);
  EXPECT_NEAR(hit.normal.magnitude(), 1.0f, 1e-6f);
  EXPECT_NEAR(hit.distance, c.distance, 1e-4f);
}

// Stretched shows that a normal does not scale like the mesh: the slope drops from 1/2 to 1/4, so
// the normal's x part is halved to -0.25, not doubled, and the length becomes sqrt(0.0625 + 1).
// Oblique's direction has length sqrt 2, so its distance is 16/3 * sqrt 2, about 7.54, and not
// 5.33. Between them, StraightDown and FromBelow require the mesh to be solid to rays from both
// sides.
INSTANTIATE_TEST_SUITE_P(
    Cases, RaycastSlope,
    ::testing::Values(
        // y = 2 + 3/2 under (3, 10, 1).
        SlopeRay{"StraightDown",
                 {},
                 Vector3::one,
                 {3, 10, 1},
                 Vector3::down,
                 {3, 3.5f, 1},
                 Vector3{-0.5f, 1, 0} * kInvRoot125,
                 6.5f},
        // Along (1, -1, 0): 10 - a = 2 + a / 2 gives a = 16 / 3, at a distance of a * sqrt 2.
        SlopeRay{"Oblique",
                 {},
                 Vector3::one,
                 {0, 10, 0},
                 {1, -1, 0},
                 {16.0f / 3, 14.0f / 3, 0},
                 Vector3{-0.5f, 1, 0} * kInvRoot125,
                 16.0f / 3 * std::sqrt(2.0f)},
        // From underneath the normal faces down, towards the ray's origin.
        SlopeRay{"FromBelow",
                 {},
                 Vector3::one,
                 {2, -5, 0},
                 Vector3::up,
                 {2, 3, 0},
                 Vector3{0.5f, -1, 0} * kInvRoot125,
                 8.0f},
        // Turned 90 degrees about up, local x runs along world -z: y = 2 - z / 2.
        SlopeRay{"Turned",
                 Quaternion::Euler(0, 90, 0),
                 Vector3::one,
                 {1, 10, -2},
                 Vector3::down,
                 {1, 3, -2},
                 Vector3{0, 1, 0.5f} * kInvRoot125,
                 7.0f},
        // Stretched twice along x: y = 2 + x / 4.
        SlopeRay{"Stretched",
                 {},
                 {2, 1, 1},
                 {4, 10, 0},
                 Vector3::down,
                 {4, 3, 0},
                 Vector3{-0.25f, 1, 0} * (1.0f / std::sqrt(1.0625f)),
                 7.0f}),
    [](const auto& info) { return std::string(info.param.name); });

// A box on layer 0 floating over a mesh on layer 9.
struct MaskCase {
  const char* name;
  // One bit per layer: 1 << 9 admits layer 9 alone, and 0 admits no layer.
  int mask;
  bool hits;
  // Read only when hits is true, as is distance; the test returns before reaching them in the rows
  // that miss.
  const char* expectedObject;
  // From y = 10 the top of the box at 2.5 is 7.5 away, and the slope, at height 0 under x = 0, is
  // 10 away.
  float distance;
};
void PrintTo(const MaskCase& c, std::ostream* os) { *os << c.name; }

class RaycastMask : public PhysicsTest, public ::testing::WithParamInterface<MaskCase> {};

TEST_P(RaycastMask, HitsOnlyCollidersOnMaskedLayers) {
  const MaskCase& c = GetParam();
  MeshObject(world, Vector3::zero, {}, Vector3::one, 9);
  // Left on layer 0, so 1 << 0 finds it. It hangs above the mesh and must win whenever the mask
  // admits both.
  Box("Box", {0, 2, 0});

  RaycastHit hit;
  ASSERT_EQ(physics.Raycast({0, 10, 0}, Vector3::down, 50.0f, c.mask, hit), c.hits);
  // After a miss there is no collider to take a name from.
  if (!c.hits) return;
  EXPECT_EQ(hit.collider->gameObject().name(), c.expectedObject);
  EXPECT_NEAR(hit.distance, c.distance, 1e-4f);
}

INSTANTIATE_TEST_SUITE_P(Cases, RaycastMask,
                         ::testing::Values(MaskCase{"MeshLayerOnly", 1 << 9, true, "Slope", 10.0f},
                                           MaskCase{"DefaultLayerOnly", 1 << 0, true, "Box", 7.5f},
                                           MaskCase{"Both", (1 << 0) | (1 << 9), true, "Box", 7.5f},
                                           MaskCase{"Everything", Physics::AllLayers, true, "Box",
                                                    7.5f},
                                           MaskCase{"NeitherLayer", 1 << 5, false, "", 0.0f},
                                           MaskCase{"Nothing", 0, false, "", 0.0f}),
                         [](const auto& info) { return std::string(info.param.name); });

struct MissCase {
  const char* name;
  Vector3 origin;
  Vector3 direction;
  float maxDistance;
};
void PrintTo(const MissCase& c, std::ostream* os) { *os << c.name; }

class RaycastMiss : public PhysicsTest, public ::testing::WithParamInterface<MissCase> {};

TEST_P(RaycastMiss, ReturnsFalseAndLeavesTheHitAlone) {
  const MissCase& c = GetParam();
  MeshObject(world, Vector3::zero);
  RaycastHit hit;
  // A value no hit could produce, so any write to the distance during a miss shows up below.
  hit.distance = -1.0f;
  EXPECT_FALSE(physics.Raycast(c.origin, c.direction, c.maxDistance, Physics::AllLayers, hit));
  EXPECT_EQ(hit.collider, nullptr);
  EXPECT_EQ(hit.distance, -1.0f);
}

// Under x = 0 the slope is 10 m below the origin, so 9.5 falls half a metre short. PastTheEdge
// runs at x = 10.5, beyond the mesh's edge at x = 10. A zero direction cannot be normalised, and a
// zero or negative length leaves nothing to search; these count as plain misses, not errors.
INSTANTIATE_TEST_SUITE_P(
    Cases, RaycastMiss,
    ::testing::Values(MissCase{"PointingAway", {0, 10, 0}, Vector3::up, 100.0f},
                      MissCase{"TooShort", {0, 10, 0}, Vector3::down, 9.5f},
                      MissCase{"PastTheEdge", {10.5f, 10, 0}, Vector3::down, 100.0f},
                      MissCase{"ZeroDirection", {0, 10, 0}, Vector3::zero, 100.0f},
                      MissCase{"ZeroDistance", {0, 10, 0}, Vector3::down, 0.0f},
                      MissCase{"NegativeDistance", {0, 10, 0}, Vector3::down, -5.0f}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(PhysicsTest, RaysPassThroughTriggersAndUnsimulatedColliders) {
  MeshObject(world, Vector3::zero);
  // The three boxes have their tops at y = 5.5, 4.5 and 3.5, all nearer to the ray than the slope
  // at y = 0. If any one of them were counted, its name would be reported instead.
  Box("Trigger", {0, 5, 0}, {4, 1, 4}, true);
  Box("Disabled", {0, 4, 0}).GetComponent<BoxCollider>()->SetEnabled(false);
  Box("Inactive", {0, 3, 0}).SetActive(false);

  RaycastHit hit;
  ASSERT_TRUE(physics.Raycast({0, 10, 0}, Vector3::down, 50.0f, Physics::AllLayers, hit));
  EXPECT_EQ(hit.collider->gameObject().name(), "Slope");
}

TEST_F(PhysicsTest, RaysSeeLayerChangesAtOnce) {
  GameObject& box = Box("Box", Vector3::zero);
  box.SetLayer(4);
  RaycastHit hit;
  // No step runs after SetLayer, so the new layer has to reach the query by itself, and the old
  // one has to stop matching.
  EXPECT_TRUE(physics.Raycast({0, 10, 0}, Vector3::down, 50.0f, 1 << 4, hit));
  EXPECT_FALSE(physics.Raycast({0, 10, 0}, Vector3::down, 50.0f, 1 << 0, hit));
}

TEST_F(PhysicsTest, RaysFindStaticCollidersWhereTheirTransformsMovedThem) {
  GameObject& box = Box("Box", Vector3::zero);
  box.transform().SetPosition({20, 0, 0});
  RaycastHit hit;

  // A moved transform is pushed to the colliders by this call alone, with no simulation step. The
  // second move below relies on a step to do the same.
  physics.SyncTransforms();
  ASSERT_TRUE(physics.Raycast({20, 10, 0}, Vector3::down, 50.0f, Physics::AllLayers, hit));
  EXPECT_NEAR(hit.distance, 9.5f, 1e-4f);

  box.transform().SetPosition({40, 0, 0});
  Steps(1);
  EXPECT_TRUE(physics.Raycast({40, 10, 0}, Vector3::down, 50.0f, Physics::AllLayers, hit));
  // The box must also be gone from its former place, not merely present at the new one.
  EXPECT_FALSE(physics.Raycast({20, 10, 0}, Vector3::down, 50.0f, Physics::AllLayers, hit));
}

TEST_F(PhysicsTest, RaysHitThePartsOfADynamicBody) {
  GameObject& sled = Build("Sled", {0, 0, 0}, [](GameObject& o) { AddBody(o, false, false); });
  // A child of the sled with a collider but no rigid body of its own, so it moves as a part of the
  // sled's body.
  GameObject& runner = Box("Runner", {0, 0, 3}, {1, 1, 1}, false, &sled.transform());
  sled.GetComponent<Rigidbody>()->SetVelocity({5, 0, 0});
  Steps(10);  // 0.2 s at 5 m/s: the sled is now at x = 1

  RaycastHit hit;
  ASSERT_TRUE(physics.Raycast({1, 10, 3}, Vector3::down, 50.0f, Physics::AllLayers, hit));
  // The hit names the child's own collider, although the moving body belongs to the parent.
  EXPECT_EQ(hit.collider, runner.GetComponent<BoxCollider>());
  EXPECT_NEAR(hit.distance, 9.5f, 1e-3f);
  // The runner is still on layer 0, so a mask for layer 3 passes it by.
  EXPECT_FALSE(physics.Raycast({1, 10, 3}, Vector3::down, 50.0f, 1 << 3, hit));
}

// A stack of boxes on one layer, the nearest to the ray's origin at the top, among boxes on
// another layer. A ray against the one layer meets the layer's few objects directly; a crowded
// layer goes through the broadphase. Both must find the same nearest hit.
class RaycastCrowd : public PhysicsTest, public ::testing::WithParamInterface<int> {};

TEST_P(RaycastCrowd, FindsTheNearestOnTheLayerHoweverManyShareIt) {
  const int count = GetParam();
  for (int i = 0; i < count; ++i) {
    // Laid out bottom-up in creation order, so the hit is the last one made.
    Box("Layered" + std::to_string(i), {0, static_cast<float>(2 * i), 0}).SetLayer(6);
  }
  // With count = 3 the layered boxes sit at y = 0, 2 and 4. This one at y = 6 is in the ray's way
  // but on layer 0, and the trigger at y = 5 is on the right layer but must be ignored. Both are
  // nearer than the expected hit.
  Box("Above", {0, static_cast<float>(2 * count), 0});
  Box("Trigger", {0, static_cast<float>(2 * count) - 1.0f, 0}, {1, 0.5f, 1}, true).SetLayer(6);

  RaycastHit hit;
  // The top layered box ends at 2 * (count - 1) + 0.5, which is 2 * count - 1.5. Starting at 2 *
  // count + 10 makes the distance 11.5 for any count: with 3 boxes, 16 - 4.5.
  const Vector3 origin{0, static_cast<float>(2 * count) + 10.0f, 0};
  ASSERT_TRUE(physics.Raycast(origin, Vector3::down, 100.0f, 1 << 6, hit));
  EXPECT_EQ(hit.collider->gameObject().name(), "Layered" + std::to_string(count - 1));
  EXPECT_NEAR(hit.distance, 11.5f, 1e-4f);
  // Three metres to the side the ray clears the whole stack, whose boxes reach only 0.5 from the
  // axis.
  EXPECT_FALSE(physics.Raycast(origin + Vector3{3, 0, 0}, Vector3::down, 100.0f, 1 << 6, hit));
}

INSTANTIATE_TEST_SUITE_P(Counts, RaycastCrowd, ::testing::Values(1, 3, 16, 17, 40));

TEST_F(PhysicsTest, RaysAgainstOneLayerSeeCollidersComeAndGoAtOnce) {
  RaycastHit hit;
  // Captures hit by reference, so after a successful cast the test can look at what was found.
  const auto cast = [&] { return physics.Raycast({0, 10, 0}, Vector3::down, 50.0f, 1 << 6, hit); };
  EXPECT_FALSE(cast());
  GameObject& box = Box("Box", Vector3::zero);
  box.SetLayer(6);
  EXPECT_TRUE(cast()) << "a collider joins with no step in between";
  box.GetComponent<BoxCollider>()->SetEnabled(false);
  EXPECT_FALSE(cast());
  box.GetComponent<BoxCollider>()->SetEnabled(true);
  EXPECT_TRUE(cast());
  box.SetLayer(7);
  EXPECT_FALSE(cast()) << "a layer change counts at once";

  GameObject& other = Box("Other", {0, 2, 0});
  other.SetLayer(7);
  // Both boxes are on layer 7 now, so the queried layer is empty again.
  EXPECT_FALSE(cast());
  other.SetLayer(6);
  EXPECT_TRUE(cast()) << "into the layer as well as out of it";
  // The last successful cast found "Box", which is still on layer 7, so this also shows that hit
  // was overwritten.
  EXPECT_EQ(hit.collider->gameObject().name(), "Other");
}

TEST_F(PhysicsTest, RaysAgainstOneLayerHitTheDynamicBodysPartOnIt) {
  GameObject& sled = Build("Sled", {0, 0, 0}, [](GameObject& o) { AddBody(o, false, false); });
  GameObject& runner = Box("Runner", {0, 0, 3}, {1, 1, 1}, false, &sled.transform());
  // Only this part changes layer. The seat stays on layer 0, and the mask must be matched against
  // each part's collider and not against the body as a whole.
  runner.SetLayer(3);
  Box("Seat", {0, 0, -3}, {1, 1, 1}, false, &sled.transform());
  Steps(1);

  RaycastHit hit;
  ASSERT_TRUE(physics.Raycast({0, 10, 3}, Vector3::down, 50.0f, 1 << 3, hit));
  EXPECT_EQ(hit.collider, runner.GetComponent<BoxCollider>());
  EXPECT_FALSE(physics.Raycast({0, 10, -3}, Vector3::down, 50.0f, 1 << 3, hit));
}

// A bumpy 24 x 24 m terrain of 1 m squares with one large triangle over part of it, turned and
// stretched. Rays against its layer alone go through the mesh's x-z grid; rays against
// every layer walk Bullet's tree. They must agree to the bit.
std::shared_ptr<const MeshData> BumpyTerrain() {
  auto mesh = std::make_shared<MeshData>();
  constexpr int kSide = 24;
  for (int z = 0; z <= kSide; ++z) {
    for (int x = 0; x <= kSide; ++x) {
      const float height =
          0.7f * std::sin(0.9f * static_cast<float>(x)) * std::cos(0.6f * static_cast<float>(z));
      mesh->vertices.push_back(
          {static_cast<float>(x - kSide / 2), height, static_cast<float>(z - kSide / 2)});
    }
  }
  for (int z = 0; z < kSide; ++z) {
    for (int x = 0; x < kSide; ++x) {
      // Vertices were pushed row by row along x, 25 to a row, so the neighbour in z is kSide + 1
      // further on. For x = 1, z = 0 the square's triangles are (1, 26, 2) and (2, 26, 27).
      // Changing the loop order above would break this.
      const int corner = z * (kSide + 1) + x;
      mesh->indices.insert(mesh->indices.end(), {corner, corner + kSide + 1, corner + 1});
      mesh->indices.insert(mesh->indices.end(),
                           {corner + 1, corner + kSide + 1, corner + kSide + 2});
    }
  }
  const int first = static_cast<int>(mesh->vertices.size());
  // At heights from 1.5 to 3 this triangle lies above the bumps, which stay within 0.7 of zero, so
  // a downward ray through it meets it first. It spans 24 squares in x and is wound like the small
  // ones.
  mesh->vertices.insert(mesh->vertices.end(), {{-12, 2, -12}, {12, 3, -12}, {-12, 1.5f, 0}});
  mesh->indices.insert(mesh->indices.end(), {first, first + 2, first + 1});
  return mesh;
}

TEST_F(PhysicsTest, RaysThroughAMeshsGridFindWhatItsTreeFinds) {
  GameObject& terrain = world.CreateObject("Terrain");
  terrain.SetLayer(6);
  terrain.transform().SetPosition({3, -1, 2});
  terrain.transform().SetRotation(Quaternion::Euler({0, 30, 0}));
  terrain.transform().SetLocalScale({1.5f, 1.2f, 0.8f});
  terrain.AddComponent<MeshCollider>().SetMesh(BumpyTerrain());
  Steps(1);

  int hits = 0;
  for (int i = 0; i < 400; ++i) {
    // Straight down at scattered points, and every fifth ray slanted across several cells.
    const Vector3 origin{-14.0f + 0.071f * static_cast<float>(i % 397), 8.0f,
                         -9.0f + 0.047f * static_cast<float>((i * 37) % 389)};
    // Falling 9 m along the slanted direction carries the ray 7.2 m in x and 2.7 m in z.
    const Vector3 direction = i % 5 == 0 ? Vector3{0.8f, -1, 0.3f} : Vector3::down;
    RaycastHit viaGrid;
    RaycastHit viaTree;
    // The terrain is the only object in the world, so the two masks select the same collider and
    // differ only in how it is searched.
    const bool gridHit = physics.Raycast(origin, direction, 30.0f, 1 << 6, viaGrid);
    ASSERT_EQ(gridHit, physics.Raycast(origin, direction, 30.0f, Physics::AllLayers, viaTree))
        << "ray " << i;
    if (!gridHit) continue;
    ++hits;
    // Exact equality is intended here and for the point and normal: a tolerance would hide the two
    // paths computing their results differently.
    EXPECT_EQ(viaGrid.distance, viaTree.distance) << "ray " << i;
    EXPECT_EQ(viaGrid.point, viaTree.point) << "ray " << i;
    EXPECT_EQ(viaGrid.normal, viaTree.normal) << "ray " << i;
  }
  // Without this, the loop would also pass if both searches missed every time.
  EXPECT_GT(hits, 300) << "the rays are meant to land on the terrain";
}

TEST(PhysicsQuery, RaycastOnAWorldWithoutPhysicsMisses) {
  World world;
  RaycastHit hit;
  // The world was never given a physics object, and the static call must report a miss in that
  // case.
  EXPECT_FALSE(Physics::Raycast(world, {0, 10, 0}, Vector3::down, 50.0f, Physics::AllLayers, hit));
}

TEST_F(PhysicsTest, RaycastThroughTheWorldUsesItsPhysics) {
  Box("Box", Vector3::zero);
  RaycastHit hit;
  ASSERT_TRUE(Physics::Raycast(world, {0, 10, 0}, Vector3::down, 50.0f, Physics::AllLayers, hit));
  ExpectNear(hit.point, {0, 0.5f, 0}, 1e-4f);
  ExpectNear(hit.normal, Vector3::up, 1e-5f);
}

}  // namespace
}  // namespace engine::testing
