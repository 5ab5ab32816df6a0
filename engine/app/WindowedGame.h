#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <iosfwd>
#include <optional>
#include <string>

#include "engine/services/LocalAdNetwork.h"
#include "engine/services/NetworkSettings.h"

namespace engine {

class Runtime;
class StartupTimeline;

struct WindowedGameOptions {
  std::uint32_t seed = 1;
  // Stored settings live here; DefaultDataDirectory() when absent.
  std::optional<std::filesystem::path> dataDirectory;
  NetworkOverrides network;  // the command line's network settings (--offline)
  // The window's first size; it can be resized (and made fullscreen with F11).
  int width = 540;
  int height = 960;
  // Whether the size above was asked for; otherwise the size and place the window had at the
  // end of the last run (kept in the data folder) win.
  bool sizeChosen = false;
  // The id of the game's launcher entry, given to the window as its class (X11) and app id
  // (Wayland) so the desktop groups the window with the launcher; unless the environment already
  // names one.
  std::string desktopId;
  // The scene to start in (build-list name or scene file); the first of the build list when
  // absent.
  std::optional<std::string> scene;
  // The drawing's quality level (RenderSettings::kLow ... kHigh), fixed for the run; when absent
  // the game chooses (high until it does).
  std::optional<int> quality;
  AdNetworkSettings ads{};  // the local ad network of the run
  // A measured launch: the game starts as always, marks the end of each step of its start here,
  // and ends once its first frame is drawn and on screen. Any step that fails (the window, the
  // drawing, the first scene) is then a failed run.
  StartupTimeline* startup = nullptr;
};

// The game in a window: SDL2 window with OpenGL 3.3, the frame loop driven by real time and
// paced to the render settings' target frame rate (with vertical sync), mouse and touch as the
// pointer, a game controller as a finger (its rumble as the haptics), losing the focus or
// minimising as leaving the game (one focus event; minimising is also a pause), the window's size
// and place kept between runs, sound through SDL2_mixer. F11 toggles
// fullscreen, F12 saves a screenshot into the data folder's "screenshots", F1 shows the debug
// overlay, Esc is the phone's back key. The log goes to "toboggan.log" in the data folder (of
// bounded size), and `err` shows one line saying so. Closing the window, or the game asking to
// quit, ends the game; the runtime flushes the stored settings on the way out. Without a display
// (no video driver, or only the offscreen one) it says so in one line on `err`, with the headless
// ways to run, and returns 1; it never needs a GPU or a sound device to fail gracefully.
int RunWindowedGame(const WindowedGameOptions& options, const std::function<void(Runtime&)>& setup,
                    std::ostream& err);

// The one line shown when there is no display to open the window on, and when a display refused
// the window or an OpenGL 3.3 context.
std::string NoDisplayMessage(const std::string& reason);
std::string CannotOpenMessage(const std::string& reason);

}  // namespace engine
