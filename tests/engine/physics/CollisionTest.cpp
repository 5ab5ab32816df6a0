/*
 * Checks the collision events solid colliders exchange: which pairs report, which objects hear of
 * it and with what contact data, and how dynamic bodies come to rest or get pushed. A test places
 * its objects, attaches journals with Listen, then moves one object with Drive or lets the
 * simulation run with Steps. The journals share the list `heard`, so the expected lines also fix
 * the order of delivery. Listen has to come before the first contact, because an enter event is
 * not repeated while the contact lasts.
 */
#include <cmath>
#include <cstdlib>

#include "tests/engine/physics/PhysicsTestSupport.h"

namespace engine::testing {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

class CollisionTest : public PhysicsTest {
 protected:
  // Body and box are both added inside one Build call, so neither wakes without the other.
  GameObject& KinematicBox(std::string name, Vector3 position, Transform* parent = nullptr) {
    return Build(
        std::move(name), position,
        [](GameObject& o) {
          AddBody(o, true);
          o.AddComponent<BoxCollider>();
        },
        parent);
  }
  // Drives `mover` along x from `from` to `to` in 0.1 m steps, one physics step each.
  void Drive(GameObject& mover, float from, float to) {
    // Rounded because the float quotient can fall just short of a whole number: -3 to -0.8 is 22
    // steps, which truncation could turn into 21.
    const int steps = static_cast<int>(std::lround((to - from) / 0.1f));
    const float direction = steps >= 0 ? 0.1f : -0.1f;
    // Includes both ends, so 22 steps of travel take 23 physics steps, and equal ends still give
    // one.
    for (int i = 0; i <= std::abs(steps); ++i) {
      // Computed from the start each time, so rounding errors do not add up. It also sets y and z
      // to 0, so a mover must belong on the x axis.
      mover.transform().SetPosition({from + direction * static_cast<float>(i), 0, 0});
      Steps(1);
    }
  }
};

TEST_F(CollisionTest, KinematicBoxDrivenIntoAStaticBoxIsReportedOnceToBothSides) {
  GameObject& wall = Box("Wall", Vector3::zero, {1, 2, 2});
  GameObject& car = KinematicBox("Car", {-3, 0, 0});
  Listen(wall);
  Listen(car);

  Drive(car, -3.0f, -0.8f);  // 0.2 m into the wall, then it stays there
  Steps(10);
  // An ASSERT, since heard[0] and heard[1] are read below. The ten extra steps in contact must add
  // no lines.
  ASSERT_THAT(Lines(heard),
              ElementsAre("Wall.OnCollisionEnter(Car)", "Car.OnCollisionEnter(Wall)"));

  const Collision& atWall = heard[0].collision;
  EXPECT_EQ(atWall.collider, car.GetComponent<BoxCollider>());
  EXPECT_EQ(atWall.gameObject, &car);
  EXPECT_EQ(atWall.rigidbody, car.GetComponent<Rigidbody>());
  ExpectNear(atWall.normal, Vector3::right, 1e-3f);  // from the car towards the wall
  // The wall's face is at x = -0.5 and the car's front ends at -0.8 + 0.5 = -0.3; the bounds allow
  // some slack around that overlap.
  EXPECT_GT(atWall.point.x, -0.75f);
  EXPECT_LT(atWall.point.x, -0.25f);
  EXPECT_LE(std::fabs(atWall.point.y), 1.0f);

  const Collision& atCar = heard[1].collision;
  EXPECT_EQ(atCar.collider, wall.GetComponent<BoxCollider>());
  EXPECT_EQ(atCar.gameObject, &wall);
  // The wall has no body, so this is null and gameObject falls back to the collider's own object.
  EXPECT_EQ(atCar.rigidbody, nullptr);
  ExpectNear(atCar.normal, Vector3::left, 1e-3f);
  for (const Heard& h : heard)
    EXPECT_TRUE(h.inFixedStep);

  // Backing off and driving in again is a new contact.
  heard.clear();
  // The journal does not record collision exits, so backing off adds no line of its own.
  Drive(car, -0.8f, -3.0f);
  Drive(car, -3.0f, -0.8f);
  EXPECT_THAT(Lines(heard),
              ElementsAre("Wall.OnCollisionEnter(Car)", "Car.OnCollisionEnter(Wall)"));
}

// Which pairs of solid colliders report their contact.
struct PairCase {
  const char* name;
  bool moverHasBody;   // kinematic
  bool targetHasBody;  // kinematic
  // Where contact is reported, the target's line comes first, whichever side has the body.
  std::vector<std::string> expected;
};
void PrintTo(const PairCase& c, std::ostream* os) { *os << c.name; }

class CollisionPairs : public CollisionTest, public ::testing::WithParamInterface<PairCase> {};

TEST_P(CollisionPairs, ReportContactsOnlyWhenARigidbodyTakesPart) {
  const PairCase& c = GetParam();
  GameObject& target =
      c.targetHasBody ? KinematicBox("Target", Vector3::zero) : Box("Target", Vector3::zero);
  GameObject& mover = c.moverHasBody ? KinematicBox("Mover", {-3, 0, 0}) : Box("Mover", {-3, 0, 0});
  Listen(target);
  Listen(mover);
  // Ends with both centres at the origin, so even complete overlap of two static boxes must stay
  // silent.
  Drive(mover, -3.0f, 0.0f);
  EXPECT_EQ(Lines(heard), c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, CollisionPairs,
    ::testing::Values(
        PairCase{"StaticAgainstStatic", false, false, {}},
        PairCase{"KinematicAgainstStatic",
                 true,
                 false,
                 {"Target.OnCollisionEnter(Mover)", "Mover.OnCollisionEnter(Target)"}},
        PairCase{"StaticAgainstKinematic",
                 false,
                 true,
                 {"Target.OnCollisionEnter(Mover)", "Mover.OnCollisionEnter(Target)"}},
        PairCase{"KinematicAgainstKinematic",
                 true,
                 true,
                 {"Target.OnCollisionEnter(Mover)", "Mover.OnCollisionEnter(Target)"}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(CollisionTest, ChildColliderReportsToItsObjectAndToTheBodyObject) {
  GameObject& wall = Box("Wall", Vector3::zero, {1, 2, 2});
  GameObject& car = Build("Car", {-3, 0, 0}, [](GameObject& o) { AddBody(o, true); });
  // The car has no collider of its own, so each contact comes through this child, which moves with
  // it.
  GameObject& bumper = Box("Bumper", {-3, 0, 0}, Vector3::one, false, &car.transform());
  Listen(wall);
  Listen(car);
  Listen(bumper);

  Drive(car, -3.0f, -0.8f);
  ASSERT_THAT(Lines(heard),
              ElementsAre("Wall.OnCollisionEnter(Bumper)", "Bumper.OnCollisionEnter(Wall)",
                          "Car.OnCollisionEnter(Wall)"));
  // The wall is told about the body it was hit by, with the part that touched it.
  EXPECT_EQ(heard[0].collision.collider, bumper.GetComponent<BoxCollider>());
  // The journal line says Bumper because it names the collider's object, while this field names
  // the body's object.
  EXPECT_EQ(heard[0].collision.gameObject, &car);
  EXPECT_EQ(heard[0].collision.rigidbody, car.GetComponent<Rigidbody>());
}

TEST_F(CollisionTest, PartsOfOneBodyNeverCollide) {
  GameObject& car = KinematicBox("Car", Vector3::zero);
  GameObject& seat = Box("Seat", Vector3::zero, Vector3::one, false, &car.transform());
  // A trigger in the same place as the two solid boxes, so the silence covers trigger events as
  // well as collisions.
  GameObject& sensor = Box("Sensor", Vector3::zero, Vector3::one, true, &car.transform());
  Listen(car);
  Listen(seat);
  Listen(sensor);
  Steps(5);
  EXPECT_THAT(Lines(heard), IsEmpty());
}

TEST_F(CollisionTest, DynamicBoxLandsOnTheGroundOnceAndRestsOnIt) {
  GameObject& ground = Box("Ground", Vector3::zero, {20, 1, 20});
  GameObject& crate = Build("Crate", {0, 3, 0}, [](GameObject& o) {
    AddBody(o, false);
    o.AddComponent<BoxCollider>();
  });
  Listen(ground);
  Listen(crate);

  // 150 steps of 0.02 s give 3 s for the 2 m drop and for settling. A bounce reported as a new
  // contact would add lines.
  Steps(150);
  ASSERT_THAT(Lines(heard),
              ElementsAre("Ground.OnCollisionEnter(Crate)", "Crate.OnCollisionEnter(Ground)"));
  ExpectNear(heard[1].collision.normal, Vector3::up, 1e-3f);
  // Ground top at 0.5, crate half height 0.5.
  ExpectNear(crate.transform().position(), {0, 1, 0}, 0.02f);
  EXPECT_NEAR(crate.GetComponent<Rigidbody>()->velocity().magnitude(), 0.0f, 0.05f);
}

TEST_F(CollisionTest, KinematicBodyPushesADynamicOne) {
  GameObject& car = KinematicBox("Car", {-3, 0, 0});
  GameObject& crate = Build("Crate", Vector3::zero, [](GameObject& o) {
    // Gravity is off because there is no ground: the crate would otherwise fall out of the car's
    // path.
    AddBody(o, false, false);
    o.AddComponent<BoxCollider>();
  });
  Drive(car, -3.0f, -0.5f);
  // The car's front stops at x = 0, so a crate pushed fully clear has its centre at 0.5; 0.3
  // allows for some remaining overlap.
  EXPECT_GT(crate.transform().position().x, 0.3f);
  EXPECT_GT(crate.GetComponent<Rigidbody>()->velocity().x, 0.5f);
  // The car drives at 5 m/s (0.1 m a step) and pushes the crate no faster, however long it drove
  // before it met the crate.
  EXPECT_LT(crate.GetComponent<Rigidbody>()->velocity().x, 10.0f);
}

}  // namespace
}  // namespace engine::testing
