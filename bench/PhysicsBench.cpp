// Ray casts straight down onto a 20 000-triangle track (a long winding ribbon), the query the
// racers make every frame to find the ground; and a steady physics step of a race: kinematic cars
// running down the track through checkpoint triggers. Both report heap allocations (goal: 0).
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <memory>
#include <vector>

#include "bench/AllocationCounter.h"
#include "engine/core/MeshData.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/MeshCollider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/scene/World.h"

namespace {

using engine::Vector3;

constexpr int kSegments = 10000;  // two triangles each
constexpr float kSegmentLength = 1.0f;
constexpr float kHalfWidth = 4.0f;

// The centre line: downhill, swinging left and right, with bumps.
Vector3 CentreAt(float s) {
  return Vector3{40.0f * std::sin(s / 60.0f) + 15.0f * std::sin(s / 23.0f),
                 -0.08f * s + 2.0f * std::sin(s / 31.0f), s};
}

// Unit vector across the track at s, in the ground plane.
Vector3 AcrossAt(float s) {
  const Vector3 along = CentreAt(s + 0.5f) - CentreAt(s - 0.5f);
  return Vector3{along.z, 0.0f, -along.x}.normalized();
}

std::shared_ptr<const engine::MeshData> Ribbon() {
  auto mesh = std::make_shared<engine::MeshData>();
  for (int i = 0; i <= kSegments; ++i) {
    const float s = static_cast<float>(i) * kSegmentLength;
    const Vector3 centre = CentreAt(s);
    const Vector3 across = AcrossAt(s);
    mesh->vertices.push_back(centre - across * kHalfWidth);
    mesh->vertices.push_back(centre + across * kHalfWidth);
  }
  for (int i = 0; i < kSegments; ++i) {
    const int a = 2 * i;
    mesh->indices.insert(mesh->indices.end(), {a, a + 1, a + 2, a + 1, a + 3, a + 2});
  }
  return mesh;
}

struct Track {
  engine::PhysicsWorld physics;
  engine::World world;
  Track() {
    world.AddSystem(physics);
    world.CreateObject("Track").AddComponent<engine::MeshCollider>().SetMesh(Ribbon());
  }
};

void BM_RaycastDownOnTrack(benchmark::State& state) {
  Track track;
  // Points above the track spread along its whole length and across its width.
  std::vector<Vector3> origins;
  std::uint32_t seed = 12345;
  for (int i = 0; i < 4096; ++i) {
    seed = seed * 1664525u + 1013904223u;
    const float s = static_cast<float>(seed % (kSegments * 100)) / 100.0f;
    const float u = (static_cast<float>((seed >> 8) % 1000) / 1000.0f * 2.0f - 1.0f) * 0.9f;
    origins.push_back(CentreAt(s) + AcrossAt(s) * (u * kHalfWidth) + Vector3{0, 20, 0});
  }
  engine::RaycastHit hit;
  track.physics.Raycast(origins[0], Vector3::down, 100.0f, engine::Physics::AllLayers, hit);

  std::size_t next = 0;
  std::int64_t hits = 0;
  std::int64_t rays = 0;
  const std::uint64_t before = bench::AllocationCount();
  for (auto _ : state) {
    hits += track.physics.Raycast(origins[next], Vector3::down, 100.0f, engine::Physics::AllLayers,
                                  hit);
    next = (next + 1) % origins.size();
    ++rays;
  }
  const std::uint64_t allocations = bench::AllocationCount() - before;
  state.counters["allocs_per_ray"] =
      benchmark::Counter(static_cast<double>(allocations) / static_cast<double>(rays));
  state.counters["hit_ratio"] =
      benchmark::Counter(static_cast<double>(hits) / static_cast<double>(rays));
  state.counters["triangles"] = kSegments * 2;
}
BENCHMARK(BM_RaycastDownOnTrack)->Unit(benchmark::kNanosecond);

// Keeps its object on the track, `speed` metres along it per second.
class TrackRunner : public engine::Component {
  TOBOGGAN_COMPONENT(TrackRunner)

 public:
  TrackRunner(float start, float speed, float lane) : s(start), speed(speed), lane(lane) {}
  void FixedUpdate() override {
    s += speed * time().deltaTime();
    if (s > kSegments * kSegmentLength - 50.0f) s = 10.0f;
    transform().SetPosition(CentreAt(s) + AcrossAt(s) * lane + Vector3{0, 0.4f, 0});
  }
  void OnTriggerEnter(engine::Collider&) override { ++checkpointsPassed; }
  float s;
  float speed;
  float lane;
  static inline std::int64_t checkpointsPassed = 0;
};

void BM_SteadyRaceStep(benchmark::State& state) {
  Track track;
  engine::World& world = track.world;
  // Checkpoint triggers every 25 m along the first kilometre.
  for (int i = 1; i <= 40; ++i) {
    const float s = 25.0f * static_cast<float>(i);
    engine::GameObject& checkpoint = world.CreateObject("Checkpoint");
    checkpoint.transform().SetPosition(CentreAt(s));
    auto& box = checkpoint.AddComponent<engine::BoxCollider>();
    box.size = {2 * kHalfWidth, 6, 1};
    box.isTrigger = true;
  }
  // Six cars per lane, all kinematic, sliding at slightly different speeds.
  for (int i = 0; i < 12; ++i) {
    world.BeginBatch();
    engine::GameObject& car = world.CreateObject("Car");
    car.AddComponent<engine::Rigidbody>().isKinematic = true;
    car.AddComponent<engine::BoxCollider>().size = {1.2f, 0.8f, 2.0f};
    car.AddComponent<TrackRunner>(10.0f + 3.0f * static_cast<float>(i),
                                  20.0f + static_cast<float>(i % 5), i % 2 ? 2.0f : -2.0f);
    world.EndBatch();
  }
  world.RunFrames(600, 0.02f);  // every pair and buffer has been seen by now

  const std::int64_t passedBefore = TrackRunner::checkpointsPassed;
  const std::uint64_t before = bench::AllocationCount();
  std::int64_t frames = 0;
  for (auto _ : state) {
    world.Step(0.02f);
    ++frames;
  }
  const std::uint64_t allocations = bench::AllocationCount() - before;
  state.counters["checkpoint_enters"] =
      static_cast<double>(TrackRunner::checkpointsPassed - passedBefore);
  state.counters["allocs_per_step"] =
      benchmark::Counter(static_cast<double>(allocations) / static_cast<double>(frames));
  state.counters["colliders"] = track.physics.colliderCount();
}
BENCHMARK(BM_SteadyRaceStep)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
