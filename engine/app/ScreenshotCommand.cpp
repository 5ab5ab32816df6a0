/*
 * Opens a hidden window, builds a play session, steps a scene with optional made-up touches, then
 * captures the result and saves it. The stages run strictly in order, and the first to fail
 * reports on `err` and returns 1. Each step advances the game by `options.dt`, not by measured
 * time, so a slow machine plays the same steps.
 */
#include "engine/app/ScreenshotCommand.h"

#include "engine/storage/DataDirectory.h"

#include <cmath>

#include <SDL.h>
#include <stdlib.h>

#include <optional>
#include <ostream>
#include <system_error>

#include "engine/app/GameWindow.h"
#include "engine/app/PlaySession.h"
#include "engine/input/Input.h"
#include "engine/render/Renderer.h"

namespace engine {

int RunScreenshot(const ScreenshotOptions& options, const std::function<void(Runtime&)>& setup,
                  std::ostream& out, std::ostream& err) {
  // Pictures never need a display; SDL_VIDEODRIVER in the environment still wins.
  SDL_SetHint(SDL_HINT_VIDEODRIVER, "offscreen");
  WindowOptions windowOptions;
  windowOptions.width = options.width;
  windowOptions.height = options.height;
  windowOptions.visible = false;
  windowOptions.resizable = false;
  windowOptions.verticalSync = false;
  std::string error;
  // SDL reads the driver hint when its video subsystem starts, so the hint has to be set before
  // this call.
  const std::unique_ptr<GameWindow> window = GameWindow::Open(windowOptions, error);
  if (!window) {
    err << "toboggan: screenshot: " << error << '\n';
    return 1;
  }

  // Filled only when no directory was given, so `options.dataDirectory` has a value whenever this
  // is empty. Declared before the session, it outlives it.
  std::optional<ScratchDirectory> scratch;
  if (!options.dataDirectory) {
    scratch.emplace("toboggan-screenshot");
    if (scratch->path().empty()) {
      err << "toboggan: screenshot: cannot create a temporary data directory\n";
      return 1;
    }
  }
  PlaySession::Options session;
  session.runtime.seed = options.seed;
  session.runtime.dataDirectory = scratch ? scratch->path() : *options.dataDirectory;
  session.runtime.network = options.network;
  session.runtime.screenSize = {static_cast<float>(options.width),
                                static_cast<float>(options.height)};
  session.runtime.ads = options.ads;
  session.setup = setup;
  session.renderSettings = RenderSettings::ForQuality(options.quality);
  // A picture is drawn at the quality asked for, whatever the game would choose.
  session.renderSettings.qualityFixed = true;
  session.offscreen = true;
  PlaySession play(session);
  if (!play.renderer().ok()) {
    err << "toboggan: screenshot: " << play.renderer().error() << '\n';
    return 1;
  }
  if (!play.LoadScene(options.scene, error)) {
    err << "toboggan: " << error << '\n';
    return 1;
  }
  const Vector2 middle{options.width * 0.5f, options.height * 0.5f};
  for (int frame = 0; frame < options.frames; ++frame) {
    const int touch = options.touchFrame;
    // Pushed before the frame's Step. With touchFrame 1, Down precedes the second step and Up the
    // third; a run of 2 frames ends with the finger down.
    if (options.tap && frame == touch) play.runtime().input().Push(PointerEvent::Down, middle);
    if (options.tap && frame == touch + 1) play.runtime().input().Push(PointerEvent::Up, middle);
    if (options.bot && frame >= touch) {
      // The sine is 0 on the touch frame, so the finger lands in the middle. At 540 wide it then
      // swings between x 243 and 297, about 7 seconds a cycle.
      const float sweep = std::sin(static_cast<float>(frame - touch) * options.dt * 0.9f);
      const Vector2 finger{middle.x + 0.05f * static_cast<float>(options.width) * sweep, middle.y};
      play.runtime().input().Push(frame == touch ? PointerEvent::Down : PointerEvent::Move, finger);
    }
    play.Step(options.dt);
  }
  const PixelImage picture = play.Capture();
  if (!WritePng(picture, options.out, error)) {
    err << "toboggan: screenshot: " << error << '\n';
    return 1;
  }
  out << "wrote " << options.out.string() << " (" << picture.width << "x" << picture.height << ", "
      << options.frames << " frames)\n";
  return 0;
}

}  // namespace engine
