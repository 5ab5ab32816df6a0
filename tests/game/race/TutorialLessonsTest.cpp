/*
 * Plays the tutorial's swipe lessons against real follower, trigger and player components. A
 * lesson is armed by raising a flag on TutorialManager, directly or through a volume the car
 * enters; it then shows a hint and holds the clock at kLessonTimeScale until the car's deviation
 * passes the mark on its side. The steering tests write the deviation themselves, the pause test
 * lets player control compete for the clock, and the trigger tests move cars into boxes. Frames
 * have to run between arming and checking, since the hint and the slowdown are applied by the
 * update.
 */
#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "engine/core/Log.h"
#include "engine/input/Input.h"
#include "engine/physics/BoxCollider.h"
#include "game/flow/SwiptTutorial.h"
#include "game/flow/TutorialManager.h"
#include "game/race/PathFollower.h"
#include "game/race/Player.h"
#include "game/race/PlayerJump.h"
#include "game/race/PlayerTrigerAndHit.h"
#include "tests/game/race/CarRig.h"
#include "tests/game/race/HazardsRig.h"

// The tutorial's lessons as the race drives them: the player's follower reporting the steering,
// the race's triggers arming the lessons, player control's pause easing.
namespace game::testing {
namespace {

using engine::LogLevel;
using engine::PointerEvent;

// Both right lessons log this same line, so its count speaks for one lesson only while the other
// is not armed.
constexpr const char* kRightDone = "Swipe Right detected → Indication off & TimeScale reset";
constexpr const char* kLeftDone = "Swipe Left detected → Indication off & TimeScale reset";

// The tutorial manager with its two hints (hidden), beside the rig's car.
struct Tutorial {
  TutorialManager* manager = nullptr;
  engine::GameObject* right = nullptr;
  engine::GameObject* left = nullptr;
};

// The hints start hidden, so a visible one proves that a lesson was armed. The objects belong to
// the world; the returned pointers are only valid as long as it is.
Tutorial AddTutorial(engine::World& world) {
  Tutorial t;
  t.right = &world.CreateObject("Indication");
  t.left = &world.CreateObject("IndicationLeft");
  t.right->SetActive(false);
  t.left->SetActive(false);
  t.manager = &world.CreateObject("Tutorial").AddComponent<TutorialManager>();
  t.manager->indication = *t.right;
  t.manager->indicationLeft = *t.left;
  return t;
}

// A racing car whose deviation is what the test sets (player control switched off).
class SteeredLesson : public ::testing::Test {
 protected:
  SteeredLesson() {
    // With player control running, something other than the test could set the deviation.
    rig.player->SetEnabled(false);
    // The strongest steer in these tests is 0.6, well below this limit.
    rig.follower->ejectionThresold = 0.99f;
    rig.StartRace();
    tutorial = AddTutorial(rig.world);
  }
  float timeScale() const { return rig.world.time().timeScale(); }
  void Steer(float deviation, int frames) {
    for (int i = 0; i < frames; ++i) {
      // Written again before each frame, so the follower sees the wanted value even if its own
      // update changed it in the frame before.
      rig.follower->deviation = deviation;
      rig.Frames(1);
    }
  }

  CarRig rig;
  Tutorial tutorial;
};

TEST_F(SteeredLesson, ArmedWhileTheCarIsAlreadyRightOfTheMarkEndsInTheSameFrame) {
  engine::LogCapture log;
  rig.follower->deviation = 0.5f;
  tutorial.manager->RaiseFlag(TutorialFlag::isTrigerDone);
  Steer(0.5f, 1);
  EXPECT_TRUE(tutorial.manager->hasSwipedRight);
  EXPECT_FALSE(tutorial.right->activeSelf());
  EXPECT_FLOAT_EQ(timeScale(), 1.0f);
  EXPECT_EQ(log.Count(LogLevel::Info, kRightDone), 1);
}

// Each of the follower's checks stands alone: one steer to the right ends both right lessons, and
// leaves the left one waiting.
TEST_F(SteeredLesson, OneSteerEndsEveryArmedLessonOnItsSide) {
  tutorial.manager->RaiseFlag(TutorialFlag::isTrigerDone);
  tutorial.manager->RaiseFlag(TutorialFlag::isSwiptRight);
  tutorial.manager->RaiseFlag(TutorialFlag::isSwiptLeft);
  // Two frames in the middle of the track leave all three lessons armed, so it is the steer that
  // follows which ends the right ones.
  Steer(0.0f, 2);
  Steer(0.5f, 1);
  EXPECT_TRUE(tutorial.manager->hasSwipedRight && tutorial.manager->hasSwipedRightAgain);
  EXPECT_FALSE(tutorial.manager->hasSwipedLeft);
  // Ending a right lesson resets the clock to normal. One more frame lets the left lesson, still
  // armed, impose its slowdown again, so the checks do not hang on which came last within a frame.
  Steer(0.5f, 1);
  EXPECT_FLOAT_EQ(timeScale(), TutorialManager::kLessonTimeScale) << "the left lesson holds";
  EXPECT_TRUE(tutorial.left->activeSelf());
  EXPECT_FALSE(tutorial.right->activeSelf());
}

struct SteerCase {
  const char* name;
  TutorialFlag lesson;
  float wrongWay;  // a deviation that must not end the lesson
  float rightWay;  // one that ends it
  // Points to the manager's flag for this lesson, so one test body can check whichever flag the
  // case names.
  bool TutorialManager::*done;
  bool leftHint;
  const char* logLine;
};
// GoogleTest finds this by the argument's type and prints the case name; without it a failure
// would show the struct as raw bytes.
void PrintTo(const SteerCase& c, std::ostream* os) { *os << c.name; }

class LessonSteering : public SteeredLesson, public ::testing::WithParamInterface<SteerCase> {};

TEST_P(LessonSteering, HoldsTheGameSlowUntilTheCarHasMovedToItsSide) {
  const SteerCase& c = GetParam();
  engine::GameObject& hint = c.leftHint ? *tutorial.left : *tutorial.right;
  engine::LogCapture log;
  tutorial.manager->RaiseFlag(c.lesson);

  // The first frame puts the slowdown in force before the speed is noted, so the 20 frames
  // measured next all run on the slow clock.
  Steer(c.wrongWay, 1);
  const float speed = rig.follower->speed;
  Steer(c.wrongWay, 20);
  EXPECT_FALSE(tutorial.manager->*c.done);
  EXPECT_TRUE(hint.activeSelf());
  EXPECT_FLOAT_EQ(timeScale(), TutorialManager::kLessonTimeScale);
  // An acceleration of 5 at time scale 0.3 over 20 frames adds 30 * kFrame; at normal speed it
  // would be 100 * kFrame.
  EXPECT_NEAR(rig.follower->speed - speed, 5.0f * 0.3f * 20 * CarRig::kFrame, 1e-4f)
      << "the car accelerates on the slowed clock";

  Steer(c.rightWay, 1);
  EXPECT_TRUE(tutorial.manager->*c.done);
  EXPECT_FALSE(hint.activeSelf());
  EXPECT_FLOAT_EQ(timeScale(), 1.0f);
  // Staying on the right side for ten more frames must neither slow the clock again nor log the
  // line a second time.
  Steer(c.rightWay, 10);
  EXPECT_FLOAT_EQ(timeScale(), 1.0f);
  EXPECT_EQ(log.Count(LogLevel::Info, c.logLine), 1);
}

// The mark is 0.2 to either side and has to be passed, not just reached: 0.2 and -0.2 leave a
// lesson waiting, 0.21 and -0.21 end it. Steering hard the wrong way, such as 0.6 in a left
// lesson, does not count. The case names become part of the test names, so they hold letters only.
INSTANTIATE_TEST_SUITE_P(
    Lessons, LessonSteering,
    ::testing::Values(SteerCase{"FirstRight", TutorialFlag::isTrigerDone, 0.2f, 0.21f,
                                &TutorialManager::hasSwipedRight, false, kRightDone},
                      SteerCase{"SecondRight", TutorialFlag::isSwiptRight, -0.6f, 0.3f,
                                &TutorialManager::hasSwipedRightAgain, false, kRightDone},
                      SteerCase{"LeftNotByRightSteering", TutorialFlag::isSwiptLeft, 0.6f, -0.21f,
                                &TutorialManager::hasSwipedLeft, true, kLeftDone},
                      SteerCase{"LeftNotAtTheMark", TutorialFlag::isSwiptLeft, -0.2f, -0.5f,
                                &TutorialManager::hasSwipedLeft, true, kLeftDone}),
    [](const auto& info) { return std::string(info.param.name); });

// Player control easing the clock towards a pause while a lesson is armed: the lesson wins every
// frame; once it is done the easing carries on from there.
TEST(TutorialLessonPauseTest, TheLessonsSlowDownOverridesThePauseEasing) {
  CarRig rig(CarRig::Options{.withCanvas = true});
  rig.follower->ejectionThresold = 0.99f;
  rig.Frames(4);
  rig.PushPointer(PointerEvent::Down, 500);
  rig.Frames(1);
  rig.player->StartGame();
  rig.Frames(1);
  Tutorial tutorial = AddTutorial(rig.world);
  // Armed before the pointer is released, so the lesson already holds the clock when the pause
  // begins.
  tutorial.manager->RaiseFlag(TutorialFlag::isSwiptLeft);
  rig.PushPointer(PointerEvent::Up, 500);
  rig.Frames(1);
  ASSERT_TRUE(rig.player->isPausing);

  // Checked after every frame, because a clock that eased down in between and was put back later
  // would slip past a single check at the end.
  for (int frame = 0; frame < 60; ++frame) {
    rig.Frames(1);
    ASSERT_FLOAT_EQ(rig.world.time().timeScale(), TutorialManager::kLessonTimeScale)
        << "frame " << frame;
  }
  // Ends the left lesson while the pause is still on. That hands the clock back at normal speed,
  // so a value below 1 a second later can only come from the easing.
  rig.follower->deviation = -0.5f;
  rig.Frames(1);
  EXPECT_TRUE(tutorial.manager->hasSwipedLeft);
  rig.RunFor(1.0f);
  EXPECT_LT(rig.world.time().timeScale(), 1.0f) << "the pause goes on easing down";
}

// --- the race's triggers ----------------------------------------------------------------------

TEST(TutorialTriggersTest, TheCarDrivingIntoAVolumeArmsItsLessonOnce) {
  hazards::HazardsRig rig;
  hazards::PlayerCar player = rig.AddPlayerCar({0.0f, 0.0f, -20.0f});
  hazards::AiCar ai = rig.AddAiCar({0.0f, 0.0f, -40.0f});
  Tutorial tutorial = AddTutorial(rig.world);
  SwiptTutorial& right = rig.AddBox("SwipeRight", {0.0f, 0.5f, 0.0f}, {6, 2, 1}, true)
                             .gameObject()
                             .AddComponent<SwiptTutorial>();
  SwiptTutorial& left = rig.AddBox("SwipeLeft", {0.0f, 0.5f, 20.0f}, {6, 2, 1}, true)
                            .gameObject()
                            .AddComponent<SwiptTutorial>();
  // Selects the left lesson; the other volume keeps the default and arms the right one.
  left.isLeft = true;
  rig.Frames(2);

  engine::LogCapture log;
  // The AI car goes first, while the volume is still unused. After the player's pass, a volume
  // that arms only once would stay quiet for any car and the check would prove nothing.
  ai.MoveTo({0.0f, 0.0f, 0.0f});
  rig.Frames(2);
  EXPECT_FALSE(tutorial.manager->isSwiptRight) << "an AI car arms nothing";

  player.MoveTo({0.0f, 0.0f, 0.0f});
  rig.Frames(2);
  EXPECT_TRUE(tutorial.manager->isSwiptRight);
  EXPECT_FALSE(tutorial.manager->isSwiptLeft);
  EXPECT_TRUE(tutorial.right->activeSelf());
  // Clears the hint and the slowdown by hand, so arming the lesson again would bring both back and
  // be noticed.
  tutorial.manager->HideRightIndicationRight();

  // Out and back in: nothing armed again.
  player.MoveTo({0.0f, 0.0f, -10.0f});
  rig.Frames(2);
  player.MoveTo({0.0f, 0.0f, 0.0f});
  rig.Frames(2);
  EXPECT_EQ(log.Count(LogLevel::Info, "SwipeRight"), 1);
  EXPECT_FALSE(tutorial.right->activeSelf());
  EXPECT_FLOAT_EQ(rig.world.time().timeScale(), 1.0f);

  // The used right volume must not stop the left one from arming its own lesson.
  player.MoveTo({0.0f, 0.0f, 20.0f});
  rig.Frames(2);
  EXPECT_TRUE(tutorial.manager->isSwiptLeft);
  EXPECT_EQ(log.Count(LogLevel::Info, "SwipeLeft"), 1);
  // Despite its name, firstTime is expected to be true after a volume has armed its lesson.
  EXPECT_TRUE(right.firstTime && left.firstTime);
}

TEST(TutorialTriggersTest, TheCollisionTriggerArmsTheFirstLessonAndTheJumpPadEndsTheHold) {
  hazards::HazardsRig rig;
  hazards::PlayerCar player = rig.AddPlayerCar({0.0f, 0.0f, -20.0f});
  // Stands 10 units to the side, clear of the block and the pad, so only the player's car meets
  // them.
  hazards::AiCar ai = rig.AddAiCar({10.0f, 0.0f, 0.0f});
  player.follower->isTutorial = true;
  Tutorial tutorial = AddTutorial(rig.world);
  engine::BoxCollider& block = rig.AddBox("TutorialTrigger", {0.0f, 0.5f, 0.0f}, {4, 1, 1}, false);
  PlayerTrigerAndHit& trigger = block.gameObject().AddComponent<PlayerTrigerAndHit>();
  trigger.aiPlayers = *ai.root;
  trigger.collider = block;
  engine::BoxCollider& pad = rig.AddBox("JumpPad", {0.0f, 0.5f, 20.0f}, {4, 1, 1}, false);
  pad.gameObject().AddComponent<PlayerJump>();
  rig.Frames(2);

  player.MoveTo({0.0f, 0.0f, -1.5f});
  rig.Frames(1);
  EXPECT_TRUE(tutorial.manager->isTrigerDone);
  // The contact raises the flag in one frame; the hint and the slowdown are looked for after a
  // further one.
  rig.Frames(1);
  EXPECT_TRUE(tutorial.right->activeSelf());
  EXPECT_FLOAT_EQ(rig.world.time().timeScale(), TutorialManager::kLessonTimeScale);
  // The block arms the lesson but leaves the follower in tutorial mode; only the jump pad, reached
  // below, ends that.
  EXPECT_TRUE(player.follower->isTutorial);

  // At 0.3 of normal speed a physics step comes every few frames.
  player.MoveTo({0.0f, 0.0f, 18.5f});
  rig.Frames(4);
  EXPECT_TRUE(tutorial.manager->isTrigerDoneUp);
  EXPECT_FALSE(player.follower->isTutorial);
}

}  // namespace
}  // namespace game::testing
