/*
 * Plays short race scenes on a CarRig, frame by frame, and checks how the player component turns
 * pointer input into steering, tilt in the air and pausing. A pointer event is pushed first and
 * takes effect in the next Frames call, so the helpers pair the two. The finger's last position,
 * the target deviation and the world's time scale carry over between frames, which makes the order
 * of steps inside a test matter. The steering and pause fixtures let the car model spawn, put the
 * finger down and then start the race. Expected numbers rest on a frame of 0.02 s.
 */
#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "engine/core/Log.h"
#include "engine/core/Math.h"
#include "engine/fx/Animator.h"
#include "engine/scene/Methods.h"
#include "game/flow/GameCanvasControl.h"
#include "game/race/PathFollower.h"
#include "game/race/Player.h"
#include "tests/game/PortStandIns.h"
#include "tests/game/race/CarRig.h"

namespace game::testing {
namespace {

using engine::PointerEvent;
using engine::Quaternion;
using engine::Vector3;

// --- catching up with the target deviation ---------------------------------------------------

struct CatchUpCase {
  // The expected rate is a third of the follower's speed, held between 10 and 15: 36 gives 12, 30
  // sits exactly on the lower limit and 45 on the upper one.
  float speed;
  float expected;
};
// GoogleTest finds PrintTo by argument-dependent lookup, so it has to stay in the namespace of the
// case type. Without it a failing case would be reported as raw bytes.
void PrintTo(const CatchUpCase& c, std::ostream* os) { *os << "speed " << c.speed; }

class CatchUp : public ::testing::TestWithParam<CatchUpCase> {};

TEST_P(CatchUp, FollowsTheSpeedBetweenTenAndFifteen) {
  CarRig rig;
  rig.follower->SetEnabled(false);  // keeps the speed where the test puts it
  rig.follower->speed = GetParam().speed;
  rig.Frames(1);
  EXPECT_FLOAT_EQ(rig.player->catchUpSpeed, GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(Speeds, CatchUp,
                         ::testing::Values(CatchUpCase{0, 10}, CatchUpCase{30, 10},
                                           CatchUpCase{36, 12}, CatchUpCase{45, 15},
                                           CatchUpCase{60, 15}));

// --- the car model -----------------------------------------------------------------------------

struct SpawnCase {
  const char* name;
  // The rig offers cars 0 to 2, so 3 and -1 probe the two sides of the valid range.
  int selected;
  bool spawns;
  // Independent of spawns: a car without an animator logs an error and still appears, while a bad
  // index logs one and leaves currentCar empty.
  const char* error;  // logged at spawn, or null
};
void PrintTo(const SpawnCase& c, std::ostream* os) { *os << c.name; }

class Spawn : public ::testing::TestWithParam<SpawnCase> {};

TEST_P(Spawn, SpawnsTheSelectedCarUnderTheSpawnPointAfterAFrameOrThree) {
  const SpawnCase& c = GetParam();
  // Declared before the rig so that messages logged while the rig is being built are captured as
  // well.
  engine::LogCapture log;
  CarRig rig(CarRig::Options{.selectedCarIndex = c.selected});
  EXPECT_EQ(rig.player->CarIndex, c.selected);
  rig.Frames(2);  // 0.04 s
  // The model arrives late: currentCar is still empty after two frames and has to be set after
  // four. Code that needs the model must let those frames pass first.
  EXPECT_FALSE(rig.player->currentCar);
  rig.Frames(2);  // 0.08 s

  if (c.error) {
    EXPECT_TRUE(log.Contains(engine::LogLevel::Error, c.error));
  } else {
    EXPECT_EQ(log.Count(engine::LogLevel::Error, "Animator not found on selected car."), 0);
  }
  if (!c.spawns) {
    EXPECT_FALSE(rig.player->currentCar);
    return;
  }
  engine::GameObject* car = rig.player->currentCar.get();
  // Fatal on purpose, since the checks below dereference the car.
  ASSERT_NE(car, nullptr);
  EXPECT_EQ(car->name(), "CarModel" + std::to_string(c.selected) + "(Clone)");
  EXPECT_TRUE(car->activeInHierarchy());
  EXPECT_EQ(car->transform().parent(), rig.spawnPoint);
  ExpectNear(car->transform().position(), rig.spawnPoint->position(), 1e-5f);
  // CarAnimator gives null for the row without an animator, and the animator checks are then
  // skipped instead of failing.
  if (engine::Animator* animator = Player::CarAnimator(car)) {
    EXPECT_EQ(animator->GetInteger("CharacterIndex"), c.selected);
    EXPECT_FALSE(animator->enabled()) << "still until the race starts";
    rig.player->PlayAnim();
    EXPECT_TRUE(animator->enabled());
  }
}

INSTANTIATE_TEST_SUITE_P(
    Selections, Spawn,
    ::testing::Values(SpawnCase{"First", 0, true, nullptr}, SpawnCase{"Second", 1, true, nullptr},
                      SpawnCase{"WithoutAnimator", 2, true, "Animator not found on selected car."},
                      SpawnCase{"PastTheEnd", 3, false, "Invalid car index."},
                      SpawnCase{"Negative", -1, false, "Invalid car index."}));

// The four frames come first because the model must have spawned before its animator can be read.
// The tap then has to reach three places: the follower, the player and the animator.
TEST(RaceStart, TheTapToPlayStartsTheCarAndItsModel) {
  CarRig rig(CarRig::Options{.withCanvas = true});
  rig.Frames(4);
  rig.canvas->OnTouched();
  EXPECT_TRUE(rig.follower->isStart);
  EXPECT_TRUE(rig.player->touched);
  EXPECT_TRUE(Player::CarAnimator(rig.player->currentCar.get())->enabled());
}

// --- steering ------------------------------------------------------------------------------------

// A started race on the track with the finger at x = 500.
class Steering : public ::testing::Test {
 protected:
  Steering() : rig(CarRig::Options{.withCanvas = true}) {
    // With the ejection threshold at 0.99 the target deviation is expected to stop at 0.98, so a
    // drag alone cannot throw the car off the track.
    rig.follower->ejectionThresold = 0.99f;
    rig.Frames(4);
    // The frame after the touch records x = 500 as the finger's position. The first drag to 530
    // therefore counts as 30 px and not as a jump from some earlier position.
    rig.PushPointer(PointerEvent::Down, 500);
    rig.Frames(1);
    rig.player->StartGame();
  }
  // Runs exactly one frame per move, so the player's difference is the whole distance from the
  // previous x.
  void DragTo(float x) {
    rig.PushPointer(PointerEvent::Move, x);
    rig.Frames(1);
  }
  CarRig rig;
};

TEST_F(Steering, DragMovesTheTargetAndTheCarFollowsAtTheCatchUpRate) {
  Player& p = *rig.player;
  DragTo(530);  // +30 px at dt 0.02 with dragControl 1
  EXPECT_FLOAT_EQ(p.difference, 30.0f);
  // 30 px * 0.02 s * dragControl 1 = 0.6.
  EXPECT_NEAR(p.targetDeviation, 0.6f, 1e-6f);
  // At the lowest catch-up rate the car closes 10 * 0.02 = 0.2 of the gap in a frame, so it goes
  // from 0 to 0.12 while the target is already at 0.6.
  EXPECT_NEAR(rig.follower->deviation, 0.6f * 10 * 0.02f, 1e-6f);

  DragTo(590);  // +60 px would add 1.2: the target stops at 0.98
  EXPECT_FLOAT_EQ(p.targetDeviation, 0.98f);
  // The gap is measured from where the car stood, not from the old target: 0.12 + 0.86 * 0.2 =
  // 0.292.
  EXPECT_NEAR(rig.follower->deviation, 0.12f + (0.98f - 0.12f) * 0.2f, 1e-5f);

  DragTo(590);  // a still finger keeps the target
  EXPECT_FLOAT_EQ(p.difference, 0.0f);
  EXPECT_FLOAT_EQ(p.targetDeviation, 0.98f);

  DragTo(2000);
  EXPECT_FLOAT_EQ(p.targetDeviation, 0.98f);
  EXPECT_LT(rig.follower->deviation, 0.98f);
  EXPECT_TRUE(rig.follower->onPath) << "the target limit keeps the car below the threshold";
}

// The finger moves from 560 to 100 while it is up. Counted as a drag, those -460 px would throw
// the target to the other side; instead the new touch just becomes the reference for the next
// move.
TEST_F(Steering, ANewTouchDoesNotJumpWhereverTheFingerLands) {
  DragTo(560);
  const float target = rig.player->targetDeviation;
  rig.PushPointer(PointerEvent::Up, 560);
  rig.Frames(3);
  rig.PushPointer(PointerEvent::Down, 100);
  rig.Frames(1);
  EXPECT_FLOAT_EQ(rig.player->difference, 0.0f);
  EXPECT_FLOAT_EQ(rig.player->targetDeviation, target);
  EXPECT_FLOAT_EQ(rig.player->LastMouseX, 100.0f);
}

TEST_F(Steering, InTheAirTheTargetEasesBackToTheCentre) {
  DragTo(540);
  const float target = rig.player->targetDeviation;
  // The follower is switched off along with this, so that its own update does not interfere with
  // the flag or the deviation set here.
  rig.follower->onPath = false;
  rig.follower->SetEnabled(false);
  rig.Frames(1);
  // In the air the target moves towards 0 by dt * releaseHardness each frame. The 40 px drag set
  // it to 0.8, and one frame brings it to 0.784.
  EXPECT_NEAR(rig.player->targetDeviation, target * (1 - 0.02f), 1e-6f);
  // Off the path the deviation equals the target at once, with no catch-up share of 0.2 as on the
  // track.
  EXPECT_FLOAT_EQ(rig.follower->deviation, rig.player->targetDeviation);
}

TEST_F(Steering, SuspendedSteeringIgnoresTheDragButNotTheFinishDrift) {
  rig.player->permitControl = false;
  DragTo(560);
  EXPECT_FLOAT_EQ(rig.player->targetDeviation, 0.0f);
  EXPECT_FLOAT_EQ(rig.follower->deviation, 0.0f);

  rig.follower->isfinish = true;
  rig.follower->finishDistanceTravelled = 1000.0f;
  rig.player->finishDeviation = 0.3f;
  // A drag of 40 px would add 0.8 to the target. The expected 0.003 shows that it is still ignored
  // while the drift towards finishDeviation runs.
  DragTo(600);
  // Lerp(0, 0.3, dt * releaseHardness * 0.5)
  EXPECT_NEAR(rig.player->targetDeviation, 0.3f * 0.01f, 1e-6f);
  EXPECT_FLOAT_EQ(rig.follower->deviation, rig.player->targetDeviation);
}

struct FlyCase {
  const char* name;
  // Passed straight to FlyRotation, in the same unit as the player's difference: pixels moved in
  // one frame, positive to the right.
  float drag;
  bool climbing;
  float releaseHardness;
  float rollBefore;
  float yaw;        // leftRightRotation * drag * dt
  float rollAfter;  // targetRotation afterwards; the body's roll is its negative
};
void PrintTo(const FlyCase& c, std::ostream* os) { *os << c.name; }

class FlyRotation : public ::testing::TestWithParam<FlyCase> {};

TEST_P(FlyRotation, TurnsTheCarAndRollsTheBody) {
  const FlyCase& c = GetParam();
  CarRig rig;
  rig.follower->SetEnabled(false);
  // With the player's own update off, the single direct call below is what turns the car;
  // otherwise a frame could add a second turn.
  rig.player->SetEnabled(false);
  rig.Frames(2);  // dt now reads 0.02
  rig.player->releaseHardness = c.releaseHardness;
  rig.player->targetRotation = c.rollBefore;
  rig.follower->istransation = c.climbing;
  // The body has to start in the pose that matches targetRotation, with the sign reversed, or the
  // roll afterwards would not be comparable.
  rig.body->SetLocalRotation(Quaternion::Euler(0, 0, -c.rollBefore));

  rig.player->FlyRotation(c.drag);

  EXPECT_NEAR(rig.player->targetRotation, c.rollAfter, 1e-4f);
  EXPECT_LT(Quaternion::Angle(rig.root().rotation(), Quaternion::Euler(0, c.yaw, 0)), 0.01f);
  EXPECT_LT(Quaternion::Angle(rig.body->localRotation(), Quaternion::Euler(0, 0, -c.rollAfter)),
            0.01f);
}

// Drag times dt goes into the roll and nine times that into the yaw: 50 * 0.02 = 1 gives roll 1
// and yaw 9. From 29, a drag of 100 would reach 31 and stops at 30, while the yaw is not clamped
// and takes the full 18. With no drag the roll eases by dt, 10 * 0.98 = 9.8.
INSTANTIATE_TEST_SUITE_P(
    Drags, FlyRotation,
    ::testing::Values(FlyCase{"DragRight", 50, false, 1, 0, 9, 1},
                      FlyCase{"StillFingerEasesBack", 0, false, 1, 10, 0, 9.8f},
                      FlyCase{"ClampedRight", 100, false, 1, 29, 18, 30},
                      FlyCase{"ClampedLeft", -100, false, 1, -29, -18, -30},
                      FlyCase{"ClimbTurnsButKeepsTheRoll", 50, true, 1, 5, 9, 5}));

// --- the pause -----------------------------------------------------------------------------------

// A race under way with the game canvas, its pause panel and the finger down at x = 500.
class Pause : public ::testing::Test {
 protected:
  // The panel can be left out, because a race without one slows to a stop but never becomes fully
  // paused. The frame after StartGame makes sure the race is running before a test lifts the
  // finger.
  explicit Pause(bool withPausePanel = true)
      : rig(CarRig::Options{.withCanvas = true, .withPausePanel = withPausePanel}) {
    rig.follower->ejectionThresold = 0.99f;
    rig.Frames(4);
    rig.PushPointer(PointerEvent::Down, 500);
    rig.Frames(1);
    rig.player->StartGame();
    rig.Frames(1);
  }
  float timeScale() const { return rig.world.time().timeScale(); }
  // The frame run here already contains the first step of the slow-down: 0.02 s of 2 s takes the
  // clock from 1 to 0.99.
  void Lift() {
    rig.PushPointer(PointerEvent::Up, 500);
    rig.Frames(1);
  }
  void Touch() {
    rig.PushPointer(PointerEvent::Down, 500);
    rig.Frames(1);
  }
  // Reads through the panel's canvas group, so it is meant for tests that build the fixture with a
  // panel.
  float panelAlpha() const { return rig.player->pausePanelCanvasGroup->alpha; }

  CarRig rig;
};

TEST_F(Pause, ThePanelStartsHiddenAndTransparent) {
  ASSERT_TRUE(rig.player->pausePanelCanvasGroup);
  EXPECT_EQ(&rig.player->pausePanelCanvasGroup->gameObject(), rig.pausePanel);
  EXPECT_FLOAT_EQ(panelAlpha(), 0.0f);
  EXPECT_FALSE(rig.pausePanel->activeSelf());
}

TEST_F(Pause, LiftingTheFingerSlowsTheClockToAPauseAndTheTouchBringsItBack) {
  Player& p = *rig.player;
  Lift();
  EXPECT_TRUE(p.isPausing);
  EXPECT_FALSE(p.isGamePaused);
  EXPECT_NEAR(timeScale(), 0.99f, 1e-5f);
  // The trigger time is taken from the unscaled clock, since the scaled one is being slowed down
  // by the pause itself.
  EXPECT_FLOAT_EQ(p.lastPauseTriggerTime, static_cast<float>(rig.world.time().unscaledTime()));

  rig.RunFor(1.0f);  // halfway, in real time
  EXPECT_NEAR(timeScale(), 0.49f, 0.011f);
  EXPECT_FALSE(rig.pausePanel->activeSelf());

  // The slow-down ends after 2 s of real time with the panel coming up.
  int frames = 0;
  // The frame limit keeps a pause that never completes from hanging the test. The same counter
  // runs on into the fade loop, so 200 is a limit for both loops together.
  while (!p.isGamePaused && frames++ < 100)
    rig.Frames(1);
  EXPECT_FLOAT_EQ(timeScale(), 0.0f);
  EXPECT_FALSE(p.isPausing);
  EXPECT_TRUE(p.isPausePanalAppear);
  EXPECT_TRUE(rig.pausePanel->activeSelf());

  // The fade: the car freezes once the panel is nearly opaque.
  float lastAlphaWhileRunning = panelAlpha();
  // Keeps the alpha from the last frame in which the follower still ran. Together with the checks
  // below it pins the freeze to the very frame in which the alpha reaches 0.91.
  while (rig.follower->enabled() && frames++ < 200) {
    lastAlphaWhileRunning = panelAlpha();
    rig.Frames(1);
  }
  EXPECT_LT(lastAlphaWhileRunning, 0.91f);
  EXPECT_GE(panelAlpha(), 0.91f);
  EXPECT_FALSE(rig.follower->enabled());
  rig.RunFor(0.1f);
  // The fade settles at 0.95, not at 1, so waiting for full opacity would never end.
  EXPECT_FLOAT_EQ(panelAlpha(), 0.95f);

  // A touch on the screen no longer reaches the pause; the panel's own pointer-down does.
  Touch();
  EXPECT_TRUE(p.isGamePaused);
  EXPECT_FLOAT_EQ(timeScale(), 0.0f);
  p.OnPausePanelPointerDown();
  EXPECT_FALSE(p.isGamePaused || p.isPausePanalAppear || p.isPausing);
  EXPECT_FALSE(rig.pausePanel->activeSelf());
  EXPECT_FLOAT_EQ(panelAlpha(), 0.0f);
  EXPECT_TRUE(rig.follower->enabled());

  rig.RunFor(1.0f);  // the clock eases back up over 2 s of real time
  EXPECT_NEAR(timeScale(), 0.51f, 0.011f);
  rig.RunFor(1.1f);
  EXPECT_FLOAT_EQ(timeScale(), 1.0f);
}

TEST_F(Pause, ATouchDuringTheSlowDownResumesFromWhereTheClockStands) {
  Lift();
  rig.RunFor(0.18f);
  Touch();  // 0.2 s after the lift
  EXPECT_FALSE(rig.player->isPausing);
  // 0.2 s of a 2 s slow-down leaves 0.9. The tolerance leaves room for the touch frame, which may
  // already have moved the clock one step.
  EXPECT_NEAR(timeScale(), 0.9f, 0.012f);
  rig.RunFor(1.0f);
  // The climb starts at 0.9 and still takes the full 2 s, so after 1 s the clock is short of 1. A
  // restart from 0 would stand near 0.5 here.
  EXPECT_GT(timeScale(), 0.9f);
  EXPECT_LT(timeScale(), 1.0f);
  rig.RunFor(1.1f);
  EXPECT_FLOAT_EQ(timeScale(), 1.0f);
  rig.RunFor(1.0f);
  EXPECT_FALSE(rig.player->isGamePaused);
  EXPECT_FALSE(rig.pausePanel->activeSelf()) << "a cancelled pause never shows the panel";
}

TEST_F(Pause, TheResumeButtonRestoresTheClockAtOnce) {
  Lift();
  // Long enough for the 2 s slow-down and the panel fade that follows it, so the button is pressed
  // in a settled pause.
  rig.RunFor(2.8f);
  ASSERT_TRUE(rig.player->isGamePaused);
  rig.canvas->RemuseGame();
  EXPECT_FLOAT_EQ(timeScale(), 1.0f);
  // The extra frames would show an ease that is still running and pulling the clock away from 1
  // again.
  rig.Frames(5);
  EXPECT_FLOAT_EQ(timeScale(), 1.0f);
  EXPECT_FALSE(rig.pausePanel->activeSelf());
  EXPECT_TRUE(rig.follower->enabled());
}

struct CancelCase {
  const char* name;
  float touchAfter;  // seconds of real time after the lift
  bool resumes;
};
void PrintTo(const CancelCase& c, std::ostream* os) { *os << c.name; }

// Without a pause panel a quick pause (0.1 s) is over before the touch; only the cancel window
// (0.3 s) lets the touch bring the race back.
class CancelWindow : public Pause, public ::testing::WithParamInterface<CancelCase> {
 protected:
  // Pause's constructor has already started the race at this point. Setting the duration is still
  // in time because the slow-down begins with the lift.
  CancelWindow() : Pause(false) { rig.player->pauseDuration = 0.1f; }
};

TEST_P(CancelWindow, ResumesOnlyForATouchSoonAfterTheLift) {
  const CancelCase& c = GetParam();
  Lift();
  // Touch runs one more frame, so stopping a frame early places the touch exactly touchAfter
  // seconds after the lift.
  rig.RunFor(c.touchAfter - CarRig::kFrame);
  ASSERT_FLOAT_EQ(timeScale(), 0.0f);
  EXPECT_FALSE(rig.player->isPausing);
  EXPECT_FALSE(rig.player->isGamePaused) << "no panel, so never fully paused";
  Touch();
  rig.RunFor(0.5f);
  // Half a second is well inside the ease back up, so the check asks just whether the clock moves
  // at all, not how far it got.
  EXPECT_EQ(timeScale() > 0.0f, c.resumes);
}

INSTANTIATE_TEST_SUITE_P(Touches, CancelWindow,
                         ::testing::Values(CancelCase{"InsideTheWindow", 0.2f, true},
                                           CancelCase{"AfterTheWindow", 0.4f, false}));

struct NoPauseCase {
  const char* name;
  bool isTutorial;
  float height;
  GameState state;
  bool onMultiplayerScreen;
  bool pauses;
  // In the rows at -295 and below the follower comes back on although the test switched it off; at
  // height 0 it stays off.
  bool followerEnabled;  // the follower was switched off before the lift
  bool steers;           // the rest of the frame's update runs
};
void PrintTo(const NoPauseCase& c, std::ostream* os) { *os << c.name; }

class LiftRules : public Pause, public ::testing::WithParamInterface<NoPauseCase> {};

TEST_P(LiftRules, PauseOnlyARunningRaceOnTheTrack) {
  const NoPauseCase& c = GetParam();
  Player& p = *rig.player;
  rig.follower->SetEnabled(false);  // also keeps the car root where the test puts it
  rig.root().SetPosition(Vector3{0, c.height, 10});
  p.isTutorial = c.isTutorial;
  rig.canvas->gameState = c.state;
  rig.canvas->isOnMultiplayerScreen = c.onMultiplayerScreen;

  // The finger lifts 100 px from where it was, so a frame that gets as far as steering leaves a
  // non-zero target. A zero target shows that the update ended early, as on the tutorial level.
  rig.PushPointer(PointerEvent::Up, 600);  // +100 px since the last steering frame
  rig.Frames(1);

  EXPECT_EQ(p.isPausing, c.pauses);
  EXPECT_EQ(timeScale() < 1.0f, c.pauses);
  EXPECT_EQ(rig.follower->enabled(), c.followerEnabled);
  EXPECT_EQ(p.targetDeviation != 0.0f, c.steers);
}

// The heights bracket the limit for pausing: -295 still pauses, -300 does not. A lift that does
// not pause can still steer in the same frame.
INSTANTIATE_TEST_SUITE_P(
    Situations, LiftRules,
    ::testing::Values(
        NoPauseCase{"Racing", false, 0, GameState::LevelStarted, false, true, false, true},
        NoPauseCase{"TutorialLevel", true, 0, GameState::LevelStarted, false, false, false, false},
        NoPauseCase{"AtMinus300", false, -300, GameState::LevelStarted, false, false, true, true},
        NoPauseCase{"AtMinus295", false, -295, GameState::LevelStarted, false, true, true, true},
        NoPauseCase{"FarBelow", false, -350, GameState::LevelStarted, false, false, true, true},
        NoPauseCase{"LevelCompleted", false, 0, GameState::LevelCompleted, false, false, false,
                    true},
        NoPauseCase{"LevelFailed", false, 0, GameState::LevelFailed, false, false, false, true},
        NoPauseCase{"MatchMaking", false, 0, GameState::None, true, false, false, true}));

// Stands in for the ad controller, counting the interstitials the pause asks for.
class MediationAdController : public engine::Component, public AdStandIn {
  TOBOGGAN_COMPONENT(MediationAdController)

 public:
  // What Awake registers, OnDestroy takes out again, so that one case's counter is not left behind
  // for the next.
  void Awake() override { Ads::Register(*this, *this); }
  void OnDestroy() override { Ads::Unregister(*this); }
  void ShowInterstitialAd() override { ++requests; }
  int requests = 0;
};

struct AdCase {
  const char* name;
  GameState stateDuringTheFade;
  bool requests;
};
void PrintTo(const AdCase& c, std::ostream* os) { *os << c.name; }

class PauseInterstitial : public Pause, public ::testing::WithParamInterface<AdCase> {};

TEST_P(PauseInterstitial, IsAskedForAsThePanelBecomesOpaqueUnlessTheLevelIsDone) {
  auto& ads = rig.world.CreateObject("Ads").AddComponent<MediationAdController>();
  Lift();
  rig.RunFor(1.0f);
  // Changed during the slow-down and not before the lift, because a lift in a completed level
  // would not start a pause at all. The pause goes on to its end either way; the state decides
  // just about the ad.
  rig.canvas->gameState = GetParam().stateDuringTheFade;
  rig.RunFor(1.5f);
  ASSERT_TRUE(rig.player->isGamePaused);
  EXPECT_FALSE(rig.follower->enabled());
  if (GetParam().requests) {
    // Once for each frame of the fade at 0.91 or above: one or two frames.
    EXPECT_GE(ads.requests, 1);
    EXPECT_LE(ads.requests, 2);
  } else {
    EXPECT_EQ(ads.requests, 0);
  }
}

INSTANTIATE_TEST_SUITE_P(States, PauseInterstitial,
                         ::testing::Values(AdCase{"Racing", GameState::LevelStarted, true},
                                           AdCase{"Completed", GameState::LevelCompleted, false}));

// A resume while the panel is still fading in ends the fade: the car races on, the panel stays
// hidden and no interstitial is asked for in the resumed race.
TEST_F(Pause, AResumeDuringThePanelFadeEndsTheFade) {
  auto& ads = rig.world.CreateObject("Ads").AddComponent<MediationAdController>();
  Player& p = *rig.player;
  Lift();
  int frames = 0;
  while (!p.isGamePaused && frames++ < 200)
    rig.Frames(1);
  // A few frames into the fade the alpha has to lie strictly between 0 and 0.91. The two
  // assertions below stop the test if the fade's timing changes and the resume would no longer
  // fall inside it.
  rig.Frames(3);  // the panel is on its way up
  ASSERT_GT(panelAlpha(), 0.0f);
  ASSERT_LT(panelAlpha(), 0.91f);
  p.OnPausePanelPointerDown();
  rig.RunFor(1.0f);
  EXPECT_TRUE(rig.follower->enabled());
  EXPECT_FALSE(rig.pausePanel->activeSelf());
  EXPECT_FLOAT_EQ(panelAlpha(), 0.0f);
  EXPECT_EQ(ads.requests, 0);
}

TEST_F(Pause, OnTheTutorialLevelATouchElsewhereDoesNotJerkTheCar) {
  rig.player->isTutorial = true;
  Lift();
  const float target = rig.player->targetDeviation;
  // The finger lands 400 px from the last position. The lift on this level skipped steering, so
  // this checks that the gap is not taken for a drag later.
  rig.PushPointer(PointerEvent::Down, 900);
  rig.Frames(1);
  EXPECT_FLOAT_EQ(rig.player->targetDeviation, target);
  EXPECT_FALSE(rig.player->isPausing);
  rig.PushPointer(PointerEvent::Move, 960);
  rig.Frames(1);
  EXPECT_GT(rig.player->targetDeviation, target) << "the drag from there steers";
}

TEST_F(Pause, TheTutorialLevelTakesNoTouchAsAResume) {
  Lift();
  // Set after the lift, since on a tutorial level the lift would not have started the slow-down
  // that the touch is supposed to leave running.
  rig.player->isTutorial = true;
  Touch();
  EXPECT_TRUE(rig.player->isPausing);
  EXPECT_LT(timeScale(), 0.99f);
}

}  // namespace
}  // namespace game::testing
