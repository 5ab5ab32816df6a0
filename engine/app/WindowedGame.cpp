#include "engine/app/WindowedGame.h"

#include <SDL.h>
#include <epoxy/gl.h>

#include <chrono>
#include <cstdlib>
#include <ctime>
#include <ostream>
#include <system_error>
#include <thread>

#include "engine/app/DebugOverlay.h"
#include "engine/app/GameWindow.h"
#include "engine/app/Gamepads.h"
#include "engine/app/PlaySession.h"
#include "engine/app/SdlInput.h"
#include "engine/app/StartupTimeline.h"
#include "engine/app/WindowPlacement.h"
#include "engine/core/Log.h"
#include "engine/render/Font.h"
#include "engine/render/Renderer.h"
#include "engine/services/Browser.h"
#include "engine/services/DesktopNotifications.h"
#include "engine/storage/DataDirectory.h"

namespace engine {

namespace {

using Clock = std::chrono::steady_clock;

bool EnvironmentSet(const char* name) {
  const char* value = std::getenv(name);
  return value && *value;
}

// Whether there may be a display to open a window on.
bool DisplayNamed() {
  return EnvironmentSet("SDL_VIDEODRIVER") || EnvironmentSet("DISPLAY") ||
         EnvironmentSet("WAYLAND_DISPLAY");
}

// The window is the whole program: a failure to open it is reported, never thrown.
// `noDisplay` tells a machine without a display from a display that refused the window or GL.
std::unique_ptr<GameWindow> OpenGameWindow(const WindowedGameOptions& options, std::string& error,
                                           bool& noDisplay) {
  noDisplay = true;
  // Without a display server to talk to, asking SDL would only make its probes complain on the
  // console; a driver named in SDL_VIDEODRIVER (kmsdrm, say) is still tried.
  if (!DisplayNamed()) {
    error = "neither DISPLAY nor WAYLAND_DISPLAY is set";
    return nullptr;
  }
  // With one kind of display named, probe only that one.
  if (!EnvironmentSet("SDL_VIDEODRIVER") &&
      EnvironmentSet("DISPLAY") != EnvironmentSet("WAYLAND_DISPLAY"))
    SDL_SetHint(SDL_HINT_VIDEODRIVER, EnvironmentSet("DISPLAY") ? "x11" : "wayland");
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
    error = SDL_GetError();
    return nullptr;
  }
  const char* driver = SDL_GetCurrentVideoDriver();
  const bool headless = IsHeadlessVideoDriver(driver);
  if (headless) error = std::string("only the '") + (driver ? driver : "?") + "' video driver";
  std::unique_ptr<GameWindow> window;
  if (!headless) {
    noDisplay = false;
    WindowOptions windowOptions;
    windowOptions.width = options.width;
    windowOptions.height = options.height;
    window = GameWindow::Open(windowOptions, error);
  }
  SDL_QuitSubSystem(SDL_INIT_VIDEO);  // the window holds its own reference
  return window;
}

std::filesystem::path ScreenshotFile(const std::filesystem::path& dataDirectory) {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  char name[64];
  std::strftime(name, sizeof name, "toboggan-%Y%m%d-%H%M%S.png", &local);
  return dataDirectory / "screenshots" / name;
}

void SaveScreenshot(PlaySession& play, const std::filesystem::path& dataDirectory) {
  const std::filesystem::path file = ScreenshotFile(dataDirectory);
  std::error_code ignored;
  std::filesystem::create_directories(file.parent_path(), ignored);
  std::string error;
  if (WritePng(play.Capture(), file, error)) {
    Log::Info("screenshot saved to {}", file.string());
  } else {
    Log::Warning("screenshot: {}", error);
  }
}

// Web addresses go to the desktop's browser.
class DesktopBrowser final : public BrowserService {
 protected:
  void OpenWebAddress(const std::string& url) override {
    if (SDL_OpenURL(url.c_str()) != 0) Log::Warning("cannot open {}: {}", url, SDL_GetError());
  }
};

// Sleeps away what is left of a frame at the target rate (vertical sync may already have).
void PaceFrame(Clock::time_point frameStart, int targetFrameRate) {
  if (targetFrameRate <= 0) return;
  const auto frame = std::chrono::duration<double>(1.0 / targetFrameRate);
  const auto spent = Clock::now() - frameStart;
  const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(frame - spent);
  // SDL_Delay may oversleep by a millisecond; stay under and let the next frame absorb it.
  if (left.count() > 1) SDL_Delay(static_cast<Uint32>(left.count() - 1));
}

// A player's terminal gets one line saying where the log goes; the log itself goes to a file of
// bounded size in the data folder, where a bug report can pick it up.
void WriteLogToFile(const std::filesystem::path& dataDirectory, std::ostream& err) {
  constexpr std::size_t kLogFileBytes = 2 * 1024 * 1024;
  const std::filesystem::path file = dataDirectory / "toboggan.log";
  std::error_code ignored;
  std::filesystem::create_directories(dataDirectory, ignored);
  std::string error;
  if (Log::WriteToFile(file, kLogFileBytes, error)) {
    err << "toboggan: the game's log is written to " << file.string() << '\n';
  } else {
    err << "toboggan: cannot write the log to " << file.string() << " (" << error
        << "); it stays on the terminal\n";
  }
}

}  // namespace

namespace {
constexpr const char* kHeadlessWays =
    "run headless with 'toboggan race', 'toboggan scenario FILE.json' or "
    "'SDL_VIDEODRIVER=offscreen toboggan screenshot --scene NAME --out FILE.png'";
}  // namespace

std::string NoDisplayMessage(const std::string& reason) {
  return "toboggan: no display to open the game window on (" + reason + "); " + kHeadlessWays;
}

std::string CannotOpenMessage(const std::string& reason) {
  return "toboggan: cannot open the game window (" + reason + "); " + kHeadlessWays;
}

int RunWindowedGame(const WindowedGameOptions& options, const std::function<void(Runtime&)>& setup,
                    std::ostream& err) {
  // The window's class, named before the font's thread starts below: the environment must not
  // change while another thread may read it.
  if (!options.desktopId.empty()) {
    setenv("SDL_VIDEO_X11_WMCLASS", options.desktopId.c_str(), 0);
    setenv("SDL_VIDEO_WAYLAND_WMCLASS", options.desktopId.c_str(), 0);
  }
  // The text's font takes a while to make when its atlas is not in the cache yet: it is made
  // while the window opens, and the renderer finds it ready (or waits for the rest).
  std::jthread fontLoader;
  if (DisplayNamed()) {
    try {
      fontLoader = std::jthread([] { Font::Default(); });
    } catch (const std::system_error&) {
      // Made when the renderer asks for it, then.
    }
  }
  std::string error;
  bool noDisplay = false;
  const std::unique_ptr<GameWindow> window = OpenGameWindow(options, error, noDisplay);
  if (!window) {
    err << (noDisplay ? NoDisplayMessage(error) : CannotOpenMessage(error)) << '\n';
    return 1;
  }

  const std::filesystem::path dataDirectory =
      options.dataDirectory.value_or(DefaultDataDirectory());
  WriteLogToFile(dataDirectory, err);
  const std::filesystem::path placementFile = dataDirectory / kWindowPlacementFile;
  if (!options.sizeChosen) RestoreWindowPlacement(*window, placementFile);
  const Vector2 drawable = window->drawableSize();
  if (options.startup) options.startup->Mark(startup_step::kWindow);
  PlaySession::Options sessionOptions;
  sessionOptions.runtime.seed = options.seed;
  sessionOptions.runtime.dataDirectory = dataDirectory;
  sessionOptions.runtime.network = options.network;
  sessionOptions.runtime.screenSize = drawable;
  sessionOptions.runtime.ads = options.ads;
  sessionOptions.setup = setup;
  sessionOptions.sound = true;
  sessionOptions.soundDeviceLater = true;
  sessionOptions.startup = options.startup;
  if (options.quality) {
    sessionOptions.renderSettings = RenderSettings::ForQuality(*options.quality);
    sessionOptions.renderSettings.qualityFixed = true;
  }
  // Before the session: the world holds on to it until the session ends.
  DesktopBrowser browser;
  DesktopNotificationPresenter notificationPresenter(WindowOptions{}.title);
  Gamepads gamepads;
  RumbleHaptics rumble(gamepads);
  PlaySession play(sessionOptions);
  play.world().Provide<BrowserService>(browser);
  play.runtime().haptics().ForwardTo(&rumble);
  play.runtime().notificationCenter().SetPresenter(&notificationPresenter);
  if (!play.renderer().ok()) {
    err << "toboggan: cannot draw with this OpenGL driver: " << play.renderer().error() << '\n';
    return 1;
  }
  if (options.scene) {
    if (!play.LoadScene(*options.scene, error)) {
      err << "toboggan: " << error << '\n';
      return 1;
    }
  } else if (play.world().scenes().buildCount() > 0) {
    play.world().LoadSceneNow(0);
  }
  if (options.startup) {
    // A launch that shows nothing is no launch to measure.
    const std::string& sceneError = play.world().scenes().loadError();
    if (!sceneError.empty() || play.world().scenes().buildCount() == 0) {
      err << "toboggan: the first scene did not load: "
          << (sceneError.empty() ? std::string("the build list is empty") : sceneError) << '\n';
      return 1;
    }
    options.startup->Mark(startup_step::kScene);
  }

  SdlEventTranslator translator(play.runtime().input(), &play.runtime().ui());
  DebugOverlay overlay(*window);
  // The sizes the screen is laid out for. A window manager may settle the window's size some
  // frames after a change, with or without an event: each frame the sizes are looked at again.
  Vector2 laidOutWindow, laidOutPixels;
  const auto resize = [&] {
    laidOutWindow = window->windowSize();
    laidOutPixels = window->drawableSize();
    translator.SetSizes(laidOutWindow, laidOutPixels);
    play.Resize(static_cast<int>(laidOutPixels.x), static_cast<int>(laidOutPixels.y));
  };
  resize();

  bool verticalSync = play.renderSettings().verticalSync;
  window->SetVerticalSync(verticalSync);
  bool running = true;
  bool screenshotAsked = false;
  bool pauseDelivered = false;
  bool soundOpened = false;
  Clock::time_point last = Clock::now();
  while (running) {
    SDL_Event event;
    while (SDL_PollEvent(&event)) {
      gamepads.HandleEvent(event);
      if (overlay.ProcessEvent(event)) continue;
      switch (translator.Translate(event)) {
        case WindowAction::Quit:
          running = false;
          break;
        case WindowAction::ToggleFullscreen:
          window->SetFullscreen(!window->fullscreen());
          resize();
          break;
        case WindowAction::Screenshot:
          screenshotAsked = true;
          break;
        case WindowAction::ToggleOverlay:
          overlay.Toggle();
          break;
        case WindowAction::Resized:
          resize();
          break;
        case WindowAction::None:
          break;
      }
    }
    if (!running) break;
    if (window->windowSize() != laidOutWindow || window->drawableSize() != laidOutPixels) resize();

    if (translator.minimized()) {
      // The pause reaches the game in this frame; then nothing runs until the window returns,
      // and the time away does not count as one long frame.
      if (!pauseDelivered) play.Step(0.0f);
      pauseDelivered = true;
      SDL_WaitEventTimeout(nullptr, 250);
      last = Clock::now();
      continue;
    }
    pauseDelivered = false;

    const Clock::time_point frameStart = Clock::now();
    const float dt = std::chrono::duration<float>(frameStart - last).count();
    last = frameStart;
    translator.Advance(dt);
    play.Step(dt);
    if (play.world().quitRequested()) break;
    overlay.RecordFrame(dt);
    if (screenshotAsked) {
      SaveScreenshot(play, dataDirectory);
      screenshotAsked = false;
    }
    overlay.Draw(play.world());

    const RenderSettings& settings = play.renderSettings();
    if (settings.verticalSync != verticalSync) {
      verticalSync = settings.verticalSync;
      window->SetVerticalSync(verticalSync);
    }
    window->Swap();
    if (!soundOpened) {
      if (options.startup) {
        // The picture is on screen once the driver has finished with the swap.
        glFinish();
        options.startup->Mark(startup_step::kFirstFrame);
      }
      // The loading screen is up: now the sound device may take its time.
      play.OpenSoundDevice();
      soundOpened = true;
      if (options.startup) {
        options.startup->MarkAfterward(startup_step::kSoundDevice);
        return 0;
      }
    }
    PaceFrame(frameStart, settings.targetFrameRate);
  }
  if (options.startup) {
    err << "toboggan: the game ended before its first frame was shown\n";
    return 1;
  }
  StoreWindowPlacement(*window, placementFile);
  return 0;
}

}  // namespace engine
