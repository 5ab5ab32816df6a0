/*
 * Pushes, drops, turns and switches single rigid bodies and compares the motion with closed-form
 * results for a fixed time step. Crate supplies the usual subject, a dynamic cube, and a test then
 * applies a change, runs a known number of steps and reads the velocity or transform back. Rays
 * are used where the position of the collider itself matters. The closing tests let a crate fall
 * asleep on a block and check that outside changes, direct pushes and a moving kinematic body get
 * it going again.
 */
#include <vector>

#include "engine/scene/Value.h"
#include "tests/engine/physics/PhysicsTestSupport.h"

namespace engine::testing {
namespace {

// Expected values are written in terms of this step. The step counts in this file treat 25 steps
// as half a second, so it is 0.02 s.
constexpr float kDt = Time::kDefaultFixedDeltaTime;

class RigidbodyTest : public PhysicsTest {
 protected:
  // A 1 m cube on a dynamic body of `mass`, in free space.
  GameObject& Crate(Vector3 position, float mass, bool gravity) {
    // The callback captures by reference and sets the mass on the body that AddBody returns, so
    // the crate already has its final mass when the test receives it.
    return Build("Crate", position, [&](GameObject& o) {
      AddBody(o, false, gravity).mass = mass;
      o.AddComponent<BoxCollider>();
    });
  }
};

// One push on a 2 kg body without gravity, then ten steps of coasting.
struct PushCase {
  const char* name;
  ForceMode mode;
  Vector3 push;
  Vector3 velocity;  // after the first step, and from then on
};
void PrintTo(const PushCase& c, std::ostream* os) { *os << c.name; }

class RigidbodyPush : public RigidbodyTest, public ::testing::WithParamInterface<PushCase> {};

TEST_P(RigidbodyPush, ChangesMomentumAsTheModeSays) {
  const PushCase& c = GetParam();
  GameObject& crate = Crate({1, 2, 3}, 2.0f, false);
  auto& body = *crate.GetComponent<Rigidbody>();

  // Applied before the first step, so that step already moves the body at the new speed and all
  // ten steps count towards the distance. Impulse gives 2 m/s in x, hence 0.4 m in 0.2 s and a
  // final x of 1.4.
  body.AddForce(c.push, c.mode);
  Steps(1);
  ExpectNear(body.velocity(), c.velocity, 1e-5f);

  // A force that was not cleared after its step would keep adding speed: the Force case would
  // reach 0.4 m/s in x instead of staying at 0.04.
  Steps(9);
  ExpectNear(body.velocity(), c.velocity, 1e-5f);
  ExpectNear(crate.transform().position(), Vector3{1, 2, 3} + c.velocity * (10 * kDt), 1e-4f);
}

// The 2 kg mass separates the modes. Impulse and Force divide by it, while VelocityChange and
// Acceleration do not, so with the same push they come out twice as large.
INSTANTIATE_TEST_SUITE_P(
    Cases, RigidbodyPush,
    ::testing::Values(
        // v = J / m
        PushCase{"Impulse", ForceMode::Impulse, {4, 0, -2}, {2, 0, -1}},
        PushCase{"VelocityChange", ForceMode::VelocityChange, {4, 0, -2}, {4, 0, -2}},
        // v = F / m * dt over the one step the force lasts
        PushCase{"Force", ForceMode::Force, {4, 0, -2}, Vector3{2, 0, -1} * kDt},
        PushCase{"Acceleration", ForceMode::Acceleration, {4, 0, -2}, Vector3{4, 0, -2} * kDt}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(RigidbodyTest, ImpulseChangesVelocityAtOnce) {
  auto& body = *Crate(Vector3::zero, 4.0f, false).GetComponent<Rigidbody>();
  body.AddForce({8, 0, 0}, ForceMode::Impulse);
  // Read with no step in between: 8 / 4 = 2 m/s must be visible straight away.
  ExpectNear(body.velocity(), {2, 0, 0}, 1e-6f);
}

struct FallCase {
  const char* name;
  bool useGravity;
  Vector3 worldGravity;
  Vector3 acceleration;
};
void PrintTo(const FallCase& c, std::ostream* os) { *os << c.name; }

class RigidbodyFall : public RigidbodyTest, public ::testing::WithParamInterface<FallCase> {};

TEST_P(RigidbodyFall, AcceleratesWithTheWorldsGravityWhateverItsMass) {
  const FallCase& c = GetParam();
  // Set before the crate is created, unlike GravityChangedAfterTheBodyJoinedStillApplies, which
  // covers the opposite order.
  physics.SetGravity(c.worldGravity);
  GameObject& crate = Crate({0, 100, 0}, 3.0f, c.useGravity);
  const int steps = 25;
  Steps(steps);
  // Velocity first, then position: after n steps v = a n dt and y = a dt^2 n (n + 1) / 2.
  ExpectNear(crate.GetComponent<Rigidbody>()->velocity(), c.acceleration * (steps * kDt), 1e-4f);
  // For 25 steps the factor is 0.0004 * 25 * 26 / 2 = 0.13, so under EarthGravity the crate drops
  // 1.275 m. The continuous formula a t^2 / 2 would give 1.226, which is well outside the
  // tolerance.
  ExpectNear(crate.transform().position(),
             Vector3{0, 100, 0} + c.acceleration * (kDt * kDt * steps * (steps + 1) / 2.0f), 1e-3f);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, RigidbodyFall,
    ::testing::Values(FallCase{"EarthGravity", true, {0, -9.81f, 0}, {0, -9.81f, 0}},
                      FallCase{"GravityOff", false, {0, -9.81f, 0}, Vector3::zero},
                      FallCase{"SidewaysGravity", true, {3, 0, 0}, {3, 0, 0}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(RigidbodyTest, GravityChangedAfterTheBodyJoinedStillApplies) {
  GameObject& crate = Crate(Vector3::zero, 5.0f, true);
  physics.SetGravity({0, -2, 0});
  // Gravity's pull has to follow the new mass. A force still computed for 5 kg would give a 50 kg
  // body a tenth of the acceleration, -0.04 m/s after ten steps instead of -0.4.
  crate.GetComponent<Rigidbody>()->mass = 50.0f;
  Steps(10);
  ExpectNear(crate.GetComponent<Rigidbody>()->velocity(), {0, -2 * 10 * kDt, 0}, 1e-4f);
}

TEST_F(RigidbodyTest, MassChangedAtRunTimeCountsForTheNextPush) {
  auto& body = *Crate(Vector3::zero, 1.0f, false).GetComponent<Rigidbody>();
  Steps(1);
  body.mass = 4.0f;
  // No step separates the mass change from the push, so the push itself must pick up the new
  // value. With the old mass of 1 the result would be 8 m/s.
  body.AddForce({8, 0, 0}, ForceMode::Impulse);
  ExpectNear(body.velocity(), {2, 0, 0}, 1e-5f);
}

TEST_F(RigidbodyTest, AngularVelocityTurnsTheObjectAboutTheWorldAxis) {
  GameObject& crate = Crate(Vector3::zero, 1.0f, false);
  // Half a turn per second about up for half a second: forward turns to face right.
  crate.GetComponent<Rigidbody>()->SetAngularVelocity({0, Mathf::PI, 0});
  Steps(25);
  ExpectNear(crate.transform().forward(), Vector3::right, 1e-3f);
  EXPECT_LT(Quaternion::Angle(crate.transform().rotation(), Quaternion::Euler(0, 90, 0)), 0.1f);
}

TEST_F(RigidbodyTest, SettingTheTransformTeleportsADynamicBody) {
  GameObject& crate = Crate(Vector3::zero, 1.0f, false);
  auto& body = *crate.GetComponent<Rigidbody>();
  body.SetVelocity({0, 0, 5});
  Steps(4);
  // By now the crate has coasted to z = 0.4. The new position replaces that, so the two steps that
  // follow end at z = 0.2 and not 0.6, while the velocity carries on unchanged.
  crate.transform().SetPosition({10, 0, 0});
  Steps(2);
  ExpectNear(crate.transform().position(), {10, 0, 5 * 2 * kDt}, 1e-4f);
  ExpectNear(body.velocity(), {0, 0, 5}, 1e-5f);
}

TEST_F(RigidbodyTest, KinematicBodyIgnoresForcesAndFollowsItsTransform) {
  GameObject& car = Build("Car", Vector3::zero, [](GameObject& o) {
    AddBody(o, true);
    o.AddComponent<BoxCollider>();
  });
  auto& body = *car.GetComponent<Rigidbody>();
  body.AddForce({100, 0, 0}, ForceMode::Impulse);
  Steps(5);
  // A tolerance of zero: a kinematic body must not drift at all.
  ExpectNear(car.transform().position(), Vector3::zero, 0.0f);

  body.MovePosition({0, 0, 7});
  Steps(1);
  RaycastHit hit;
  // The ray asks where the collider is in the simulation, which the transform alone would not
  // prove.
  ASSERT_TRUE(physics.Raycast({0, 10, 7}, Vector3::down, 20.0f, Physics::AllLayers, hit));
  EXPECT_EQ(hit.collider, car.GetComponent<BoxCollider>());
}

TEST_F(RigidbodyTest, SwitchingKinematicAtRunTimeStopsAndRestartsTheMotion) {
  GameObject& crate = Crate({0, 50, 0}, 1.0f, true);
  auto& body = *crate.GetComponent<Rigidbody>();
  Steps(10);
  const float fallen = crate.transform().position().y;
  ASSERT_LT(fallen, 50.0f);

  body.isKinematic = true;
  Steps(10);
  // Compared exactly, because a kinematic body is not integrated and its height must not change by
  // even a rounding error.
  EXPECT_EQ(crate.transform().position().y, fallen);

  // Ten steps of falling had built up about 1.96 m/s. Were that speed kept, the crate would drop a
  // further 0.39 m over the next ten steps, on top of the 0.216 m expected from rest.
  body.isKinematic = false;
  Steps(10);
  // Starts again from rest: it carries no motion over from before it was kinematic.
  EXPECT_NEAR(crate.transform().position().y, fallen - 9.81f * kDt * kDt * 10 * 11 / 2, 1e-3f);
}

TEST_F(RigidbodyTest, ColliderAddedBeforeTheBodyMovesWithIt) {
  // Components added one by one, collider first, as game code might.
  GameObject& crate = world.CreateObject("Crate");
  // The collider exists for a moment without a body and has to be taken over by the one added
  // next.
  crate.AddComponent<BoxCollider>();
  auto& body = crate.AddComponent<Rigidbody>();
  body.useGravity = false;
  body.SetVelocity({0, 0, 10});
  Steps(10);

  RaycastHit hit;
  // Ten steps at 10 m/s put the crate at z = 2.
  ASSERT_TRUE(physics.Raycast({0, 10, 2}, Vector3::down, 20.0f, Physics::AllLayers, hit));
  EXPECT_EQ(hit.collider->attachedRigidbody(), &body);

  // Without its body the collider stays where it is.
  body.SetEnabled(false);
  Steps(10);
  // Had it kept moving, the crate would be at z = 4 by now. It is still hit at z = 2, but belongs
  // to no body any more.
  EXPECT_TRUE(physics.Raycast({0, 10, 2}, Vector3::down, 20.0f, Physics::AllLayers, hit));
  EXPECT_EQ(hit.collider->attachedRigidbody(), nullptr);
}

TEST_F(RigidbodyTest, PushesAreCallableByName) {
  GameObject& crate = Crate(Vector3::zero, 2.0f, false);
  auto& body = *crate.GetComponent<Rigidbody>();
  // The mode is passed as text, so the call has to turn "Impulse" into the matching ForceMode. On
  // a 2 kg body 4 units then give 2 m/s.
  const std::vector<Value> args{Value(Vector3{4, 0, 0}), Value("Impulse")};
  Value result;
  std::string error;
  ASSERT_TRUE(body.CallMethod("AddForce", args, result, error)) << error;
  ExpectNear(body.velocity(), {2, 0, 0}, 1e-6f);
}

}  // namespace
// A crate left on a block falls asleep after a few seconds at rest; then one change around it
// (or to it) must wake it, or it would hang in the air or ignore the push.
struct WakeCase {
  const char* name;
  // A plain function pointer, so the lambdas in the table cannot capture and receive what they
  // change as arguments.
  void (*change)(PhysicsWorld& physics, GameObject& block, Rigidbody& crate);
  Vector3 direction;  // which way the crate must then move, by at least 0.2 in a second
};
void PrintTo(const WakeCase& c, std::ostream* os) { *os << c.name; }

class RigidbodyWake : public RigidbodyTest, public ::testing::WithParamInterface<WakeCase> {};

TEST_P(RigidbodyWake, ABodyAsleepWakesWhenItsSurroundingsOrItselfChange) {
  // The top of the block is at y = 0. The crate starts at 0.6, drops 0.1 m and comes to rest with
  // its centre near 0.5.
  GameObject& block = Box("Block", {0, -1, 0}, {20, 2, 20});
  block.SetLayer(9);
  GameObject& crate = Crate({0, 0.6f, 0}, 1.0f, true);
  Steps(400);  // eight seconds: long asleep
  // Measured after settling, so the initial drop does not count as movement.
  const Vector3 rest = crate.transform().position();
  GetParam().change(physics, block, *crate.GetComponent<Rigidbody>());
  Steps(50);
  const Vector3 moved = crate.transform().position() - rest;
  // The direction has unit length, so the dot product is the distance moved that way. Moving the
  // wrong way gives a negative value and fails.
  EXPECT_GT(Vector3::Dot(moved, GetParam().direction), 0.2f)
      << "moved by " << moved.x << ", " << moved.y << ", " << moved.z;
}

INSTANTIATE_TEST_SUITE_P(
    Changes, RigidbodyWake,
    ::testing::Values(WakeCase{"TheBlockBelowGoes",
                               [](PhysicsWorld&, GameObject& block, Rigidbody&) {
                                 block.SetActive(false);
                               },
                               Vector3::down},
                      WakeCase{"TheBlockBelowIsLowered",
                               [](PhysicsWorld&, GameObject& block, Rigidbody&) {
                                 // Its top goes from 0 to -2, leaving the crate two metres of air
                                 // to fall through.
                                 block.transform().SetPosition({0, -3, 0});
                               },
                               Vector3::down},
                      WakeCase{"TheLayersStopMeeting",
                               [](PhysicsWorld& physics, GameObject&, Rigidbody&) {
                                 // The crate is on layer 0 and the block was put on layer 9, so
                                 // this removes the crate's support without touching either
                                 // object.
                                 physics.IgnoreLayerCollision(0, 9);
                               },
                               Vector3::down},
                      WakeCase{"GravityTurnsOver",
                               [](PhysicsWorld& physics, GameObject&, Rigidbody&) {
                                 physics.SetGravity({0, 9.81f, 0});
                               },
                               Vector3::up},
                      WakeCase{"ItIsGivenAVelocity",
                               [](PhysicsWorld&, GameObject&, Rigidbody& crate) {
                                 crate.SetVelocity({2, 0, 0});
                               },
                               Vector3::right},
                      WakeCase{"ItIsPushed",
                               [](PhysicsWorld&, GameObject&, Rigidbody& crate) {
                                 crate.AddForce({0, 0, 3}, ForceMode::VelocityChange);
                               },
                               Vector3::forward}),
    [](const ::testing::TestParamInfo<WakeCase>& info) { return std::string(info.param.name); });

TEST_F(RigidbodyTest, AKinematicBodyMovingIntoABodyAsleepPushesIt) {
  Box("Block", {0, -1, 0}, {40, 2, 40});
  GameObject& crate = Crate({0, 0.6f, 0}, 1.0f, true);
  GameObject& pusher = Build("Pusher", {-3, 0.6f, 0}, [](GameObject& o) {
    AddBody(o, true);
    o.AddComponent<BoxCollider>();
  });
  Steps(400);
  const float rest = crate.transform().position().x;
  for (int i = 0; i < 100; ++i) {
    // One small move per step, 0.05 m or 2.5 m/s, lets contact build up gradually. The cubes meet
    // when the pusher's centre reaches x = -1, after 40 steps; it ends at x = 2, so a crate pushed
    // ahead of it lands near x = 3.
    pusher.transform().SetPosition(pusher.transform().position() + Vector3{0.05f, 0, 0});
    Steps(1);
  }
  EXPECT_GT(crate.transform().position().x - rest, 1.0f);
}

}  // namespace engine::testing
