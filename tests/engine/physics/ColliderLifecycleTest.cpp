/*
 * Checks when colliders and rigidbodies join the physics simulation, when they leave it, and what
 * they do when there is none. Most cases use the PhysicsTest fixture, whose PhysicsWorld is
 * already added to the scene world, and judge membership by colliderCount() and by raycasts. The
 * console switch is static, so a case that mutes it must turn it back on before any ASSERT that
 * could leave the test early. The closing cases need no world: they run a visitor over single
 * components and compare the field names it gathers.
 */
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/scene/Reflection.h"
#include "tests/engine/physics/PhysicsTestSupport.h"

namespace engine::testing {
namespace {

using ::testing::ElementsAre;
using ::testing::ElementsAreArray;

// Counts records, not occurrences: a record holding the text twice adds one. The match is
// case-sensitive, and the same text at another level is ignored.
int ErrorsMentioning(const LogCapture& log, const std::string& text) {
  int count = 0;
  for (const LogRecord& r : log.Records()) {
    if (r.level == LogLevel::Error && r.text.find(text) != std::string::npos) ++count;
  }
  return count;
}

TEST(PhysicsWithoutWorld, ColliderAndBodyLogOneErrorEachAndDoNothing) {
  LogCapture log;
  Log::SetConsoleEnabled(false);
  World world;
  GameObject& crate = world.CreateObject("Crate");
  auto& box = crate.AddComponent<BoxCollider>();
  auto& body = crate.AddComponent<Rigidbody>();
  // Each round brings the box back twice, once by its own switch and once by its object's, so six
  // times in all. An error per attempt would push the counts below past 1.
  for (int i = 0; i < 3; ++i) {
    box.SetEnabled(false);
    box.SetEnabled(true);
    crate.SetActive(false);
    crate.SetActive(true);
  }
  body.AddForce({1, 0, 0}, ForceMode::Impulse);
  world.RunFrames(5, 0.02f);
  Log::SetConsoleEnabled(true);

  EXPECT_EQ(ErrorsMentioning(log, "BoxCollider on 'Crate' has no PhysicsWorld"), 1);
  EXPECT_EQ(ErrorsMentioning(log, "Rigidbody on 'Crate' has no PhysicsWorld"), 1);
  EXPECT_EQ(crate.transform().position(), Vector3::zero);
  // The collider still finds its body, so that link must not depend on a simulation.
  EXPECT_EQ(box.attachedRigidbody(), &body);
}

TEST_F(PhysicsTest, CollidersCountWhileSimulated) {
  GameObject& a = Box("A", Vector3::zero);
  GameObject& b = Box("B", {5, 0, 0});
  EXPECT_EQ(physics.colliderCount(), 2);
  a.GetComponent<BoxCollider>()->SetEnabled(false);
  EXPECT_EQ(physics.colliderCount(), 1);
  b.SetActive(false);
  EXPECT_EQ(physics.colliderCount(), 0);
  a.GetComponent<BoxCollider>()->SetEnabled(true);
  b.SetActive(true);
  EXPECT_EQ(physics.colliderCount(), 2);
  world.Destroy(a);
  // The count is read after a step, so the test leaves open whether Destroy takes the collider out
  // at once or later in the frame.
  Steps(1);
  EXPECT_EQ(physics.colliderCount(), 1);
}

// One unusable mesh. The name also becomes the suffix of the test's name, so it must be unique in
// the list and hold only letters, digits or underscores.
struct BadMesh {
  const char* name;
  std::vector<Vector3> vertices;
  std::vector<int> indices;
};
// GoogleTest finds this by argument-dependent lookup and prints the name in place of the struct's
// raw bytes.
void PrintTo(const BadMesh& c, std::ostream* os) { *os << c.name; }

class MeshColliderBadMesh : public PhysicsTest, public ::testing::WithParamInterface<BadMesh> {};

TEST_P(MeshColliderBadMesh, IsReportedAndLeftOut) {
  LogCapture log;
  Log::SetConsoleEnabled(false);
  auto mesh = std::make_shared<MeshData>();
  mesh->vertices = GetParam().vertices;
  mesh->indices = GetParam().indices;
  GameObject& ground = world.CreateObject("Ground");
  auto& collider = ground.AddComponent<MeshCollider>();
  collider.SetMesh(mesh);
  // Two steps against one expected error: a collider that reported again in each step would fail
  // the count.
  Steps(2);
  Log::SetConsoleEnabled(true);

  EXPECT_EQ(ErrorsMentioning(log, "MeshCollider on 'Ground': the mesh"), 1);
  EXPECT_EQ(physics.colliderCount(), 0);
  RaycastHit hit;
  // The ray comes down inside kTriangle, since 0.2 + 0.2 is less than 1. In IncompleteTriangle the
  // first three indices form a whole triangle, so dropping just the spare index would give a hit
  // here; the entire mesh has to be refused.
  EXPECT_FALSE(physics.Raycast({0.2f, 5, 0.2f}, Vector3::down, 10, Physics::AllLayers, hit));
}

const std::vector<Vector3> kTriangle = {{0, 0, 0}, {1, 0, 0}, {0, 0, 1}};

INSTANTIATE_TEST_SUITE_P(Cases, MeshColliderBadMesh,
                         ::testing::Values(BadMesh{"IndexPastTheEnd", kTriangle, {0, 1, 3}},
                                           BadMesh{"NegativeIndex", kTriangle, {0, -1, 2}},
                                           BadMesh{"IncompleteTriangle", kTriangle, {0, 1, 2, 0}},
                                           BadMesh{"NoTriangles", kTriangle, {}}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(PhysicsTest, CollidersPastTheSimulationsRoomAreLeftOutWithAnError) {
  LogCapture log;
  Log::SetConsoleEnabled(false);
  // One batch wakes all these boxes together at EndBatch. The simulation must be full before Extra
  // is created, or another box would be the one left out.
  world.BeginBatch();
  // Laid out along a diagonal, so each one joins the broadphase at the end of every axis.
  for (int i = 0; i < PhysicsWorld::kMostObjects; ++i) {
    GameObject& box = world.CreateObject("Box" + std::to_string(i));
    const float step = 2.0f * static_cast<float>(i);
    box.transform().SetPosition({step, step, step});
    box.AddComponent<BoxCollider>();
  }
  world.EndBatch();
  // Stands above Box0, which is at the origin. The last ray starts at y = 15 and ends at y = 5, so
  // it stops short of Box0 and could meet nothing but this box.
  Box("Extra", {0, 10, 0});
  Steps(1);
  Log::SetConsoleEnabled(true);

  EXPECT_EQ(ErrorsMentioning(log, "BoxCollider on 'Extra'"), 1);
  RaycastHit hit;
  // Box10 is centred at 2 * 10 = 20 on every axis, and this ray covers y = 25 down to 15 there.
  ASSERT_TRUE(physics.Raycast({20, 25, 20}, Vector3::down, 10, Physics::AllLayers, hit));
  EXPECT_EQ(hit.collider->gameObject().name(), "Box10");
  EXPECT_FALSE(physics.Raycast({0, 15, 0}, Vector3::down, 10, Physics::AllLayers, hit))
      << "the collider left out is not hit";
}

TEST_F(PhysicsTest, MeshColliderWithoutAMeshWaitsForOne) {
  LogCapture log;
  GameObject& ground = world.CreateObject("Ground");
  auto& collider = ground.AddComponent<MeshCollider>();
  collider.meshName = "Track";
  Steps(2);
  EXPECT_EQ(physics.colliderCount(), 0);
  // A mesh name with no mesh set counts as waiting, not as an error.
  EXPECT_TRUE(log.Records().empty());

  auto mesh = std::make_shared<MeshData>();
  mesh->vertices = kTriangle;
  mesh->indices = {0, 1, 2};
  collider.SetMesh(mesh);
  RaycastHit hit;
  // No step runs between SetMesh and this cast, so the collider must join at once; clearing the
  // mesh below must take it out just as promptly.
  ASSERT_TRUE(physics.Raycast({0.2f, 5, 0.2f}, Vector3::down, 10, Physics::AllLayers, hit));
  EXPECT_EQ(hit.collider, &collider);

  collider.SetMesh(nullptr);
  EXPECT_FALSE(physics.Raycast({0.2f, 5, 0.2f}, Vector3::down, 10, Physics::AllLayers, hit));
}

TEST_F(PhysicsTest, ClonedObjectsJoinTheSimulationOnTheirOwn) {
  GameObject& original = Build("Crate", Vector3::zero, [](GameObject& o) {
    AddBody(o, true);
    o.AddComponent<BoxCollider>().size = {2, 2, 2};
  });
  GameObject& copy = world.Instantiate(original, {10, 0, 0}, Quaternion::identity());
  EXPECT_EQ(physics.colliderCount(), 2);

  RaycastHit hit;
  ASSERT_TRUE(physics.Raycast({10, 10, 0}, Vector3::down, 20, Physics::AllLayers, hit));
  EXPECT_EQ(hit.collider, copy.GetComponent<BoxCollider>());
  // The copied size of 2 puts the top face at y = 1, and 10 - 1 = 9. A copy that fell back to a 1
  // m box would give 9.5.
  EXPECT_NEAR(hit.distance, 9.0f, 1e-4f);
  EXPECT_EQ(hit.collider->attachedRigidbody(), copy.GetComponent<Rigidbody>());
}

TEST_F(PhysicsTest, AColliderGivenAnotherParentMovesWithTheBodyAboveIt) {
  // A car model spawned loose and then hung under a kinematic car: from then on it is part of
  // that car, so a static trigger it sits in notices it; hung back out, it is static again.
  GameObject& trigger = Box("Trigger", Vector3::zero, {4, 4, 4}, true);
  GameObject& car = Build("Car", {0, 10, 0}, [](GameObject& o) { AddBody(o, true); });
  GameObject& model = Box("Model", Vector3::zero);
  Listen(trigger);
  Steps(2);
  EXPECT_THAT(Lines(heard), ElementsAre()) << "two static colliders never meet";

  // The model has to keep its world position here. If it kept its local one, it would jump to the
  // car's y = 10, outside the trigger, which ends at y = 2.
  model.transform().SetParent(&car.transform());
  Steps(1);
  EXPECT_THAT(Lines(heard), ElementsAre("Trigger.OnTriggerEnter(Model)"));

  heard.clear();
  model.transform().SetParent(nullptr);
  Steps(2);
  EXPECT_THAT(Lines(heard), ElementsAre()) << "leaving the body ends the overlap silently";
}

TEST(PhysicsLifetime, ComponentsOutliveTheirSimulation) {
  World world;
  auto physics = std::make_unique<PhysicsWorld>();
  world.AddSystem(*physics);
  GameObject& crate = world.CreateObject("Crate");
  auto& body = crate.AddComponent<Rigidbody>();
  crate.AddComponent<SphereCollider>();
  GameObject& wall = world.CreateObject("Wall");
  auto& box = wall.AddComponent<BoxCollider>();
  world.RunFrames(3, 0.02f);

  // The system leaves the world before it is destroyed, so the frames run afterwards do not update
  // a dead object.
  world.RemoveSystem(*physics);
  physics.reset();
  // Everything below touches components that were in the simulation.
  Log::SetConsoleEnabled(false);  // re-enabling the box reports the missing simulation
  box.SetEnabled(false);
  box.SetEnabled(true);
  body.AddForce({1, 0, 0}, ForceMode::Impulse);
  EXPECT_EQ(crate.GetComponent<SphereCollider>()->attachedRigidbody(), &body);
  world.RunFrames(3, 0.02f);
  // The crate is destroyed explicitly and the wall is left to the World's destructor, so both ways
  // of teardown run without a simulation.
  world.Destroy(crate);
  world.RunFrames(1, 0.02f);
  Log::SetConsoleEnabled(true);
}

// Scene files set these fields by name.
class FieldNames : public FieldVisitor {
 public:
  // Holds owned copies in the order visited, duplicates included, so the list stays valid whatever
  // the visited names pointed to.
  std::vector<std::string> names;
  // Each overload records the name and ignores the value, so a field that changes type but keeps
  // its name still passes.
  void Visit(std::string_view name, bool&) override { names.emplace_back(name); }
  void Visit(std::string_view name, int&) override { names.emplace_back(name); }
  void Visit(std::string_view name, float&) override { names.emplace_back(name); }
  void Visit(std::string_view name, double&) override { names.emplace_back(name); }
  void Visit(std::string_view name, std::string&) override { names.emplace_back(name); }
  void Visit(std::string_view name, Vector2&) override { names.emplace_back(name); }
  void Visit(std::string_view name, Vector3&) override { names.emplace_back(name); }
  void Visit(std::string_view name, Vector4&) override { names.emplace_back(name); }
  void Visit(std::string_view name, Quaternion&) override { names.emplace_back(name); }
  void Visit(std::string_view name, Color&) override { names.emplace_back(name); }
  void VisitEnum(std::string_view name, int&, std::span<const EnumEntry>) override {
    names.emplace_back(name);
  }
  void VisitRef(std::string_view name, RefSlot&) override { names.emplace_back(name); }
  void VisitList(std::string_view name, ListSlot&) override { names.emplace_back(name); }
  void VisitRecord(std::string_view name, RecordSlot&) override { names.emplace_back(name); }
  void VisitEvent(std::string_view name, EventBinding&) override { names.emplace_back(name); }
};

struct FieldCase {
  const char* name;
  // A factory, because GoogleTest copies its parameters and a unique_ptr member could not be
  // copied.
  std::function<std::unique_ptr<Component>()> make;
  std::vector<std::string> fields;
};
void PrintTo(const FieldCase& c, std::ostream* os) { *os << c.name; }

class PhysicsFields : public ::testing::TestWithParam<FieldCase> {};

TEST_P(PhysicsFields, AreDeclaredForSceneFiles) {
  // The component belongs to no GameObject, so Reflect must not rely on one.
  std::unique_ptr<Component> component = GetParam().make();
  FieldNames visitor;
  component->Reflect(visitor);
  // Compares the full list in order: an added, dropped or reordered field fails until the case is
  // updated.
  EXPECT_THAT(visitor.names, ElementsAreArray(GetParam().fields));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, PhysicsFields,
    ::testing::Values(FieldCase{"BoxCollider",
                                [] { return std::make_unique<BoxCollider>(); },
                                {"center", "isTrigger", "size"}},
                      FieldCase{"SphereCollider",
                                [] { return std::make_unique<SphereCollider>(); },
                                {"center", "isTrigger", "radius"}},
                      FieldCase{"MeshCollider",
                                [] { return std::make_unique<MeshCollider>(); },
                                {"center", "isTrigger", "meshName"}},
                      FieldCase{"Rigidbody",
                                [] { return std::make_unique<Rigidbody>(); },
                                {"mass", "isKinematic", "useGravity"}}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace engine::testing
