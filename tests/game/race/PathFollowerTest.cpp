/*
 * Checks how a PathFollower moves its car, one fixed frame at a time, on a small rig whose path
 * runs straight along z. The tests set fields such as deviation and speed directly, step the rig,
 * and compare distance, body pose, effects and flags with values worked out by hand. Most are
 * tables: a case struct holds the inputs and the expected results, and one test body runs for each
 * row. RacingCar is the shared base, and it keeps the player from steering so that the values a
 * test sets reach the follower unchanged.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <ostream>

#include "engine/core/Log.h"
#include "engine/core/Math.h"
#include "engine/fx/ParticleEffect.h"
#include "engine/fx/TrailEffect.h"
#include "engine/scene/Value.h"
#include "engine/services/Haptics.h"
#include "game/race/DistanceCounter.h"
#include "game/race/PathFollower.h"
#include "game/race/Player.h"
#include "tests/game/PortStandIns.h"
#include "tests/game/race/CarRig.h"

namespace game::testing {
namespace {

using engine::Quaternion;
using engine::Vector3;

// Angle in degrees between the body's rotation and the expected one.
float AngleTo(const engine::Transform& t, Quaternion expected) {
  return Quaternion::Angle(t.rotation(), expected);
}

// A car that races without the finger: player control is switched off so the deviation a test
// sets is the one the frame step sees.
class RacingCar : public ::testing::Test {
 protected:
  // Speed starts equal to MaxSpeed, so acceleration changes nothing unless a test alters one of
  // them. At 0.02 s a frame, a centred car then advances 0.2 units per frame. The ejection
  // threshold of 0.99 lies just above the largest deviation in the racing table, 0.98, and just
  // below the 1.0 used to launch.
  RacingCar() {
    rig.player->SetEnabled(false);
    rig.follower->MaxSpeed = 10.0f;
    rig.follower->speed = 10.0f;
    rig.follower->ejectionThresold = 0.99f;
  }
  CarRig rig;
};

// --- the racing frame step at different deviations --------------------------------------------

struct DeviationCase {
  const char* name;
  // Signed: positive is to the right. The expected columns that follow are functions of this one
  // value. For 0.48 the advance factor is 1 - 0.48 / 6 = 0.92, the roll 45 * 0.48 * 0.48 = 10.368
  // degrees, the offset 0.4 * 0.48 = 0.192 and the look target 1.35 * 0.48 = 0.648.
  float deviation;
  float advanceFactor;  // 1 - |d| / 6
  float roll;           // 45 d |d|
  float offset;         // 0.4 |d|
  float lookTarget;     // 0 below |d| 0.4, else 1.35 d
  bool sparks;          // |d| > 0.6
};
// GoogleTest finds this overload by argument-dependent lookup, so it must stay in the namespace of
// its case type. It makes a failure show the row's name instead of the raw bytes of the struct.
void PrintTo(const DeviationCase& c, std::ostream* os) { *os << c.name; }

class RacingFrame : public RacingCar, public ::testing::WithParamInterface<DeviationCase> {};

// One frame is enough, because each expected value follows from the deviation and the distance at
// the start of that frame. The row Right048 advances by 0.02 * 10 * 0.92 = 0.184 units.
TEST_P(RacingFrame, PlacesBanksAndAdvancesTheCarByItsDeviation) {
  const DeviationCase& c = GetParam();
  rig.StartRace();
  PathFollower& f = *rig.follower;
  f.deviation = c.deviation;
  // Starts with y and z away from zero, so that the check further down can tell whether the frame
  // really clears them.
  rig.lookAt->SetLocalPosition(Vector3{0.0f, 0.3f, 0.2f});
  const float before = f.distanceTravelled;

  rig.Frames(1);

  ASSERT_TRUE(f.onPath) << "no launch below the ejection threshold";
  EXPECT_NEAR(f.distanceTravelled - before, CarRig::kFrame * 10.0f * c.advanceFactor, 1e-5f);
  // distanceCovered is compared with the distance from before the step, so it trails
  // distanceTravelled by one frame's advance. The counter, in contrast, already holds the new
  // distance.
  EXPECT_NEAR(f.distanceCovered, before - f.startDistance, 1e-6f);
  EXPECT_FLOAT_EQ(rig.counter->distance, f.distanceTravelled);
  // The root sits on the centre line without the deviation's lean.
  ExpectNear(rig.root().position(), Vector3{0.0f, 0.0f, f.distanceTravelled}, 1e-4f);
  EXPECT_LT(Quaternion::Angle(rig.root().rotation(), Quaternion::identity()), 0.01f);
  // The body: offset sideways by d * width / 2, lifted along the surface normal, banked.
  EXPECT_NEAR(f.offsetFromGround, c.offset, 1e-6f);
  // The expected x is the deviation itself because half of the rig's track width is 1.
  ExpectNear(rig.body->position(), Vector3{c.deviation, c.offset, f.distanceTravelled}, 1e-4f);
  EXPECT_LT(AngleTo(*rig.body, Quaternion::Euler(0.0f, 0.0f, c.roll)), 0.01f);
  // The look-at point moves 2 dt of the way to its target; its y and z are forced to 0.
  ExpectNear(rig.lookAt->localPosition(), Vector3{2.0f * CarRig::kFrame * c.lookTarget, 0, 0},
             1e-5f);
  EXPECT_EQ(rig.spark->isPlaying(), c.sparks);
  EXPECT_FLOAT_EQ(f.absDeviationAcceleration, std::abs(c.deviation));
  EXPECT_TRUE(rig.backLight1->emitting && rig.backLight2->emitting);
}

// The rows sit on both sides of each limit. At exactly 0.4 the look target is already active,
// while at exactly 0.6 the sparks are still off. Left rows mirror the right ones: roll and look
// target change sign, but advance and lift depend only on the size of the deviation.
INSTANTIATE_TEST_SUITE_P(
    Deviations, RacingFrame,
    ::testing::Values(
        DeviationCase{"Centre", 0.0f, 1.0f, 0.0f, 0.0f, 0.0f, false},
        DeviationCase{"NearRight", 0.3f, 0.95f, 4.05f, 0.12f, 0.0f, false},
        DeviationCase{"LookAtEdge", 0.4f, 0.933333f, 7.2f, 0.16f, 0.54f, false},
        DeviationCase{"Right048", 0.48f, 0.92f, 10.368f, 0.192f, 0.648f, false},
        DeviationCase{"Left048", -0.48f, 0.92f, -10.368f, 0.192f, -0.648f, false},
        DeviationCase{"SparkEdgeRight", 0.6f, 0.9f, 16.2f, 0.24f, 0.81f, false},
        DeviationCase{"SparkEdgeLeft", -0.6f, 0.9f, -16.2f, 0.24f, -0.81f, false},
        DeviationCase{"Scraping", 0.7f, 0.883333f, 22.05f, 0.28f, 0.945f, true},
        DeviationCase{"SteerLimitRight", 0.98f, 0.836667f, 43.218f, 0.392f, 1.323f, true},
        DeviationCase{"SteerLimitLeft", -0.98f, 0.836667f, -43.218f, 0.392f, -1.323f, true}));

// --- launching past the track edge ------------------------------------------------------------

struct LaunchCase {
  const char* name;
  float deviation;
  bool isTutorial;
  // A launch needs all three conditions at once: deviation past the threshold, canFly set and
  // isTutorial clear.
  bool canFly;
  bool launches;
};
void PrintTo(const LaunchCase& c, std::ostream* os) { *os << c.name; }

class EdgeLaunch : public RacingCar, public ::testing::WithParamInterface<LaunchCase> {};

TEST_P(EdgeLaunch, LaunchesOnlyPastTheThresholdWhereFlyingIsAllowed) {
  const LaunchCase& c = GetParam();
  rig.StartRace();
  PathFollower& f = *rig.follower;
  f.isTutorial = c.isTutorial;
  f.canFly = c.canFly;
  f.deviation = c.deviation;
  // Empties the haptics recorded so far, so that the later TakeNew returns only what the tested
  // frame asked for.
  rig.runtime.haptics().TakeNew();

  rig.Frames(1);

  // Leaving the path, entering the transition and taking away player control must all happen in
  // the same frame, so the three flags are checked against one expected value.
  EXPECT_EQ(!f.onPath, c.launches);
  EXPECT_EQ(f.istransation, c.launches);
  EXPECT_EQ(rig.player->permitControl, !c.launches);
  const auto haptics = rig.runtime.haptics().TakeNew();
  if (c.launches) {
    // The whole list is compared, so a second pulse or another pattern in the launch frame fails
    // as well.
    EXPECT_EQ(haptics, std::vector<engine::HapticPattern>{engine::HapticPattern::LightImpact});
    EXPECT_FALSE(rig.backLight1->emitting || rig.skidMark1->emitting);
    EXPECT_FALSE(rig.spark->isPlaying());
  } else {
    EXPECT_TRUE(haptics.empty());
    // The car keeps driving with its large deviation.
    rig.Frames(3);
    // Three more frames show that the refusal to launch lasts, and that the deviation is neither
    // clamped nor pulled back to the threshold.
    EXPECT_TRUE(f.onPath);
    EXPECT_FLOAT_EQ(f.deviation, c.deviation);
    EXPECT_NEAR(rig.body->position().x, c.deviation, 1e-4f);
  }
}

// ExactlyAtThreshold uses the same 0.99f as the fixture and must not launch, which pins the
// comparison as strictly greater. PastLeft shows that the size of the deviation counts, not its
// sign.
INSTANTIATE_TEST_SUITE_P(Conditions, EdgeLaunch,
                         ::testing::Values(LaunchCase{"PastRight", 1.0f, false, true, true},
                                           LaunchCase{"PastLeft", -1.0f, false, true, true},
                                           LaunchCase{"ExactlyAtThreshold", 0.99f, false, true,
                                                      false},
                                           LaunchCase{"TutorialLevel", 1.0f, true, true, false},
                                           LaunchCase{"NoFlyZone", -1.0f, false, false, false}));

// --- before the race starts --------------------------------------------------------------------

struct WaitingCase {
  const char* name;
  float deviation;
  float yaw;     // -10 d
  float roll;    // 35 d when |d| > 0.48, else 10 d
  float offset;  // 0.18 when wide, else 0.035
};
void PrintTo(const WaitingCase& c, std::ostream* os) { *os << c.name; }

class WaitingPlacement : public RacingCar, public ::testing::WithParamInterface<WaitingCase> {};

TEST_P(WaitingPlacement, LeansTheBodyWithoutMoving) {
  const WaitingCase& c = GetParam();
  // Set before the first frame, since that is when the car is placed at its start distance.
  rig.follower->startDistance = 30.0f;
  rig.follower->deviation = c.deviation;
  // Several frames without StartRace: the distance must still be 30 at the end, and the lean must
  // not build up from frame to frame.
  rig.Frames(5);

  const PathFollower& f = *rig.follower;
  EXPECT_FLOAT_EQ(f.distanceTravelled, 30.0f);
  EXPECT_FLOAT_EQ(f.speed, 10.0f) << "no acceleration before the start";
  ExpectNear(rig.root().position(), Vector3{0, 0, 30}, 1e-4f);
  EXPECT_FLOAT_EQ(f.offsetFromGround, c.offset);
  ExpectNear(rig.body->position(), Vector3{c.deviation, c.offset, 30.0f}, 1e-4f);
  EXPECT_LT(AngleTo(*rig.body, Quaternion::Euler(0.0f, c.yaw, c.roll)), 0.01f);
  EXPECT_FALSE(rig.backLight1->emitting);
}

// The wide pose begins only above 0.48. At exactly 0.48 the roll is 10 * 0.48 = 4.8 degrees, where
// the wide formula would give 16.8. At 0.5 it jumps to 35 * 0.5 = 17.5 and the lift goes from
// 0.035 to 0.18.
INSTANTIATE_TEST_SUITE_P(Deviations, WaitingPlacement,
                         ::testing::Values(WaitingCase{"Centre", 0.0f, 0.0f, 0.0f, 0.035f},
                                           WaitingCase{"Exactly048IsNarrow", 0.48f, -4.8f, 4.8f,
                                                       0.035f},
                                           WaitingCase{"WideRight", 0.5f, -5.0f, 17.5f, 0.18f},
                                           WaitingCase{"WideLeft", -0.5f, 5.0f, -17.5f, 0.18f}));

// --- speed ---------------------------------------------------------------------------------------

struct SpeedCase {
  const char* name;
  float speed;
  float maxSpeed;
  float expected;  // after one racing frame with acclearionRate 5 and dt 0.02
};
void PrintTo(const SpeedCase& c, std::ostream* os) { *os << c.name; }

class SpeedCap : public RacingCar, public ::testing::WithParamInterface<SpeedCase> {};

TEST_P(SpeedCap, AcceleratesTowardsAndCutsDownToMaxSpeed) {
  const SpeedCase& c = GetParam();
  rig.StartRace();
  // Overrides the fixture's equal speeds, so that this frame has something to accelerate or cut.
  rig.follower->speed = c.speed;
  rig.follower->MaxSpeed = c.maxSpeed;
  const float before = rig.follower->distanceTravelled;
  rig.Frames(1);
  EXPECT_NEAR(rig.follower->speed, c.expected, 1e-5f);
  // The advance uses the speed after the cap.
  EXPECT_NEAR(rig.follower->distanceTravelled - before, CarRig::kFrame * c.expected, 1e-5f);
}

// One frame adds 5 * 0.02 = 0.1. So 5 becomes 5.1, 9.95 would become 10.05 but is held at 10, and
// 20 drops to 10 at once instead of slowing down gradually.
INSTANTIATE_TEST_SUITE_P(Speeds, SpeedCap,
                         ::testing::Values(SpeedCase{"Accelerates", 5.0f, 10.0f, 5.1f},
                                           SpeedCase{"ReachesTheCap", 9.95f, 10.0f, 10.0f},
                                           SpeedCase{"CutFromAbove", 20.0f, 10.0f, 10.0f}));

TEST_F(RacingCar, StopsExactlyOnTheFinishDistanceAndStaysThere) {
  rig.StartRace();
  rig.Frames(2);
  PathFollower& f = *rig.follower;
  f.isfinish = true;
  f.finishDistanceTravelled = f.distanceTravelled + 0.05f;  // a quarter of one frame's advance
  rig.warp->gameObject().SetActive(false);                  // as the finish line does
  rig.Frames(1);
  EXPECT_FLOAT_EQ(f.distanceTravelled, f.finishDistanceTravelled);
  // Without the clamp, ten more frames would carry the car about 2 units past the finish.
  rig.Frames(10);
  EXPECT_FLOAT_EQ(f.distanceTravelled, f.finishDistanceTravelled);
  EXPECT_FLOAT_EQ(f.speed, 10.0f) << "the clamp leaves the speed alone";
  // The car still runs at MaxSpeed here, which would switch the speed lines on during the race;
  // isfinish is what keeps them off.
  EXPECT_FALSE(rig.warp->gameObject().activeSelf()) << "no speed lines after the finish";
}

struct WarpCase {
  const char* name;
  float speed;
  bool isfinish;
  bool activeBefore;
  bool activeAfter;
};
void PrintTo(const WarpCase& c, std::ostream* os) { *os << c.name; }

class SpeedLines : public RacingCar, public ::testing::WithParamInterface<WarpCase> {};

TEST_P(SpeedLines, SwitchAroundATenthBelowMaxSpeed) {
  const WarpCase& c = GetParam();
  rig.StartRace();
  PathFollower& f = *rig.follower;
  // With no acceleration, the speed compared in the frame is exactly the one given by the row.
  f.acclearionRate = 0.0f;
  f.speed = c.speed;
  f.isfinish = c.isfinish;
  // Far beyond the car, so the finish clamp plays no part in the rows that set isfinish.
  f.finishDistanceTravelled = 1000.0f;
  rig.warp->gameObject().SetActive(c.activeBefore);
  rig.Frames(1);
  EXPECT_EQ(rig.warp->gameObject().activeSelf(), c.activeAfter);
}

// The limit is MaxSpeed - 0.1. Above it the lines go on, below it they go off, and exactly on it
// they keep their state, which is why that row appears with both starting states. The finished
// rows show that isfinish blocks only the switching on: lines already active stay active.
INSTANTIATE_TEST_SUITE_P(
    Speeds, SpeedLines,
    ::testing::Values(WarpCase{"FastOn", 10.0f, false, false, true},
                      WarpCase{"SlowOff", 9.5f, false, true, false},
                      WarpCase{"AtThresholdKeepsOn", 10.0f - 0.1f, false, true, true},
                      WarpCase{"AtThresholdKeepsOff", 10.0f - 0.1f, false, false, false},
                      WarpCase{"FinishedFastKeepsOff", 10.0f, true, false, false},
                      WarpCase{"FinishedFastKeepsOn", 10.0f, true, true, true}));

// --- no path, and moving the car by hand --------------------------------------------------------

TEST_F(RacingCar, WithoutAPathOnlyTheBookkeepingRuns) {
  // With no path there is nothing to place the car on, so the root and the distance must stay as
  // set here, while the counter and _lastDeviation are still updated.
  rig.follower->trackPath.reset();
  rig.follower->distanceTravelled = 12.0f;
  rig.root().SetPosition(Vector3{5, 7, 9});
  rig.StartRace();
  rig.follower->deviation = 0.5f;
  rig.Frames(3);
  const PathFollower& f = *rig.follower;
  EXPECT_FLOAT_EQ(f.speed, 10.0f);
  EXPECT_FLOAT_EQ(f.distanceTravelled, 12.0f);
  ExpectNear(rig.root().position(), Vector3{5, 7, 9}, 1e-6f);
  EXPECT_FLOAT_EQ(rig.counter->distance, 12.0f);
  EXPECT_FLOAT_EQ(f._lastDeviation, 0.5f);
}

TEST_F(RacingCar, OnPathChangedTakesTheNearestArcLength) {
  rig.Frames(2);
  rig.root().SetPosition(Vector3{3, 1, 42});
  // No frame may run between moving the root and this call, because a frame would put the root
  // back at its old distance on the path. The point (3, 1, 42) projects onto the straight path at
  // z = 42, so the sideways and vertical parts drop out.
  rig.follower->OnPathChanged();
  EXPECT_NEAR(rig.follower->distanceTravelled, 42.0f, 1e-3f);
}

TEST_F(RacingCar, CreationFindsTheBodyAndTheCounterAndStartPlacesTheCar) {
  // Checked before any frame has run: these references are set up at creation, while the values
  // below the Frames call are those after the first frame.
  EXPECT_EQ(rig.follower->Car.get(), rig.body);
  EXPECT_EQ(rig.follower->distance.get(), rig.counter);
  EXPECT_EQ(PathFollower::instance.get(), rig.follower);
  rig.follower->startDistance = 20.0f;
  rig.Frames(1);
  EXPECT_TRUE(rig.follower->canFly);
  EXPECT_FALSE(rig.follower->isStart);
  EXPECT_FLOAT_EQ(rig.follower->distanceTravelled, 20.0f);
  ExpectNear(rig.follower->skidT1, Vector3{-0.4f, 0.0f, -0.6f}, 1e-6f);
  ExpectNear(rig.follower->skidT2, Vector3{0.4f, 0.0f, -0.6f}, 1e-6f);
}

TEST_F(RacingCar, CountDownStartsTheRaceAfterFourSecondsOfGameTime) {
  // Must exist before the countdown runs, because the message is counted at the end of the test.
  engine::LogCapture log;
  rig.Frames(2);
  engine::Value result;
  std::string error;
  // The method is called by its name as a string, so a rename would only show up here at run time.
  // The assertion then stops the test and prints the error text.
  ASSERT_TRUE(rig.follower->CallMethod("CountDown", {}, result, error)) << error;
  rig.RunFor(3.9f);
  EXPECT_FALSE(rig.follower->isStart);
  // Brings the total to 4.02 s, one frame past the four-second wait, after the check at 3.9 s
  // found the race not yet started.
  rig.RunFor(0.12f);
  EXPECT_TRUE(rig.follower->isStart);
  EXPECT_TRUE(rig.backLight1->emitting);
  EXPECT_EQ(log.Count(engine::LogLevel::Error, "Start.........."), 1);
}

// --- the tutorial's steering hints ---------------------------------------------------------------

class TutorialManager final : public engine::Component, public TutorialStandIn {
  TOBOGGAN_COMPONENT(TutorialManager)
 public:
  // Registration is paired with the one in OnDestroy, so that the registered tutorial does not
  // outlive this component and leak into the next test.
  void Awake() override { Tutorial::Register(*this, *this); }
  void OnDestroy() override { Tutorial::Unregister(*this); }
};

struct HintCase {
  const char* name;
  TutorialFlag armed;
  float deviation;
  int right, rightRight, rightLeft;  // hides asked for in one frame
};
void PrintTo(const HintCase& c, std::ostream* os) { *os << c.name; }

class TutorialHints : public RacingCar, public ::testing::WithParamInterface<HintCase> {};

TEST_P(TutorialHints, AnArmedHintGoesOnceTheCarHasMovedToItsSide) {
  const HintCase& c = GetParam();
  TutorialManager& tutorial = rig.world.CreateObject("Tutorial").AddComponent<TutorialManager>();
  tutorial.RaiseFlag(c.armed);
  rig.StartRace();
  rig.follower->deviation = c.deviation;
  // Cleared after StartRace, so the counts cover only the single frame that follows.
  tutorial.hiddenRight = tutorial.hiddenRightRight = tutorial.hiddenRightLeft = 0;
  rig.Frames(1);
  EXPECT_EQ(tutorial.hiddenRight, c.right);
  EXPECT_EQ(tutorial.hiddenRightRight, c.rightRight);
  EXPECT_EQ(tutorial.hiddenRightLeft, c.rightLeft);
}

// The first-right hint goes at 0.3 but not at 0.2; the later right and left hints go at 0.25 to
// their own side. RightSteeredLeft shows that even a large move to the wrong side hides nothing.
// The lambda turns the row names into test names, so they must be unique and contain only letters,
// digits or underscores.
INSTANTIATE_TEST_SUITE_P(
    Hints, TutorialHints,
    ::testing::Values(HintCase{"FirstRightSteered", TutorialFlag::isTrigerDone, 0.3f, 1, 0, 0},
                      HintCase{"FirstRightNotYet", TutorialFlag::isTrigerDone, 0.2f, 0, 0, 0},
                      HintCase{"RightSteered", TutorialFlag::isSwiptRight, 0.25f, 0, 1, 0},
                      HintCase{"RightSteeredLeft", TutorialFlag::isSwiptRight, -0.5f, 0, 0, 0},
                      HintCase{"LeftSteered", TutorialFlag::isSwiptLeft, -0.25f, 0, 0, 1},
                      HintCase{"LeftNotYet", TutorialFlag::isSwiptLeft, -0.2f, 0, 0, 0},
                      HintCase{"JumpPadFlagHidesNothing", TutorialFlag::isTrigerDoneUp, 0.5f, 0, 0,
                               0}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace game::testing
