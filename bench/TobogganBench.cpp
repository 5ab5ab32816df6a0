// The toboggan scene as the game ships it: a track of ten random modules and four sleds riding it,
// headless (no drawing). Reports the time and heap allocations of a steady frame of the ride
// (goal: 0 allocations), and the time from loading the scene to the end of its first frame, in
// which the generator builds the whole track.
#include <benchmark/benchmark.h>

#include "app/GameSetup.h"
#include "bench/AllocationCounter.h"
#include "engine/app/Runtime.h"
#include "engine/core/Log.h"
#include "engine/storage/DataDirectory.h"
#include "game/flow/GameConstants.h"

namespace {

constexpr float kFrame = 1.0f / 60.0f;

// A runtime with the game installed, seeded with `seed`.
struct TobogganRide {
  engine::ScratchDirectory data{"toboggan-bench"};
  engine::Runtime runtime;

  explicit TobogganRide(std::uint32_t seed)
      : runtime(engine::RuntimeOptions{.seed = seed, .dataDirectory = data.path()}) {
    engine::Log::SetConsoleEnabled(false);
    app::InstallGame(runtime);
  }
};

void BM_TobogganRideFrame(benchmark::State& state) {
  TobogganRide ride(11);
  ride.runtime.world().LoadSceneNow(game::kTobogganBuildIndex);
  // Two seconds in, every sled is on its way down.
  ride.runtime.world().RunFrames(120, kFrame);
  bench::StepCountingAllocations(state, "allocs_per_frame",
                                 [&] { ride.runtime.world().Step(kFrame); });
}
// Fifteen seconds of the ride, well before the first sled parks.
BENCHMARK(BM_TobogganRideFrame)->Unit(benchmark::kMicrosecond)->Iterations(900);

void BM_TobogganSceneStart(benchmark::State& state) {
  std::uint32_t seed = 1;
  for (auto _ : state) {
    state.PauseTiming();
    TobogganRide ride(seed++);
    state.ResumeTiming();
    // The scene's load, then its first frame: the generator builds the whole track and the
    // sleds are placed.
    ride.runtime.world().LoadSceneNow(game::kTobogganBuildIndex);
    ride.runtime.world().Step(kFrame);
  }
}
BENCHMARK(BM_TobogganSceneStart)->Unit(benchmark::kMillisecond)->Iterations(20);

}  // namespace

BENCHMARK_MAIN();
