// Steps a scene of 1000 objects, each with a component that moves its object every frame and a
// routine that waits frame by frame, and reports the heap allocations of a steady frame (goal: 0).
#include <benchmark/benchmark.h>

#include "bench/AllocationCounter.h"
#include "engine/scene/World.h"

namespace {

class Spinner : public engine::Component {
  TOBOGGAN_COMPONENT(Spinner)

 public:
  void Update() override {
    transform().Rotate(engine::Vector3::up, 90.0f * time().deltaTime());
    transform().Translate(engine::Vector3::forward * time().deltaTime());
  }
  void FixedUpdate() override { ++fixedSteps; }
  int fixedSteps = 0;
};

engine::Routine Pulse(int& beats) {
  for (;;) {
    co_await engine::Seconds(0.25);
    ++beats;
  }
}

void BM_SteadyFrame1000Objects(benchmark::State& state) {
  engine::World world;
  int beats = 0;
  engine::GameObject& root = world.CreateObject("Root");
  for (int i = 0; i < 1000; ++i) {
    engine::GameObject& object = world.CreateObject("Object", i % 2 ? &root.transform() : nullptr);
    auto& spinner = object.AddComponent<Spinner>();
    if (i % 10 == 0) spinner.StartCoroutine(Pulse(beats));
  }
  world.RunFrames(10, 1.0f / 60.0f);  // warm up: Start calls, first routine waits

  bench::StepCountingAllocations(state, "allocs_per_frame", [&] { world.Step(1.0f / 60.0f); });
  state.counters["objects"] = static_cast<double>(world.objects().size());
  benchmark::DoNotOptimize(beats);
}
BENCHMARK(BM_SteadyFrame1000Objects)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
