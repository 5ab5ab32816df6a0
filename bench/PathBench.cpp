// Track path queries as the race makes them every frame: the point at a car's distance, and the
// HUD's closest distance along a 2 km track for a car's position. The closest-distance search is
// shown against a scan of every segment of the same sampled path (goal: at least 20 times
// faster, with the same answers) and both report heap allocations per query (goal: 0).
#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "bench/AllocationCounter.h"
#include "engine/core/Random.h"
#include "engine/path/VertexPath.h"
#include "tests/engine/path/PathTestShapes.h"

namespace {

using engine::BezierPath;
using engine::EndOfPathInstruction;
using engine::Random;
using engine::Vector3;
using engine::VertexPath;
using engine::testing::SerpentineAnchors;

// Builds the path on the first call and hands the same object to every later caller, so all the
// benchmarks that query it share one track and the build cost falls on whoever asks first.
const VertexPath& Track() {
  static const VertexPath path{BezierPath(SerpentineAnchors())};
  return path;
}

// Car positions: on the track, up to a few units off it, as cars drift and fly.
const std::vector<Vector3>& CarPositions() {
  // The fixed seed gives the same 4096 positions on every run, so timings from different runs
  // compare like with like.
  static const std::vector<Vector3> positions = [] {
    Random random(3);
    std::vector<Vector3> result;
    for (int i = 0; i < 4096; ++i) {
      const Vector3 onTrack = Track().GetPointAtDistance(random.Range(0.0f, Track().length()),
                                                         EndOfPathInstruction::Stop);
      // Braces evaluate the three draws left to right, so x, y and z take theirs in a fixed order;
      // a plain function call would leave that order to the compiler. The height offset starts at
      // 0, so no position lies below its track point.
      result.push_back(onTrack + Vector3{random.Range(-6.0f, 6.0f), random.Range(0.0f, 8.0f),
                                         random.Range(-6.0f, 6.0f)});
    }
    return result;
  }();
  return positions;
}

// Both searches must give the same answer for every position, or the timings mean nothing.
void CheckSameAnswers() {
  for (Vector3 p : CarPositions()) {
    const float indexed = Track().GetClosestDistanceAlongPath(p);
    const float scanned = Track().GetClosestDistanceAlongPathByScan(p);
    // Compared exactly, with no tolerance: one differing bit pattern in value, or a NaN from
    // either search, prints the position and ends the whole process.
    if (indexed != scanned) {
      std::fprintf(stderr, "closest distance differs at (%g, %g, %g): %g indexed, %g scanned\n",
                   p.x, p.y, p.z, indexed, scanned);
      std::abort();
    }
  }
}

// Times `rounds` passes over all car positions and returns the fastest pass divided by the number
// of positions: a best pass of 4.096 ms over 4096 positions gives 1 microsecond per query.
template <class Query>
double SecondsPerQuery(Query query, int rounds) {
  double best = 1e30;
  float sink = 0.0f;
  for (int r = 0; r < rounds; ++r) {
    const auto start = std::chrono::steady_clock::now();
    for (Vector3 p : CarPositions())
      sink += query(p);
    const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
    // Interruptions by other work only add time, so the minimum is the steadiest estimate.
    best = std::fmin(best, took.count());
  }
  // Using the sum keeps the compiler from dropping the queries whose results nobody reads.
  benchmark::DoNotOptimize(sink);
  return best / static_cast<double>(CarPositions().size());
}

// `before` must be read after the caller's set-up and right ahead of its loop, or the set-up's
// allocations count as the queries'.
void ReportAllocations(benchmark::State& state, std::uint64_t before, std::int64_t queries) {
  const std::uint64_t allocations = bench::AllocationCount() - before;
  state.counters["allocs_per_query"] =
      benchmark::Counter(static_cast<double>(allocations) / static_cast<double>(queries));
}

void BM_PointAtDistance(benchmark::State& state) {
  const VertexPath& track = Track();
  Random random(5);
  std::vector<float> distances;
  // Draws run past both ends, from -100 to 2100 on a track of length 2000, so the looping lookup
  // also has to wrap distances.
  for (int i = 0; i < 4096; ++i)
    distances.push_back(random.Range(-100.0f, track.length() + 100));
  std::size_t next = 0;
  std::int64_t queries = 0;
  const std::uint64_t before = bench::AllocationCount();
  for (auto _ : state) {
    benchmark::DoNotOptimize(track.GetPointAtDistance(distances[next], EndOfPathInstruction::Loop));
    benchmark::DoNotOptimize(
        track.GetRotationAtDistance(distances[next], EndOfPathInstruction::Loop));
    next = (next + 1) % distances.size();
    ++queries;
  }
  ReportAllocations(state, before, queries);
  state.counters["vertices"] = track.NumPoints();
}
BENCHMARK(BM_PointAtDistance);

// The check and the speedup run ahead of the measured loop, so neither enters its time or its
// allocation count.
void BM_ClosestDistanceIndexed(benchmark::State& state) {
  CheckSameAnswers();
  const VertexPath& track = Track();
  const auto indexed = [&](Vector3 p) { return track.GetClosestDistanceAlongPath(p); };
  const auto scanned = [&](Vector3 p) { return track.GetClosestDistanceAlongPathByScan(p); };
  // Seconds over seconds: 20 microseconds scanned against 0.5 indexed reports 40. The scan gets
  // fewer rounds because each of its passes visits every segment for every position.
  const double speedup = SecondsPerQuery(scanned, 2) / SecondsPerQuery(indexed, 20);

  const std::vector<Vector3>& positions = CarPositions();
  std::size_t next = 0;
  std::int64_t queries = 0;
  const std::uint64_t before = bench::AllocationCount();
  for (auto _ : state) {
    benchmark::DoNotOptimize(track.GetClosestDistanceAlongPath(positions[next]));
    next = (next + 1) % positions.size();
    ++queries;
  }
  ReportAllocations(state, before, queries);
  state.counters["speedup_vs_scan"] = speedup;
  state.counters["length"] = track.length();
  state.counters["vertices"] = track.NumPoints();
}
BENCHMARK(BM_ClosestDistanceIndexed);

// Walks the same positions in the same order as the indexed benchmark, so the two reported times
// compare directly.
void BM_ClosestDistanceScan(benchmark::State& state) {
  const VertexPath& track = Track();
  const std::vector<Vector3>& positions = CarPositions();
  std::size_t next = 0;
  std::int64_t queries = 0;
  const std::uint64_t before = bench::AllocationCount();
  for (auto _ : state) {
    benchmark::DoNotOptimize(track.GetClosestDistanceAlongPathByScan(positions[next]));
    next = (next + 1) % positions.size();
    ++queries;
  }
  ReportAllocations(state, before, queries);
}
BENCHMARK(BM_ClosestDistanceScan)->Unit(benchmark::kMicrosecond);

// The anchors are made once outside the loop; each iteration times both path constructions and the
// destruction of the result.
void BM_BuildTrack(benchmark::State& state) {
  const std::vector<Vector3> anchors = SerpentineAnchors();
  for (auto _ : state) {
    const VertexPath path{BezierPath(anchors)};
    benchmark::DoNotOptimize(path.length());
  }
}
BENCHMARK(BM_BuildTrack)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
