// Steps a world running 1000 endless yoyo tweens (transform and getter/setter ones), 100 endless
// four-tween sequences with a callback each, and a stream of delayed calls and short tweens that
// complete and are made again, and reports the heap allocations of a steady frame. The goal is 0
// for the updating itself; making tweens may allocate, so the stream is counted on its own.
#include <benchmark/benchmark.h>

#include "bench/AllocationCounter.h"
#include "engine/scene/World.h"
#include "engine/tween/TweenService.h"

namespace {

using namespace engine;

class Fader : public Component {
  TOBOGGAN_COMPONENT(Fader)

 public:
  float alpha = 1.0f;
};

void BuildSteadyScene(World& world, TweenService& tweens, int& cues) {
  for (int i = 0; i < 1000; ++i) {
    GameObject& object = world.CreateObject("Object");
    Transform& t = object.transform();
    switch (i % 4) {
      case 0:
        tweens.LocalMove(t, {1.0f, 2.0f, 3.0f}, 0.7f).SetLoops(-1, LoopType::Yoyo);
        break;
      case 1:
        tweens.LocalRotate(t, Vector3{0.0f, 0.0f, 35.0f}, 0.5f)
            .SetEase(Ease::InOutQuad)
            .SetLoops(-1, LoopType::Yoyo);
        break;
      case 2:
        tweens.Scale(t, 1.5f, 0.3f).SetEase(Ease::OutBack).SetLoops(-1);
        break;
      default: {
        Fader* fader = &object.AddComponent<Fader>();
        tweens
            .To(
                *fader, [fader] { return fader->alpha; }, [fader](float a) { fader->alpha = a; },
                0.2f, 0.5f)
            .SetLoops(-1, LoopType::Yoyo)
            .SetUpdate(true);
        break;
      }
    }
  }
  for (int i = 0; i < 100; ++i) {
    Transform& hand = world.CreateObject("Hand").transform();
    tweens.CreateSequence()
        .Append(tweens.LocalRotate(hand, Vector3{0.0f, 0.0f, -35.0f}, 0.5f))
        .Insert(0.2f, tweens.LocalMove(hand, {-120.0f, 0.0f, 0.0f}, 1.0f))
        .Append(tweens.LocalRotate(hand, Vector3{0.0f, 0.0f, 35.0f}, 0.5f))
        .Insert(1.55f, tweens.LocalMove(hand, {120.0f, 0.0f, 0.0f}, 1.0f))
        .AppendCallback([&cues] { ++cues; })
        .SetLoops(-1);
  }
}

void BM_SteadyTweenFrame(benchmark::State& state) {
  World world;
  TweenService& tweens = Tweens(world);
  int cues = 0;
  BuildSteadyScene(world, tweens, cues);
  world.RunFrames(200, 1.0f / 60.0f);  // every sequence has looped at least once

  bench::StepCountingAllocations(state, "allocs_per_frame", [&] { world.Step(1.0f / 60.0f); });
  state.counters["tweens"] = tweens.ActiveCount();
  benchmark::DoNotOptimize(cues);
}
BENCHMARK(BM_SteadyTweenFrame)->Unit(benchmark::kMicrosecond);

// Short tweens and delayed calls that end and are made again every few frames, the way arcs,
// landings and button pops use them: their slots are reused, so only the callbacks they carry
// may allocate.
void BM_ChurningTweens(benchmark::State& state) {
  World world;
  TweenService& tweens = Tweens(world);
  Transform& box = world.CreateObject("Box").transform();
  int calls = 0;
  auto refill = [&] {
    while (tweens.ActiveCount() < 50) {
      tweens.LocalMove(box, {1.0f, 0.0f, 0.0f}, 0.05f);
      tweens.DelayedCall(
          0.03f, [&calls] { ++calls; }, true);
    }
  };
  for (int i = 0; i < 60; ++i) {
    refill();
    world.Step(1.0f / 60.0f);
  }
  const std::uint64_t before = bench::AllocationCount();
  std::int64_t frames = 0;
  for (auto _ : state) {
    refill();
    world.Step(1.0f / 60.0f);
    ++frames;
  }
  const std::uint64_t allocations = bench::AllocationCount() - before;
  state.counters["allocs_per_frame"] =
      benchmark::Counter(static_cast<double>(allocations) / static_cast<double>(frames));
  benchmark::DoNotOptimize(calls);
}
BENCHMARK(BM_ChurningTweens)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
