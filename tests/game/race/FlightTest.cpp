/*
 * Checks a car's flight from launch to landing on CarRig, and the timed effects around it, such as
 * boosts, sideways pushes, camera shake and wings. A deviation over the threshold launches the
 * car; istransation is on during the climb, the glide runs with istransation and onPath both off,
 * and landing turns onPath on again. Tests often set these fields directly to enter a phase, step
 * some frames and compare positions and flags. The climb follows game time, the glide moves a
 * fixed step per frame and the landing boost runs in real time, which is why several cases change
 * the time scale.
 */
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/Math.h"
#include "engine/fx/ParticleEffect.h"
#include "engine/fx/TrailEffect.h"
#include "engine/scene/Value.h"
#include "engine/services/Haptics.h"
#include "game/race/CameraFollowRotate.h"
#include "game/race/PathFollower.h"
#include "game/race/Player.h"
#include "tests/game/race/CarRig.h"

namespace game::testing {
namespace {

using engine::Quaternion;
using engine::Vector3;

// 0.77 / 4.15: landing deviation per world unit of distance from the centre line.
constexpr float kLandSlope = 0.185542f;

// The player's car with the finger off the screen (player control switched off), so that the
// follower's own flight and landing are all that moves it.
class Flight : public ::testing::Test {
 protected:
  Flight() {
    rig.player->SetEnabled(false);
    rig.follower->MaxSpeed = 10.0f;
    // Equal to MaxSpeed, so the car covers 10 * 0.02 = 0.2 per frame without having to gain speed
    // first.
    rig.follower->speed = 10.0f;
    // Just under the 0.95 that the tests set as deviation to launch the car.
    rig.follower->ejectionThresold = 0.9f;
  }

  // Needs the spawned car model, so call it after StartRace().
  engine::Animator& CarAnimator() const {
    engine::Animator* animator = Player::CarAnimator(rig.player->currentCar.get());
    EXPECT_NE(animator, nullptr);
    return *animator;
  }
  engine::GameObject& FlightAttachment() const {
    // Follows model/Extras/Wings by child index, so it depends on Extras being the model's second
    // child and Wings the first child in it.
    return rig.player->currentCar->transform().GetChild(1)->GetChild(0)->gameObject();
  }

  // Puts the racing car into a glide at `position`, its root turned by `yaw`.
  void Glide(Vector3 position, float yaw = 0.0f, float fallSpeed = 0.0f) {
    PathFollower& f = *rig.follower;
    // The glide is the state with both flags off; with istransation still on, the car would count
    // as climbing.
    f.onPath = false;
    f.istransation = false;
    f.fallSpeed = fallSpeed;
    rig.root().SetPositionAndRotation(position, Quaternion::Euler(0.0f, yaw, 0.0f));
    // A climb ends with the body back at the root's origin, so a glide set up by hand starts from
    // the same pose.
    rig.body->SetLocalPosition(Vector3::zero);
    rig.body->SetLocalRotation(Quaternion::identity());
  }

  CarRig rig;
};

// --- the climb ---------------------------------------------------------------------------------

class Climb : public Flight, public ::testing::WithParamInterface<float> {};

TEST_P(Climb, RisesByTheEjectionForceInFourTenthsOfASecondOfGameTime) {
  const float timeScale = GetParam();
  PathFollower& f = *rig.follower;
  f.ejectionForce = 3.0f;
  f.flyingSpeed = 0.0f;  // no forward drift: the climb's target is straight above the body
  rig.StartRace();
  rig.world.time().SetTimeScale(timeScale);
  f.deviation = 0.95f;
  rig.Frames(1);
  ASSERT_TRUE(f.istransation);
  const float launchZ = f.distanceTravelled;
  // Watch the climb alone: the glide would take over in the frame step right after it.
  f.SetEnabled(false);
  EXPECT_GT(rig.root().position().x, 0.0f);
  EXPECT_LT(rig.root().position().x, 0.95f) << "slides sideways towards the body";

  // Starts at 1 because the launch frame has already moved the root. The cap of 200 ends the loop
  // if the flag stays up, and the upper time bound below then fails.
  int frames = 1;
  while (f.istransation && frames < 200) {
    rig.Frames(1);
    ++frames;
  }
  // The last pass of the climb lands on the target; the flag drops when the routine resumes
  // once more in the next frame.
  const float gameStep = CarRig::kFrame * timeScale;
  // At full speed a frame is 0.02 s, which allows 20 to 22 frames; at half speed it is 0.01 s,
  // which allows 40 to 42. A climb timed in real time would take the same number of frames in both
  // cases.
  EXPECT_GE(frames * gameStep, 0.4f - 1e-4f);
  EXPECT_LT(frames * gameStep, 0.4f + 2 * gameStep + 1e-4f);
  // The body's sideways offset of 0.95 has passed to the root while the body's local position went
  // to zero, so the car ends 3 units above where the body was at launch.
  ExpectNear(rig.root().position(), Vector3{0.95f, 3.0f, launchZ}, 1e-4f);
  ExpectNear(rig.body->localPosition(), Vector3::zero, 1e-5f);
  ExpectNear(rig.lookAt->localPosition(), Vector3::zero, 1e-5f);
  EXPECT_FALSE(f.onPath);
  EXPECT_FALSE(rig.nos->gameObject().activeSelf());
}

INSTANTIATE_TEST_SUITE_P(TimeScales, Climb, ::testing::Values(1.0f, 0.5f));

TEST_F(Flight, LaunchSwitchesTheCarIntoFlight) {
  rig.StartRace();
  // The effect starts switched off, so it is turned on here to let the check below see the launch
  // turn it off.
  rig.warp->gameObject().SetActive(true);
  rig.follower->deviation = 0.95f;
  // Drops the haptic requests made so far, so that the later TakeNew() returns just those of the
  // launch.
  rig.runtime.haptics().TakeNew();
  rig.Frames(1);

  EXPECT_EQ(CarAnimator().TriggerCount("runtofly"), 1);
  EXPECT_TRUE(FlightAttachment().activeSelf());
  EXPECT_EQ(rig.follower->Current_Player.get(), rig.player->currentCar.get());
  EXPECT_FALSE(rig.warp->gameObject().activeSelf());
  EXPECT_FALSE(rig.backLight2->emitting || rig.skidMark2->emitting);
  EXPECT_EQ(rig.runtime.haptics().TakeNew(),
            std::vector<engine::HapticPattern>{engine::HapticPattern::LightImpact});
}

TEST_F(Flight, APausedClockStallsTheClimbButNotTheSteeringSuspension) {
  rig.follower->ejectionForce = 3.0f;
  rig.StartRace();
  rig.follower->deviation = 0.95f;
  rig.Frames(1);
  ASSERT_FALSE(rig.player->permitControl);
  rig.world.time().SetTimeScale(0.0f);

  // These 15 frames, 0.3 s, are short of the 0.35 s suspension; the 4 frames after them bring it
  // to 0.38 s.
  rig.RunFor(0.3f);
  EXPECT_FALSE(rig.player->permitControl);
  rig.RunFor(0.08f);
  EXPECT_TRUE(rig.player->permitControl) << "0.35 s of real time";
  rig.RunFor(1.0f);
  EXPECT_TRUE(rig.follower->istransation) << "the climb's progress waits for game time";
  EXPECT_FALSE(rig.follower->onPath);
}

TEST_F(Flight, CarModelWithoutAnAnimatorIsReportedAtLaunch) {
  rig.StartRace();
  // With the reference empty there is no animator to find. StartFly() is then called directly,
  // without waiting for a deviation over the threshold.
  rig.player->currentCar.reset();
  engine::LogCapture log;
  rig.follower->StartFly();
  EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "Animator not found on selected car."));
  EXPECT_TRUE(rig.follower->istransation) << "the flight goes on without the animation";
}

// --- the glide ---------------------------------------------------------------------------------

struct GlideCase {
  const char* name;
  float timeScale;
  float frameSeconds;
  float yaw;
  float fallSpeed;  // at the start of the glide
  // Height lost in the first and second frame. fallSpeed is a distance per frame that grows by
  // 0.002 and is held at 0.525: from 0 the drops are 0.002 and 0.004, while 0.524 would reach
  // 0.526 and is cut.
  float drop1, drop2;
};
// GoogleTest calls this to print the parameter, so a failure names the case.
void PrintTo(const GlideCase& c, std::ostream* os) { *os << c.name; }

class Gliding : public Flight, public ::testing::WithParamInterface<GlideCase> {};

TEST_P(Gliding, MovesByThePhysicsStepLengthEveryFrame) {
  const GlideCase& c = GetParam();
  rig.follower->flyingSpeed = 10.0f;
  rig.StartRace();
  // A height of 50 keeps the track out of reach of the landing probe for both frames.
  Glide(Vector3{0, 50, 10}, c.yaw, c.fallSpeed);
  rig.world.time().SetTimeScale(c.timeScale);
  const Vector3 forward = Quaternion::Euler(0.0f, c.yaw, 0.0f) * Vector3::forward;

  rig.Frames(1, c.frameSeconds);
  // The 0.2 is flyingSpeed 10 times the physics step of 0.02, whatever the frame length; a glide
  // that used the 1/30 s frame would move 0.333.
  ExpectNear(rig.root().position(), Vector3{0, 50 - c.drop1, 10} + forward * 0.2f, 1e-4f);
  rig.Frames(1, c.frameSeconds);
  ExpectNear(rig.root().position(), Vector3{0, 50 - c.drop1 - c.drop2, 10} + forward * 0.4f, 1e-4f);
  EXPECT_FALSE(rig.follower->onPath);
}

INSTANTIATE_TEST_SUITE_P(
    Frames, Gliding,
    ::testing::Values(GlideCase{"PausedClock", 0.0f, 1.0f / 60, 0.0f, 0.0f, 0.002f, 0.004f},
                      GlideCase{"LongFrames", 1.0f, 1.0f / 30, 0.0f, 0.0f, 0.002f, 0.004f},
                      GlideCase{"FirstGlideOfTheRace", 1.0f, 1.0f / 60, 0.0f, 1.0f, 0.525f, 0.525f},
                      GlideCase{"TurnedRight", 0.0f, 1.0f / 60, 90.0f, 0.524f, 0.525f, 0.525f}));

// --- landing -------------------------------------------------------------------------------------

struct LandDeviationCase {
  const char* name;
  // Offset of the body from the path point at distance 50, which is (0, 0, 50) on the straight
  // track.
  Vector3 fromPathPoint;
  float bodyYaw;
  float expected;
};
void PrintTo(const LandDeviationCase& c, std::ostream* os) { *os << c.name; }

class LandDeviation : public Flight, public ::testing::WithParamInterface<LandDeviationCase> {};

TEST_P(LandDeviation, DependsOnWhereTheBodyIsSeenAlongItsOwnHeading) {
  const LandDeviationCase& c = GetParam();
  rig.Frames(2);
  rig.follower->distanceTravelled = 50.0f;
  rig.body->SetPositionAndRotation(Vector3{0, 0, 50} + c.fromPathPoint,
                                   Quaternion::Euler(0.0f, c.bodyYaw, 0.0f));
  EXPECT_NEAR(rig.follower->LandDeviation(), c.expected, 1e-5f);
}

// The full distance counts, height and length included: 2 gives 2 * 0.1855 = 0.371, and 5 would
// give 0.928 but is capped at 0.75. The sign depends on the body's heading as well as its place,
// so facing back turns +0.371 into -0.371.
INSTANTIATE_TEST_SUITE_P(
    Bodies, LandDeviation,
    ::testing::Values(LandDeviationCase{"RightOfThePath", {2, 0, 0}, 0.0f, 2 * kLandSlope},
                      LandDeviationCase{"FarLeftIsCapped", {-5, 0, 0}, 0.0f, -0.75f},
                      LandDeviationCase{"StraightAboveIsNegative", {0, 1, 0}, 0.0f, -kLandSlope},
                      LandDeviationCase{"ExactlyAheadIsPositive", {0, 0, 1}, 0.0f, kLandSlope},
                      LandDeviationCase{"StraightBehindIsNegative", {0, 0, -1}, 0.0f, -kLandSlope},
                      LandDeviationCase{"RightButFacingBack", {2, 0, 0}, 180.0f, -2 * kLandSlope}));

TEST_F(Flight, LandingRejoinsThePathWithABoost) {
  rig.StartRace();
  rig.follower->StartFly();  // fires "runtofly" and shows the flight attachment
  // Ends the climb's routine; left running, it would go on moving the root that Glide() places
  // below.
  rig.follower->StopAllCoroutines();
  rig.follower->MaxSpeed = 40.0f;
  Glide(Vector3{1.0f, 0.9f, 60.0f});
  // Drops the launch's haptic request, so that the check below sees the landing's alone.
  rig.runtime.haptics().TakeNew();
  rig.Frames(1);  // sinks to 0.898 above the track and the landing probe finds it

  const PathFollower& f = *rig.follower;
  ASSERT_TRUE(f.onPath);
  // One glide step before the landing adds 0.02 to the 60. On a straight track from the origin
  // along +z, the distance travelled equals z.
  EXPECT_NEAR(f.distanceTravelled, 60.02f, 1e-3f);
  EXPECT_NEAR(f.distanceCovered, f.distanceTravelled - f.startDistance, 1e-5f);
  // The body came down (1, 0.898) off the centre line, to its right: +1.3440 * 0.77 / 4.15.
  EXPECT_NEAR(f.deviation, 0.24937f, 1e-4f);
  // The steering target takes the landing deviation too, so control comes back with no gap between
  // the target and the car.
  EXPECT_FLOAT_EQ(rig.player->targetDeviation, f.deviation);
  EXPECT_TRUE(rig.player->permitControl);
  // The boost adds 10 to MaxSpeed, 40 to 50, and lifts speed straight up to it.
  EXPECT_FLOAT_EQ(f.MaxSpeed, 50.0f);
  EXPECT_FLOAT_EQ(f.speed, 50.0f);
  EXPECT_TRUE(f.landBoost && f.landed);
  EXPECT_FALSE(f.istransation);
  EXPECT_FLOAT_EQ(f.fallSpeed, 0.0f);
  // The saved height comes from the deviation, 0.4 * 0.24937 = 0.0997, and not from the 0.898 at
  // which the car came down.
  ExpectNear(f.childSavedPosition, Vector3{0.24937f, 0.4f * 0.24937f, 60.02f}, 1e-3f);
  EXPECT_TRUE(rig.nos->gameObject().activeSelf());
  EXPECT_TRUE(rig.dust->isPlaying() && rig.dropspark->isPlaying());
  EXPECT_TRUE(rig.backLight1->emitting && rig.backLight2->emitting);
  EXPECT_EQ(CarAnimator().TriggerCount("flytorun"), 1);
  EXPECT_FALSE(FlightAttachment().activeSelf());
  EXPECT_EQ(rig.runtime.haptics().TakeNew(),
            std::vector<engine::HapticPattern>{engine::HapticPattern::MediumImpact});
  EXPECT_EQ(rig.skidMark1->transform().parent(), rig.body);
  ExpectNear(rig.skidMark1->transform().localPosition(), f.skidT1, 1e-6f);

  rig.Frames(1);  // the first racing frame finishes the landing
  EXPECT_FALSE(f.landed);
  EXPECT_TRUE(rig.skidMark1->emitting && rig.skidMark2->emitting);
  ExpectNear(rig.body->position(), Vector3{f.deviation, f.offsetFromGround, f.distanceTravelled},
             1e-4f);

  rig.RunFor(1.02f);  // the skid marks stay on the track from now on
  EXPECT_EQ(rig.skidMark1->transform().parent(), nullptr);
  EXPECT_EQ(rig.skidMark2->transform().parent(), nullptr);
}

TEST_F(Flight, AGlidingCarLandsWhileTheClockStandsStill) {
  rig.StartRace();
  Glide(Vector3{0.0f, 0.5f, 40.0f});
  // Neither the glide step nor the landing probe waits for game time, so a single frame with the
  // clock stopped still does both.
  rig.world.time().SetTimeScale(0.0f);
  rig.Frames(1);
  EXPECT_TRUE(rig.follower->onPath);
  EXPECT_NEAR(rig.follower->distanceTravelled, 40.02f, 1e-3f);
}

struct BoostCase {
  const char* name;
  float maxSpeedBefore;
  float timeScale;
  float boosted;  // MaxSpeed and speed during the 1.5 s
};
void PrintTo(const BoostCase& c, std::ostream* os) { *os << c.name; }

class LandingBoost : public Flight, public ::testing::WithParamInterface<BoostCase> {};

TEST_P(LandingBoost, EndsAfterOneAndAHalfSecondsOfRealTimeAtTheFixedTopSpeed) {
  const BoostCase& c = GetParam();
  rig.StartRace();
  // The landing adds 10 to this value, but the end of the boost sets a fixed 50 and does not
  // subtract: 50 goes up to 60 and back to 50, while 40 goes up to 50 and stays there.
  rig.follower->MaxSpeed = c.maxSpeedBefore;
  Glide(Vector3{0.0f, 0.5f, 40.0f});
  rig.Frames(1);
  ASSERT_TRUE(rig.follower->onPath);
  // Changed after the landing frame, so the time scale of the case applies to the boost alone.
  rig.world.time().SetTimeScale(c.timeScale);

  // 70 frames, then 8 more, put the checks at 1.4 s and 1.56 s, on either side of the 1.5 s.
  rig.RunFor(1.4f);
  EXPECT_FLOAT_EQ(rig.follower->MaxSpeed, c.boosted);
  EXPECT_FLOAT_EQ(rig.follower->speed, c.boosted);
  EXPECT_TRUE(rig.follower->landBoost);
  EXPECT_TRUE(rig.nos->gameObject().activeSelf());

  rig.RunFor(0.16f);
  EXPECT_FLOAT_EQ(rig.follower->MaxSpeed, 50.0f);
  EXPECT_FLOAT_EQ(rig.follower->speed, 50.0f);
  EXPECT_FALSE(rig.follower->landBoost);
  EXPECT_FALSE(rig.nos->gameObject().activeSelf());
  EXPECT_FALSE(rig.dropspark->isPlaying());
}

INSTANTIATE_TEST_SUITE_P(Speeds, LandingBoost,
                         ::testing::Values(BoostCase{"SlowCarJumpsToFifty", 40.0f, 1.0f, 50.0f},
                                           BoostCase{"FastCarIsCutBack", 50.0f, 1.0f, 60.0f},
                                           BoostCase{"PausedClock", 50.0f, 0.0f, 60.0f}));

// --- timed modifiers -----------------------------------------------------------------------------

TEST_F(Flight, SpeedMultiplierRaisesTheAdvanceForItsDuration) {
  rig.StartRace();
  rig.follower->ApplyTempMultiplicator(2.0f, 1.0f);
  EXPECT_FLOAT_EQ(rig.follower->speedMultiplicator, 2.0f);
  EXPECT_TRUE(rig.nos->gameObject().activeSelf());
  EXPECT_TRUE(rig.dropspark->isPlaying());
  const float before = rig.follower->distanceTravelled;
  rig.Frames(1);
  EXPECT_NEAR(rig.follower->distanceTravelled - before, CarRig::kFrame * 10.0f * 2.0f, 1e-5f);

  // Counted from the call, the checks fall at 0.98 s and 1.02 s around the end of the gain, then
  // at 2.38 s and 2.44 s around the end of the flame at 1.0 + 1.4 = 2.4 s.
  rig.RunFor(0.96f);
  EXPECT_FLOAT_EQ(rig.follower->speedMultiplicator, 2.0f);
  rig.RunFor(0.04f);
  EXPECT_FLOAT_EQ(rig.follower->speedMultiplicator, 1.0f);
  rig.RunFor(1.36f);
  EXPECT_TRUE(rig.nos->gameObject().activeSelf()) << "the flame outlasts the gain by 1.4 s";
  rig.RunFor(0.06f);
  EXPECT_FALSE(rig.nos->gameObject().activeSelf());
  EXPECT_FALSE(rig.dropspark->isPlaying());
}

TEST_F(Flight, OverlappingSpeedMultipliersAddTheirShares) {
  rig.follower->ApplyTempMultiplicator(2.0f, 1.0f);
  rig.RunFor(0.5f);
  rig.follower->ApplyTempMultiplicator(2.0f, 1.0f);
  // Each call adds its multiplier minus 1, so two doublings give 1 + 1 + 1 = 3 and not 4. The
  // first share goes after 1 s and the second after 1.5 s, which the checks at 1.02 s and 1.52 s
  // follow.
  EXPECT_FLOAT_EQ(rig.follower->speedMultiplicator, 3.0f);
  rig.RunFor(0.52f);
  EXPECT_FLOAT_EQ(rig.follower->speedMultiplicator, 2.0f);
  rig.RunFor(0.5f);
  EXPECT_FLOAT_EQ(rig.follower->speedMultiplicator, 1.0f);
}

struct PushCase {
  const char* name;
  float frameSeconds;
  int stepsPerFrame;
};
void PrintTo(const PushCase& c, std::ostream* os) { *os << c.name; }

class SidewaysPush : public Flight, public ::testing::WithParamInterface<PushCase> {};

TEST_P(SidewaysPush, SpreadsTheModificationOverThePhysicsSteps) {
  const PushCase& c = GetParam();
  rig.Frames(2);
  // The share of one physics step: 0.02 * 0.4 / 2 = 0.004, so the whole 0.4 takes 100 steps. It
  // stays below the launch threshold of 0.9.
  constexpr float kPerStep = 0.02f * 0.4f / 2.0f;
  rig.follower->ApplyTempDeviation(0.4f, 2.0f);
  EXPECT_FLOAT_EQ(rig.follower->deviation, kPerStep) << "the first part is applied at once";
  EXPECT_FALSE(rig.follower->deviationModifAuthorization);
  EXPECT_TRUE(rig.dropspark->isPlaying());

  rig.Frames(1, c.frameSeconds);
  // A frame of 0.06 s holds three physics steps, so three shares join the first one: 4 * 0.004 =
  // 0.016.
  EXPECT_NEAR(rig.follower->deviation, kPerStep * (1 + c.stepsPerFrame), 1e-6f);

  // Runs past the 2 s of the push. The tolerance below is about one share, as the push may end one
  // step early or late.
  rig.Frames(static_cast<int>(2.2f / c.frameSeconds), c.frameSeconds);
  EXPECT_NEAR(rig.follower->deviation, 0.4f, kPerStep * 1.01f);
  EXPECT_TRUE(rig.follower->deviationModifAuthorization);
  EXPECT_FALSE(rig.dropspark->isPlaying());
}

INSTANTIATE_TEST_SUITE_P(Frames, SidewaysPush,
                         ::testing::Values(PushCase{"OneStepPerFrame", 0.02f, 1},
                                           PushCase{"ThreeStepsPerFrame", 0.06f, 3}));

TEST_F(Flight, SidewaysPushWaitsForPhysicsStepsThatAPausedClockDoesNotRun) {
  rig.Frames(2);
  rig.world.time().SetTimeScale(0.0f);
  rig.follower->ApplyTempDeviation(0.4f, 2.0f);
  rig.Frames(20);
  // Just the share applied by the call itself; without physics steps no other follows and the lock
  // stays on.
  EXPECT_FLOAT_EQ(rig.follower->deviation, 0.004f);
  EXPECT_FALSE(rig.follower->deviationModifAuthorization);
}

TEST_F(Flight, TheFirstDeviationLockToEndReleasesTheFlag) {
  rig.follower->ApplyDeviationStop(3.0f);
  rig.RunFor(0.5f);
  rig.follower->ApplyDeviationStop(2.0f);
  // The first lock would end at 3 s and the second, started at 0.5 s, at 2.5 s. The checks fall at
  // 2.4 s, 2.52 s and 3.12 s: the flag is free as soon as the second ends, and the end of the
  // first changes nothing.
  rig.RunFor(1.9f);
  EXPECT_FALSE(rig.follower->deviationModifAuthorization);
  rig.RunFor(0.12f);
  EXPECT_TRUE(rig.follower->deviationModifAuthorization);
  rig.RunFor(0.6f);
  EXPECT_TRUE(rig.follower->deviationModifAuthorization);
}

struct ShakeCase {
  const char* name;
  bool isfinish;
  float gain;  // the race camera's noise gain right after the call
};
void PrintTo(const ShakeCase& c, std::ostream* os) { *os << c.name; }

class CameraShake : public ::testing::TestWithParam<ShakeCase> {};

TEST_P(CameraShake, ReachesTheRaceCameraOnlyBeforeTheFinish) {
  // Builds its own rig, as the Flight fixture's rig has no race camera.
  CarRig rig(CarRig::Options{.withRaceCamera = true});
  rig.Frames(2);
  rig.follower->isfinish = GetParam().isfinish;
  rig.follower->ShakeCamera(0.6f, 1.0f);
  EXPECT_FLOAT_EQ(rig.virtualCamera->noiseAmplitudeGain, GetParam().gain);
}

INSTANTIATE_TEST_SUITE_P(Moments, CameraShake,
                         ::testing::Values(ShakeCase{"Racing", false, 0.6f},
                                           ShakeCase{"Finished", true, 0.0f}));

// --- wings and the road camera -------------------------------------------------------------------

TEST_F(Flight, WingsOpenAndFold) {
  engine::Transform& left = rig.world.CreateObject("WingLeft", rig.body).transform();
  engine::Transform& right = rig.world.CreateObject("WingRight", rig.body).transform();
  left.SetLocalEulerAngles({0, -90, 0});
  right.SetLocalEulerAngles({0, 90, 0});
  engine::GameObject& leftTrail = rig.world.CreateObject("LeftWingTrail", &left);
  engine::GameObject& rightTrail = rig.world.CreateObject("RightWingTrail", &right);
  for (engine::GameObject* trail : {&leftTrail, &rightTrail}) {
    // Emission is off as well as the object, so the checks can tell the trail being shown at once
    // from its emission starting later.
    trail->AddComponent<engine::TrailEffect>().emitting = false;
    trail->SetActive(false);
  }
  PathFollower& f = *rig.follower;
  f.WingLeft = engine::Ref<engine::GameObject>(left.gameObject());
  f.WingRight = engine::Ref<engine::GameObject>(right.gameObject());
  f.leftWingTrail = engine::Ref<engine::GameObject>(leftTrail);
  f.RightWingTrail = engine::Ref<engine::GameObject>(rightTrail);
  rig.Frames(1);

  f.WingActivity(true);
  EXPECT_TRUE(leftTrail.activeSelf() && rightTrail.activeSelf());
  // 18 frames, then 3 more, place the start of the emission between 0.36 s and 0.42 s after the
  // call.
  rig.RunFor(0.36f);
  EXPECT_FALSE(leftTrail.GetComponent<engine::TrailEffect>()->emitting);
  rig.RunFor(0.06f);
  EXPECT_TRUE(leftTrail.GetComponent<engine::TrailEffect>()->emitting);
  EXPECT_TRUE(rightTrail.GetComponent<engine::TrailEffect>()->emitting);
  rig.RunFor(0.2f);
  // Compares the angle between rotations rather than Euler angles, which can differ in value for
  // the same orientation.
  EXPECT_LT(Quaternion::Angle(left.localRotation(), Quaternion::identity()), 0.01f);
  EXPECT_LT(Quaternion::Angle(right.localRotation(), Quaternion::identity()), 0.01f);

  f.WingActivity(false);
  EXPECT_FALSE(leftTrail.activeSelf() || rightTrail.activeSelf());
  rig.RunFor(0.6f);
  EXPECT_LT(Quaternion::Angle(left.localRotation(), Quaternion::Euler(0, -90, 0)), 0.01f);
  EXPECT_LT(Quaternion::Angle(right.localRotation(), Quaternion::Euler(0, 90, 0)), 0.01f);
}

TEST_F(Flight, CameraSmoothnessRisesToSeventyFive) {
  CameraFollowRotate& camera = rig.world.CreateObject("RoadCam").AddComponent<CameraFollowRotate>();
  rig.follower->roadCam = engine::Ref<CameraFollowRotate>(camera);
  rig.Frames(1);
  engine::Value result;
  std::string error;
  // The routine is started by its name; the assert stops the test with the error text if the call
  // fails.
  ASSERT_TRUE(rig.follower->CallMethod("IncreaseCamerasmoothness", {}, result, error)) << error;
  rig.Frames(10);
  // The call makes the first increase itself and the ten frames one each: 11 * 40 * 0.02 = 8.8.
  EXPECT_NEAR(camera.smoothness, 11 * 40.0f * CarRig::kFrame, 1e-3f);
  rig.RunFor(2.0f);
  EXPECT_GE(camera.smoothness, 75.0f);
  // The rise stops at the first value that reaches 75, so it may overshoot by less than one step
  // of 0.8: 94 steps give 75.2.
  EXPECT_LT(camera.smoothness, 75.0f + 40.0f * CarRig::kFrame);
}

}  // namespace
}  // namespace game::testing
