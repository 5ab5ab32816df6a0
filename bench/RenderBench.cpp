// Draws the render tests' showcase scene (meshes, sky, sparks, a world label, a HUD with text)
// and the game's race scene offscreen at 540 x 960 and reports frames per second of a whole
// frame with drawing, at each quality level, and the heap allocations of a steady frame (goal: 0;
// "allocating_steps" counts the frames that allocated at all, one-off events among them).
// The software rasteriser of a headless machine sets a floor; a GPU is much faster.
#include <benchmark/benchmark.h>

#include <SDL.h>
#include <stdlib.h>
#include <sys/resource.h>

#include <epoxy/gl.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <system_error>

#include "app/GameSetup.h"
#include "bench/AllocationCounter.h"
#include "engine/app/GameWindow.h"
#include "engine/app/PlaySession.h"
#include "engine/app/ProceduralSounds.h"
#include "engine/render/Renderer.h"
#include "game/flow/GameCanvasControl.h"

namespace {

constexpr std::int64_t kWarmUpFrames = 300;
// How long a scene may take to be ready (the race to start, say) before the warm-up begins.
constexpr std::int64_t kMostFramesToReady = 1200;

// User and system time of every thread of the process so far.
double ProcessCpuSeconds() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  const auto seconds = [](timeval t) { return static_cast<double>(t.tv_sec) + 1e-6 * t.tv_usec; };
  return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

// Opens an offscreen window and a play session at 540 x 960 with the quality level of the
// benchmark's argument, lets `load` fill it, steps it until `ready` says so, warms up, then
// measures whole frames with drawing. `beforeFrame` runs before each step (a finger on the
// screen, say).
template <class Load, class BeforeFrame, class Ready>
void MeasureFrames(benchmark::State& state, Load load, BeforeFrame beforeFrame, Ready ready) {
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
    if (!load(play, error)) {
      state.SkipWithError(error.c_str());
      return;
    }
    // Warm up for longer than a spark lives, and through the race's first landing (the motion
    // blur's first frame), so uploads, pools, buffers and the driver's compiled shaders reach
    // their working set.
    std::int64_t frames = 0;
    for (; !ready() && frames < kMostFramesToReady; ++frames) {
      beforeFrame(play, frames);
      play.Step(1.0f / 60.0f);
    }
    if (!ready()) {
      state.SkipWithError("the scene never got ready to measure");
      return;
    }
    for (const std::int64_t readyAt = frames; frames < readyAt + kWarmUpFrames; ++frames) {
      beforeFrame(play, frames);
      play.Step(1.0f / 60.0f);
    }
    glFinish();

    const double processSecondsBefore = ProcessCpuSeconds();
    bench::StepCountingAllocations(state, "allocs_per_frame", [&] {
      beforeFrame(play, frames++);
      play.Step(1.0f / 60.0f);
      glFinish();  // count the rasterising too, not only the issuing
    });
    // Every thread's time, the rasteriser's among them: steadier than the frame rate on a shared
    // machine, and the frame's time on one core.
    state.counters["process_cpu_ms_per_frame"] =
        1000.0 * (ProcessCpuSeconds() - processSecondsBefore) /
        static_cast<double>(std::max<std::int64_t>(state.iterations(), 1));
    state.counters["fps"] =
        benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
    state.counters["draw_calls"] = play.renderer().stats().drawCalls;
    state.counters["triangles"] = play.renderer().stats().triangles;
    state.counters["shadow_casters"] = play.renderer().stats().shadowCasters;
    state.SetLabel(window->glDescription());
  }
  std::error_code ignored;
  std::filesystem::remove_all(folder, ignored);
}

void BM_DrawShowcaseFrame(benchmark::State& state) {
  MeasureFrames(
      state,
      [](engine::PlaySession& play, std::string& error) {
        return play.LoadScene(TOBOGGAN_SHOWCASE_SCENE, error);
      },
      [](engine::PlaySession&, std::int64_t) {}, [] { return true; });
}
BENCHMARK(BM_DrawShowcaseFrame)
    ->Arg(engine::RenderSettings::kLow)
    ->Arg(engine::RenderSettings::kMedium)
    ->Arg(engine::RenderSettings::kHigh)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

// The race as a player sees it: six cars, the track with its paint, scenery, effects, labels and
// the HUD, with a finger that touches down once the match-making screen has gone (a tap while it
// covers the race goes nowhere) and then slowly drags left and right. Measured once the race runs.
void BM_DrawRaceFrame(benchmark::State& state) {
  bool down = false;
  MeasureFrames(
      state,
      [](engine::PlaySession& play, std::string& error) {
        app::InstallGame(play.runtime());
        engine::ProceduralSounds::RegisterClips(play.runtime().audio().library());
        return play.LoadScene("Gameplay", error);
      },
      [&down](engine::PlaySession& play, std::int64_t frame) {
        // The scene settles and the match-making screen comes up in the first frames.
        constexpr std::int64_t kSettleFrames = 30;
        const game::GameCanvasControl* canvas = game::GameCanvasControl::Instance.get();
        if (frame < kSettleFrames || !canvas || canvas->isOnMultiplayerScreen) return;
        const float phase = static_cast<float>(frame % 480) / 240.0f;
        const float x = 220.0f + 100.0f * (phase < 1.0f ? phase : 2.0f - phase);
        play.runtime().input().Push(down ? engine::PointerEvent::Move : engine::PointerEvent::Down,
                                    {x, 480});
        down = true;
      },
      [] {
        const game::GameCanvasControl* canvas = game::GameCanvasControl::Instance.get();
        return canvas && canvas->gameState == game::GameState::LevelStarted;
      });
}
// Fifteen seconds of racing after the warm-up, well before the finish.
BENCHMARK(BM_DrawRaceFrame)
    ->Arg(engine::RenderSettings::kLow)
    ->Arg(engine::RenderSettings::kMedium)
    ->Arg(engine::RenderSettings::kHigh)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(600)
    ->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
