/*
 * Checks when coroutines and delayed calls owned by a component run, wait and stop. Tests step a
 * World in frames of 0.02 s and then compare frame numbers, counters or logged text. Routines
 * report through references to locals of the test, so those locals have to exist for as long as
 * the routine can still resume. Some waits follow the time scale and others follow real time, and
 * the table of timing cases sets the two side by side.
 */
#include <gtest/gtest.h>

#include <optional>
#include <stdexcept>

#include "Recorder.h"
#include "engine/core/Log.h"

namespace engine::testing {
namespace {

constexpr float kDt = 0.02f;

// Has no behaviour of its own; it is there to own the routines and pending calls under test.
class Host : public Component {
  TOBOGGAN_COMPONENT(Host)
};

class RoutineTest : public ::testing::Test {
 protected:
  World world;
  // Must be declared after world, which creates it, because members are initialised in declaration
  // order.
  Host& host = world.CreateObject("Host").AddComponent<Host>();

  // Runs frames until `done` holds; returns the frame count then, or nullopt after `limit`.
  template <class Pred>
  std::optional<std::int64_t> FrameWhen(Pred done, int limit = 400) {
    for (int i = 0; i < limit; ++i) {
      // The step comes before the check, so with a fresh world the earliest frame that can be
      // returned is 1.
      world.Step(kDt);
      if (done()) return world.time().frameCount();
    }
    return std::nullopt;
  }
};

// The awaiter is taken by value and lives in the coroutine's own frame. The flag is a reference,
// so the caller's variable must still exist when the wait ends.
Routine WaitThenSet(WaitAwaiter wait, bool& flag) {
  co_await wait;
  flag = true;
}

struct TimingCase {
  const char* name;
  float timeScale;
  bool realTime;
  std::optional<std::int64_t> expectedFrame;  // nullopt: never within the limit
};

class WaitTiming : public RoutineTest, public ::testing::WithParamInterface<TimingCase> {};

// 0.5 s at 0.02 s per frame is 25 frames of real time.
TEST_P(WaitTiming, HalfSecondWaitResumesOnTheRightFrame) {
  const TimingCase c = GetParam();
  world.time().SetTimeScale(c.timeScale);
  bool resumed = false;
  host.StartCoroutine(WaitThenSet(c.realTime ? RealSeconds(0.5) : Seconds(0.5), resumed));
  EXPECT_EQ(FrameWhen([&] { return resumed; }), c.expectedFrame);
}

TEST_F(RoutineTest, InvokeWaitsInGameTime) {
  // At scale 0.5 each frame adds 0.01 s of game time, so 0.5 s takes 50 frames. At scale 0 no game
  // time passes and the call never comes.
  const std::pair<float, std::optional<std::int64_t>> cases[] = {
      {1.0f, 25}, {0.5f, 50}, {0.0f, std::nullopt}};
  for (const auto& [scale, expected] : cases) {
    // Each scale gets a new world, so its frame count starts afresh; the fixture's own world is
    // not used here.
    World w;
    Host& h = w.CreateObject("Host").AddComponent<Host>();
    w.time().SetTimeScale(scale);
    bool called = false;
    h.Invoke([&] { called = true; }, 0.5f);
    std::optional<std::int64_t> frame;
    for (int i = 0; i < 400 && !frame; ++i) {
      w.Step(kDt);
      if (called) frame = w.time().frameCount();
    }
    EXPECT_EQ(frame, expected) << "time scale " << scale;
  }
}

// At scale 1 both clocks agree on frame 25, so only the other rows tell them apart: real time
// stays at 25, while game time needs 50 frames or never gets there. The names become part of the
// test names, where GoogleTest allows no dots, hence "x0_5".
INSTANTIATE_TEST_SUITE_P(Table, WaitTiming,
                         ::testing::Values(TimingCase{"game_x1", 1.0f, false, 25},
                                           TimingCase{"game_x0_5", 0.5f, false, 50},
                                           TimingCase{"game_x0", 0.0f, false, std::nullopt},
                                           TimingCase{"real_x1", 1.0f, true, 25},
                                           TimingCase{"real_x0_5", 0.5f, true, 25},
                                           TimingCase{"real_x0", 0.0f, true, 25}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(RoutineTest, FixedStepWaitStallsWhilePaused) {
  int steps = 0;
  // The lambda captures nothing and takes its counter as a parameter. A coroutine keeps its
  // parameters in its frame, but captures stay in the lambda object, which may be gone by the time
  // the routine resumes.
  auto counter = [](int& n) -> Routine {
    for (;;) {
      co_await NextFixedStep();
      ++n;
    }
  };
  host.StartCoroutine(counter(steps));
  world.RunFrames(5, kDt);
  // One fixed step falls due in each 0.02 s frame here. At scale 0 none does, so the routine stays
  // suspended and the count stays at 5.
  EXPECT_EQ(steps, 5);
  world.time().SetTimeScale(0.0f);
  world.RunFrames(5, kDt);
  EXPECT_EQ(steps, 5);
}

TEST_F(RoutineTest, RunsAtOnceUpToItsFirstWait) {
  int stage = 0;
  auto routine = [](int& s) -> Routine {
    s = 1;
    co_await NextFrame();
    s = 2;
  };
  host.StartCoroutine(routine(stage));
  // No step has run yet: the body up to the first co_await executes inside StartCoroutine.
  EXPECT_EQ(stage, 1);
  world.Step(kDt);
  EXPECT_EQ(stage, 2);
}

TEST_F(RoutineTest, CreatedRoutineWaitsUntilStarted) {
  int stage = 0;
  auto routine = [](int& s) -> Routine {
    s = 1;
    co_return;
  };
  // Calling the coroutine only creates it. The body first runs when the object is moved into
  // StartCoroutine, and it finishes there because it has no wait.
  Routine later = routine(stage);
  world.RunFrames(3, kDt);
  EXPECT_EQ(stage, 0);
  host.StartCoroutine(std::move(later));
  EXPECT_EQ(stage, 1);
}

Routine Child(std::vector<std::string>& log) {
  log.push_back("child begins");
  co_await NextFrame();
  log.push_back("child ends");
}

Routine Parent(std::vector<std::string>& log) {
  log.push_back("parent begins");
  // The child starts at once, within the same call that started the parent, and the parent stays
  // suspended until the child's body ends.
  co_await Child(log);
  log.push_back("parent resumes");
  co_await NextFrame();
  log.push_back("parent ends");
}

TEST_F(RoutineTest, AwaitingAnotherRoutineResumesWhenItFinishes) {
  std::vector<std::string> log;
  host.StartCoroutine(Parent(log));
  EXPECT_EQ(log, (std::vector<std::string>{"parent begins", "child begins"}));
  // One step is enough for the child to resume and end and for the parent to carry on, so "child
  // ends" and "parent resumes" are logged in the same frame.
  world.Step(kDt);
  EXPECT_EQ(log.back(), "parent resumes");
  world.Step(kDt);
  EXPECT_EQ(log.back(), "parent ends");
}

TEST_F(RoutineTest, StoppingAParentAlsoEndsTheChildItAwaits) {
  std::vector<std::string> log;
  RoutineHandle handle = host.StartCoroutine(Parent(log));
  // The child is suspended in its own wait at this point. Left alive, it would log "child ends" in
  // the first of the three frames below.
  host.StopCoroutine(handle);
  world.RunFrames(3, kDt);
  EXPECT_EQ(log, (std::vector<std::string>{"parent begins", "child begins"}));
  EXPECT_FALSE(world.routines().IsRunning(handle));
}

TEST_F(RoutineTest, StopByHandleLeavesOthersRunning) {
  int a = 0, b = 0;
  auto counter = [](int& n) -> Routine {
    for (;;) {
      co_await NextFrame();
      ++n;
    }
  };
  RoutineHandle first = host.StartCoroutine(counter(a));
  host.StartCoroutine(counter(b));
  world.RunFrames(2, kDt);
  // Both counters stand at 2 here. Only the second goes on, reaching 4, until StopAllCoroutines
  // ends it as well.
  host.StopCoroutine(first);
  world.RunFrames(2, kDt);
  EXPECT_EQ(a, 2);
  EXPECT_EQ(b, 4);
  host.StopAllCoroutines();
  world.RunFrames(2, kDt);
  EXPECT_EQ(b, 4);
}

TEST_F(RoutineTest, EndedRoutineLeavesItsStorageToTheNextWithoutReviving) {
  bool first = false;
  RoutineHandle ended = host.StartCoroutine(WaitThenSet(NextFrame(), first));
  world.RunFrames(2, kDt);
  ASSERT_TRUE(first);
  // The count is not asked of this world, so the test compares against the number read here rather
  // than a fixed one.
  const std::size_t spare = SpareRoutineFrames();
  ASSERT_GT(spare, 0u);

  // The next routine of the same shape takes the ended one's frame (and its bookkeeping)...
  bool second = false;
  RoutineHandle next = host.StartCoroutine(WaitThenSet(Seconds(1.0), second));
  EXPECT_EQ(SpareRoutineFrames(), spare - 1);
  // ...yet the ended routine's handle does not reach it.
  EXPECT_FALSE(world.routines().IsRunning(ended));
  host.StopCoroutine(ended);
  EXPECT_TRUE(world.routines().IsRunning(next));
  // 60 frames cover 1.2 s, which is past the 1 s wait.
  world.RunFrames(60, kDt);
  EXPECT_TRUE(second);
}

TEST_F(RoutineTest, RoutineThatStopsItselfEndsAtItsNextWait) {
  int after = 0;
  // Filled in only when StartCoroutine returns. The routine takes it by reference and reads it
  // after its first wait, when the assignment has been made; a copy taken at the start would still
  // hold the empty handle.
  RoutineHandle self;
  auto routine = [](Host& h, RoutineHandle& me, int& n) -> Routine {
    co_await NextFrame();
    h.StopCoroutine(me);
    ++n;  // runs on until it suspends
    co_await NextFrame();
    ++n;
  };
  self = host.StartCoroutine(routine(host, self, after));
  world.RunFrames(3, kDt);
  EXPECT_EQ(after, 1);
}

TEST_F(RoutineTest, EndOfFrameResumesInTheSameFrame) {
  // -1 is no real frame number, so it shows up if the routine never gets past its second wait.
  std::int64_t resumedIn = -1;
  auto routine = [](World& w, std::int64_t& frame) -> Routine {
    co_await NextFrame();
    co_await EndOfFrame();
    frame = w.time().frameCount();
  };
  host.StartCoroutine(routine(world, resumedIn));
  world.Step(kDt);
  EXPECT_EQ(resumedIn, 1);
}

TEST_F(RoutineTest, ThrowingRoutineEndsWithAnErrorLine) {
  LogCapture capture;
  auto routine = []() -> Routine {
    co_await NextFrame();
    throw std::runtime_error("track missing");
  };
  RoutineHandle handle = host.StartCoroutine(routine());
  // The exception does not come out of Step; it ends the routine and becomes a log line.
  world.Step(kDt);
  EXPECT_FALSE(world.routines().IsRunning(handle));
  EXPECT_TRUE(
      capture.Contains(LogLevel::Error, "A routine stopped on an exception: track missing"));
  world.RunFrames(2, kDt);
}

TEST_F(RoutineTest, DestroyingTheOwnerStopsItsRoutinesAndInvokes) {
  int frames = 0;
  bool invoked = false;
  auto counter = [](int& n) -> Routine {
    for (;;) {
      co_await NextFrame();
      ++n;
    }
  };
  host.StartCoroutine(counter(frames));
  // Due at 0.1 s, well within the 0.2 s that ten frames cover, so a flag that is still false means
  // the call was dropped.
  host.Invoke([&] { invoked = true; }, 0.1f);
  world.Destroy(host.gameObject());
  world.RunFrames(10, kDt);
  EXPECT_EQ(frames, 1) << "the routine runs in the frame of the destroy, then stops";
  EXPECT_FALSE(invoked);
  EXPECT_EQ(world.routines().count(), 0u);
}

TEST_F(RoutineTest, CancelInvokeDropsPendingCalls) {
  bool called = false;
  host.Invoke([&] { called = true; }, 0.1f);
  EXPECT_TRUE(host.IsInvoking());
  host.CancelInvoke();
  // The pending call is gone at once, without waiting for a step.
  EXPECT_FALSE(host.IsInvoking());
  world.RunFrames(10, kDt);
  EXPECT_FALSE(called);
}

}  // namespace
}  // namespace engine::testing
