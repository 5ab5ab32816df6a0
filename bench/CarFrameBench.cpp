// Races the player's car along a track with the finger dragging left and right every frame, and
// reports the heap allocations of a steady race frame (goal: 0): the player's steering, the
// follower's path queries and ground probe, the trails, effects and the bookkeeping.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>
#include <string>

#include <stdlib.h>

#include "bench/AllocationCounter.h"
#include "engine/app/Runtime.h"
#include "engine/core/MeshData.h"
#include "engine/fx/ParticleEffect.h"
#include "engine/fx/TrailEffect.h"
#include "engine/path/TrackPath.h"
#include "engine/physics/MeshCollider.h"
#include "game/flow/LevelLoader.h"
#include "game/race/DistanceCounter.h"
#include "game/race/PathFollower.h"
#include "game/race/Player.h"

namespace {

// Creates a child object under the parent and returns its new component, ready to be assigned to
// one of the follower's references.
template <class T>
T& Part(engine::World& world, const char* name, engine::Transform& parent) {
  return world.CreateObject(name, &parent).AddComponent<T>();
}

// The benchmark library may call this several times while it settles on an iteration count, so
// each call builds its own world in its own folder. Timing starts at the loop, which leaves the
// setup and the warm-up out of the reported time.
void BM_SteadyRaceFrame(benchmark::State& state) {
  // mkdtemp overwrites the six X characters in place, so the pattern has to be a writable string.
  std::string pattern = (std::filesystem::temp_directory_path() / "toboggan-bench-XXXXXX").string();
  const std::filesystem::path data = mkdtemp(pattern.data());
  {
    // The runtime lives in an inner block so that it is destroyed before its data folder is
    // removed.
    engine::Runtime runtime(engine::RuntimeOptions{.dataDirectory = data});
    engine::World& world = runtime.world();
    world.BeginBatch();
    auto& track = world.CreateObject("Track").AddComponent<engine::TrackPath>();
    track.anchors = {{0, 0, 0}, {20, 0, 500}, {-20, 0, 1000}};
    engine::GameObject& surface = world.CreateObject("TrackSurface");
    surface.SetLayer(9);
    auto mesh = std::make_shared<engine::MeshData>();
    // A flat rectangle of two triangles, 120 units wide. It reaches 20 units past the first and
    // last anchors and well beyond the track's bends of 20 units to either side, so there is
    // ground under the whole path.
    mesh->vertices = {{-60, 0, -20}, {-60, 0, 1020}, {60, 0, 1020}, {60, 0, -20}};
    mesh->indices = {0, 1, 2, 0, 2, 3};
    surface.AddComponent<engine::MeshCollider>().SetMesh(mesh);
    world.CreateObject("LevelLoader").AddComponent<game::LevelLoader>();

    engine::GameObject& root = world.CreateObject("PlayerCar");
    auto& follower = root.AddComponent<game::PathFollower>();
    auto& player = root.AddComponent<game::Player>();
    root.AddComponent<game::DistanceCounter>();
    engine::Transform& body = world.CreateObject("Car", &root.transform()).transform();
    engine::Transform& lookAt = world.CreateObject("CameraLookAt", &root.transform()).transform();
    follower.trackPath = engine::Ref<engine::TrackPath>(track);
    follower.CameraLookAt = engine::Ref<engine::Transform>(lookAt);
    // The follower and the player refer to each other; the other half of the link is set below,
    // before the batch ends.
    follower.playerControl = engine::Ref<game::Player>(player);
    follower.ejectionThresold = 2.0f;  // the bench stays on the track
    follower.MaxSpeed = 40.0f;
    follower.backLight1 = Part<engine::TrailEffect>(world, "BackLight1", body);
    follower.backLight2 = Part<engine::TrailEffect>(world, "BackLight2", body);
    follower.skidMark1 = Part<engine::TrailEffect>(world, "SkidMark1", body);
    follower.skidMark2 = Part<engine::TrailEffect>(world, "SkidMark2", body);
    follower.warpEffect = Part<engine::ParticleEffect>(world, "Warp", body);
    follower.spark = Part<engine::ParticleEffect>(world, "Spark", body);
    follower.dropspark = Part<engine::ParticleEffect>(world, "DropSpark", body);
    follower.nos = Part<engine::ParticleEffect>(world, "Nos", body);
    follower.dust = Part<engine::ParticleEffect>(world, "Dust", body);
    player._movements = engine::Ref<game::PathFollower>(follower);
    player.spawnPoint = engine::Ref<engine::Transform>(body);
    world.EndBatch();

    // The finger is already down when the game starts, and the loop then sends only moves.
    runtime.input().Push(engine::PointerEvent::Down, {540, 900});
    world.RunFrames(5, 1.0f / 60.0f);
    player.StartGame();
    world.RunFrames(120, 1.0f / 60.0f);  // warm up: pools, trails and buffers at their size

    // Read after the warm-up, so building the scene and the first two seconds of racing are not
    // counted.
    const std::uint64_t before = bench::AllocationCount();
    std::int64_t frames = 0;
    for (auto _ : state) {
      // Sweep the finger across the screen and back, two seconds each way.
      const float phase = static_cast<float>(frames % 240) / 120.0f;
      // Phase runs from 0 up to 2 over 240 frames and is folded at 1: frame 0 gives x 340, frame
      // 60 gives 540, frame 120 gives 740 and frame 180 is back at 540.
      const float x = 340.0f + 400.0f * (phase < 1.0f ? phase : 2.0f - phase);
      runtime.input().Push(engine::PointerEvent::Move, {x, 900});
      world.Step(1.0f / 60.0f);
      ++frames;
    }
    // Taken before the counter is stored, since adding a named counter may itself allocate. The
    // difference spans the whole loop, including the pointer events pushed in it.
    const std::uint64_t allocations = bench::AllocationCount() - before;
    state.counters["allocs_per_frame"] =
        benchmark::Counter(static_cast<double>(allocations) / static_cast<double>(frames));
    benchmark::DoNotOptimize(follower.distanceTravelled);
  }
  std::error_code ignored;
  // The error code overload keeps a failed clean-up from throwing out of the benchmark.
  std::filesystem::remove_all(data, ignored);
}
BENCHMARK(BM_SteadyRaceFrame)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
