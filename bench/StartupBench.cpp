// From launch to the first drawn frame of the loading screen: the game is launched as a player
// launches it, with --measure-startup, and its own report of each step is read back. Run it
// under a display, as the README says:
//   LIBGL_ALWAYS_SOFTWARE=1 taskset -c 0,1 xvfb-run -a -s "-screen 0 1080x1920x24"
//     build/release/bench/bench_startup    (one line)
// The time of each iteration is the launch's reported total; the counters give the best and the
// mean of the runs, the mean of each step, and the wall time from fork to exit seen from outside.

#include <benchmark/benchmark.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "engine/storage/DataDirectory.h"

namespace {

constexpr double kGoalMilliseconds = 300.0;

struct Launch {
  bool ok = false;
  std::map<std::string, double> steps;  // milliseconds by step name, "total" among them
  double wallMilliseconds = 0.0;
};

// One launch in a fresh data folder, with the font cache in `cacheHome`.
Launch LaunchOnce(const std::string& cacheHome) {
  engine::ScratchDirectory data("toboggan-startup-bench");
  Launch launch;
  int out[2];
  if (pipe(out) != 0) return launch;
  const auto start = std::chrono::steady_clock::now();
  const pid_t child = fork();
  if (child == 0) {
    setenv("XDG_CACHE_HOME", cacheHome.c_str(), 1);
    dup2(out[1], STDOUT_FILENO);
    close(out[0]);
    close(out[1]);
    if (std::freopen("/dev/null", "w", stderr) == nullptr) _exit(126);
    execl(TOBOGGAN_EXECUTABLE, TOBOGGAN_EXECUTABLE, "--measure-startup", "--data-dir",
          data.path().c_str(), static_cast<char*>(nullptr));
    _exit(127);
  }
  close(out[1]);
  std::string text;
  char buffer[4096];
  for (ssize_t n; (n = read(out[0], buffer, sizeof buffer)) > 0;)
    text.append(buffer, static_cast<size_t>(n));
  close(out[0]);
  int status = 0;
  if (child < 0 || waitpid(child, &status, 0) != child) return launch;
  launch.wallMilliseconds =
      std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
  launch.ok = WIFEXITED(status) && WEXITSTATUS(status) == 0;

  // "startup: <step name>   12.3 ms  4 %"
  std::istringstream lines(text);
  for (std::string line; std::getline(lines, line);) {
    const size_t ms = line.find(" ms");
    if (!line.starts_with("startup: ") || ms == std::string::npos) continue;
    const size_t number = line.find_last_of(' ', ms - 1);
    char* end = nullptr;
    const double value = std::strtod(line.c_str() + number + 1, &end);
    if (end != line.c_str() + ms) continue;
    const size_t nameEnd = line.find_last_not_of(' ', number);
    launch.steps[line.substr(9, nameEnd - 8)] = value;
  }
  launch.ok = launch.ok && launch.steps.count("total") == 1;
  return launch;
}

void BM_Startup(benchmark::State& state, bool coldCache) {
  if (!std::getenv("DISPLAY")) {
    state.SkipWithError("no DISPLAY: run under xvfb-run -a -s \"-screen 0 1080x1920x24\"");
    return;
  }
  // The user's cache folder of the runs: the game keeps its font atlas there, and Mesa its
  // compiled shaders.
  engine::ScratchDirectory warmCache("toboggan-startup-cache");
  // Warm: both are in the cache before the first measured launch, as after any launch.
  if (!coldCache) LaunchOnce(warmCache.path().string());
  std::vector<double> totals;
  std::map<std::string, double> stepSums;
  double wallSum = 0.0;
  for (auto _ : state) {
    // Cold: a cache folder of its own, empty, as on a very first launch of a game run from its
    // build tree (an installed one ships its font atlas).
    engine::ScratchDirectory coldFolder("toboggan-startup-cold");
    const Launch launch =
        LaunchOnce(coldCache ? coldFolder.path().string() : warmCache.path().string());
    if (!launch.ok) {
      state.SkipWithError("the measured launch failed (run it by hand to see why)");
      return;
    }
    const double total = launch.steps.at("total");
    state.SetIterationTime(total / 1000.0);
    totals.push_back(total);
    wallSum += launch.wallMilliseconds;
    for (const auto& [name, milliseconds] : launch.steps)
      if (name != "total") stepSums[name] += milliseconds;
  }
  if (totals.empty()) return;
  const double runs = static_cast<double>(totals.size());
  const double best = *std::min_element(totals.begin(), totals.end());
  double sum = 0.0;
  for (double total : totals)
    sum += total;
  state.counters["best_ms"] = best;
  state.counters["mean_ms"] = sum / runs;
  state.counters["goal_ms"] = kGoalMilliseconds;
  state.counters["best_within_goal"] = best <= kGoalMilliseconds ? 1.0 : 0.0;
  state.counters["wall_to_exit_ms"] = wallSum / runs;
  for (const auto& [name, milliseconds] : stepSums) {
    std::string key;
    for (char c : name)
      if (c != ',') key += c == ' ' ? '_' : c;
    state.counters[key] = milliseconds / runs;
  }
}

}  // namespace

BENCHMARK_CAPTURE(BM_Startup, warm_caches, false)
    ->UseManualTime()
    ->Iterations(5)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Startup, cold_caches, true)
    ->UseManualTime()
    ->Iterations(3)
    ->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
