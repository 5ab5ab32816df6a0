// The whole race scene as the game ships it: six cars, the hazards, the standings and the HUD,
// headless (no drawing). Reports the time and heap allocations of a steady race frame (goal: 0
// allocations), how fast a whole race simulates (game seconds per wall-clock second), and how
// long the next race takes to load.
#include <benchmark/benchmark.h>

#include <chrono>
#include <vector>

#include "app/GameSetup.h"
#include "app/RaceCommand.h"
#include "bench/AllocationCounter.h"
#include "engine/app/ProceduralSounds.h"
#include "engine/app/Runtime.h"
#include "engine/core/Log.h"
#include "engine/path/TrackPath.h"
#include "engine/path/VertexPath.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/storage/DataDirectory.h"
#include "engine/ui/Button.h"
#include "game/flow/GameCanvasControl.h"
#include "game/flow/GameConstants.h"
#include "game/flow/GameOverPanelControl.h"
#include "game/flow/LevelLoader.h"
#include "game/flow/SavedState.h"
#include "game/race/AIPathFollower.h"
#include "game/race/GameManager.h"
#include "game/race/PathFollower.h"
#include "game/race/TrackMotion.h"
#include "game/settings/HapticManager.h"

namespace {

constexpr float kFrame = 1.0f / 60.0f;

// A runtime with the game installed and the race scene loaded at `level` and started by a held
// finger.
struct StartedRace {
  engine::ScratchDirectory data{"toboggan-bench"};
  engine::Runtime runtime;

  engine::Ref<game::PathFollower> car;

  // `throughLoading`: the race is reached as a player reaches it, through the loading scene,
  // whose services (analytics and telemetry among them) stay for the race. Full-screen ads on the
  // way are watched to the end, as in the headless race.
  explicit StartedRace(int level = 0, std::uint32_t seed = 1, bool throughLoading = false)
      : runtime(engine::RuntimeOptions{
            .seed = seed, .dataDirectory = data.path(), .ads = app::WatchedToTheEnd()}) {
    engine::Log::SetConsoleEnabled(false);
    app::InstallGame(runtime);
    engine::ProceduralSounds::RegisterClips(runtime.audio().library());
    runtime.settings().Pin(game::SavedState::kCurrentLevel.name, level);
    engine::World& world = runtime.world();
    if (throughLoading) {
      PassTheLoadingScene(world);
    } else {
      // The haptics player comes from the loading scene in the game and outlives it.
      game::HapticManager::Instance(world);
      world.LoadSceneNow(world.scenes().IndexOf("Gameplay"));
    }
    // The player's car comes in once the levels before it have gone, a fifth of a second each.
    for (int frame = 0; frame < 600 && !world.Find("PlayerCar"); ++frame)
      world.Step(kFrame);
    if (engine::GameObject* root = world.Find("PlayerCar"))
      car = engine::Ref<game::PathFollower>(root->GetComponent<game::PathFollower>());
    world.RunFrames(30, kFrame);
    // The finger touches once the match-making screen has closed, as a player's does.
    for (int frame = 0; frame < 600 && OnMatchMakingScreen(); ++frame)
      world.Step(kFrame);
    // An ad shown on the way to the race takes every touch until it closes.
    for (int frame = 0; frame < 60 * 60 && runtime.ads().fullScreenShowing(); ++frame)
      world.Step(kFrame);
    runtime.input().Push(engine::PointerEvent::Down, {540, 960});
  }

  // The loading bar fills and the main menu opens (the clock stands while the ad SDK starts);
  // then the race scene is asked for, as the menu's play button does.
  static void PassTheLoadingScene(engine::World& world) {
    const int loading = world.scenes().IndexOf(game::kLoadingScene);
    world.LoadSceneNow(loading);
    for (int frame = 0; frame < 60 * 60 && world.scenes().GetActiveScene().buildIndex == loading;
         ++frame)
      world.Step(kFrame);
    if (game::LevelLoader* loader = game::LevelLoader::instance()) loader->Actual_Level_Index();
    world.scenes().LoadScene(game::kGameplayScene);
    world.Step(kFrame);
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

// The steady frame against the ray casts and path queries it makes, measured in one run: the
// frames count their own queries, then the same kinds of query are timed alone from the cars'
// places (each car's ground probe, and a closest-distance and a point-at-distance query on the
// track). `frame_over_queries` is the frame's time over the time its queries alone take.
void BM_FrameAgainstItsQueries(benchmark::State& state) {
  StartedRace race;
  std::int64_t frame = 0;
  for (; frame < 600; ++frame)
    race.SteerAndStep(frame);
  engine::World& world = race.runtime.world();
  const engine::PhysicsWorld* physics = world.GetSystem<engine::PhysicsWorld>();
  const game::GameManager* setup = game::GameManager::Instance.get();
  const engine::VertexPath* track = setup && setup->path ? setup->path->path().get() : nullptr;
  if (!physics || !track) {
    state.SkipWithError("the race has no physics or no track");
    return;
  }
  std::vector<const game::CarFollower*> cars;
  if (setup->playerPathFollower) cars.push_back(setup->playerPathFollower.get());
  for (const auto& ai : setup->aIPathFollower)
    if (ai) cars.push_back(ai.get());

  using Clock = std::chrono::steady_clock;
  const auto seconds = [](Clock::time_point from) {
    return std::chrono::duration<double>(Clock::now() - from).count();
  };
  constexpr int kFrames = 1200;
  constexpr int kRepeats = 2000;
  for (auto _ : state) {
    const std::uint64_t rays = physics->raycastCount();
    const std::uint64_t queries = track->queryCount();
    const auto framesStart = Clock::now();
    for (int i = 0; i < kFrames; ++i)
      race.SteerAndStep(frame++);
    const double frameSeconds = seconds(framesStart) / kFrames;
    const double raysPerFrame = static_cast<double>(physics->raycastCount() - rays) / kFrames;
    const double queriesPerFrame = static_cast<double>(track->queryCount() - queries) / kFrames;

    engine::Vector3 target;
    int hits = 0;
    const auto raysStart = Clock::now();
    for (int i = 0; i < kRepeats; ++i)
      for (const game::CarFollower* car : cars)
        hits += game::track_motion::ProbeGround(world, car->transform().position(),
                                                car->transform(), car->deviation,
                                                car->tobogganWidth, car->offsetFromGround, target);
    const double raySeconds = seconds(raysStart) / (kRepeats * static_cast<double>(cars.size()));

    float along = 0.0f;
    const auto pathStart = Clock::now();
    for (int i = 0; i < kRepeats; ++i)
      for (const game::CarFollower* car : cars) {
        along += track->GetClosestDistanceAlongPath(car->transform().position());
        along += track
                     ->GetPointAtDistance(car->distanceTravelled + 1.0f,
                                          engine::EndOfPathInstruction::Stop)
                     .x;
      }
    const double querySeconds =
        seconds(pathStart) / (2.0 * kRepeats * static_cast<double>(cars.size()));
    benchmark::DoNotOptimize(hits);
    benchmark::DoNotOptimize(along);

    const double querySecondsPerFrame = raysPerFrame * raySeconds + queriesPerFrame * querySeconds;
    state.counters["frame_us"] = frameSeconds * 1e6;
    state.counters["rays_per_frame"] = raysPerFrame;
    state.counters["ray_us"] = raySeconds * 1e6;
    state.counters["path_queries_per_frame"] = queriesPerFrame;
    state.counters["path_query_us"] = querySeconds * 1e6;
    state.counters["queries_us_per_frame"] = querySecondsPerFrame * 1e6;
    state.counters["frame_over_queries"] =
        querySecondsPerFrame > 0.0 ? frameSeconds / querySecondsPerFrame : 0.0;
  }
}
BENCHMARK(BM_FrameAgainstItsQueries)->Unit(benchmark::kMillisecond)->Iterations(1);

bool RaceDecided(const game::GameCanvasControl& canvas) {
  return canvas.gameState == game::GameState::LevelCompleted ||
         canvas.gameState == game::GameState::LevelFailed;
}

// The game-over panel has come in: its next button (or the hidden one behind a tap prompt) can be
// pressed.
bool GameOverPanelShown() {
  const game::GameOverPanelControl* panel = game::GameOverPanelControl::Instance.get();
  if (!panel) return false;
  const engine::Button* next = panel->NextButton.get();
  if (next && next->gameObject().activeInHierarchy() && next->transform().localScale().x > 0.99f)
    return true;
  const engine::GameObject* hidden = panel->HiddenNextButton.get();
  return hidden && hidden->activeInHierarchy();
}

// A whole race of the level and seed given as arguments: every frame from the tap to the decided
// race and on until the game-over panel has come in, launches, landings, bumps and the finish
// included (goal: 0 allocations in every frame).
void BM_WholeRace(benchmark::State& state) {
  const auto level = static_cast<int>(state.range(0));
  const auto seed = static_cast<std::uint32_t>(state.range(1));
  const bool throughLoading = state.range(2) != 0;
  double simulated = 0.0;
  double wall = 0.0;
  std::uint64_t allocations = 0;
  std::int64_t frames = 0;
  std::int64_t allocatingFrames = 0;
  std::int64_t undecided = 0;
  std::int64_t completed = 0;
  for (auto _ : state) {
    StartedRace race(level, seed, throughLoading);
    const auto start = std::chrono::steady_clock::now();
    std::int64_t frame = 0;
    const game::GameCanvasControl* canvas = game::GameCanvasControl::Instance.get();
    // At most three minutes of game time to decide, and ten seconds more for the panel.
    std::int64_t limit = 180 * 60;
    bool decided = false;
    while (canvas && frame < limit && !(decided && GameOverPanelShown())) {
      const std::uint64_t before = bench::AllocationCount();
      race.SteerAndStep(frame++);
      const std::uint64_t made = bench::AllocationCount() - before;
      allocations += made;
      allocatingFrames += made > 0 ? 1 : 0;
      if (!decided && RaceDecided(*canvas)) {
        decided = true;
        limit = frame + 10 * 60;
      }
    }
    undecided += decided ? 0 : 1;
    completed += canvas && canvas->gameState == game::GameState::LevelCompleted ? 1 : 0;
    wall += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    simulated += static_cast<double>(frame) * kFrame;
    frames += frame;
  }
  const auto races = static_cast<double>(state.iterations());
  state.counters["game_s_per_wall_s"] = wall > 0.0 ? simulated / wall : 0.0;
  state.counters["race_game_s"] = simulated / races;
  state.counters["allocs_per_race"] = static_cast<double>(allocations) / races;
  state.counters["allocs_per_frame"] =
      frames > 0 ? static_cast<double>(allocations) / static_cast<double>(frames) : 0.0;
  state.counters["allocating_frames"] = static_cast<double>(allocatingFrames);
  // Races that neither finished nor failed within the limit, or whose panel never came.
  state.counters["undecided"] = static_cast<double>(undecided);
  // Races that reached the finish line (the others fell off).
  state.counters["completed"] = static_cast<double>(completed);
}
// Level and seed: the developers' straight with its jump pad, the tutorial, and levels with
// hazards, bumps and jump pads further on; the scripted finger finishes levels 0 to 3 and falls
// off the later ones, so both endings are measured.
BENCHMARK(BM_WholeRace)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(2)
    ->ArgNames({"level", "seed", "loading"})
    ->Args({0, 1, 0})
    ->Args({0, 3, 0})
    ->Args({1, 2, 0})
    ->Args({2, 1, 0})
    ->Args({3, 1, 0})
    ->Args({5, 1, 0})
    ->Args({9, 4, 0})
    ->Args({15, 7, 0})
    ->Args({2, 1, 1})
    ->Args({9, 4, 1});

// The next race's load: the race scene loaded again at the same level, as the game-over panel's
// next button has it loaded, up to the player's car and on through the first frames (where the
// track's surface, walls and paint are meshed and handed to the physics and the renderer).
// Reported per reload, after a first race of the level has been set up in the same process.
void BM_NextRaceLoad(benchmark::State& state) {
  StartedRace race(static_cast<int>(state.range(0)));
  engine::World& world = race.runtime.world();
  const int gameplay = world.scenes().IndexOf(game::kGameplayScene);
  for (auto _ : state) {
    world.LoadSceneNow(gameplay);
    for (int frame = 0; frame < 600 && !world.Find("PlayerCar"); ++frame)
      world.Step(kFrame);
    if (!world.Find("PlayerCar")) {
      state.SkipWithError("the reloaded race scene brought in no player's car");
      return;
    }
    world.RunFrames(30, kFrame);
  }
}
BENCHMARK(BM_NextRaceLoad)->Unit(benchmark::kMillisecond)->ArgName("level")->Arg(5)->Iterations(20);

}  // namespace

BENCHMARK_MAIN();
