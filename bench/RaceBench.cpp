// The whole race scene as the game ships it: six cars, the hazards, the standings and the HUD,
// headless (no drawing). Reports the time and heap allocations of a steady race frame (goal: 0
// allocations), and how fast a whole race simulates: game seconds per wall-clock second.
#include <benchmark/benchmark.h>

#include <chrono>

#include "app/GameSetup.h"
#include "bench/AllocationCounter.h"
#include "engine/app/ProceduralSounds.h"
#include "engine/app/Runtime.h"
#include "engine/core/Log.h"
#include "engine/storage/DataDirectory.h"
#include "game/flow/GameCanvasControl.h"
#include "game/race/PathFollower.h"
#include "game/settings/HapticManager.h"

namespace {

constexpr float kFrame = 1.0f / 60.0f;

// A runtime with the game installed and the race scene loaded and started by a held finger.
struct StartedRace {
  engine::ScratchDirectory data{"toboggan-bench"};
  engine::Runtime runtime{engine::RuntimeOptions{.dataDirectory = data.path()}};

  engine::Ref<game::PathFollower> car;

  StartedRace() {
    engine::Log::SetConsoleEnabled(false);
    app::InstallGame(runtime);
    engine::ProceduralSounds::RegisterClips(runtime.audio().library());
    engine::World& world = runtime.world();
    // The haptics player comes from the loading scene in the game and outlives it.
    game::HapticManager::Instance(world);
    world.LoadSceneNow(world.scenes().IndexOf("Gameplay"));
    if (engine::GameObject* root = world.Find("PlayerCar"))
      car = engine::Ref<game::PathFollower>(root->GetComponent<game::PathFollower>());
    world.RunFrames(30, kFrame);
    // The finger touches once the match-making screen has closed, as a player's does.
    for (int frame = 0; frame < 600 && OnMatchMakingScreen(); ++frame)
      world.Step(kFrame);
    runtime.input().Push(engine::PointerEvent::Down, {540, 960});
  }

  static bool OnMatchMakingScreen() {
    const game::GameCanvasControl* canvas = game::GameCanvasControl::Instance.get();
    return canvas && canvas->isOnMultiplayerScreen;
  }

  // Drags the finger slowly across the middle of the screen and back, like a steering player;
  // in the air (where a drag turns the car) the finger holds still.
  // Not inlined, so profilers can tell the race frames from the set-up.
  [[gnu::noinline]] void SteerAndStep(std::int64_t frame) {
    const float phase = static_cast<float>(frame % 480) / 240.0f;
    const float x = 440.0f + 200.0f * (phase < 1.0f ? phase : 2.0f - phase);
    if (car && car->onPath) runtime.input().Push(engine::PointerEvent::Move, {x, 960});
    runtime.world().Step(kFrame);
  }
};

void BM_SixCarRaceFrame(benchmark::State& state) {
  StartedRace race;
  std::int64_t frame = 0;
  // Warm up for ten seconds of racing: pools, trails and buffers reach their size.
  for (; frame < 600; ++frame)
    race.SteerAndStep(frame);
  bench::StepCountingAllocations(state, "allocs_per_frame", [&] { race.SteerAndStep(frame++); });
}
// Twenty seconds of racing: the measured frames stay inside the race, before the finish.
BENCHMARK(BM_SixCarRaceFrame)->Unit(benchmark::kMicrosecond)->Iterations(1200);

void BM_WholeRace(benchmark::State& state) {
  double simulated = 0.0;
  double wall = 0.0;
  std::uint64_t allocations = 0;
  std::int64_t allocatingFrames = 0;
  for (auto _ : state) {
    StartedRace race;
    const auto start = std::chrono::steady_clock::now();
    std::int64_t frame = 0;
    const game::GameCanvasControl* canvas = game::GameCanvasControl::Instance.get();
    // Until the race is decided (completed or failed), at most three minutes of game time.
    while (canvas && canvas->gameState != game::GameState::LevelCompleted &&
           canvas->gameState != game::GameState::LevelFailed && frame < 180 * 60) {
      const std::uint64_t before = bench::AllocationCount();
      race.SteerAndStep(frame++);
      const std::uint64_t made = bench::AllocationCount() - before;
      allocations += made;
      allocatingFrames += made > 0 ? 1 : 0;
    }
    wall += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    simulated += static_cast<double>(frame) * kFrame;
  }
  state.counters["game_s_per_wall_s"] = wall > 0.0 ? simulated / wall : 0.0;
  state.counters["race_game_s"] = simulated / static_cast<double>(state.iterations());
  // Every frame from the tap to the decided race, launches, landings, bumps and the finish
  // included (goal: 0).
  state.counters["allocs_per_race"] =
      static_cast<double>(allocations) / static_cast<double>(state.iterations());
  state.counters["allocating_frames"] = static_cast<double>(allocatingFrames);
}
BENCHMARK(BM_WholeRace)->Unit(benchmark::kMillisecond)->Iterations(2);

}  // namespace

BENCHMARK_MAIN();
