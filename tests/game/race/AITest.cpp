/*
 * Checks the decisions of an AI car's brain, its steering and the choice and start of its car
 * model. In the fixture the follower is switched off, so the car's distance, deviation and top
 * speed change by the test's or the brain's hand and a single frame shows one decision. Decisions
 * fall due when a timer passes a drawn interval, and the tests set both to force or to hold off a
 * decision. Between decisions the brain eases the car towards its targets frame by frame. Tests of
 * the brain and follower together, and of the model, build their own rig.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <ostream>
#include <set>
#include <string>

#include "engine/core/Log.h"
#include "engine/core/Math.h"
#include "engine/core/Random.h"
#include "engine/fx/Animator.h"
#include "engine/fx/ParticleEffect.h"
#include "game/flow/GameCanvasControl.h"
#include "game/race/AI.h"
#include "game/race/AIPathFollower.h"
#include "game/race/PathFollower.h"
#include "game/race/Player.h"
#include "tests/game/race/AiCarRig.h"

namespace game::testing {
namespace {

using engine::Quaternion;
using engine::Vector3;

// Far enough from the start that the largest gap tested, 80.5 behind, is still a positive
// distance.
constexpr float kPlayerAt = 300.0f;

// The brain of an AI car whose follower is switched off, so the distances, flags and speeds a
// test puts on the car are the ones the brain decides on. The car has started and its base top
// speed is the default 48; its lanes reach 0.9 - 0.2 = 0.7.
class AiBrain : public ::testing::Test {
 protected:
  AiBrain() : rig(AiCarRig::Options{.follower = false}) {
    rig.Frames(1);  // the start steps
    // Set by hand, because the switched-off follower does not start the car itself.
    m.isStart = true;
    p.distanceTravelled = kPlayerAt;
    // No decision until a test asks for one.
    rig.ai->_currentDeviationDuration = 100.0f;
  }

  // Runs one frame in which a decision is due.
  void Decide() {
    // The timer stands past the interval, so the next frame decides. A decision made before the
    // player's finish replaces the 0.5 with a newly drawn interval; one made after it leaves the
    // value alone.
    rig.ai->_timer = 1.0f;
    rig.ai->_currentDeviationDuration = 0.5f;
    rig.Frames(1);
  }

  // How far behind the player's car the AI car is.
  float Behind() const { return p.distanceTravelled - m.distanceTravelled; }

  // Has to stay above the two references: members are initialised in the order of declaration, and
  // both references are bound through the rig.
  AiCarRig rig;
  AIPathFollower& m = *rig.follower;
  PathFollower& p = *rig.playerCar;
};

TEST_F(AiBrain, StartsFromTheFollowersTuning) {
  EXPECT_FLOAT_EQ(rig.ai->initMaxSpeed, 48.0f);
  EXPECT_FLOAT_EQ(rig.ai->_maxDeviation, 0.7f);
  EXPECT_EQ(rig.ai->_movements.get(), &m);
}

// --- rubber-banding ----------------------------------------------------------------------------

struct GapCase {
  const char* name;
  bool onPath;
  float ahead;        // the AI car's arc length minus the player's
  bool movedUp;       // placed 20..29 behind the player (and landed, when in the air)
  float targetSpeed;  // 0: drawn within 1 of the base
};
void PrintTo(const GapCase& c, std::ostream* os) { *os << c.name; }

class AiGap : public AiBrain, public ::testing::WithParamInterface<GapCase> {};

TEST_P(AiGap, DecidesTheTopSpeedAndPlaceByTheGapToThePlayer) {
  const GapCase& c = GetParam();
  m.onPath = c.onPath;
  m.distanceTravelled = kPlayerAt + c.ahead;
  // Away from the centre and, in the air, with flames on, so that the effects of a landing can be
  // seen.
  m.deviation = 0.4f;
  rig.fire->gameObject().SetActive(!c.onPath);
  Decide();

  const float target = rig.ai->_targetMaxSpeed;
  if (c.targetSpeed == 0.0f) {
    EXPECT_GE(target, 47.0f);
    EXPECT_LE(target, 49.0f);
  } else {
    EXPECT_FLOAT_EQ(target, c.targetSpeed);
  }
  // The timer reads one frame rather than zero: it is reset first, and the time of the deciding
  // frame then counts towards the next interval.
  EXPECT_NEAR(rig.ai->_timer, AiCarRig::kFrame, 1e-6f) << "restarted at the decision";

  if (!c.movedUp) {
    // The follower is off, so an unchanged distance means that the brain did not move the car.
    EXPECT_FLOAT_EQ(m.distanceTravelled, kPlayerAt + c.ahead);
    EXPECT_FALSE(m.landBoost);
    EXPECT_EQ(rig.fire->gameObject().activeSelf(), !c.onPath);
    return;
  }
  EXPECT_GE(Behind(), 20.0f);
  EXPECT_LE(Behind(), 29.0f);
  EXPECT_FLOAT_EQ(Behind(), std::round(Behind())) << "a whole number of units";
  // A car moved up on the track just gets a new distance. One moved up from the air is also
  // landed, which centres it, starts the boost and puts out the flames.
  if (!c.onPath) {
    EXPECT_FLOAT_EQ(m.distanceCovered, m.distanceTravelled - m.startDistance);
    EXPECT_TRUE(m.landBoost) << "landed";
    EXPECT_FLOAT_EQ(m.deviation, 0.0f) << "on the centre line";
    EXPECT_FALSE(rig.fire->gameObject().activeSelf());
  }
}

INSTANTIATE_TEST_SUITE_P(
    Gaps, AiGap,
    ::testing::Values(GapCase{"FarBehind", true, -30.5f, true, 58.0f},
                      GapCase{"ExactlyThirtyBehind", true, -30.0f, false, 0.0f},
                      GapCase{"Close", true, -5.0f, false, 0.0f},
                      GapCase{"FarAhead", true, 15.5f, false, 45.0f},
                      GapCase{"ExactlyFifteenAhead", true, 15.0f, false, 0.0f},
                      GapCase{"InTheAirAtEighty", false, -80.0f, false, 0.0f},
                      GapCase{"LostInTheAirBehind", false, -80.5f, true, 58.0f},
                      GapCase{"LostInTheAirAhead", false, 80.5f, true, 58.0f}));

TEST_F(AiBrain, DrawsEveryDecisionWithinItsRanges) {
  std::set<int> behind;
  float lowestLane = 1.0f;
  float highestLane = -1.0f;
  for (int i = 0; i < 300; ++i) {
    // Put back to 40 behind each time, since the decision before it moved the car up to where no
    // further move would be due.
    m.distanceTravelled = kPlayerAt - 40.0f;
    Decide();
    behind.insert(static_cast<int>(Behind()));
    const float lane = rig.ai->_targetDeviation;
    lowestLane = std::min(lowestLane, lane);
    highestLane = std::max(highestLane, lane);
    EXPECT_LE(std::abs(lane), 0.7f);
    EXPECT_GE(rig.ai->_currentDeviationDuration, 2.0f);
    EXPECT_LE(rig.ai->_currentDeviationDuration, 4.0f);
  }
  // The set must hold exactly these ten values. With 300 draws the chance of missing one is
  // negligible, so both ends of the range are shown to be included.
  EXPECT_EQ(behind, (std::set<int>{20, 21, 22, 23, 24, 25, 26, 27, 28, 29}));
  // The lanes are drawn from a continuous range up to 0.7 on both sides; passing 0.6 each way
  // shows that most of it is used.
  EXPECT_LT(lowestLane, -0.6f);
  EXPECT_GT(highestLane, 0.6f);
}

// --- after the player's finish -----------------------------------------------------------------

class AiAfterPlayerFinish : public AiBrain, public ::testing::WithParamInterface<bool> {};

TEST_P(AiAfterPlayerFinish, KeepsTheCarBetween130And139BehindThePlayer) {
  const bool onPath = GetParam();
  p.isfinish = true;
  p.distanceTravelled = 500.0f;
  // Values that a new draw would replace, so that the checks after the loop can tell that nothing
  // was drawn.
  rig.ai->_targetDeviation = -0.5f;
  rig.ai->_targetMaxSpeed = 44.0f;
  std::set<int> behind;
  for (int i = 0; i < 200; ++i) {
    // Restores the state for each round, because the last decision changed the distance and, in
    // the air, the deviation too. The car starts 50 behind and is put back to between 361 and 370,
    // that is 139 to 130 behind the player's 500.
    m.onPath = onPath;
    m.distanceTravelled = 450.0f;
    m.deviation = 0.4f;
    Decide();
    behind.insert(static_cast<int>(Behind()));
    EXPECT_FLOAT_EQ(Behind(), std::round(Behind()));
    if (onPath) {
      EXPECT_FLOAT_EQ(m.deviation, 0.4f) << "no steering once the player is done";
    } else {
      EXPECT_FLOAT_EQ(m.distanceCovered, m.distanceTravelled - m.startDistance);
      EXPECT_FLOAT_EQ(m.deviation, 0.0f) << "landed on the centre line";
    }
  }
  EXPECT_EQ(*behind.begin(), 130);
  EXPECT_EQ(*behind.rbegin(), 139);
  // No new interval, lane or top speed is drawn.
  EXPECT_FLOAT_EQ(rig.ai->_currentDeviationDuration, 0.5f);
  EXPECT_FLOAT_EQ(rig.ai->_targetDeviation, -0.5f);
  EXPECT_FLOAT_EQ(rig.ai->_targetMaxSpeed, 44.0f);
}

INSTANTIATE_TEST_SUITE_P(OnTrackOrInTheAir, AiAfterPlayerFinish, ::testing::Bool());

// --- the deviation lock ----------------------------------------------------------------------

TEST_F(AiBrain, ALockedCarMakesNoDecisionsAndWaitsAFullIntervalAfterTheLock) {
  m.distanceTravelled = kPlayerAt - 50.0f;
  m.deviationModifAuthorization = false;
  rig.ai->_targetDeviation = 0.5f;
  // A decision is due and the car is 50 behind, which would move it up if it were not locked.
  Decide();
  EXPECT_FLOAT_EQ(m.distanceTravelled, kPlayerAt - 50.0f);
  EXPECT_FLOAT_EQ(m.deviation, 0.0f) << "not steered";
  // Exactly zero, not one frame: a locked frame resets the count and adds no time to it.
  EXPECT_FLOAT_EQ(rig.ai->_timer, 0.0f);
  rig.ai->_timer = 3.0f;
  rig.Frames(1);
  EXPECT_FLOAT_EQ(rig.ai->_timer, 0.0f) << "every locked frame restarts the count";

  m.deviationModifAuthorization = true;
  rig.ai->_currentDeviationDuration = 0.11f;
  // The timer is compared before the frame's time is added. The sixth frame sees 0.10, below 0.11,
  // and leaves 0.12; the seventh sees 0.12 and decides.
  rig.Frames(6);  // the count reaches 0.12
  EXPECT_FLOAT_EQ(m.distanceTravelled, kPlayerAt - 50.0f);
  rig.Frames(1);
  EXPECT_LE(Behind(), 29.0f) << "decided once the interval had passed";
}

// --- easing towards the targets ------------------------------------------------------------------

struct EasingCase {
  const char* name;
  bool isStart;
  bool onPath;
  bool authorized;
  bool playerFinished;
  bool steers;
};
void PrintTo(const EasingCase& c, std::ostream* os) { *os << c.name; }

class AiEasing : public AiBrain, public ::testing::WithParamInterface<EasingCase> {};

TEST_P(AiEasing, SteersTwoPercentAndEasesTheTopSpeedEightPercentPerFrame) {
  const EasingCase& c = GetParam();
  m.isStart = c.isStart;
  m.onPath = c.onPath;
  m.deviationModifAuthorization = c.authorized;
  p.isfinish = c.playerFinished;
  m.deviation = 0.1f;
  m.MaxSpeed = 48.0f;
  rig.ai->_targetDeviation = 0.6f;
  rig.ai->_targetMaxSpeed = 58.0f;
  rig.Frames(1);

  // Two percent of the way from 0.1 to 0.6 is 0.01, giving 0.11. The top speed takes eight percent
  // of the way from 48 to 58, giving 48.8, and it does so even in the cases that do not steer.
  EXPECT_NEAR(m.deviation, c.steers ? 0.11f : 0.1f, 1e-6f);
  EXPECT_NEAR(m.MaxSpeed, 48.8f, 1e-4f);
}

INSTANTIATE_TEST_SUITE_P(Conditions, AiEasing,
                         ::testing::Values(EasingCase{"Racing", true, true, true, false, true},
                                           EasingCase{"Waiting", false, true, true, false, false},
                                           EasingCase{"InTheAir", true, false, true, false, false},
                                           EasingCase{"Locked", true, true, false, false, false},
                                           EasingCase{"PlayerFinished", true, true, true, true,
                                                      false}));

TEST_F(AiBrain, BeforeTheFirstDecisionTheTopSpeedSinksTowardsZero) {
  m.MaxSpeed = 48.0f;
  rig.Frames(1);
  // The target is still zero, so easing by eight percent leaves 48 * 0.92 = 44.16. A car left
  // without a decision for long would keep losing top speed.
  EXPECT_FLOAT_EQ(m.MaxSpeed, 48.0f * 0.92f);
}

// --- the finish lane ---------------------------------------------------------------------------

TEST_F(AiBrain, AFinishedCarDriftsToItsFinishLane) {
  m.isfinish = true;
  m.MaxSpeed = 48.0f;
  rig.ai->finishDeviation = 0.3f;
  rig.ai->_targetDeviation = 0.0f;
  rig.ai->_targetMaxSpeed = 58.0f;
  rig.Frames(1);
  // After the finish the target itself drifts by 2.25 * 0.02 = 0.045 of the remaining way, here to
  // 0.0135, and the deviation is set straight to it without the two percent easing. The second
  // frame covers 0.045 of what is left, reaching about 0.0264.
  const float first = 0.3f * 2.25f * AiCarRig::kFrame;
  EXPECT_FLOAT_EQ(rig.ai->_targetDeviation, first);
  EXPECT_FLOAT_EQ(m.deviation, first);
  rig.Frames(1);
  EXPECT_FLOAT_EQ(m.deviation, first + (0.3f - first) * 2.25f * AiCarRig::kFrame);
  EXPECT_FLOAT_EQ(m.MaxSpeed, 48.0f) << "no top-speed easing after the finish";
}

TEST(FinishedAiCar, IsPlacedOnTheDriftingLaneBeforeItsOwnCentring) {
  AiCarRig rig;
  rig.StartRace();
  AIPathFollower& m = *rig.follower;
  m.isfinish = true;
  m.finishDistanceTravelled = 500.0f;
  rig.ai->finishDeviation = -0.3f;
  rig.ai->_targetDeviation = 0.0f;
  rig.Frames(1);
  // The order within the frame shows in the three checks: the brain sets the lane to -0.0135, the
  // follower places the body there at x of about -0.074, and then it eases the deviation to 0.91
  // of the lane. With the follower running first, the body would be placed on the old deviation.
  const float lane = rig.ai->_targetDeviation;
  EXPECT_FLOAT_EQ(lane, -0.3f * 2.25f * AiCarRig::kFrame);
  EXPECT_NEAR(rig.body->position().x, 5.5f * lane, 1e-5f);
  EXPECT_FLOAT_EQ(m.deviation, lane * (1.0f - 4.5f * AiCarRig::kFrame));
}

// --- a bump against the steering ---------------------------------------------------------------

struct BumpCase {
  const char* name;
  bool lock;  // DeviationStop, else a sideways push of nothing
  bool steers;
};
void PrintTo(const BumpCase& c, std::ostream* os) { *os << c.name; }

class AiBump : public ::testing::TestWithParam<BumpCase> {};

TEST_P(AiBump, OnlyTheLockStopsTheSteering) {
  const BumpCase& c = GetParam();
  AiCarRig rig;
  rig.StartRace();
  AIPathFollower& m = *rig.follower;
  // No decision falls due, so the lane of 0.5 set below stays the target.
  rig.ai->_currentDeviationDuration = 100.0f;
  rig.ai->_targetDeviation = 0.5f;
  m.deviation = 0.0f;
  if (c.lock) {
    m.ApplyDeviationStop(1.0f);
  } else {
    // A push of zero strength moves nothing itself, so a deviation above zero can only come from
    // the steering. The five frames, 0.1 s, lie well within the bump's duration of 1 s.
    m.ApplyTempDeviation(0.0f, 1.0f);
  }
  rig.Frames(5);
  EXPECT_EQ(m.deviation > 0.0f, c.steers);
}

INSTANTIATE_TEST_SUITE_P(Bumps, AiBump,
                         ::testing::Values(BumpCase{"Push", false, true},
                                           BumpCase{"Lock", true, false}));

// --- the car model -----------------------------------------------------------------------------

// An opponent never races in the player's model; every other model comes up. A selection the
// templates do not have leaves all of them to choose from.
TEST(AiModel, IsNeverThePlayersOwn) {
  // The number of models, the player's index and the indices that must turn up. Index 7 among four
  // models excludes nothing. With a single model there is no other to take, so 0 is drawn although
  // the player has it.
  struct Case {
    int models, players;
    std::set<int> drawn;
  };
  const Case cases[] = {{4, 0, {1, 2, 3}}, {4, 3, {0, 1, 2}},    {4, 2, {0, 1, 3}},
                        {2, 1, {0}},       {4, 7, {0, 1, 2, 3}}, {1, 0, {0}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.models << " models, the player's " << c.players);
    // A fixed seed, created anew for each case, makes the draws repeatable and independent of the
    // order of the cases.
    engine::Random random(5);
    std::set<int> drawn;
    for (int i = 0; i < 200; ++i)
      drawn.insert(AI::OpponentModel(c.models, c.players, random));
    EXPECT_EQ(drawn, c.drawn);
  }
}

// With two models, the opponent always takes the one the player's stored choice leaves.
TEST(AiModel, LeavesThePlayersStoredChoiceOut) {
  for (const int selected : {0, 1}) {
    AiCarRig rig(AiCarRig::Options{.selectedCarIndex = selected});
    EXPECT_EQ(rig.ai->CarIndex, 1 - selected) << "the player races in model " << selected;
  }
}

TEST(AiModel, IsPickedAtCreationAndSpawnedUnderTheSpawnPointATenthOfASecondLater) {
  AiCarRig rig;
  EXPECT_GE(rig.ai->CarIndex, 0);
  EXPECT_LT(rig.ai->CarIndex, 2);
  // The index is drawn when the car is created but used at the spawn, so a test can still replace
  // it before the first 0.1 s have passed.
  rig.ai->CarIndex = 0;
  // Turned on purpose: the model takes the spawn point's position but must keep its own world
  // rotation, which is checked below.
  rig.spawnPoint->SetLocalRotation(Quaternion::Euler(0.0f, 30.0f, 0.0f));
  // After 0.08 s the model is not there yet; two more frames make 0.12 s.
  rig.Frames(4);  // 0.08 s
  EXPECT_FALSE(rig.ai->currentCar);
  rig.Frames(2);

  engine::GameObject* model = rig.ai->currentCar.get();
  ASSERT_NE(model, nullptr);
  EXPECT_EQ(model->name(), "AiModel0(Clone)");
  EXPECT_TRUE(model->activeInHierarchy());
  EXPECT_EQ(model->transform().parent(), rig.spawnPoint);
  ExpectNear(model->transform().position(), rig.spawnPoint->position(), 1e-5f);
  EXPECT_LT(Quaternion::Angle(model->transform().rotation(), Quaternion::identity()), 0.01f);
  engine::Animator* animator = Player::CarAnimator(model);
  ASSERT_NE(animator, nullptr);
  EXPECT_FALSE(animator->enabled()) << "still until the race starts";
}

TEST(AiModel, WithoutTemplatesTheIndexIsReportedAndNothingSpawns) {
  // Declared before the rig so that messages from the creation of the car are captured as well.
  // Eight frames, 0.16 s, run past the moment of the spawn.
  engine::LogCapture log;
  AiCarRig rig(AiCarRig::Options{.templates = false});
  rig.Frames(8);
  EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "Invalid Aicar index."));
  EXPECT_FALSE(rig.ai->currentCar);
}

// A model, the character id it must yield and whether it has an animator. The id is taken over and
// reported even where there is no animator to start.
struct IdentityCase {
  const char* name;
  int model;
  int id;
  bool animated;
};
void PrintTo(const IdentityCase& c, std::ostream* os) { *os << c.name; }

class AiIdentity : public ::testing::TestWithParam<IdentityCase> {};

TEST_P(AiIdentity, StartsTheModelsAnimatorWithItsCharacter) {
  const IdentityCase& c = GetParam();
  AiCarRig rig;
  rig.ai->CarIndex = c.model;
  // Six frames, 0.12 s, bring the model up; the start routine is then called directly, without the
  // delay that follows a touch.
  rig.Frames(6);
  ASSERT_TRUE(rig.ai->currentCar);
  engine::LogCapture log;
  rig.ai->RunAiDelay();

  EXPECT_EQ(rig.ai->AiId, c.id);
  EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "Id is..." + std::to_string(c.id)));
  // The id is reported at the error level too, so errors are counted by their text and not in
  // total.
  EXPECT_EQ(log.Count(engine::LogLevel::Error, "Animator not found on selected car."),
            c.animated ? 0 : 1);
  if (!c.animated) return;
  engine::Animator* animator = Player::CarAnimator(rig.ai->currentCar.get());
  EXPECT_TRUE(animator->enabled());
  EXPECT_EQ(animator->GetInteger("CharacterIndex"), c.id);
}

INSTANTIATE_TEST_SUITE_P(Models, AiIdentity,
                         ::testing::Values(IdentityCase{"Animated", 0, 7, true},
                                           IdentityCase{"WithoutAnimator", 1, 3, false}));

// --- the race-start touch ----------------------------------------------------------------------

TEST(AiTouch, StartsTheAnimatorThreeTenthsOfASecondAfterTheTouch) {
  AiCarRig rig;
  rig.ai->CarIndex = 0;
  rig.Frames(6);
  engine::Animator* animator = Player::CarAnimator(rig.ai->currentCar.get());
  ASSERT_NE(animator, nullptr);

  GameCanvasControl::OnTouchEvent.Invoke();
  // At 0.28 s the delay of 0.3 s is still running; at 0.32 s it is over. The 7 is the character of
  // model 0.
  rig.RunFor(0.28f);
  EXPECT_FALSE(animator->enabled());
  rig.RunFor(0.04f);
  EXPECT_TRUE(animator->enabled());
  EXPECT_EQ(animator->GetInteger("CharacterIndex"), 7);
}

TEST(AiTouch, ADisabledBrainIsNotTold) {
  AiCarRig rig;
  rig.ai->CarIndex = 0;
  rig.Frames(6);
  engine::Animator* animator = Player::CarAnimator(rig.ai->currentCar.get());
  ASSERT_NE(animator, nullptr);

  engine::LogCapture log;
  rig.ai->SetEnabled(false);
  GameCanvasControl::OnTouchEvent.Invoke();
  // Longer than the delay of 0.3 s, so a start that was merely late would show up here.
  rig.RunFor(0.5f);
  EXPECT_FALSE(animator->enabled());
  EXPECT_FALSE(log.Contains(engine::LogLevel::Error, "Id is...7"));

  // Enabling the brain again makes it listen to later touches. The count of one shows that the
  // missed touch is not made up for and that the brain is not told twice.
  rig.ai->SetEnabled(true);
  GameCanvasControl::OnTouchEvent.Invoke();
  rig.RunFor(0.5f);
  EXPECT_TRUE(animator->enabled());
  EXPECT_EQ(log.Count(engine::LogLevel::Error, "Id is...7"), 1);
}

}  // namespace
}  // namespace game::testing
