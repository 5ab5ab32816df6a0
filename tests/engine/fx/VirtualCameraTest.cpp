/*
 * Checks the camera rigs that place the real camera: offset and aim, lens, damping, shake, and the
 * choice between several rigs. A camera system registered with the world does this work during
 * each step, so tests change the player or the rig, step the world and then read the camera.
 * Damping and shake follow scaled game time, so results depend on the time that has passed and
 * stand still at time scale zero. A rig's first placement is exact, and damping starts from there.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "engine/fx/Camera.h"
#include "engine/fx/CameraSystem.h"
#include "engine/fx/VirtualCamera.h"
#include "engine/scene/World.h"

namespace engine {
namespace {

// The tolerance holds for each axis separately, not for the distance between the points.
void ExpectNear(Vector3 actual, Vector3 expected, float tolerance) {
  EXPECT_NEAR(actual.x, expected.x, tolerance);
  EXPECT_NEAR(actual.y, expected.y, tolerance);
  EXPECT_NEAR(actual.z, expected.z, tolerance);
}

// The race camera: a player, a main camera, and a rig following the player at (0, 5, -10).
class RaceCamera {
 public:
  // The body runs after the members below are built, so the objects it uses already exist.
  RaceCamera() {
    world.AddSystem(cameras);
    cameraObject.SetTag("MainCamera");
    rig.follow = &player.transform();
    rig.followOffset = {0, 5, -10};
    player.transform().SetPosition({100, 2, 50});
  }

  void SetPlayerYaw(float yaw) { player.transform().SetRotation(Quaternion::Euler(0, yaw, 0)); }
  // Measured along the world's axes, so it changes when the rig swings round the player.
  Vector3 CameraOffset() const {
    return camera.transform().position() - player.transform().position();
  }

  // Members are destroyed in reverse order, so declaring this before the world keeps the system
  // alive until the world that refers to it is gone.
  CameraSystem cameras;  // outlives the world
  World world;
  GameObject& player = world.CreateObject("Player");
  GameObject& cameraObject = world.CreateObject("Race Camera");
  Camera& camera = cameraObject.AddComponent<Camera>();
  GameObject& rigObject = world.CreateObject("Virtual Camera");
  VirtualCamera& rig = rigObject.AddComponent<VirtualCamera>();
};

struct HeadingCase {
  Vector3 playerEuler;
  Vector3 expectedOffset;
};

class VirtualCameraHeadingTest : public ::testing::TestWithParam<HeadingCase> {};

// The offset turns with the player's yaw only: pitch and roll of the car do not tip the camera.
TEST_P(VirtualCameraHeadingTest, OffsetIsInThePlayersHeadingFrame) {
  RaceCamera race;
  race.player.transform().SetRotation(Quaternion::Euler(GetParam().playerEuler));
  race.world.Step(1.0f / 60.0f);
  ExpectNear(race.CameraOffset(), GetParam().expectedOffset, 1e-4f);
}

// At yaw 90 the car faces +x, so 10 behind it is x = -10 and the height stays 5. At yaw -45 it
// faces (-0.707, 0, 0.707), so 10 behind is (7.07, 5, -7.07). The rows with pitch or roll expect
// the same offset as their yaw alone would give.
INSTANTIATE_TEST_SUITE_P(Yaws, VirtualCameraHeadingTest,
                         ::testing::Values(HeadingCase{{0, 0, 0}, {0, 5, -10}},
                                           HeadingCase{{0, 90, 0}, {-10, 5, 0}},
                                           HeadingCase{{30, 90, 0}, {-10, 5, 0}},
                                           HeadingCase{{0, 90, 25}, {-10, 5, 0}},
                                           HeadingCase{{0, 180, 0}, {0, 5, 10}},
                                           HeadingCase{{0, -45, 0}, {7.0710678f, 5, -7.0710678f}},
                                           HeadingCase{{80, 270, 0}, {10, 5, 0}}));

TEST(VirtualCameraTest, AimsAtTheLookAtTargetOrElseAlongTheHeading) {
  RaceCamera race;
  race.SetPlayerYaw(90);
  race.world.Step(0.02f);
  // Without a target the view is level, although the camera sits 5 above the player.
  ExpectNear(race.camera.transform().forward(), Vector3::right, 1e-5f);

  race.rig.lookAt = &race.player.transform();
  race.world.Step(0.02f);
  // The camera is at (-10, 5, 0) from the player, so the line to its target is the reverse, (10,
  // -5, 0).
  ExpectNear(race.camera.transform().forward(), Vector3{10, -5, 0}.normalized(), 1e-5f);
}

TEST(VirtualCameraTest, WritesTheLensToTheCamera) {
  RaceCamera race;
  race.rig.farClipPlane = 500;
  race.rig.fieldOfView = 50;
  race.rig.nearClipPlane = 0.5f;
  race.world.Step(0.02f);
  EXPECT_EQ(race.camera.farClipPlane, 500);
  EXPECT_EQ(race.camera.fieldOfView, 50);
  EXPECT_EQ(race.camera.nearClipPlane, 0.5f);
  // A later change must arrive too: the lens is written on each step, not only at the first
  // placement.
  race.rig.farClipPlane = 250;
  race.world.Step(0.02f);
  EXPECT_EQ(race.camera.farClipPlane, 250);
}

class YawDampingTest : public ::testing::TestWithParam<int> {};

// With a damping of 1 s, 1% of a turn is left after 1 s: after a sudden 90 degree turn the
// heading is 90 - 90 x 0.01^t, whatever the frame rate.
TEST_P(YawDampingTest, HeadingCatchesUpExponentiallyAtAnyFrameRate) {
  const int framesPerSecond = GetParam();
  const float dt = 1.0f / static_cast<float>(framesPerSecond);
  RaceCamera race;
  race.rig.yawDamping = 1.0f;
  race.world.Step(dt);  // first placement is exact
  EXPECT_FLOAT_EQ(race.rig.heading(), 0.0f);

  race.SetPlayerYaw(90);
  // The rates used are even, so this is exactly half a second: 15, 30 or 72 frames. The share left
  // is 0.01^0.5 = 0.1, giving 90 - 9 = 81 degrees. After the second half 0.01 is left, giving
  // 89.1.
  race.world.RunFrames(framesPerSecond / 2, dt);
  EXPECT_NEAR(race.rig.heading(), 81.0f, 0.02f);
  const Vector3 expected = Quaternion::AngleAxis(81.0f, Vector3::up) * Vector3{0, 5, -10};
  ExpectNear(race.CameraOffset(), expected, 0.01f);

  race.world.RunFrames(framesPerSecond / 2, dt);
  EXPECT_NEAR(race.rig.heading(), 89.1f, 0.02f);
  race.world.RunFrames(framesPerSecond * 5, dt);
  EXPECT_NEAR(race.rig.heading(), 90.0f, 1e-3f);
}

INSTANTIATE_TEST_SUITE_P(FrameRates, YawDampingTest, ::testing::Values(30, 60, 144));

TEST(VirtualCameraTest, DampedHeadingTurnsTheShortWayRound) {
  RaceCamera race;
  race.rig.yawDamping = 1.0f;
  race.SetPlayerYaw(350);
  race.world.Step(0.1f);
  race.SetPlayerYaw(10);
  race.world.RunFrames(10, 0.1f);
  // From 350 to 10 is 20 degrees forwards through zero. One second leaves 1% of that, 0.2, so the
  // heading is 9.8. The long way round would start 340 degrees off and end near 13.4.
  EXPECT_NEAR(race.rig.heading(), 10.0f - 20.0f * 0.01f, 0.02f);
}

TEST(VirtualCameraTest, NoDampingFollowsTheHeadingRigidly) {
  RaceCamera race;
  // Places the rig at heading 0 first, so that the turn to 120 below is a real follow and not an
  // exact first placement.
  race.world.Step(0.02f);
  race.SetPlayerYaw(120);
  race.world.Step(0.02f);
  EXPECT_NEAR(race.rig.heading(), 120.0f, 1e-4f);
}

TEST(VirtualCameraTest, NothingMovesAtTimeScaleZero) {
  RaceCamera race;
  race.rig.yawDamping = 1.0f;
  race.rig.positionDamping = 1.0f;
  race.world.Step(0.02f);
  const Vector3 placed = race.camera.transform().position();

  race.world.time().SetTimeScale(0.0f);
  race.SetPlayerYaw(90);
  race.rig.followOffset = {0, 8, -10};
  race.world.RunFrames(100, 0.02f);
  // Compared exactly: with no time passing, neither the turn nor the new offset may move the
  // camera even slightly.
  EXPECT_EQ(race.rig.heading(), 0.0f);
  EXPECT_EQ(race.camera.transform().position(), placed);

  race.world.time().SetTimeScale(1.0f);
  race.world.Step(0.02f);
  // The turn made during the pause is not lost. The heading begins to catch up once time runs
  // again.
  EXPECT_GT(race.rig.heading(), 0.0f);
}

// Position damping smooths the offset as seen from the player, so a change of offset eases in
// while the camera still keeps up with a car doing 40 m/s.
TEST(VirtualCameraTest, PositionDampingEasesTheOffsetWithoutFallingBehind) {
  RaceCamera race;
  race.rig.positionDamping = 1.0f;
  race.world.Step(0.05f);
  race.rig.followOffset = {0, 8, -10};
  for (int i = 0; i < 10; ++i) {
    // 2 m a frame. If the damping worked on the world position, the camera would trail behind in
    // z, but the test expects z to stay at -10.
    race.player.transform().Translate({0, 0, 40 * 0.05f}, Space::World);
    race.world.Step(0.05f);
  }
  // Half a second leaves 0.1 of the 3 unit change, so the height is 8 - 0.3 = 7.7.
  ExpectNear(race.CameraOffset(), {0, 8 - 3 * 0.1f, -10}, 1e-3f);

  // Snap makes the next step place the camera exactly, skipping the 0.3 still to go.
  race.rig.Snap();
  race.world.Step(0.05f);
  ExpectNear(race.CameraOffset(), {0, 8, -10}, 1e-4f);
}

TEST(VirtualCameraTest, NoiseGainZeroPlacesTheCameraExactly) {
  RaceCamera race;
  race.rig.noisePositionAmplitude = {2, 2, 2};
  race.rig.noiseRotationAmplitude = {10, 10, 10};
  // The gain scales both amplitudes, so zero must cancel even these large ones, in position as
  // well as in aim.
  race.rig.noiseAmplitudeGain = 0.0f;
  for (int i = 0; i < 30; ++i) {
    race.world.Step(0.05f);
    ExpectNear(race.CameraOffset(), {0, 5, -10}, 1e-5f);
    ExpectNear(race.camera.transform().forward(), Vector3::forward, 1e-6f);
  }
}

// Each call builds a fresh scene, so two runs with the same gain start from the same state. What
// it returns is the shake alone, with the resting offset taken away.
std::vector<Vector3> ShakenOffsets(float gain, int frames) {
  RaceCamera race;
  race.rig.noisePositionAmplitude = {0.4f, 0.3f, 0.2f};
  race.rig.noiseAmplitudeGain = gain;
  std::vector<Vector3> offsets;
  for (int i = 0; i < frames; ++i) {
    race.world.Step(0.05f);
    offsets.push_back(race.CameraOffset() - Vector3{0, 5, -10});
  }
  return offsets;
}

TEST(VirtualCameraTest, NoiseShakesWithinTheAmplitudeTimesGainTheSameWayEveryRun) {
  const std::vector<Vector3> shake = ShakenOffsets(2.5f, 100);
  // Equal to the last bit, so the shake may depend on game time and settings but not on a wall
  // clock or on a random state shared between runs.
  EXPECT_EQ(shake, ShakenOffsets(2.5f, 100));
  float largest = 0.0f;
  for (std::size_t i = 0; i < shake.size(); ++i) {
    EXPECT_LE(std::abs(shake[i].x), 0.4f * 2.5f + 1e-4f);
    EXPECT_LE(std::abs(shake[i].y), 0.3f * 2.5f + 1e-4f);
    EXPECT_LE(std::abs(shake[i].z), 0.2f * 2.5f + 1e-4f);
    largest = std::max(largest, shake[i].magnitude());
    // Smooth: one 0.05 s frame at 1 wobble a second moves the camera only a little.
    if (i > 0) {
      EXPECT_LT((shake[i] - shake[i - 1]).magnitude(), 0.25f);
    }
  }
  // The limits above would also pass for a camera that never moves. This makes sure that it does
  // shake.
  EXPECT_GT(largest, 0.2f);
}

TEST(VirtualCameraTest, TheShakeHoldsStillAtTimeScaleZero) {
  RaceCamera race;
  race.rig.noiseAmplitudeGain = 1.0f;
  race.world.RunFrames(7, 0.05f);
  const Vector3 held = race.camera.transform().position();
  const Quaternion turned = race.camera.transform().rotation();
  race.world.time().SetTimeScale(0.0f);
  race.world.RunFrames(20, 0.05f);
  // Exact equality: the shake must be a function of game time, not of the number of frames drawn.
  EXPECT_EQ(race.camera.transform().position(), held);
  EXPECT_EQ(race.camera.transform().rotation(), turned);
}

// A rig on the camera's own object, with nothing to follow: its shake must not pile up.
TEST(VirtualCameraTest, ARigDrivingItsOwnObjectDoesNotDriftWithTheShake) {
  // Declared before the world so that it is destroyed after it, as in RaceCamera.
  CameraSystem cameras;
  World world;
  world.AddSystem(cameras);
  GameObject& object = world.CreateObject("Camera");
  object.transform().SetPosition({1, 2, 3});
  object.AddComponent<Camera>();
  auto& rig = object.AddComponent<VirtualCamera>();
  rig.noisePositionAmplitude = {0.5f, 0.5f, 0.5f};
  rig.noiseAmplitudeGain = 1.0f;
  // The rig's own transform is also where the shaken pose ends up. If each frame took that pose as
  // its new base, the offsets would add up over these 30 s, so the resting position has to be kept
  // apart from the shaken one.
  for (int i = 0; i < 600; ++i) {
    world.Step(0.05f);
    const Vector3 away = object.transform().position() - Vector3{1, 2, 3};
    ASSERT_LE(std::abs(away.x), 0.5f + 1e-4f) << i;
    ASSERT_LE(std::abs(away.y), 0.5f + 1e-4f) << i;
    ASSERT_LE(std::abs(away.z), 0.5f + 1e-4f) << i;
  }
}

TEST(VirtualCameraTest, TheHighestPriorityLiveRigDrivesTheCamera) {
  RaceCamera race;
  GameObject& topObject = race.world.CreateObject("Top View");
  auto& top = topObject.AddComponent<VirtualCamera>();
  top.follow = &race.player.transform();
  top.followOffset = {0, 20, 0};
  top.priority = 20;

  race.world.Step(0.02f);
  EXPECT_EQ(race.cameras.liveRig(), &top);
  ExpectNear(race.CameraOffset(), {0, 20, 0}, 1e-4f);

  // Priority is read again on each step, so lowering it hands the camera back without disabling
  // anything. The other rig's default priority must lie above 5 for this to hold.
  top.priority = 5;
  race.world.Step(0.02f);
  EXPECT_EQ(race.cameras.liveRig(), &race.rig);
  ExpectNear(race.CameraOffset(), {0, 5, -10}, 1e-4f);

  top.priority = 20;
  // Highest priority does not help a rig whose object is inactive. With the other one disabled as
  // well, no rig is live and the system reports null.
  topObject.SetActive(false);
  race.world.Step(0.02f);
  EXPECT_EQ(race.cameras.liveRig(), &race.rig);

  race.rig.SetEnabled(false);
  race.world.Step(0.02f);
  EXPECT_EQ(race.cameras.liveRig(), nullptr);
}

TEST(VirtualCameraTest, OnATieTheRigEnabledLastWins) {
  RaceCamera race;
  auto& other = race.world.CreateObject("Side View").AddComponent<VirtualCamera>();
  other.follow = &race.player.transform();
  race.world.Step(0.02f);
  EXPECT_EQ(race.cameras.liveRig(), &other);

  // Disabling and enabling again renews the rig's place in the order, so it now counts as the
  // latest although it was created first.
  race.rig.SetEnabled(false);
  race.rig.SetEnabled(true);
  race.world.Step(0.02f);
  EXPECT_EQ(race.cameras.liveRig(), &race.rig);
}

TEST(VirtualCameraTest, ACopyStartsUnplaced) {
  RaceCamera race;
  race.rig.yawDamping = 2.0f;
  race.world.Step(0.02f);
  race.SetPlayerYaw(90);
  // After one damped frame the original has only begun to turn, so a heading of 90 in the copy
  // cannot have come from it.
  race.world.Step(0.02f);
  race.rig.priority = 1;  // the copy drives the camera
  auto* copy = race.world.Instantiate(race.rigObject).GetComponent<VirtualCamera>();
  ASSERT_NE(copy, nullptr);
  copy->priority = 30;
  race.world.Step(0.02f);
  EXPECT_EQ(copy->yawDamping, 2.0f);
  EXPECT_NEAR(copy->heading(), 90.0f, 1e-4f);  // placed exactly, not damped from the original
}

}  // namespace
}  // namespace engine
