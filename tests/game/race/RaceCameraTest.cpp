/*
 * Runs the race camera's components in a small world at 60 frames a second and checks the view
 * they produce. The director's eases and shake timers overlap on one virtual camera, so most
 * director tests start a second action while the first is still running and check which of them
 * holds the offset, yaw damping or noise afterwards. Times are counted in frames from the first
 * action, and a check just before and just after a deadline fixes the moment. The last two tests
 * cover the simpler follow cameras, which place themselves from a target.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "RaceRuntime.h"
#include "engine/core/Log.h"
#include "engine/fx/MotionBlur.h"
#include "engine/fx/VirtualCamera.h"
#include "engine/path/TrackPath.h"
#include "game/race/CameraFollow.h"
#include "game/race/CameraFollowRotate.h"
#include "game/race/CameraManagement.h"
#include "game/race/Finish.h"
#include "game/race/GameManager.h"

namespace game {
namespace {

using engine::LogLevel;
using engine::Vector3;

constexpr Vector3 kSceneOffset{0.0f, 5.0f, -12.0f};
constexpr float kSceneYawDamping = 2.0f;
constexpr float kSceneFarClip = 300.0f;

// The default tolerance of 0 demands exact equality, which suits values that an ease has finished
// writing. A view still in motion needs a tolerance.
void ExpectVector(Vector3 actual, Vector3 expected, float tolerance = 0.0f) {
  EXPECT_NEAR(actual.x, expected.x, tolerance);
  EXPECT_NEAR(actual.y, expected.y, tolerance);
  EXPECT_NEAR(actual.z, expected.z, tolerance);
}

// The race camera as a gameplay scene has it: a virtual camera with its motion blur and director,
// and a race setup that gives the director the blur.
class CameraScene {
 public:
  CameraScene() {
    // The references are filled in before the batch ends, and one frame then runs so that the
    // setup has done its work before a test touches the director.
    world().BeginBatch();
    engine::GameObject& camera = world().CreateObject("RaceCamera");
    rig = &camera.AddComponent<engine::VirtualCamera>();
    rig->followOffset = kSceneOffset;
    rig->yawDamping = kSceneYawDamping;
    rig->farClipPlane = kSceneFarClip;
    blur = &camera.AddComponent<engine::MotionBlur>();
    director = &camera.AddComponent<CameraManagement>();
    GameManager& setup = world().CreateObject("Race").AddComponent<GameManager>();
    setup.finish = engine::Ref<Finish>(world().CreateObject("Finish").AddComponent<Finish>());
    setup.motionBlur = engine::Ref<engine::MotionBlur>(blur);
    setup.cameraManagement = engine::Ref<CameraManagement>(director);
    world().EndBatch();
    race.Frames(1);
  }

  engine::World& world() { return race.world(); }
  Vector3 offset() const { return rig->followOffset; }
  // Overwrites the offset and reports whether some running ease moved it again within a frame.
  bool OffsetIsEased() {
    // A running ease writes the whole offset again, so the zero disappears within a frame. With no
    // ease the offset stays at zero, so a test has to compare the offset before it calls this, not
    // after. The call also costs one frame.
    rig->followOffset = Vector3::zero;
    race.Frames(1);
    return rig->followOffset.y != 0.0f;
  }

  testing::RaceRuntime race;
  engine::LogCapture log;
  engine::VirtualCamera* rig = nullptr;
  engine::MotionBlur* blur = nullptr;
  CameraManagement* director = nullptr;
};

// The scene is a separate base class so that a test can also build fresh ones for its own cases.
class RaceCameraTest : public ::testing::Test, public CameraScene {};

TEST_F(RaceCameraTest, TheDirectorDrivesItsOwnVirtualCamera) {
  EXPECT_EQ(director->virtualCamera.get(), rig);
  EXPECT_EQ(director->cameraNoise.get(), rig);
  EXPECT_EQ(director->followRig.get(), rig);
}

TEST_F(RaceCameraTest, TakeOffRaisesTheViewAfterADelayOverThreeSeconds) {
  director->PlayerFlyLand(true);
  EXPECT_EQ(rig->farClipPlane, CameraManagement::kFlyFarClip);
  EXPECT_FALSE(blur->active);
  race.Frames(17);  // 0.283 s
  ExpectVector(offset(), kSceneOffset);
  EXPECT_GT(rig->yawDamping, 0.0f);
  EXPECT_LT(rig->yawDamping, kSceneYawDamping);
  race.Frames(2);  // 0.317 s: the ease has begun
  EXPECT_GT(offset().y, kSceneOffset.y);
  EXPECT_LT(offset().y, 8.0f);
  // The yaw lag is gone within 0.4 s.
  race.Frames(6);
  EXPECT_EQ(rig->yawDamping, 0.0f);
  // The ease still holds the offset shortly before 3.3 s, and lets go of it right after.
  race.Frames(193 - 25);  // 3.217 s
  EXPECT_TRUE(OffsetIsEased());
  // 193 frames, one spent in OffsetIsEased and these four make 198, which is 3.3 s: a delay of 0.3
  // s plus 3 s of easing.
  race.Frames(4);  // 3.3 s
  ExpectVector(offset(), CameraManagement::kFlyOffset);
  race.Frames(1);
  EXPECT_FALSE(OffsetIsEased());
}

TEST_F(RaceCameraTest, LandingTakesOverFromTheFlightEase) {
  director->PlayerFlyLand(true);
  race.Seconds(1.0f);
  const Vector3 atLanding = offset();
  ASSERT_GT(atLanding.y, 7.0f);
  director->PlayerFlyLand(false);
  EXPECT_EQ(rig->farClipPlane, CameraManagement::kLandFarClip);
  EXPECT_EQ(rig->yawDamping, CameraManagement::kLandYawDamping);
  EXPECT_TRUE(blur->active);
  // The landing ease starts from where the flight ease had brought the offset, and moves it down
  // from the first frame.
  race.Frames(1);
  EXPECT_LT(offset().y, atLanding.y);
  // Around 3.3 s after take-off, when the flight ease would snap to its own view, the offset
  // stays on its way to the ground view.
  race.Frames(195 - 61);
  float furthest = 0.0f;
  // 60 frames of flight, one of landing and 134 more make 195. The loop then checks nine frames,
  // 3.27 s to 3.4 s after take-off, around the flight ease's end at frame 198.
  for (int frame = 195; frame < 204; ++frame) {
    race.Frames(1);
    furthest = std::max(furthest, std::abs(offset().y - CameraManagement::kLandOffset.y));
  }
  EXPECT_LT(furthest, 1e-3f);
  race.Seconds(1.0f);
  ExpectVector(offset(), CameraManagement::kLandOffset);
  // Comes last because it leaves the offset at zero.
  EXPECT_FALSE(OffsetIsEased());
}

TEST_F(RaceCameraTest, AnEarlyLandingLetsTheTakeOffFinishFadingTheYawLag) {
  director->PlayerFlyLand(true);
  race.Seconds(0.2f);
  director->PlayerFlyLand(false);
  EXPECT_EQ(rig->yawDamping, CameraManagement::kLandYawDamping);
  race.Frames(1);
  // Landing sets the damping at once, but the fade begun at take-off is still running and lowers
  // it again in the next frame. It ends at 0, not at the landing value.
  EXPECT_LT(rig->yawDamping, CameraManagement::kLandYawDamping);
  race.Seconds(0.25f);
  EXPECT_EQ(rig->yawDamping, 0.0f);
}

TEST_F(RaceCameraTest, FinishStopsTheFlightEaseAndSwingsTheViewInOneSecond) {
  const Vector3 finishView{5.0f, 9.0f, -10.0f};
  director->PlayerFlyLand(true);
  race.Seconds(1.0f);
  // Whoever switched the blur back on, the finish view switches it off from its first frame.
  blur->active = true;
  director->RaceFinish(finishView, 0.0f);
  // The call itself leaves the blur alone, even with 0 as its second argument; the switch happens
  // in the next frame.
  EXPECT_TRUE(blur->active);
  race.Frames(1);
  EXPECT_FALSE(blur->active);
  EXPECT_GT(offset().x, 0.0f);
  race.Seconds(1.0f);
  ExpectVector(offset(), finishView);
  // The flight ease would have snapped to its own view at 3.3 s.
  race.Seconds(2.5f);
  // 4.5 s have passed since take-off, well beyond the flight ease's end, so a leftover ease would
  // have shown by now.
  ExpectVector(offset(), finishView);
  EXPECT_EQ(rig->farClipPlane, CameraManagement::kFlyFarClip);
}

TEST_F(RaceCameraTest, OverlappingShakesEndWithTheFirstToRunOut) {
  director->ShakeCamera(2.5f, 0.5f);
  EXPECT_EQ(rig->noiseAmplitudeGain, 2.5f);
  race.Seconds(0.1f);
  director->ShakeCamera(0.6f, 1.4f);
  EXPECT_EQ(rig->noiseAmplitudeGain, 0.6f);
  race.Seconds(0.35f);  // 0.45 s after the first
  EXPECT_EQ(rig->noiseAmplitudeGain, 0.6f);
  race.Seconds(0.1f);  // 0.55 s
  // The first shake's end at 0.5 s sets the gain to 0, although the second was started later and
  // counts on until 1.5 s.
  EXPECT_EQ(rig->noiseAmplitudeGain, 0.0f);
  // A new shake after that runs its own course even though the second one is still counting.
  director->ShakeCamera(1.0f, 2.0f);
  race.Seconds(1.0f);  // the second shake has ended
  // At 1.55 s the second shake's end, at 0.1 + 1.4 = 1.5 s, has set the gain to 0, long before the
  // third would run out at 2.55 s.
  EXPECT_EQ(rig->noiseAmplitudeGain, 0.0f);
}

TEST_F(RaceCameraTest, NothingMovesWhileTheGameStandsStill) {
  struct Case {
    const char* name;
    bool pauseFirst;
  };
  const Case cases[] = {{"take-off while paused", true}, {"paused mid-ease", false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case gets its own scene, because the clock, the eases and the offset would otherwise
    // carry over from the case before.
    CameraScene scene;
    engine::Time& clock = scene.world().time();
    if (c.pauseFirst) {
      clock.SetTimeScale(0.0f);
      scene.race.Frames(1);
      scene.director->PlayerFlyLand(true);
    } else {
      // 0.35 s: the offset ease has just begun and the yaw lag is still fading.
      scene.director->PlayerFlyLand(true);
      scene.race.Frames(21);
      ASSERT_NE(scene.offset().y, kSceneOffset.y);
      ASSERT_GT(scene.rig->yawDamping, 0.0f);
      clock.SetTimeScale(0.0f);
    }
    scene.director->ShakeCamera(1.0f, 0.2f);
    const Vector3 heldOffset = scene.offset();
    const float heldDamping = scene.rig->yawDamping;
    // Two seconds of frames pass with the time scale at 0. The 0.2 s shake must not run out
    // either, which shows that its timer counts scaled time.
    scene.race.Seconds(2.0f);
    ExpectVector(scene.offset(), heldOffset);
    EXPECT_EQ(scene.rig->yawDamping, heldDamping);
    EXPECT_EQ(scene.rig->noiseAmplitudeGain, 1.0f);

    clock.SetTimeScale(1.0f);
    scene.race.Seconds(0.5f);
    EXPECT_EQ(scene.rig->noiseAmplitudeGain, 0.0f);
    EXPECT_EQ(scene.rig->yawDamping, 0.0f);
    // With the 0.5 s above this makes 4 s of running time, more than the 3.3 s that a take-off
    // needs from its start.
    scene.race.Seconds(3.5f);
    ExpectVector(scene.offset(), CameraManagement::kFlyOffset);
  }
}

TEST(RaceCameraConfigurationTest, MissingCameraOrBlurIsLoggedAndSkipped) {
  testing::RaceRuntime race;
  engine::LogCapture log;
  race.world().BeginBatch();
  race.world().CreateObject("Race").AddComponent<GameManager>().finish =
      engine::Ref<Finish>(race.world().CreateObject("Finish").AddComponent<Finish>());
  race.world().EndBatch();
  // Created outside the batch, so the missing virtual camera is reported straight away, before a
  // frame has run.
  CameraManagement& bare = race.world().CreateObject("NoRig").AddComponent<CameraManagement>();
  EXPECT_TRUE(log.Contains(LogLevel::Error, "CameraManagement: no virtual camera on NoRig"));
  race.Frames(1);
  bare.PlayerFlyLand(true);
  bare.ShakeCamera(1.0f, 0.1f);
  bare.RaceFinish({5, 9, -10}, 0.0f);
  // Gives the delayed and eased steps time to come due without a camera to act on; they have to
  // pass quietly too.
  race.Seconds(4.0f);
  bare.PlayerFlyLand(false);
  EXPECT_TRUE(log.Contains(LogLevel::Error, "CameraManagement: no motion blur to switch off"));
  EXPECT_TRUE(log.Contains(LogLevel::Error, "CameraManagement: no motion blur to switch on"));
  EXPECT_TRUE(log.Contains(LogLevel::Error, "CameraManagement: no camera noise to shake"));
}

TEST(CameraFollowRotateTest, SitsAtTheOffsetTurnedWithTheTrackHeading) {
  struct Case {
    const char* name;
    Vector3 trackEnd;
    Vector3 target;
    float distance;
    float yaw;
    Vector3 turnedOffset;
  };
  // The offset {2, 5, -10} turns about the vertical axis with the track. At 90 degrees x takes the
  // old z and z the negated x, giving {-10, 5, -2}; at 270 degrees the signs swap, giving {10, 5,
  // 2}. The targets off the line show that the distance is that of the nearest track point.
  const Case cases[] = {
      {"track ahead", {0, 0, 100}, {1, 0, 30}, 30.0f, 0.0f, {2, 5, -10}},
      {"track to the right", {100, 0, 0}, {40, 2, -1}, 40.0f, 90.0f, {-10, 5, -2}},
      {"track to the left", {-100, 0, 0}, {-25, 0, 0}, 25.0f, 270.0f, {10, 5, 2}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    testing::RaceRuntime race;
    engine::TrackPath& track = race.world().CreateObject("Mid").AddComponent<engine::TrackPath>();
    track.SetAnchors({{0, 0, 0}, c.trackEnd});
    engine::Transform& target = race.Point(c.target);
    CameraFollowRotate& rig = race.world().CreateObject("Rig").AddComponent<CameraFollowRotate>();
    rig.target = engine::Ref<engine::Transform>(target);
    rig.midPath = engine::Ref<engine::TrackPath>(track);
    rig.offsetPosition = {2, 5, -10};
    race.Frames(1);
    EXPECT_NEAR(rig.distanceTravelled, c.distance, 1e-2f);
    EXPECT_EQ(rig.initoffsetz, -10.0f);
    ExpectVector(rig.transform().position(), c.target + c.turnedOffset, 1e-3f);
    const Vector3 euler = rig.transform().eulerAngles();
    EXPECT_NEAR(euler.x, 50.0f, 1e-2f);
    EXPECT_NEAR(std::fmod(euler.y - c.yaw + 360.0f, 360.0f), 0.0f, 1e-2f);
    // Shifted by half a turn before the wrap, so that a roll of 359.99 reads as -0.01 and passes
    // as nearly level.
    EXPECT_NEAR(std::fmod(euler.z + 180.0f, 360.0f) - 180.0f, 0.0f, 1e-2f);
  }
}

TEST(CameraFollowTest, DriftsToItsPlaceAndTurnsToTheTargetOnlyWithATarget) {
  testing::RaceRuntime race;
  engine::Transform& place = race.Point({10, 0, 0});
  engine::Transform& target = race.Point({30, 0, 0});
  CameraFollow& follow = race.world().CreateObject("Cam").AddComponent<CameraFollow>();
  follow.placeHolder = engine::Ref<engine::Transform>(place);
  follow.moveHardness = 3.0f;
  race.Frames(10);
  // The place is already set, yet the camera stays at the origin until it has a target as well.
  ExpectVector(follow.transform().position(), Vector3::zero);

  follow.target = engine::Ref<engine::Transform>(target);
  race.Frames(1);
  // One frame covers moveHardness * dt = 3 / 60 = 0.05 of the 10 units, which is 0.5. The
  // remaining distance shrinks by the same share each frame, so 8 s bring it within the tolerance.
  EXPECT_NEAR(follow.transform().position().x, 10.0f * 3.0f / 60.0f, 1e-4f);
  race.Seconds(8.0f);
  ExpectVector(follow.transform().position(), {10, 0, 0}, 1e-3f);
  ExpectVector(follow.transform().forward(), {1, 0, 0}, 1e-3f);
}

}  // namespace
}  // namespace game
