#include <gtest/gtest.h>

#include "engine/input/Input.h"

namespace engine {
namespace {

struct FrameEvents {
  std::vector<PointerEvent> events;
  bool pressed, held, released;
};

struct SequenceCase {
  const char* name;
  std::vector<FrameEvents> frames;
};

class PointerSequence : public ::testing::TestWithParam<SequenceCase> {};

TEST_P(PointerSequence, FoldsEventsIntoFrameState) {
  World world;
  InputSystem input;
  world.AddSystem(input);
  int frame = 0;
  for (const FrameEvents& f : GetParam().frames) {
    for (PointerEvent e : f.events)
      input.Push(e, {100.0f + frame, 200.0f});
    world.Step(0.02f);
    EXPECT_EQ(input.GetPointerDown(), f.pressed) << "frame " << frame;
    EXPECT_EQ(input.GetPointer(), f.held) << "frame " << frame;
    EXPECT_EQ(input.GetPointerUp(), f.released) << "frame " << frame;
    if (!f.events.empty()) {
      EXPECT_EQ(input.pointerPosition().x, 100.0f + frame);
    }
    ++frame;
  }
}

using E = PointerEvent;
INSTANTIATE_TEST_SUITE_P(
    Table, PointerSequence,
    ::testing::Values(
        SequenceCase{"press_hold_release",
                     {{{E::Down}, true, true, false},
                      {{}, false, true, false},
                      {{E::Move}, false, true, false},
                      {{E::Up}, false, false, true},
                      {{}, false, false, false}}},
        // A tap shorter than a frame still shows both edges in that frame.
        SequenceCase{"tap_within_one_frame", {{{E::Down, E::Up}, true, false, true}}},
        // A second finger down while held, or an up with nothing held, changes nothing.
        SequenceCase{"repeated_edges_ignored",
                     {{{E::Down}, true, true, false},
                      {{E::Down}, false, true, false},
                      {{E::Up}, false, false, true},
                      {{E::Up}, false, false, false}}},
        SequenceCase{"move_without_press", {{{E::Move}, false, false, false}}}),
    [](const auto& info) { return std::string(info.param.name); });

class FocusWatcher : public Component {
  TOBOGGAN_COMPONENT(FocusWatcher)

 public:
  std::vector<std::string> seen;
  void OnApplicationFocus(bool focused) override {
    seen.push_back(std::string(focused ? "focus" : "blur") + "@" +
                   std::to_string(time().frameCount()));
  }
  void OnApplicationPause(bool paused) override {
    seen.push_back(std::string(paused ? "pause" : "resume") + "@" +
                   std::to_string(time().frameCount()));
  }
  void Update() override { seen.push_back("update@" + std::to_string(time().frameCount())); }
};

TEST(InputTest, FocusAndPauseReachComponentsInTheEventPhase) {
  World world;
  InputSystem input;
  world.AddSystem(input);
  auto& watcher = world.CreateObject("W").AddComponent<FocusWatcher>();
  world.Step(0.02f);
  watcher.seen.clear();
  input.PushFocus(false);
  input.PushPause(true);
  world.Step(0.02f);
  // The event phase comes before the frame's clock advances, so it still reads the last frame.
  EXPECT_EQ(watcher.seen, (std::vector<std::string>{"blur@1", "pause@1", "update@2"}));
  EXPECT_FALSE(input.focused());
}

TEST(InputTest, ListenerSeesEachFrameState) {
  World world;
  InputSystem input;
  world.AddSystem(input);
  std::vector<bool> pressed;
  input.onPointer = [&](const PointerState& s) { pressed.push_back(s.pressedThisFrame); };
  input.Push(PointerEvent::Down, {1, 1});
  world.RunFrames(2, 0.02f);
  EXPECT_EQ(pressed, (std::vector<bool>{true, false}));
}

}  // namespace
}  // namespace engine

namespace engine {
namespace {

TEST(InputTest, BackKeyCountsForTheFrameAfterThePressAndCallsItsHandlerOnce) {
  World world;
  InputSystem input;
  world.AddSystem(input);
  int calls = 0;
  input.onBack = [&] { ++calls; };
  input.PushBack();
  input.PushBack();  // two presses in one frame are one back step
  EXPECT_FALSE(input.GetBackKeyDown()) << "events wait for the frame's event phase";
  world.Step(0.02f);
  EXPECT_TRUE(input.GetBackKeyDown());
  EXPECT_EQ(calls, 1);
  world.Step(0.02f);
  EXPECT_FALSE(input.GetBackKeyDown());
  EXPECT_EQ(calls, 1);
}

// Something drawn over the game (an ad) takes the gestures it wants; the game sees a finger it
// was holding lift, and nothing more of that gesture.
TEST(InputTest, CapturedGesturesNeverReachTheGame) {
  struct Frame {
    std::vector<PointerEvent> events;
    bool captureOn;                // the overlay is up this frame
    bool pressed, held, released;  // what the game sees
  };
  using E = PointerEvent;
  const std::vector<Frame> frames = {
      {{E::Down}, false, true, true, false},   // a finger on the game
      {{}, true, false, false, true},          // an ad opens: the game sees it lift
      {{}, true, false, false, false},         // and nothing more while it is held
      {{E::Up}, false, false, false, false},   // the ad closed: the release is not the game's
      {{E::Down}, true, false, false, false},  // a tap on the ad
      {{E::Up}, true, false, false, false},
      {{E::Down}, false, true, true, false},  // the next finger is the game's again
  };
  World world;
  InputSystem input;
  world.AddSystem(input);
  bool captureOn = false;
  input.pointerCapture = [&](const PointerState&) { return captureOn; };
  for (std::size_t i = 0; i < frames.size(); ++i) {
    for (PointerEvent e : frames[i].events)
      input.Push(e, {10, 10});
    captureOn = frames[i].captureOn;
    world.Step(0.02f);
    EXPECT_EQ(input.GetPointerDown(), frames[i].pressed) << "frame " << i;
    EXPECT_EQ(input.GetPointer(), frames[i].held) << "frame " << i;
    EXPECT_EQ(input.GetPointerUp(), frames[i].released) << "frame " << i;
  }
}

}  // namespace
}  // namespace engine
