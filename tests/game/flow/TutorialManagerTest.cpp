/*
 * Tests the level tutorial in a running game: an armed lesson slows the time scale and shows a
 * hint, and the matching hide operation ends both. The lesson tests raise flags on the manager
 * directly and reach its members through pointers, while the volume tests arm it by calling
 * OnTriggerEnter with a tagged car. A raised flag takes effect during a frame, so the lesson tests
 * raise it, run a frame and then look at the world. Several tests count exact log lines, so their
 * LogCapture has to be created before the calls it must see.
 */
#include "game/flow/TutorialManager.h"

#include <gtest/gtest.h>

#include <string>

#include "FlowRig.h"
#include "StandIns.h"
#include "engine/physics/BoxCollider.h"
#include "engine/scene/Routine.h"
#include "game/flow/SwiptTutorial.h"

namespace game {
namespace {

using testing::FlowRig;

// The first and the second right swipe share this line, so the log alone cannot tell which of the
// two lessons ended.
constexpr const char* kRightDone = "Swipe Right detected → Indication off & TimeScale reset";
constexpr const char* kLeftDone = "Swipe Left detected → Indication off & TimeScale reset";

// The tutorial level's manager with its two hints, both hidden, in a running game.
struct TutorialScene {
  // The pointers below refer to objects in this rig's world, so they can be used only while the
  // rig lives.
  FlowRig rig;
  engine::GameObject* right = nullptr;
  engine::GameObject* left = nullptr;
  TutorialManager* tutorial = nullptr;

  // Both hint objects are created in either case. With withHints false the manager is not given
  // them, which is how the tests reach a level whose hints were left unassigned.
  explicit TutorialScene(bool withHints = true) {
    engine::World& w = rig.world();
    right = &w.CreateObject("Indication");
    left = &w.CreateObject("IndicationLeft");
    right->SetActive(false);
    left->SetActive(false);
    // The manager wakes inside AddComponent, so the hints are assigned after that but before the
    // first frame.
    tutorial = &w.CreateObject("Tutorial").AddComponent<TutorialManager>();
    if (withHints) {
      tutorial->indication = *right;
      tutorial->indicationLeft = *left;
    }
  }
  float timeScale() { return rig.world().time().timeScale(); }
  void Frame() { rig.world().RunFrames(1, FlowRig::kDt); }
};

// One lesson: the flag that arms it, the operation that ends it, its done flag and its hint.
struct Lesson {
  const char* name;
  TutorialFlag armedBy;
  // A pointer to member lets one test body end whichever lesson it was given; the call is written
  // (t.*lesson.hide)().
  void (TutorialManager::*hide)();
  bool TutorialManager::*done;
  bool usesLeftHint;
  const char* logLine;
};
// GoogleTest finds this overload by argument-dependent lookup. Without it a failing case would be
// printed as the raw bytes of the struct.
void PrintTo(const Lesson& l, std::ostream* os) { *os << l.name; }

// The two right lessons share a hint and a log line and differ in flag, operation and done field.
// An operation that marked the wrong lesson as done would therefore show up only in the done
// check.
const Lesson kLessons[] = {
    {"FirstRight", TutorialFlag::isTrigerDone, &TutorialManager::HideRightIndication,
     &TutorialManager::hasSwipedRight, false, kRightDone},
    {"SecondRight", TutorialFlag::isSwiptRight, &TutorialManager::HideRightIndicationRight,
     &TutorialManager::hasSwipedRightAgain, false, kRightDone},
    {"Left", TutorialFlag::isSwiptLeft, &TutorialManager::HideRightIndicationLeft,
     &TutorialManager::hasSwipedLeft, true, kLeftDone},
};

class TutorialLesson : public ::testing::TestWithParam<Lesson> {};

// Takes one lesson from idle through armed to done. The arming flag stays raised afterwards, so it
// has to be the done flag that keeps the manager from slowing the game again.
TEST_P(TutorialLesson, SlowsTheGameAndShowsItsHintUntilItIsDoneThenNeverAgain) {
  const Lesson& lesson = GetParam();
  TutorialScene scene;
  TutorialManager& t = *scene.tutorial;
  engine::GameObject& hint = lesson.usesLeftHint ? *scene.left : *scene.right;
  engine::GameObject& other = lesson.usesLeftHint ? *scene.right : *scene.left;

  scene.Frame();
  EXPECT_FLOAT_EQ(scene.timeScale(), 1.0f) << "nothing happens before a lesson is armed";
  EXPECT_FALSE(hint.activeSelf());

  t.RaiseFlag(lesson.armedBy);
  EXPECT_TRUE(t.IsRaised(lesson.armedBy));
  for (int frame = 0; frame < 3; ++frame) {
    scene.Frame();
    EXPECT_FLOAT_EQ(scene.timeScale(), TutorialManager::kLessonTimeScale);
    EXPECT_TRUE(hint.activeSelf());
    EXPECT_FALSE(other.activeSelf());
    // Whatever sets the speed in between, the armed lesson holds it at 0.3.
    scene.rig.world().time().SetTimeScale(0.8f);
  }

  // The last pass of the loop left the scale at 0.8 with no frame after it, so the 1.0 expected
  // below must come from the hide call itself. This capture spans both hide calls, which is why
  // the count is still 1 at the end.
  engine::LogCapture log;
  (t.*lesson.hide)();
  EXPECT_TRUE(t.*lesson.done);
  EXPECT_FALSE(hint.activeSelf());
  EXPECT_FLOAT_EQ(scene.timeScale(), 1.0f);
  EXPECT_EQ(log.Count(engine::LogLevel::Info, lesson.logLine), 1);

  // Done once: the flags stay set, nothing slows the game again, a second report does nothing.
  scene.rig.RunFor(1.0f);
  EXPECT_FLOAT_EQ(scene.timeScale(), 1.0f);
  EXPECT_FALSE(hint.activeSelf());
  EXPECT_TRUE(t.IsRaised(lesson.armedBy));
  // 0.5 is neither the normal speed nor the lesson speed, so a second hide that touched the time
  // scale would be noticed.
  scene.rig.world().time().SetTimeScale(0.5f);
  (t.*lesson.hide)();
  EXPECT_FLOAT_EQ(scene.timeScale(), 0.5f);
  EXPECT_EQ(log.Count(engine::LogLevel::Info, lesson.logLine), 1);
}

// Without a hint the hide operation still marks the lesson as done, but it neither restores the
// time scale nor logs its line.
TEST_P(TutorialLesson, WithoutItsHintSlowsTheGameAndItsEndRestoresNothing) {
  const Lesson& lesson = GetParam();
  // Created before the scene, so the missing-hint error is counted whether it is logged at
  // creation or in a frame.
  engine::LogCapture log;
  TutorialScene scene(/*withHints=*/false);
  TutorialManager& t = *scene.tutorial;
  t.RaiseFlag(lesson.armedBy);
  scene.Frame();
  EXPECT_FLOAT_EQ(scene.timeScale(), TutorialManager::kLessonTimeScale);
  const std::string hintName = lesson.usesLeftHint ? "indicationLeft" : "indication";
  EXPECT_EQ(log.Count(engine::LogLevel::Error, "TutorialManager on 'Tutorial': " + hintName +
                                                   " is not set; its lessons slow the game and "
                                                   "leave it slowed"),
            1)
      << "the level's missing hint is named once";
  (t.*lesson.hide)();
  EXPECT_TRUE(t.*lesson.done);
  EXPECT_FLOAT_EQ(scene.timeScale(), TutorialManager::kLessonTimeScale);
  EXPECT_EQ(log.Count(engine::LogLevel::Info, lesson.logLine), 0);
  // The done flag ends the hold: the speed someone else sets stays.
  scene.rig.world().time().SetTimeScale(1.0f);
  // The arming flag is still raised during this half second; a hold that looked at the flag alone
  // would pull the scale back down.
  scene.rig.RunFor(0.5f);
  EXPECT_FLOAT_EQ(scene.timeScale(), 1.0f);
}

INSTANTIATE_TEST_SUITE_P(Lessons, TutorialLesson, ::testing::ValuesIn(kLessons),
                         [](const auto& info) { return std::string(info.param.name); });

// Ending one lesson sets the scale to 1.0 at once even though the other is still armed. The next
// frame slows the game again, so full speed lasts just from the call to that frame.
TEST(TutorialManagerTest, TwoArmedLessonsKeepTheGameSlowUntilBothAreDone) {
  TutorialScene scene;
  TutorialManager& t = *scene.tutorial;
  t.RaiseFlag(TutorialFlag::isTrigerDone);
  t.RaiseFlag(TutorialFlag::isSwiptLeft);
  scene.Frame();
  EXPECT_TRUE(scene.right->activeSelf() && scene.left->activeSelf());

  t.HideRightIndication();
  EXPECT_FLOAT_EQ(scene.timeScale(), 1.0f);
  scene.Frame();
  EXPECT_FLOAT_EQ(scene.timeScale(), TutorialManager::kLessonTimeScale) << "the left one waits";
  EXPECT_FALSE(scene.right->activeSelf());
  EXPECT_TRUE(scene.left->activeSelf());

  t.HideRightIndicationLeft();
  scene.Frame();
  EXPECT_FLOAT_EQ(scene.timeScale(), 1.0f);
  EXPECT_FALSE(scene.left->activeSelf());
}

TEST(TutorialManagerTest, TheJumpPadFlagArmsNoLesson) {
  TutorialScene scene;
  scene.tutorial->RaiseFlag(TutorialFlag::isTrigerDoneUp);
  scene.Frame();
  EXPECT_TRUE(scene.tutorial->isTrigerDoneUp);
  EXPECT_FLOAT_EQ(scene.timeScale(), 1.0f);
  EXPECT_FALSE(scene.right->activeSelf() || scene.left->activeSelf());
}

// Eases the time scale down every frame, as the pause does (a routine resumed each frame).
class Easing final : public engine::Component {
  TOBOGGAN_COMPONENT(Easing)
 public:
  void Start() override { StartCoroutine(EaseDown()); }
  engine::Routine EaseDown() {
    // Each resume halves the scale it finds, so with no lesson to hold it the values would run
    // 0.5, 0.25, 0.125 and on towards zero.
    for (;;) {
      time().SetTimeScale(time().timeScale() * 0.5f);
      co_await engine::NextFrame();
    }
  }
};

// Pins the order within a frame: the manager has to write the scale after the routine has run.
// Were the routine last, a frame would end at 0.15, half of the lesson's 0.3.
TEST(TutorialManagerTest, AnArmedLessonOverridesAnEasingRunningInTheSameFrame) {
  TutorialScene scene;
  scene.rig.world().CreateObject("Easing").AddComponent<Easing>();
  scene.tutorial->RaiseFlag(TutorialFlag::isSwiptRight);
  for (int frame = 0; frame < 10; ++frame) {
    scene.Frame();
    EXPECT_FLOAT_EQ(scene.timeScale(), TutorialManager::kLessonTimeScale) << "frame " << frame;
  }
}

TEST(TutorialManagerTest, IsTheInstanceWhileItLivesAndHidesTheMediumRectangleAtCreation) {
  FlowRig rig;
  // The controller registers as it is added, so it has to exist before the manager wakes or the
  // HideRect call would not reach it.
  testing::MakeAds(rig.world(), false);
  engine::LogCapture log;
  engine::GameObject& holder = rig.world().CreateObject("Tutorial");
  TutorialManager& t = holder.AddComponent<TutorialManager>();
  EXPECT_EQ(TutorialManager::Instance.get(), &t);
  EXPECT_EQ(Tutorial::Live(), &t);
  EXPECT_EQ(testing::Calls(log, "MediationAdController.HideRect"), 1);

  rig.world().Destroy(holder);
  // Gives the world a frame to carry out the destruction before the instance and the port are
  // read.
  rig.world().RunFrames(1, FlowRig::kDt);
  EXPECT_EQ(TutorialManager::Instance.get(), nullptr);
  EXPECT_EQ(Tutorial::Live(), nullptr);
}

// --- the trigger volumes ------------------------------------------------------------------------

struct VolumeCase {
  const char* name;
  bool isLeft;
  const char* tag;
  // Also gives the expected firstTime value and the number of log lines, 1 or 0.
  bool arms;
  const char* logLine;
};
void PrintTo(const VolumeCase& c, std::ostream* os) { *os << c.name; }

class SwiptVolume : public ::testing::TestWithParam<VolumeCase> {};

TEST_P(SwiptVolume, ThePlayersCarArmsItsLessonOnceAndNothingElseDoes) {
  const VolumeCase& c = GetParam();
  TutorialScene scene;
  TutorialManager& t = *scene.tutorial;
  engine::GameObject& volumeObject = scene.rig.world().CreateObject("Swipe");
  SwiptTutorial& volume = volumeObject.AddComponent<SwiptTutorial>();
  volume.isLeft = c.isLeft;
  engine::GameObject& car = scene.rig.world().CreateObject("Car");
  car.SetTag(c.tag);
  engine::BoxCollider& carBox = car.AddComponent<engine::BoxCollider>();

  engine::LogCapture log;
  // The callback is called directly, so the test needs no overlapping colliders and no physics
  // step.
  volume.OnTriggerEnter(carBox);
  // A reference rather than a copy, because the flag is cleared through it below to see whether a
  // second entry raises it again.
  bool& armed = c.isLeft ? t.isSwiptLeft : t.isSwiptRight;
  EXPECT_EQ(armed, c.arms);
  EXPECT_FALSE(c.isLeft ? t.isSwiptRight : t.isSwiptLeft);
  // A car with another tag leaves firstTime false, so an AI car that passes first does not use up
  // the volume.
  EXPECT_EQ(volume.firstTime, c.arms);
  EXPECT_EQ(log.Count(engine::LogLevel::Info, c.logLine), c.arms ? 1 : 0);

  // Driving through a second time, after the lesson is done, arms nothing again.
  armed = false;
  volume.OnTriggerEnter(carBox);
  EXPECT_FALSE(armed);
  EXPECT_EQ(log.Count(engine::LogLevel::Info, c.logLine), c.arms ? 1 : 0);
}

// The rejected cases carry the line that a player's entry would log, so their expected count of
// zero is taken on the right text.
INSTANTIATE_TEST_SUITE_P(
    Volumes, SwiptVolume,
    ::testing::Values(VolumeCase{"RightByPlayer", false, "Player", true, "SwipeRight"},
                      VolumeCase{"LeftByPlayer", true, "Player", true, "SwipeLeft"},
                      VolumeCase{"RightByAiCar", false, "Ai", false, "SwipeRight"},
                      VolumeCase{"LeftByUntagged", true, "Untagged", false, "SwipeLeft"}),
    [](const auto& info) { return std::string(info.param.name); });

// The first entry uses up the volume even though there was nothing to arm, so two entries give one
// error.
TEST(SwiptTutorialTest, WithoutATutorialSaysSoAndStillFiresOnce) {
  FlowRig rig;
  SwiptTutorial& volume = rig.world().CreateObject("Swipe").AddComponent<SwiptTutorial>();
  engine::GameObject& car = rig.world().CreateObject("Car");
  car.SetTag("Player");
  engine::BoxCollider& carBox = car.AddComponent<engine::BoxCollider>();
  engine::LogCapture log;
  volume.OnTriggerEnter(carBox);
  volume.OnTriggerEnter(carBox);
  EXPECT_TRUE(volume.firstTime);
  EXPECT_EQ(log.Count(engine::LogLevel::Error,
                      "SwiptTutorial on 'Swipe': no TutorialManager in the scene; no lesson armed"),
            1);
}

}  // namespace
}  // namespace game
