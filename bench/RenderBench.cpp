// Draws the render tests' showcase scene (meshes, sky, sparks, a world label, a HUD with text)
// offscreen at 540 x 960 and reports frames per second of a whole frame with drawing, at each
// quality level, and the heap allocations of a steady frame (goal: 0). The software rasteriser
// of a headless machine sets a floor; a GPU is much faster.
#include <benchmark/benchmark.h>

#include <SDL.h>
#include <stdlib.h>

#include <epoxy/gl.h>

#include <filesystem>
#include <string>
#include <system_error>

#include "bench/AllocationCounter.h"
#include "engine/app/GameWindow.h"
#include "engine/app/PlaySession.h"
#include "engine/render/Renderer.h"

namespace {

void BM_DrawShowcaseFrame(benchmark::State& state) {
  SDL_SetHint(SDL_HINT_VIDEODRIVER, "offscreen");
  engine::WindowOptions windowOptions;
  windowOptions.visible = false;
  windowOptions.verticalSync = false;
  std::string error;
  const auto window = engine::GameWindow::Open(windowOptions, error);
  if (!window) {
    state.SkipWithError(error.c_str());
    return;
  }
  std::string pattern = (std::filesystem::temp_directory_path() / "toboggan-bench-XXXXXX").string();
  const std::filesystem::path folder = mkdtemp(pattern.data());
  {
    engine::PlaySession::Options options;
    options.runtime.dataDirectory = folder;
    options.runtime.screenSize = {540, 960};
    options.renderSettings = engine::RenderSettings::ForQuality(static_cast<int>(state.range(0)));
    options.offscreen = true;
    engine::PlaySession play(options);
    if (!play.LoadScene(TOBOGGAN_SHOWCASE_SCENE, error)) {
      state.SkipWithError(error.c_str());
      return;
    }
    // Warm up for longer than a spark lives, so uploads, pools and buffers reach their working
    // size.
    for (int i = 0; i < 120; ++i)
      play.Step(1.0f / 60.0f);
    glFinish();

    const std::uint64_t before = bench::AllocationCount();
    std::int64_t frames = 0;
    for (auto _ : state) {
      play.Step(1.0f / 60.0f);
      glFinish();  // count the rasterising too, not only the issuing
      ++frames;
    }
    const std::uint64_t allocations = bench::AllocationCount() - before;
    state.counters["fps"] =
        benchmark::Counter(static_cast<double>(frames), benchmark::Counter::kIsRate);
    state.counters["allocs_per_frame"] =
        benchmark::Counter(static_cast<double>(allocations) / static_cast<double>(frames));
    state.counters["draw_calls"] = play.renderer().stats().drawCalls;
    state.SetLabel(window->glDescription());
  }
  std::error_code ignored;
  std::filesystem::remove_all(folder, ignored);
}
BENCHMARK(BM_DrawShowcaseFrame)
    ->Arg(engine::RenderSettings::kLow)
    ->Arg(engine::RenderSettings::kMedium)
    ->Arg(engine::RenderSettings::kHigh)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
