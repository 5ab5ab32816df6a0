/*
 * Checks what happens when one car touches a side or rear bumper of another: sideways pushes,
 * launches, speed changes, sparks and haptics. The table-driven tests build the cars in a
 * HazardsRig, run one frame, set the fields that decide the outcome and call OnTriggerEnter
 * directly, so the result depends on those fields and not on where the cars stand. View lets one
 * test body treat either kind of car as the hitter or as the bumper's owner. The contact tests at
 * the end move the cars into each other instead and let the physics step raise the trigger.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <ostream>
#include <vector>

#include "engine/core/Log.h"
#include "engine/services/Haptics.h"
#include "game/race/AIPathFollower.h"
#include "game/race/Bumper.h"
#include "game/race/BumperType.h"
#include "game/race/PathFollower.h"
#include "game/race/PlayerBumper.h"
#include "tests/game/race/HazardsRig.h"

namespace game::testing::hazards {
namespace {

using engine::HapticPattern;
using Haptics = std::vector<HapticPattern>;

// A car sliding sideways at 2 against one at 1, default bumper tuning.
constexpr float kPush = 2.0f * (0.4f + 0.0005f) * 25.0f;
// Compared as a whole list, so a hit that plays the impact twice fails just as a silent one does.
const Haptics kMedium{HapticPattern::MediumImpact};
// A push ends within one physics step's share (1/100 of 2 s) of its full size: the followers
// count the steps with a float timer.
constexpr float kOneStep = 0.0101f;

// The fields both followers share, so one table can drive either car.
struct View {
  float* speed;
  float* MaxSpeed;
  float* deviation;
  float* absDeviationAcceleration;
  float* distanceTravelled;
  float* speedMultiplicator;
  bool* landBoost;
  bool* isfinish;
  bool* deviationModifAuthorization;
  bool* istransation;
  engine::ParticleEffect* dropspark;
  engine::BoxCollider* box;
};

// Takes addresses inside the live follower, so writes through the view change the car itself and
// reads see its current state. The view owns nothing and must not outlive the rig.
template <class Follower>
View ViewOf(const Car<Follower>& car) {
  Follower& f = *car.follower;
  return View{&f.speed,
              &f.MaxSpeed,
              &f.deviation,
              &f.absDeviationAcceleration,
              &f.distanceTravelled,
              &f.speedMultiplicator,
              &f.landBoost,
              &f.isfinish,
              &f.deviationModifAuthorization,
              &f.istransation,
              car.dropspark,
              car.box};
}

// ---------------------------------------------------------------------------------------------
// Side pushes

struct SideCase {
  const char* name;
  // True: the player's car runs into a bumper of the AI car. False: the AI car runs into a
  // bumper of the player's car.
  bool aiCarBumper;
  // The side sets the sign of the push: a left bumper moves its car by a positive deviation, a
  // right bumper by a negative one.
  BumperType side;
  // Sideways speeds of the two cars. A push needs the hitter's to be the greater: 2 against 1
  // pushes, while 1 against 1 and 0.5 against 1 do not.
  float hitterSliding;
  float ownSliding;
  bool hitterFinished;
  // Total change of the bumper car's deviation (0: no push).
  float push;
  Haptics haptics;
};
// GoogleTest finds this overload by argument lookup and prints the case's name in failure messages
// instead of its raw bytes.
void PrintTo(const SideCase& c, std::ostream* os) { *os << c.name; }

class SidePushTest : public ::testing::TestWithParam<SideCase> {};

TEST_P(SidePushTest, FasterSliderShovesTheBumperCarAndStopsItself) {
  const SideCase& c = GetParam();
  HazardsRig rig;
  PlayerCar player = rig.AddPlayerCar({-10.0f, 0.0f, 0.0f});
  AiCar ai = rig.AddAiCar();
  View own = c.aiCarBumper ? ViewOf(ai) : ViewOf(player);
  View hitter = c.aiCarBumper ? ViewOf(player) : ViewOf(ai);
  // The two bumper classes are different types, so one branch is cast to the common base to give
  // the conditional a single reference type. The hit is then delivered through that base.
  engine::Component& bumper =
      c.aiCarBumper ? static_cast<engine::Component&>(rig.AddBumper<Bumper>(ai, c.side))
                    : rig.AddBumper<PlayerBumper>(player, c.side);
  // The frame runs before the fields are set, so nothing done in the first frame can overwrite the
  // values under test.
  rig.Frames(1);
  // Reads and drops what was recorded so far, leaving the check after the hit with the hit's own
  // haptics.
  rig.Haptics();
  *hitter.absDeviationAcceleration = c.hitterSliding;
  *own.absDeviationAcceleration = c.ownSliding;
  *hitter.isfinish = c.hitterFinished;

  bumper.OnTriggerEnter(*hitter.box);
  // No case expects a push so small that it rounds to zero, so comparing with exactly 0 is enough
  // to tell the two outcomes apart.
  const bool pushed = c.push != 0.0f;
  EXPECT_EQ(rig.Haptics(), c.haptics);
  EXPECT_TRUE(hitter.dropspark->isPlaying()) << "the hitter's sparks flash on every side contact";
  // Only a real push takes away the hitter's right to slide; a contact without one leaves it
  // alone.
  EXPECT_EQ(*hitter.deviationModifAuthorization, !pushed);
  // The push is spread evenly over the physics steps of sideBumpTime (2 s), the first at once.
  EXPECT_FLOAT_EQ(*own.deviation, c.push * HazardsRig::kFrame / 2.0f);

  rig.RunFor(1.0f);
  // For a push of 20.025 this expects about 10.01, give or take 1.0, which leaves room for a step
  // more or less. With no push the tolerance is 0 and the deviation must be exactly 0.
  EXPECT_NEAR(*own.deviation, c.push / 2, std::abs(c.push) * 0.05f);
  EXPECT_EQ(*hitter.deviationModifAuthorization, !pushed) << "the hitter stops sliding for 2 s";
  rig.RunFor(1.1f);
  // 2.1 s have passed in all, a little over the 2 s of the push. The total may be off by one step,
  // about 0.2 of 20.025, but a push that kept running would overshoot.
  EXPECT_NEAR(*own.deviation, c.push, std::abs(c.push) * kOneStep);
  EXPECT_TRUE(*hitter.deviationModifAuthorization);
  EXPECT_EQ(*hitter.deviation, 0.0f) << "the hitter itself is never pushed";
}

// The haptic goes with the player's car shoving an AI car; the same shove from an AI car is
// silent. A hitter that has finished pushes nobody, even when it slides faster. The names become
// part of the test names, so they must be unique and made of letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(
    Bumpers, SidePushTest,
    ::testing::Values(
        SideCase{"PlayerHitsAiLeft", true, BumperType::LeftBumper, 2.0f, 1.0f, false, kPush,
                 kMedium},
        SideCase{"PlayerHitsAiRight", true, BumperType::RightBumper, 2.0f, 1.0f, false, -kPush,
                 kMedium},
        SideCase{"EqualSlidingNoPush", true, BumperType::LeftBumper, 1.0f, 1.0f, false, 0.0f, {}},
        SideCase{"SlowerPlayerNoPush", true, BumperType::RightBumper, 0.5f, 1.0f, false, 0.0f, {}},
        SideCase{"FinishedPlayerNoPush", true, BumperType::LeftBumper, 2.0f, 1.0f, true, 0.0f, {}},
        SideCase{"AiHitsPlayerLeft", false, BumperType::LeftBumper, 2.0f, 1.0f, false, kPush, {}},
        SideCase{
            "AiHitsPlayerRight", false, BumperType::RightBumper, 2.0f, 1.0f, false, -kPush, {}},
        SideCase{"FinishedAiNoPush", false, BumperType::RightBumper, 2.0f, 1.0f, true, 0.0f, {}}),
    [](const auto& info) { return info.param.name; });

// The flash is timed in real time: a slowed game clock must not stretch it.
class SparkFlashTest : public ::testing::TestWithParam<bool> {};

TEST_P(SparkFlashTest, HitterSparksStopATenthOfARealSecondLater) {
  const bool aiCarBumper = GetParam();
  HazardsRig rig;
  PlayerCar player = rig.AddPlayerCar({-10.0f, 0.0f, 0.0f});
  AiCar ai = rig.AddAiCar();
  engine::Component& bumper =
      aiCarBumper
          ? static_cast<engine::Component&>(rig.AddBumper<Bumper>(ai, BumperType::LeftBumper))
          : rig.AddBumper<PlayerBumper>(player, BumperType::RightBumper);
  View hitter = aiCarBumper ? ViewOf(player) : ViewOf(ai);
  rig.Frames(1);
  // At a quarter of normal speed the eight frames below cover 0.13 s of real time but only 0.03 s
  // of game time. A flash timed by the game clock would still be playing at the last check.
  rig.world.time().SetTimeScale(0.25f);

  bumper.OnTriggerEnter(*hitter.box);
  ASSERT_TRUE(hitter.dropspark->isPlaying());
  // Four frames of 1/60 s come to 0.067 s, still inside the 0.1 s flash; the next four bring it to
  // 0.133 s.
  rig.world.RunFrames(4, 1.0f / 60.0f);
  EXPECT_TRUE(hitter.dropspark->isPlaying()) << "stopped before 0.1 s of real time";
  rig.world.RunFrames(4, 1.0f / 60.0f);
  EXPECT_FALSE(hitter.dropspark->isPlaying()) << "still playing after 0.13 s of real time";
}

INSTANTIATE_TEST_SUITE_P(Bumpers, SparkFlashTest, ::testing::Bool());

// ---------------------------------------------------------------------------------------------
// A player fresh from a landing against an AI car's side

struct LandingCase {
  const char* name;
  BumperType side;
  // Distances along the track decide who is behind. The cars' places in the scene stay the same in
  // all cases.
  float playerDistance;
  float aiDistance;
  bool launched;
  float push;
};
void PrintTo(const LandingCase& c, std::ostream* os) { *os << c.name; }

class LandingSideHitTest : public ::testing::TestWithParam<LandingCase> {};

// The player has landBoost set and slides faster than the AI car, so a push would be due in any
// case. What varies is the side and the order along the track, and these choose between a launch,
// a push and nothing.
TEST_P(LandingSideHitTest, FromBehindIntoTheLeftSideLaunchesTheAiCar) {
  const LandingCase& c = GetParam();
  HazardsRig rig;
  PlayerCar player = rig.AddPlayerCar({-10.0f, 0.0f, 0.0f});
  AiCar ai = rig.AddAiCar();
  Bumper& bumper = rig.AddBumper<Bumper>(ai, c.side);
  rig.Frames(1);
  rig.Haptics();
  player.follower->landBoost = true;
  player.follower->absDeviationAcceleration = 2.0f;
  ai.follower->absDeviationAcceleration = 1.0f;
  player.follower->distanceTravelled = c.playerDistance;
  ai.follower->distanceTravelled = c.aiDistance;

  bumper.OnTriggerEnter(*player.box);
  const bool pushed = c.push != 0.0f;
  EXPECT_EQ(ai.follower->istransation, c.launched);
  // A launched car leaves the path at once, in the same call that starts its transition.
  EXPECT_EQ(ai.follower->onPath, !c.launched);
  EXPECT_EQ(player.follower->deviationModifAuthorization, !pushed);
  // A launch from the side plays no haptic, unlike a launch from the rear by the player's car in
  // the rear-hit table.
  EXPECT_EQ(rig.Haptics(), pushed ? kMedium : Haptics{});
  EXPECT_TRUE(player.dropspark->isPlaying());
  EXPECT_FLOAT_EQ(ai.follower->deviation, c.push * HazardsRig::kFrame / 2.0f);
  rig.RunFor(2.1f);
  // Also shows that a launched car gets no late push: with an expected push of 0 the tolerance is
  // 0 as well.
  EXPECT_NEAR(ai.follower->deviation, c.push, std::abs(c.push) * kOneStep);
}

// With a left bumper, a player at 10 behind an AI car at 20 launches it, one at 30 pushes it, and
// one level at 20 does neither. The right bumper pushes even from behind, so the launch belongs to
// the left side alone.
INSTANTIATE_TEST_SUITE_P(
    Bumpers, LandingSideHitTest,
    ::testing::Values(
        LandingCase{"FromBehindLaunches", BumperType::LeftBumper, 10.0f, 20.0f, true, 0.0f},
        LandingCase{"FromAheadPushes", BumperType::LeftBumper, 30.0f, 20.0f, false, kPush},
        LandingCase{"LevelDoesNothing", BumperType::LeftBumper, 20.0f, 20.0f, false, 0.0f},
        LandingCase{"RightSideOnlyPushes", BumperType::RightBumper, 10.0f, 20.0f, false, -kPush}),
    [](const auto& info) { return info.param.name; });

// ---------------------------------------------------------------------------------------------
// Rear hits

struct RearCase {
  const char* name;
  // True: the rear bumper of an AI car; false: the rear bumper of the player's car.
  bool aiCarBumper;
  // The car running into the rear: the player's car or an AI car.
  bool hitterIsPlayer;
  // When an AI car owns the bumper, this turns the boost into a launch: both speeds and the
  // multiplier stay as they were. A player's car hit from behind is boosted all the same.
  bool hitterLandBoost;
  bool ownFinished;
  bool hitterFinished;
  // Expected afterwards (the bumper car starts at 10, the hitter at 20; AI cars' MaxSpeed is 30,
  // the player's 40).
  float ownSpeed;
  float hitterSpeed;
  float ownMultiplier;
  bool launched;
  Haptics haptics;
};
void PrintTo(const RearCase& c, std::ostream* os) { *os << c.name; }

class RearHitTest : public ::testing::TestWithParam<RearCase> {};

TEST_P(RearHitTest, RearHitFollowsTheTable) {
  const RearCase& c = GetParam();
  HazardsRig rig;
  PlayerCar player = rig.AddPlayerCar({-10.0f, 0.0f, 0.0f});
  AiCar ai = rig.AddAiCar();
  // The second car of a kind, for hits between two cars of the same kind.
  PlayerCar otherPlayer = rig.AddPlayerCar({10.0f, 0.0f, 0.0f});
  AiCar otherAi = rig.AddAiCar({20.0f, 0.0f, 0.0f});

  View own = c.aiCarBumper ? ViewOf(ai) : ViewOf(player);
  // The hitter must be a different car from the bumper's owner. When both are of the same kind,
  // the second car of that kind takes the part.
  View hitter = c.hitterIsPlayer ? (c.aiCarBumper ? ViewOf(player) : ViewOf(otherPlayer))
                                 : (c.aiCarBumper ? ViewOf(otherAi) : ViewOf(ai));
  engine::Component& bumper =
      c.aiCarBumper
          ? static_cast<engine::Component&>(rig.AddBumper<Bumper>(ai, BumperType::BackBumper))
          : rig.AddBumper<PlayerBumper>(player, BumperType::BackBumper);
  rig.Frames(1);
  rig.Haptics();
  // The two kinds get different limits, so an expected speed shows whose limit counts. An AI car
  // hit from behind ends at 30 whether the hitter's own limit is 40 or 30.
  for (AIPathFollower* f : {ai.follower, otherAi.follower})
    f->MaxSpeed = 30.0f;
  for (PathFollower* f : {player.follower, otherPlayer.follower})
    f->MaxSpeed = 40.0f;
  *own.speed = 10.0f;
  *hitter.speed = 20.0f;
  *hitter.landBoost = c.hitterLandBoost;
  *own.isfinish = c.ownFinished;
  *hitter.isfinish = c.hitterFinished;

  bumper.OnTriggerEnter(*hitter.box);
  // Speeds are checked before another frame runs, so the followers' own acceleration cannot blur
  // the values set by the hit.
  EXPECT_FLOAT_EQ(*own.speed, c.ownSpeed);
  EXPECT_FLOAT_EQ(*hitter.speed, c.hitterSpeed);
  EXPECT_EQ(*own.istransation, c.launched);
  EXPECT_EQ(rig.Haptics(), c.haptics);
  // The multiplier is read after a frame has passed. With the 0.9 s that follow, the second check
  // falls at about 0.92 s, inside the 1 s boost, and the last at about 1.12 s, past its end.
  rig.Frames(1);
  EXPECT_FLOAT_EQ(*own.speedMultiplicator, c.ownMultiplier);
  EXPECT_FLOAT_EQ(*hitter.speedMultiplicator, 1.0f);
  // The boost lasts backBumpDuration (1 s).
  rig.RunFor(0.9f);
  EXPECT_FLOAT_EQ(*own.speedMultiplicator, c.ownMultiplier);
  rig.RunFor(0.2f);
  EXPECT_FLOAT_EQ(*own.speedMultiplicator, 1.0f);
}

// A finished AI car ignores hits, and so does the player's car when an AI car hits it. The last
// row is the exception: a second player's car still slows to 7.5 and gives the finished owner the
// multiplier, but leaves the owner's speed at 10.
INSTANTIATE_TEST_SUITE_P(
    Bumpers, RearHitTest,
    ::testing::Values(
        // The AI car's rear bumper.
        RearCase{"PlayerRearEndsAi", true, true, false, false, false, 30.0f, 25.5f, 2.0f, false,
                 kMedium},
        RearCase{"AiRearEndsAi", true, false, false, false, false, 30.0f, 25.5f, 2.0f, false, {}},
        RearCase{"LandingPlayerLaunchesAi", true, true, true, false, false, 10.0f, 20.0f, 1.0f,
                 true, kMedium},
        RearCase{
            "LandingAiLaunchesAi", true, false, true, false, false, 10.0f, 20.0f, 1.0f, true, {}},
        RearCase{"FinishedAiIgnoresPlayer",
                 true,
                 true,
                 false,
                 true,
                 false,
                 10.0f,
                 20.0f,
                 1.0f,
                 false,
                 {}},
        RearCase{"AiIgnoresFinishedPlayer",
                 true,
                 true,
                 true,
                 false,
                 true,
                 10.0f,
                 20.0f,
                 1.0f,
                 false,
                 {}},
        // The player's rear bumper.
        RearCase{"AiRearEndsPlayer", false, false, false, false, false, 27.5f, 23.0f, 2.0f, false,
                 kMedium},
        RearCase{"LandingAiNeverLaunchesPlayer", false, false, true, false, false, 27.5f, 23.0f,
                 2.0f, false, kMedium},
        RearCase{"FinishedPlayerIgnoresAi",
                 false,
                 false,
                 false,
                 true,
                 false,
                 10.0f,
                 20.0f,
                 1.0f,
                 false,
                 {}},
        RearCase{"PlayerIgnoresFinishedAi",
                 false,
                 false,
                 false,
                 false,
                 true,
                 10.0f,
                 20.0f,
                 1.0f,
                 false,
                 {}},
        RearCase{"PlayerCarRearEndsPlayerEvenFinished",
                 false,
                 true,
                 false,
                 true,
                 false,
                 10.0f,
                 7.5f,
                 2.0f,
                 false,
                 {}}),
    [](const auto& info) { return info.param.name; });

// ---------------------------------------------------------------------------------------------
// Through the physics step

TEST(BumperContactTest, PlayerDrivingIntoAiLeftSideShovesIt) {
  HazardsRig rig;
  PlayerCar player = rig.AddPlayerCar({-6.0f, 0.0f, 0.0f});
  AiCar ai = rig.AddAiCar();
  rig.AddBumper<Bumper>(ai, BumperType::LeftBumper);
  // With all three bumpers in place, a contact with the wrong one would show up as a different
  // push.
  rig.AddBumper<Bumper>(ai, BumperType::RightBumper);
  rig.AddBumper<Bumper>(ai, BumperType::BackBumper);
  player.follower->absDeviationAcceleration = 2.0f;
  ai.follower->absDeviationAcceleration = 1.0f;
  rig.Frames(5);
  // Proves that the cars start out of reach, so the haptic below can only come from the move.
  ASSERT_TRUE(rig.Haptics().empty());

  // The player's body (1.6 wide) reaches into the left bumper, not the AI car's body.
  player.MoveTo({-1.9f, 0.0f, 0.0f});
  // At x = -1.9 the player's body spans -2.7 to -1.1. This one frame is enough for the physics
  // step to report the overlap.
  rig.Frames(1);
  EXPECT_EQ(rig.Haptics(), kMedium);
  EXPECT_FALSE(player.follower->deviationModifAuthorization);
  rig.RunFor(2.1f);
  // The total is that of a single push, although the cars have had over 2 s in which a repeated
  // contact could have added another.
  EXPECT_NEAR(ai.follower->deviation, kPush, kPush * kOneStep);
  EXPECT_TRUE(rig.Haptics().empty()) << "staying inside the bumper is one contact";
}

TEST(BumperContactTest, AiDrivingIntoPlayersRearSendsThePlayerOff) {
  HazardsRig rig;
  PlayerCar player = rig.AddPlayerCar();
  AiCar ai = rig.AddAiCar({0.0f, 0.0f, -10.0f});
  rig.AddBumper<PlayerBumper>(player, BumperType::BackBumper);
  ai.follower->MaxSpeed = 30.0f;
  player.follower->speed = 12.0f;
  rig.Frames(5);

  // The AI car's nose reaches into the rear bumper (z -1.9 to -1.4), short of the player's body.
  ai.MoveTo({0.0f, 0.0f, -2.9f});
  rig.Frames(1);
  // The same result as in the table, though the player starts at 12 here instead of 10 and the AI
  // car's speed is not set. The new speeds therefore do not depend on the player's speed before
  // the hit.
  EXPECT_FLOAT_EQ(player.follower->speed, 27.5f);
  EXPECT_FLOAT_EQ(ai.follower->speed, 23.0f);
  EXPECT_EQ(rig.Haptics(), kMedium);
}

// Both boxes lack a follower, but only the second carries a car's tag. The first must pass in
// silence, while the second is logged as an error; neither may change the AI car's speed.
TEST(BumperContactTest, UntaggedObjectsAndTaggedObjectsWithoutFollowerAreIgnored) {
  HazardsRig rig;
  AiCar ai = rig.AddAiCar();
  Bumper& bumper = rig.AddBumper<Bumper>(ai, BumperType::BackBumper);
  engine::BoxCollider& crate = rig.AddBox("Crate", {0.0f, 0.0f, -5.0f}, {1, 1, 1}, false);
  engine::BoxCollider& stray = rig.AddBox("Stray", {0.0f, 0.0f, -8.0f}, {1, 1, 1}, false);
  stray.gameObject().SetTag("Player");
  rig.Frames(1);
  ai.follower->speed = 10.0f;

  // Created after the first frame, so messages from setting up the scene are not counted.
  engine::LogCapture log;
  bumper.OnTriggerEnter(crate);
  EXPECT_TRUE(log.Records().empty());
  bumper.OnTriggerEnter(stray);
  EXPECT_FLOAT_EQ(ai.follower->speed, 10.0f);
  ASSERT_EQ(log.Records().size(), 1u) << "a car tag without a follower is reported once";
  EXPECT_EQ(log.Records()[0].level, engine::LogLevel::Error);
}

}  // namespace
}  // namespace game::testing::hazards
