#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <iosfwd>
#include <optional>
#include <string>

#include "engine/render/RenderSettings.h"
#include "engine/services/LocalAdNetwork.h"
#include "engine/services/NetworkSettings.h"

namespace engine {

class Runtime;

struct ScreenshotOptions {
  // A build-list scene name, or a scene file.
  std::string scene;
  // Frames played before the picture is taken.
  int frames = 30;
  // Taps the middle of the screen after the first frame (a finger down for one frame, then up).
  bool tap = false;
  // A finger that goes down after the first frame and stays down, sweeping slowly from side to
  // side: the race starts and the car steers, as under a player's thumb.
  bool bot = false;
  // The frame after which the tap or the finger comes down (a scene that brings its player in
  // late is touched once the player is there).
  int touchFrame = 1;
  std::filesystem::path out;
  int width = 540;
  int height = 960;
  float dt = 1.0f / 60.0f;
  std::uint32_t seed = 1;
  // Stored settings come from here; a fresh temporary folder when absent.
  std::optional<std::filesystem::path> dataDirectory;
  NetworkOverrides network;  // the command line's network settings (--offline)
  int quality = RenderSettings::kHigh;
  AdNetworkSettings ads{};  // the local ad network of the run
};

// Plays a scene in an offscreen window (SDL's offscreen video driver, EGL on Mesa's software
// rasteriser, unless SDL_VIDEODRIVER names another) and writes the last frame as a PNG. Prints
// one line naming the file on `out`; any failure is one "toboggan: ..." line on `err`. Returns the
// process exit code: 0 written, 1 failed.
int RunScreenshot(const ScreenshotOptions& options, const std::function<void(Runtime&)>& setup,
                  std::ostream& out, std::ostream& err);

}  // namespace engine
