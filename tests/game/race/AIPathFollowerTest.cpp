/*
 * Drives an AI car's path follower through its whole life on a straight test track: waiting,
 * racing, launching, gliding, landing and finishing. The fixture builds a rig without the deciding
 * brain, puts the follower into a state by writing its fields, steps a few frames and compares
 * positions, flags and effects with values worked out by hand. The root follows the centre line
 * while the body carries the sideways offset and the lean, so the two are checked separately.
 * Timed behaviour is checked just before and just after its limit, and some tests change the time
 * scale to tell real time from game time.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <ostream>
#include <string>
#include <vector>

#include "engine/core/Math.h"
#include "engine/fx/ParticleEffect.h"
#include "engine/fx/TrailEffect.h"
#include "engine/scene/Value.h"
#include "game/flow/LevelLoader.h"
#include "game/race/AIPathFollower.h"
#include "game/race/DistanceCounter.h"
#include "tests/game/race/AiCarRig.h"

namespace game::testing {
namespace {

using engine::Quaternion;
using engine::Vector3;

// ejectionForce 12 over 1.35: how high both arcs throw the body.
constexpr float kArcRise = 12.0f / 1.35f;

// An AI car without its brain, so the deviation and top speed a test sets are the ones the
// follower sees.
class AiCar : public ::testing::Test {
 protected:
  AiCar() : rig(AiCarRig::Options{.brain = false}) {}

  // Puts the car into a glide at `position`, its root turned by `yaw`.
  void Glide(Vector3 position, float yaw = 0.0f, float fallSpeed = 0.0f) {
    // Gliding is the state with both flags down: off the path, and no arc or snap in progress. The
    // body gets the pose an arc leaves it in, 0.74 ahead of the root and level, so a test can
    // start in mid-air without flying an arc first.
    AIPathFollower& f = *rig.follower;
    f.onPath = false;
    f.istransation = false;
    f.fallSpeed = fallSpeed;
    rig.root().SetPositionAndRotation(position, Quaternion::Euler(0.0f, yaw, 0.0f));
    rig.body->SetLocalPosition(Vector3{0.0f, 0.0f, 0.74f});
    rig.body->SetLocalRotation(Quaternion::identity());
  }

  // Frames until the arc's re-seat; returns how many it took.
  int FramesUntilReseated() {
    int frames = 0;
    // The limit of 200 frames, 4 s, ends the loop if the arc never finishes; the caller's check of
    // the duration then fails instead of the test hanging.
    while (rig.follower->istransation && frames < 200) {
      rig.Frames(1);
      ++frames;
    }
    return frames;
  }

  // True when both lights emit. A false result can still mean that one is lit, so a check that
  // neither is lit has to ask both, as the first test does.
  bool Lit() const { return rig.backLight1->emitting && rig.backLight2->emitting; }

  AiCarRig rig;
};

// --- the race start --------------------------------------------------------------------------

TEST_F(AiCar, WaitsAtItsStartUntilTheFlagIsRaisedThenRacesOnIt) {
  AIPathFollower& f = *rig.follower;
  rig.loader->TouchStart = true;  // left over from an earlier scene
  rig.Frames(5);
  EXPECT_FALSE(rig.loader->TouchStart) << "the start step clears the flag";
  EXPECT_FALSE(f.isStart);
  // Five frames have passed, yet the car has not moved from its start distance.
  EXPECT_FLOAT_EQ(f.distanceTravelled, AiCarRig::kStartDistance);
  ExpectNear(rig.root().position(), Vector3{0, 0, AiCarRig::kStartDistance}, 1e-4f);
  EXPECT_FALSE(rig.backLight1->emitting || rig.backLight2->emitting);
  EXPECT_FALSE(rig.fire->gameObject().activeSelf());

  rig.loader->TouchStart = true;
  rig.Frames(1);
  EXPECT_TRUE(f.isStart);
  EXPECT_TRUE(Lit());
  EXPECT_GT(f.distanceTravelled, AiCarRig::kStartDistance);

  // The flag is looked at every frame: while it is up the lights are switched on again.
  rig.backLight1->emitting = false;
  rig.Frames(1);
  EXPECT_TRUE(Lit());

  // Once it is down the car keeps racing, but nothing relights the trails.
  rig.loader->TouchStart = false;
  rig.backLight1->emitting = false;
  const float before = f.distanceTravelled;
  rig.Frames(1);
  EXPECT_TRUE(f.isStart);
  EXPECT_GT(f.distanceTravelled, before);
  EXPECT_FALSE(rig.backLight1->emitting);
}

// Expected pose of a waiting car. For a deviation of 0.6 the yaw is -10 * 0.6 = -6 degrees and the
// roll, past 0.48, is 35 * 0.6 = 21; at 0.3 the roll is 10 * 0.3 = 3. The offset does not depend
// on the side, while yaw and roll change sign with it.
struct WaitingCase {
  const char* name;
  float deviation;
  float yaw, roll;  // -10 d; 35 d past 0.48, else 10 d
  float offset;     // 0.18 past 0.48, else 0.035
};
// GoogleTest finds this overload by argument-dependent lookup and prints the case's name in its
// messages instead of the raw bytes of the struct.
void PrintTo(const WaitingCase& c, std::ostream* os) { *os << c.name; }

class AiWaiting : public AiCar, public ::testing::WithParamInterface<WaitingCase> {};

TEST_P(AiWaiting, LeansTheBodyOnTheElevenUnitTrack) {
  const WaitingCase& c = GetParam();
  rig.follower->deviation = c.deviation;
  rig.Frames(2);
  const AIPathFollower& f = *rig.follower;
  EXPECT_NEAR(f.offsetFromGround, c.offset, 1e-6f);
  // A deviation of 1 is half the track's width, 5.5 units, so 0.6 puts the body 3.3 to the side.
  // The z of 10 is the start distance.
  ExpectNear(rig.body->position(), Vector3{c.deviation * 5.5f, c.offset, 10.0f}, 1e-4f);
  EXPECT_LT(Quaternion::Angle(rig.body->rotation(), Quaternion::Euler(0, c.yaw, c.roll)), 0.01f);
  EXPECT_LT(Quaternion::Angle(f.rot, rig.body->rotation()), 0.01f);
  // The lean belongs to the body alone; the root stays aligned with the track.
  EXPECT_LT(Quaternion::Angle(rig.root().rotation(), Quaternion::identity()), 0.01f);
  EXPECT_LT(Quaternion::Angle(f.rot1, Quaternion::identity()), 0.01f);
}

INSTANTIATE_TEST_SUITE_P(Deviations, AiWaiting,
                         ::testing::Values(WaitingCase{"Narrow", 0.3f, -3.0f, 3.0f, 0.035f},
                                           WaitingCase{"Wide", 0.6f, -6.0f, 21.0f, 0.18f},
                                           WaitingCase{"WideLeft", -0.6f, 6.0f, -21.0f, 0.18f}));

// --- racing ----------------------------------------------------------------------------------

struct RacingCase {
  const char* name;
  float deviation;
  float roll;  // 45 d |d|
  bool sparks;
};
void PrintTo(const RacingCase& c, std::ostream* os) { *os << c.name; }

class AiRacing : public AiCar, public ::testing::WithParamInterface<RacingCase> {};

TEST_P(AiRacing, AcceleratesAtTenAndBanksTheBodyAcrossTheElevenUnitTrack) {
  const RacingCase& c = GetParam();
  rig.StartRace();
  AIPathFollower& f = *rig.follower;
  f.deviation = c.deviation;
  // Read before the step, because the checks below compare the speed and distance after one frame
  // with these.
  const float speed = f.speed;
  const float before = f.distanceTravelled;
  rig.Frames(1);

  ASSERT_TRUE(f.onPath) << "below the ejection threshold";
  EXPECT_NEAR(f.speed, speed + 10.0f * AiCarRig::kFrame, 1e-5f);
  // The step uses the speed already raised in this frame, and being off centre costs distance: at
  // 0.8 the factor is 1 - 0.8 / 6, about 0.87, and at the centre it is 1.
  EXPECT_NEAR(f.distanceTravelled - before,
              AiCarRig::kFrame * f.speed * (1.0f - std::abs(c.deviation) / 6.0f), 1e-5f);
  // The covered distance is taken before the advance, so it lags one frame behind
  // distanceTravelled.
  EXPECT_NEAR(f.distanceCovered, before - f.startDistance, 1e-5f);
  EXPECT_FLOAT_EQ(rig.counter->distance, f.distanceTravelled);
  ExpectNear(rig.root().position(), Vector3{0, 0, f.distanceTravelled}, 1e-4f);
  // The body rises as it banks: 0.4 * 0.8 = 0.32 above the root at the widest case.
  const float offset = 0.4f * std::abs(c.deviation);
  ExpectNear(rig.body->position(), Vector3{5.5f * c.deviation, offset, f.distanceTravelled}, 1e-4f);
  // The banked body rotation is what `rot` holds after the step.
  EXPECT_LT(Quaternion::Angle(rig.body->rotation(), Quaternion::Euler(0, 0, c.roll)), 0.01f);
  EXPECT_LT(Quaternion::Angle(f.rot, rig.body->rotation()), 0.01f);
  EXPECT_EQ(rig.spark->isPlaying(), c.sparks);
}

INSTANTIATE_TEST_SUITE_P(Deviations, AiRacing,
                         ::testing::Values(RacingCase{"Centre", 0.0f, 0.0f, false},
                                           RacingCase{"Right", 0.5f, 11.25f, false},
                                           RacingCase{"SparkEdge", -0.6f, -16.2f, false},
                                           RacingCase{"Scraping", 0.8f, 28.8f, true}));

TEST_F(AiCar, StopsAtTheEndOfTheTrack) {
  rig.StartRace();
  // Fifty units past the end: the root must be held at the last point of the track rather than be
  // placed beyond it.
  rig.follower->distanceTravelled = AiCarRig::kTrackLength + 50.0f;
  rig.Frames(1);
  ExpectNear(rig.root().position(), Vector3{0, 0, AiCarRig::kTrackLength}, 1e-3f);
}

TEST_F(AiCar, AfterTheFinishRestsAtItsMarkAndEasesToTheCentreAfterPlacement) {
  rig.StartRace();
  AIPathFollower& f = *rig.follower;
  f.isfinish = true;
  // The mark lies so close ahead that the first frame passes it, and the distance has to settle on
  // the mark exactly.
  f.finishDistanceTravelled = f.distanceTravelled + 0.01f;
  f.deviation = 0.5f;
  rig.Frames(2);
  EXPECT_FLOAT_EQ(f.distanceTravelled, f.finishDistanceTravelled);
  // Placed with the deviation it had when the step began, then eased at 4.5 per second.
  const float placed = 0.5f * (1.0f - 4.5f * AiCarRig::kFrame);
  EXPECT_NEAR(rig.body->position().x, 5.5f * placed, 1e-4f);
  EXPECT_NEAR(f.deviation, placed * (1.0f - 4.5f * AiCarRig::kFrame), 1e-6f);
}

// --- launching -------------------------------------------------------------------------------

struct LaunchCase {
  const char* name;
  float deviation;
  bool canFly;
  bool launches;
};
void PrintTo(const LaunchCase& c, std::ostream* os) { *os << c.name; }

class AiEdgeLaunch : public AiCar, public ::testing::WithParamInterface<LaunchCase> {};

// The limit of 0.9 is exclusive and holds on both sides: 0.95 and -0.95 launch, 0.9 itself does
// not. With canFly off, even 0.95 stays on the track. A launch swaps the trail lights for the
// flames and marks the arc as running.
TEST_P(AiEdgeLaunch, LaunchesPastTheThresholdWhereFlyingIsAllowed) {
  const LaunchCase& c = GetParam();
  rig.StartRace();
  AIPathFollower& f = *rig.follower;
  f.canFly = c.canFly;
  f.deviation = c.deviation;
  rig.Frames(1);

  EXPECT_EQ(!f.onPath, c.launches);
  EXPECT_EQ(f.istransation, c.launches);
  EXPECT_EQ(rig.fire->gameObject().activeSelf(), c.launches);
  EXPECT_EQ(Lit(), !c.launches);
  if (!c.launches) return;
  // While the arc runs the root moves on at half the flight speed.
  const float z = rig.root().position().z;
  rig.Frames(1);
  // Half of the flight speed of 40 gives 20 * 0.02 = 0.4 units in the frame.
  EXPECT_NEAR(rig.root().position().z - z, 20.0f * AiCarRig::kFrame, 1e-4f);
}

INSTANTIATE_TEST_SUITE_P(Conditions, AiEdgeLaunch,
                         ::testing::Values(LaunchCase{"PastRight", 0.95f, true, true},
                                           LaunchCase{"PastLeft", -0.95f, true, true},
                                           LaunchCase{"ExactlyAtThreshold", 0.9f, true, false},
                                           LaunchCase{"NoFlyZone", 0.95f, false, false}));

// Where an arc carries the body. An ejection throws it 24 units to the side of its deviation and
// 72 forward; the ramp throws it 48 forward with no sideways part. The rise is the same for both.
struct ArcCase {
  const char* name;
  float deviation;
  bool ramp;
  Vector3 throw_;  // from the body's position at the launch
};
void PrintTo(const ArcCase& c, std::ostream* os) { *os << c.name; }

class AiArc : public AiCar, public ::testing::WithParamInterface<ArcCase> {};

TEST_P(AiArc, ThrowsTheBodyThenReseatsTheCarOnItAndGlides) {
  const ArcCase& c = GetParam();
  rig.StartRace();
  AIPathFollower& f = *rig.follower;
  f.canFly = false;  // placed at the deviation without launching
  f.deviation = c.deviation;
  rig.Frames(1);
  const Vector3 start = rig.body->position();
  // The body has to be banked here, or the levelling check further down would pass without any
  // levelling. The smallest bank is the ramp's: 45 * 0.3 * 0.3, about 4 degrees.
  ASSERT_GT(Quaternion::Angle(rig.body->localRotation(), Quaternion::identity()), 1.0f);

  if (c.ramp) {
    f.StartFlyRamp();
  } else {
    f.StartFly();
  }
  EXPECT_FALSE(f.onPath);
  // Watch the arc alone: the frame step would push the root on meanwhile.
  f.SetEnabled(false);
  const int frames = FramesUntilReseated();
  // 1.25 s is 62.5 frames, so the arc may end on the frame before or after; the tolerance of one
  // and a half frames admits both.
  EXPECT_NEAR(frames * AiCarRig::kFrame, 1.25f, 1.5f * AiCarRig::kFrame);
  // The root takes over the place the body was thrown to, and the body returns to its offset of
  // 0.74 in front of it.
  ExpectNear(rig.root().position(), start + c.throw_, 1e-3f);
  ExpectNear(rig.body->localPosition(), Vector3{0.0f, 0.0f, 0.74f}, 1e-5f);

  // The levelling goes on although the follower is still disabled, so it does not depend on the
  // follower's frame step.
  rig.RunFor(0.76f);
  EXPECT_LT(Quaternion::Angle(rig.body->localRotation(), Quaternion::identity()), 0.01f)
      << "the body levels out under the root";

  // The glide: 40 units per second along the root, sinking by the fall speed.
  f.SetEnabled(true);
  const Vector3 before = rig.root().position();
  // One gliding frame carries the root 40 * 0.02 = 0.8 forward and 0.525 down.
  rig.Frames(1);
  ExpectNear(rig.root().position(), before + Vector3{0.0f, -0.525f, 40.0f * AiCarRig::kFrame},
             1e-4f);
}

INSTANTIATE_TEST_SUITE_P(
    Throws, AiArc,
    ::testing::Values(ArcCase{"EjectedRight", 0.95f, false, {24.0f, kArcRise, 72.0f}},
                      ArcCase{"EjectedLeft", -0.95f, false, {-24.0f, kArcRise, 72.0f}},
                      // The pad has just turned the deviation around; the ramp goes straight on.
                      ArcCase{"Ramp", -0.3f, true, {0.0f, kArcRise, 48.0f}}));

TEST_F(AiCar, EjectionFlamesBurnForThreeSecondsOfRealTime) {
  rig.StartRace();
  rig.follower->StartFly();
  // With game time stopped, whatever still ends must be counting real time. The flames go out
  // between 2.9 and 3.02 s, while the arc does not advance.
  rig.world.time().SetTimeScale(0.0f);
  rig.RunFor(2.9f);
  EXPECT_TRUE(rig.fire->gameObject().activeSelf());
  EXPECT_TRUE(rig.follower->istransation) << "the arc waits for game time";
  rig.RunFor(0.12f);
  EXPECT_FALSE(rig.fire->gameObject().activeSelf());
}

TEST_F(AiCar, TheRampJumpPutsTheFlamesOut) {
  rig.StartRace();
  // Lit by hand, since the check needs flames that the ramp jump can put out.
  rig.fire->gameObject().SetActive(true);
  rig.follower->StartFlyRamp();
  EXPECT_FALSE(rig.fire->gameObject().activeSelf());
  EXPECT_FALSE(rig.backLight1->emitting);
}

// --- gliding and landing ---------------------------------------------------------------------

struct GlideCase {
  const char* name;
  float timeScale;
  float forward;  // per 0.02 s frame
  float drop1, drop2;
};
void PrintTo(const GlideCase& c, std::ostream* os) { *os << c.name; }

class AiGliding : public AiCar, public ::testing::WithParamInterface<GlideCase> {};

TEST_P(AiGliding, GoesForwardByTheFramesGameTimeAndSinksEveryFrame) {
  const GlideCase& c = GetParam();
  rig.StartRace();
  Glide(Vector3{0, 50, 100}, 0.0f, 0.3f);
  rig.world.time().SetTimeScale(c.timeScale);
  rig.Frames(1);
  ExpectNear(rig.root().position(), Vector3{0, 50 - c.drop1, 100 + c.forward}, 1e-4f);
  rig.Frames(1);
  ExpectNear(rig.root().position(), Vector3{0, 50 - c.drop1 - c.drop2, 100 + 2 * c.forward}, 1e-4f);
}

INSTANTIATE_TEST_SUITE_P(TimeScales, AiGliding,
                         ::testing::Values(GlideCase{"Running", 1.0f, 0.8f, 0.302f, 0.304f},
                                           GlideCase{"HalfSpeed", 0.5f, 0.4f, 0.301f, 0.302f},
                                           GlideCase{"Paused", 0.0f, 0.0f, 0.3f, 0.3f}));

struct ProbeCase {
  float height;  // of the gliding root above the track surface
  bool lands;
};
void PrintTo(const ProbeCase& c, std::ostream* os) { *os << c.height << " above"; }

class AiLandingProbe : public AiCar, public ::testing::WithParamInterface<ProbeCase> {};

TEST_P(AiLandingProbe, FindsTheTrackWithinTwoUnitsBelow) {
  rig.StartRace();
  Glide(Vector3{3, GetParam().height, 100});
  rig.Frames(1);
  EXPECT_EQ(rig.follower->landBoost, GetParam().lands);
  // The glide starts with a fall speed of zero, and a frame in the air raises it to 0.002. Zero
  // after the frame therefore means that the landing has reset it.
  EXPECT_EQ(rig.follower->fallSpeed == 0.0f, GetParam().lands);
}

INSTANTIATE_TEST_SUITE_P(Heights, AiLandingProbe,
                         ::testing::Values(ProbeCase{1.5f, true}, ProbeCase{2.5f, false}));

TEST_F(AiCar, LandingSnapsOntoTheCentreLineWithoutTouchingTheSpeed) {
  rig.StartRace();
  AIPathFollower& f = *rig.follower;
  f.speed = 40.0f;
  // With the speed already at its top, the racing frames after the landing cannot accelerate, so a
  // change in either value would have to come from the landing.
  f.MaxSpeed = 40.0f;
  f.deviation = 0.5f;
  rig.fire->gameObject().SetActive(true);
  Glide(Vector3{2.0f, 1.5f, 100.0f}, 20.0f);
  rig.Frames(1);

  // Down at the arc length nearest to where it came down, on the centre line.
  const Vector3 touchdown =
      Vector3{2.0f, 1.498f, 100.0f} + Quaternion::Euler(0, 20, 0) * Vector3::forward * 0.8f;
  EXPECT_NEAR(f.distanceTravelled, touchdown.z, 1e-2f);
  EXPECT_NEAR(f.distanceCovered, f.distanceTravelled - f.startDistance, 1e-5f);
  EXPECT_FLOAT_EQ(f.deviation, 0.0f);
  EXPECT_FLOAT_EQ(f.speed, 40.0f);
  EXPECT_FLOAT_EQ(f.MaxSpeed, 40.0f);
  EXPECT_FLOAT_EQ(f.fallSpeed, 0.0f);
  EXPECT_TRUE(f.landBoost);
  EXPECT_TRUE(f.istransation) << "climbing while the snap runs";
  EXPECT_TRUE(rig.nos->gameObject().activeSelf());
  EXPECT_FALSE(rig.fire->gameObject().activeSelf());

  rig.Frames(3);  // the snap takes 0.05 s; the car races again after 0.051 s
  EXPECT_TRUE(f.onPath);
  EXPECT_FALSE(f.istransation);
  EXPECT_TRUE(Lit());
  EXPECT_TRUE(rig.dropspark->isPlaying());
  ExpectNear(rig.root().position(), Vector3{0, 0, f.distanceTravelled}, 1e-4f);
  EXPECT_LT(Quaternion::Angle(rig.root().rotation(), Quaternion::identity()), 0.01f);
  ExpectNear(rig.body->position(), Vector3{0, 0, f.distanceTravelled}, 1e-4f);
  EXPECT_FLOAT_EQ(f.speed, 40.0f);
  EXPECT_FLOAT_EQ(f.MaxSpeed, 40.0f);
}

TEST_F(AiCar, LandingBoostLastsOneAndAHalfSecondsOfRealTime) {
  rig.StartRace();
  Glide(Vector3{0.0f, 1.0f, 100.0f});
  rig.Frames(1);
  ASSERT_TRUE(rig.follower->landBoost);
  // At a quarter of normal speed, 1.44 s of real time is just 0.36 s of game time. The boost
  // ending shortly after 1.5 real seconds shows which clock it follows.
  rig.world.time().SetTimeScale(0.25f);

  rig.RunFor(1.44f);
  EXPECT_TRUE(rig.follower->landBoost);
  EXPECT_TRUE(rig.nos->gameObject().activeSelf());
  rig.RunFor(0.08f);
  EXPECT_FALSE(rig.follower->landBoost);
  EXPECT_FALSE(rig.nos->gameObject().activeSelf());
  EXPECT_FALSE(rig.dropspark->isPlaying());
}

// --- timed modifiers -------------------------------------------------------------------------

struct ModifierCase {
  const char* name;
  const char* method;
  std::vector<engine::Value> args;
  bool authorizedDuring;
  float deviationAfter;
};
void PrintTo(const ModifierCase& c, std::ostream* os) { *os << c.name; }

class AiModifier : public AiCar, public ::testing::WithParamInterface<ModifierCase> {};

TEST_P(AiModifier, OnlyTheLockClearsTheSteeringFlag) {
  const ModifierCase& c = GetParam();
  rig.StartRace();
  AIPathFollower& f = *rig.follower;
  f.deviation = 0.0f;
  engine::Value result;
  std::string error;
  ASSERT_TRUE(f.CallMethod(c.method, c.args, result, error)) << error;
  // The first look, at 0.1 s, falls inside both durations, 0.25 and 0.2 s; the second, at 0.3 s,
  // comes after both.
  rig.RunFor(0.1f);
  EXPECT_EQ(f.deviationModifAuthorization, c.authorizedDuring);
  rig.RunFor(0.2f);
  EXPECT_TRUE(f.deviationModifAuthorization);
  EXPECT_NEAR(f.deviation, c.deviationAfter, 1e-4f);
  EXPECT_FALSE(rig.dropspark->isPlaying());
}

INSTANTIATE_TEST_SUITE_P(
    Modifiers, AiModifier,
    ::testing::Values(  // 0.25 s is 12.5 physics steps: 13 pushes of 0.02 * 0.4 / 0.25.
        ModifierCase{"Push", "ApplyTempDeviation", {0.4f, 0.25f}, true, 0.416f},
        ModifierCase{"Lock", "ApplyDeviationStop", {0.2f}, false, 0.0f}));

TEST_F(AiCar, SpeedMultiplierLightsTheFlameAndOutlastsItsGain) {
  rig.StartRace();
  AIPathFollower& f = *rig.follower;
  f.ApplyTempMultiplicator(2.0f, 0.5f);
  EXPECT_FLOAT_EQ(f.speedMultiplicator, 2.0f);
  EXPECT_TRUE(rig.nos->gameObject().activeSelf() && rig.dropspark->isPlaying());
  // Two limits are checked: the gain is back to 1 just after its 0.5 s, while the flame still
  // burns at 1.38 s and is out at 1.44 s.
  rig.RunFor(0.52f);
  EXPECT_FLOAT_EQ(f.speedMultiplicator, 1.0f);
  rig.RunFor(0.86f);
  EXPECT_TRUE(rig.nos->gameObject().activeSelf());
  rig.RunFor(0.06f);
  EXPECT_FALSE(rig.nos->gameObject().activeSelf());
}

// --- the routines nothing calls --------------------------------------------------------------

TEST_F(AiCar, CountDownStartsTheCarAfterFourSeconds) {
  // Lets the start steps run first. The race flag is never raised here, so the countdown alone
  // must start the car.
  rig.Frames(2);
  rig.follower->Invoke("CountDown", 0.0f);
  rig.RunFor(3.9f);
  EXPECT_FALSE(rig.follower->isStart);
  rig.RunFor(0.16f);
  EXPECT_TRUE(rig.follower->isStart);
  EXPECT_TRUE(Lit());
}

TEST_F(AiCar, ClimbRoutineLiftsTheCarByTheEjectionForceAndLightsTheFlame) {
  rig.StartRace();
  // Coroutines keep running on a disabled component, so the climb goes on without the frame step
  // adding its own motion. The rise is the ejection force itself, 12 units.
  rig.follower->SetEnabled(false);  // the climb alone
  const float launchZ = rig.root().position().z;
  rig.follower->StartCoroutine(rig.follower->MakePlayerFly());
  EXPECT_TRUE(rig.follower->istransation);
  EXPECT_FALSE(rig.follower->onPath);
  rig.RunFor(0.46f);
  EXPECT_FALSE(rig.follower->istransation);
  EXPECT_NEAR(rig.root().position().y, 12.0f, 1e-4f);
  EXPECT_GT(rig.root().position().z, launchZ);
  ExpectNear(rig.body->localPosition(), Vector3::zero, 1e-5f);
  EXPECT_TRUE(rig.nos->gameObject().activeSelf());
}

TEST_F(AiCar, OnPathChangedFindsTheNearestArcLength) {
  rig.StartRace();
  // Three units off the centre line: the sideways part must not count, so the nearest arc length
  // is the z coordinate alone.
  rig.root().SetPosition(Vector3{3.0f, 0.0f, 123.4f});
  rig.follower->OnPathChanged();
  EXPECT_NEAR(rig.follower->distanceTravelled, 123.4f, 1e-2f);
}

}  // namespace
}  // namespace game::testing
