#include <gtest/gtest.h>

#include <limits>

#include "Recorder.h"

namespace engine::testing {
namespace {

using Journal = std::vector<std::string>;

class JournalSystem : public FrameSystem {
 public:
  explicit JournalSystem(Journal& journal) : journal_(journal) {}
  void PollEvents(World&) override { journal_.push_back("Sys.PollEvents"); }
  void PhysicsStep(World&) override { journal_.push_back("Sys.PhysicsStep"); }
  void UpdateTweens(World&) override { journal_.push_back("Sys.UpdateTweens"); }
  void UpdateAnimators(World&) override { journal_.push_back("Sys.UpdateAnimators"); }
  void Present(World&) override { journal_.push_back("Sys.Present"); }

 private:
  Journal& journal_;
};

Routine Repeat(Journal& journal, WaitAwaiter wait, std::string label) {
  for (;;) {
    co_await wait;
    journal.push_back(label);
  }
}

// One whole frame, with a component, a frame system, a posted event, an Invoke'd call and a
// routine of every wait kind all recording into the same journal.
TEST(FrameOrderTest, EveryPhaseRunsInItsPlace) {
  Journal journal;  // outlives the world, whose teardown still writes to it
  World world;
  JournalSystem system(journal);
  world.AddSystem(system);
  GameObject& object = world.CreateObject("A");
  Recorder& a = AddRecorder(object, journal, "A");
  a.StartCoroutine(Repeat(journal, NextFrame(), "R.NextFrame"));
  a.StartCoroutine(Repeat(journal, Seconds(0), "R.GameSeconds"));
  a.StartCoroutine(Repeat(journal, RealSeconds(0), "R.RealSeconds"));
  a.StartCoroutine(Repeat(journal, NextFixedStep(), "R.NextFixedStep"));
  a.StartCoroutine(Repeat(journal, EndOfFrame(), "R.EndOfFrame"));
  a.onUpdate = [&](Recorder& self) { self.Invoke([&] { journal.push_back("Invoke"); }, 0.0f); };
  world.Step(0.02f);
  journal.clear();

  world.Post([&] { journal.push_back("Posted"); });
  world.Step(0.02f);
  const Journal expected{"Sys.PollEvents",   "Posted",          "A.FixedUpdate",
                         "Sys.PhysicsStep",  "R.NextFixedStep", "A.Update",
                         "Sys.UpdateTweens", "Invoke",          "R.NextFrame",
                         "R.GameSeconds",    "R.RealSeconds",   "Sys.UpdateAnimators",
                         "A.LateUpdate",     "Sys.Present",     "R.EndOfFrame"};
  EXPECT_EQ(journal, expected);
}

TEST(FrameOrderTest, StartPrecedesFirstFixedStepAndUpdate) {
  Journal journal;  // outlives the world, whose teardown still writes to it
  World world;
  AddRecorder(world.CreateObject("A"), journal, "A");
  journal.clear();
  world.Step(0.04f);
  EXPECT_EQ(journal,
            (Journal{"A.Start", "A.FixedUpdate", "A.FixedUpdate", "A.Update", "A.LateUpdate"}));
}

TEST(FrameOrderTest, ComponentsRunInCreationOrderWithinAPhase) {
  Journal journal;  // outlives the world, whose teardown still writes to it
  World world;
  GameObject& parent = world.CreateObject("P");
  GameObject& child = world.CreateObject("C", &parent.transform());
  AddRecorder(child, journal, "C");
  AddRecorder(parent, journal, "P");
  AddRecorder(child, journal, "C2");
  world.Step(0.005f);  // short frames: no fixed step
  journal.clear();
  world.Step(0.005f);
  EXPECT_EQ(journal, (Journal{"C.Update", "P.Update", "C2.Update", "C.LateUpdate", "P.LateUpdate",
                              "C2.LateUpdate"}));
}

struct FixedStepCase {
  float dt;
  float timeScale;
  int frames;
  int expectedSteps;
};

class FixedStepCounter : public Component {
  TOBOGGAN_COMPONENT(FixedStepCounter)

 public:
  explicit FixedStepCounter(int& steps) : steps_(&steps) {}
  void FixedUpdate() override {
    ++*steps_;
    EXPECT_FLOAT_EQ(time().deltaTime(), time().fixedDeltaTime);
  }

 private:
  int* steps_;
};

class FixedStepCount : public ::testing::TestWithParam<FixedStepCase> {};

TEST_P(FixedStepCount, MatchesScaledTime) {
  const FixedStepCase c = GetParam();
  World world;
  world.time().SetTimeScale(c.timeScale);
  int steps = 0;
  world.CreateObject("A").AddComponent<FixedStepCounter>(steps);
  world.RunFrames(c.frames, c.dt);
  EXPECT_EQ(steps, c.expectedSteps);
}

INSTANTIATE_TEST_SUITE_P(
    Table, FixedStepCount,
    ::testing::Values(FixedStepCase{0.02f, 1.0f, 10, 10},         // one per frame
                      FixedStepCase{1.0f / 60.0f, 1.0f, 60, 50},  // a second at 60 fps
                      FixedStepCase{0.01f, 1.0f, 10, 5},          // every other frame
                      FixedStepCase{0.05f, 1.0f, 10, 25},         // two or three per frame
                      FixedStepCase{0.02f, 0.5f, 10, 5},          // slow motion
                      FixedStepCase{0.02f, 2.0f, 10, 20},         // fast forward
                      FixedStepCase{0.02f, 0.0f, 10, 0},          // paused: no step at all
                      FixedStepCase{1.0f, 1.0f, 1, 16},           // a long frame is capped at 1/3 s
                      // Past the fastest time scale a frame catches up no more fixed steps.
                      FixedStepCase{0.02f, 200.0f, 1, 100}));

// A time scale beyond the limit would make one frame's fixed-step catch-up last for ever.
TEST(FrameOrderTest, TimeScaleIsKeptFromZeroToTheLimit) {
  struct Case {
    float scale;
    float kept;
  };
  const Case cases[] = {
      {-1.0f, 0.0f},
      {std::numeric_limits<float>::quiet_NaN(), 0.0f},
      {0.5f, 0.5f},
      {Time::kMaxTimeScale, Time::kMaxTimeScale},
      {1e30f, Time::kMaxTimeScale},
      {std::numeric_limits<float>::infinity(), Time::kMaxTimeScale},
  };
  for (const Case& c : cases) {
    Time time;
    time.SetTimeScale(c.scale);
    EXPECT_EQ(time.timeScale(), c.kept) << c.scale;
  }
}

TEST(FrameOrderTest, ClockFollowsScaleAndCap) {
  World world;
  world.RunFrames(10, 0.02f);
  world.time().SetTimeScale(0.5f);
  world.RunFrames(10, 0.02f);
  world.time().SetTimeScale(0.0f);
  world.RunFrames(10, 0.02f);
  world.time().SetTimeScale(1.0f);
  world.Step(2.0f);  // a hitch: game time advances by the cap only
  EXPECT_EQ(world.time().frameCount(), 31);
  EXPECT_NEAR(world.time().time(), 0.2 + 0.1 + 0.0 + 1.0 / 3.0, 1e-6);
  EXPECT_NEAR(world.time().unscaledTime(), 0.6 + 2.0, 1e-6);
  EXPECT_FLOAT_EQ(world.time().unscaledDeltaTime(), 2.0f);
  EXPECT_FLOAT_EQ(world.time().deltaTime(), 1.0f / 3.0f);
}

}  // namespace
}  // namespace engine::testing
