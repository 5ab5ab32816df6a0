/*
 * Drives the HUD countdown and the drag reader frame by frame with pushed pointer events, and
 * checks what they show or publish. CountdownScene wires a Timer to a text and a backdrop in a
 * running race runtime; the tests then press, let frames pass and read the timer's fields and the
 * visibility of both objects. A pushed event takes effect in the next frame that runs, so a push
 * is followed by a frame. The drag value is static and outlives a runtime, so the tests that use
 * it set it themselves.
 */
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "RaceRuntime.h"
#include "engine/input/Input.h"
#include "engine/ui/Text.h"
#include "game/flow/GameCanvasControl.h"
#include "game/race/InputManager.h"
#include "game/race/Timer.h"

namespace game {
namespace {

using engine::PointerEvent;

// The HUD countdown: a counter text and its backdrop, hidden until the first touch.
class CountdownScene {
 public:
  explicit CountdownScene(float startTime = 4.0f) {
    world().BeginBatch();
    engine::GameObject& counterObject = world().CreateObject("Counter");
    counter = &counterObject.AddComponent<engine::Text>();
    counter->text = "scene text";
    backdrop = &world().CreateObject("Backdrop");
    timer = &world().CreateObject("Timer").AddComponent<Timer>();
    timer->counter = engine::Ref<engine::Text>(counter);
    timer->bg = engine::Ref<engine::GameObject>(backdrop);
    timer->time = startTime;
    world().EndBatch();
    race.Frames(1);
  }

  engine::World& world() { return race.world(); }
  void Press() {
    race.runtime->input().Push(PointerEvent::Down, {500, 900});
    race.Frames(1);
  }
  void Release() {
    race.runtime->input().Push(PointerEvent::Up, {500, 900});
    race.Frames(1);
  }
  // Not the opposite of hidden(): with one object on and the other off both are false, so either
  // check also proves that text and backdrop switch together.
  bool shown() const { return counter->gameObject().activeSelf() && backdrop->activeSelf(); }
  bool hidden() const { return !counter->gameObject().activeSelf() && !backdrop->activeSelf(); }

  testing::RaceRuntime race;
  engine::Text* counter = nullptr;
  engine::GameObject* backdrop = nullptr;
  Timer* timer = nullptr;
};

class CountdownTest : public ::testing::Test, public CountdownScene {};

// The texts shown frame by frame from the press on, each with how many frames it stayed.
std::vector<std::pair<std::string, int>> RunsOfText(CountdownScene& scene, int frames) {
  std::vector<std::pair<std::string, int>> runs;
  for (int i = 0; i < frames; ++i) {
    // Press() has already run a frame, so the first sample is taken as it stands; stepping first
    // would cut one frame off the first run.
    if (i > 0) scene.race.Frames(1);
    if (!scene.shown()) break;
    // Merges neighbours only: a text that came back later would open a new run, so the number of
    // runs also checks the order.
    if (runs.empty() || runs.back().first != scene.counter->text) {
      runs.emplace_back(scene.counter->text, 1);
    } else {
      ++runs.back().second;
    }
  }
  return runs;
}

TEST_F(CountdownTest, HiddenUntilTheFirstTouch) {
  EXPECT_TRUE(hidden());
  EXPECT_FALSE(timer->isStart);
  race.Seconds(2.0f);
  EXPECT_TRUE(hidden());
  EXPECT_EQ(timer->time, 4.0f);
}

TEST_F(CountdownTest, ATouchOnTheMatchMakingScreenStartsNoCount) {
  GameCanvasControl& canvas = world().CreateObject("GameCanvas").AddComponent<GameCanvasControl>();
  canvas.isOnMultiplayerScreen = true;
  race.Frames(1);
  Press();
  Release();
  EXPECT_TRUE(hidden());
  EXPECT_FALSE(timer->isStart);
  canvas.isOnMultiplayerScreen = false;
  Press();
  EXPECT_TRUE(shown());
  EXPECT_TRUE(timer->isStart);
}

TEST_F(CountdownTest, CountsThreeTwoOneThenZeroForOneFrameThenGo) {
  Press();
  EXPECT_TRUE(timer->isStart);
  // The count needs about 3 * 60 + 1 + 60 = 241 frames, so 400 leave room for it to end by hiding,
  // which stops the sampling.
  const auto runs = RunsOfText(*this, 400);
  ASSERT_EQ(runs.size(), 5u);
  EXPECT_EQ(runs[0].first, "3");
  EXPECT_EQ(runs[1].first, "2");
  EXPECT_EQ(runs[2].first, "1");
  for (int i = 0; i < 3; ++i)
    EXPECT_NEAR(runs[i].second, 60, 1) << runs[i].first;
  EXPECT_EQ(runs[3], (std::pair<std::string, int>{"0", 1}));
  EXPECT_EQ(runs[4].first, Timer::kGoText);
  // "GO !!" stays up one second, then the counter and its backdrop go.
  EXPECT_NEAR(runs[4].second, 60, 1);
  EXPECT_TRUE(hidden());
  EXPECT_TRUE(timer->isFinish);
  EXPECT_FALSE(timer->isStart);
  // The count ends at 1, not 0: the way from 4 down to 1 is the three seconds that show 3, 2 and
  // 1.
  EXPECT_EQ(timer->time, 1.0f);
}

TEST_F(CountdownTest, LaterPressesChangeNothing) {
  Press();
  race.Seconds(1.5f);
  Release();
  const float left = timer->time;
  Press();
  // Press() runs one frame, so one frame's worth is gone; a restart would put the time back near
  // 4.
  EXPECT_NEAR(timer->time, left - testing::RaceRuntime::kFrame, 1e-5f) << "no restart";
  race.Seconds(4.0f);
  ASSERT_TRUE(timer->isFinish);
  ASSERT_TRUE(hidden());
  Release();
  Press();
  race.Frames(2);
  EXPECT_TRUE(hidden());
  EXPECT_FALSE(timer->isStart);
  EXPECT_EQ(counter->text, Timer::kGoText);
}

TEST_F(CountdownTest, StandsStillWhilePausedButGoStillHidesInRealTime) {
  Press();
  race.Seconds(0.5f);
  world().time().SetTimeScale(0.0f);
  const float left = timer->time;
  race.Seconds(3.0f);
  EXPECT_EQ(timer->time, left);
  EXPECT_EQ(counter->text, "3");

  // Run to "GO !!" and pause again on that frame.
  world().time().SetTimeScale(1.0f);
  while (counter->text != Timer::kGoText)
    race.Frames(1);
  world().time().SetTimeScale(0.0f);
  // 58 and then 61 frames bracket the one second, 60 frames, that the go text stays up.
  race.Frames(58);
  EXPECT_TRUE(shown());
  race.Frames(3);
  EXPECT_TRUE(hidden());
}

// The pause panel covers the race: the count goes out of sight under it and comes back with the
// resume, and a count that has ended stays hidden after the panel goes.
TEST_F(CountdownTest, HidesWhileThePanelItIsCoveredByIsUp) {
  engine::GameObject& panel = world().CreateObject("PausePanel");
  panel.SetActive(false);
  timer->coveredBy = engine::Ref<engine::GameObject>(&panel);
  Press();
  race.Frames(2);
  ASSERT_TRUE(shown());
  panel.SetActive(true);
  race.Frames(1);
  EXPECT_TRUE(hidden()) << "no count behind the pause panel";
  panel.SetActive(false);
  race.Frames(1);
  EXPECT_TRUE(shown());

  race.Seconds(5.0f);
  ASSERT_TRUE(hidden());
  panel.SetActive(true);
  race.Frames(1);
  panel.SetActive(false);
  race.Frames(1);
  EXPECT_TRUE(hidden());
}

TEST(CountdownStartTest, ATimeOfOneOrLessShowsGoOnTheFirstPress) {
  // 1 is the limit itself; -2 shows that the finish sets the time to 1 and does not just leave it
  // where it was.
  for (const float start : {1.0f, 0.5f, -2.0f}) {
    SCOPED_TRACE(start);
    CountdownScene scene(start);
    scene.Press();
    EXPECT_EQ(scene.counter->text, Timer::kGoText);
    EXPECT_TRUE(scene.shown());
    EXPECT_TRUE(scene.timer->isFinish);
    EXPECT_EQ(scene.timer->time, 1.0f);
  }
}

TEST(InputManagerTest, PublishesTheHeldDragOfEachFrame) {
  struct Frame {
    const char* what;
    bool hasEvent;
    PointerEvent event;
    float x;
    // The step from the last touch: 112 - 100 = 12, then 90 - 112 = -22. A release gives 0 and
    // leaves lastTouchX where the last move put it, so an up at 400 after 305 adds no drag.
    float mouseX;
    float lastTouchX;
  };
  const Frame frames[] = {
      {"press", true, PointerEvent::Down, 100, 0, 100},
      {"drag right", true, PointerEvent::Move, 112, 12, 112},
      {"hold still", false, PointerEvent::Move, 0, 0, 112},
      {"drag left", true, PointerEvent::Move, 90, -22, 90},
      {"release", true, PointerEvent::Up, 95, 0, 90},
      // The new touch starts from where it lands, not from where the last one left.
      {"press elsewhere", true, PointerEvent::Down, 300, 0, 300},
      {"drag from there", true, PointerEvent::Move, 305, 5, 305},
      {"move and release", true, PointerEvent::Up, 400, 0, 305},
  };
  testing::RaceRuntime race;
  // A press leaves this static value as it is, so one left over from an earlier test would show up
  // in the first row.
  InputManager::MouseX = 0.0f;
  InputManager& input = race.world().CreateObject("Input").AddComponent<InputManager>();
  race.Frames(1);
  for (const Frame& f : frames) {
    SCOPED_TRACE(f.what);
    if (f.hasEvent) race.runtime->input().Push(f.event, {f.x, 700});
    race.Frames(1);
    EXPECT_EQ(InputManager::MouseX, f.mouseX);
    EXPECT_EQ(input.lastTouchX, f.lastTouchX);
  }
}

TEST(InputManagerTest, APressLeavesTheLastDragValueAlone) {
  testing::RaceRuntime race;
  race.world().CreateObject("Input").AddComponent<InputManager>();
  race.Frames(1);
  // No drag happens here that could produce 7, so finding it after the press proves that the press
  // wrote nothing.
  InputManager::MouseX = 7.0f;
  race.runtime->input().Push(PointerEvent::Down, {10, 10});
  race.Frames(1);
  EXPECT_EQ(InputManager::MouseX, 7.0f);
  InputManager::MouseX = 0.0f;
}

}  // namespace
}  // namespace game
