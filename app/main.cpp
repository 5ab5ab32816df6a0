#include <algorithm>
#include <cmath>
#include <cstdio>
#include <iostream>
#include <optional>

#include <unistd.h>

#include "app/BalanceCommand.h"
#include "app/CommandLine.h"
#include "app/GameSetup.h"
#include "app/RaceCommand.h"
#include "app/TelemetryCommand.h"
#include "engine/app/ProceduralSounds.h"
#include "engine/app/Runtime.h"
#include "engine/app/ScenarioRunner.h"
#include "engine/app/ScreenshotCommand.h"
#include "engine/app/StartupTimeline.h"
#include "engine/app/WindowedGame.h"
#include "engine/storage/DataDirectory.h"
#include "engine/storage/StoredSettings.h"
#include "game/cloud/ORLA_LevelHandler.h"
#include "game/flow/SavedState.h"
#include "game/settings/QualityDropdownControl.h"

namespace {

constexpr int kExitOk = 0;
constexpr int kExitFailed = 1;
constexpr int kExitUsage = 2;
// From launch to the first drawn frame of the loading screen, on the software renderer.
constexpr double kStartupGoalMilliseconds = 300.0;

using StartupClock = engine::StartupTimeline::Clock;

// The local ad network as the options ask; it meets the network the other online services do
// (--offline and the data folder's network settings). The parser has checked every value. A
// headless race has no player to close an ad: unless told otherwise, it watches each to the end.
void ApplyAdOptions(const app::CommandLine& commandLine, const char* defaultWatch,
                    engine::AdNetworkSettings& ads) {
  std::string error;
  if (commandLine.adWatch || defaultWatch) {
    if (const auto watch =
            engine::AdWatch::Parse(commandLine.adWatch.value_or(defaultWatch), error))
      ads.watch = *watch;
  }
  if (commandLine.adPreview) {
    if (const auto preview = engine::ParseAdPreview(*commandLine.adPreview, error))
      ads.preview = *preview;
  }
  ads.loadLatencySeconds = commandLine.adLatency.value_or(ads.loadLatencySeconds);
  ads.fillRate = commandLine.adFill.value_or(ads.fillRate);
}

// The game's content, and its sounds known by name and length: the same clips in every run, so
// a source's clip length reads the same headless as in the window.
void InstallGameWithSounds(engine::Runtime& runtime) {
  app::InstallGame(runtime);
  engine::ProceduralSounds::RegisterClips(runtime.audio().library());
}

// A developer's level pick: every race of this run plays that level, and the stored progress
// stays as it was.
void PinLevel(engine::Runtime& runtime, std::optional<int> level) {
  if (level) runtime.settings().Pin(game::SavedState::kCurrentLevel.name, *level);
}

int RunWindow(const app::CommandLine& commandLine, engine::StartupTimeline* startup = nullptr) {
  engine::WindowedGameOptions options;
  options.seed = commandLine.seed.value_or(1);
  options.desktopId = TOBOGGAN_APP_ID;
  if (commandLine.dataDir) options.dataDirectory = *commandLine.dataDir;
  if (commandLine.offline) options.network.offline = true;
  if (commandLine.size) {
    options.width = commandLine.size->width;
    options.height = commandLine.size->height;
    options.sizeChosen = true;
  }
  options.scene = commandLine.scene.value_or(app::StartScene());
  options.quality = commandLine.quality;
  ApplyAdOptions(commandLine, nullptr, options.ads);
  options.startup = startup;
  // The graphics level holds from the first scene on: the loading screen draws at it too.
  const auto install = [level = commandLine.level](engine::Runtime& runtime) {
    app::InstallGame(runtime);
    game::ApplyStartQuality(runtime.world());
    PinLevel(runtime, level);
  };
  return engine::RunWindowedGame(options, install, std::cerr);
}

// The game window's launch, measured from the moment the process was created to its first
// frame on screen; the report goes to stdout once that frame is shown.
int MeasureStartup(const app::CommandLine& commandLine, StartupClock::time_point mainReached) {
  const std::optional<StartupClock::time_point> processStart = engine::ProcessStartTime();
  if (!processStart) {
    std::fprintf(stderr,
                 "toboggan: cannot measure the start-up: the process's start time is not in "
                 "/proc/self/stat\n");
    return kExitFailed;
  }
  engine::StartupTimeline timeline(*processStart);
  timeline.MarkAt(engine::startup_step::kToMain, mainReached);
  const int code = RunWindow(commandLine, &timeline);
  if (code != kExitOk) return code;
  timeline.Report(std::cout, kStartupGoalMilliseconds);
  std::cout << "startup: the process's start is known to one clock tick ("
            << 1000 / std::max(1L, sysconf(_SC_CLK_TCK))
            << " ms); the first step may read up to that much long\n";
  return kExitOk;
}

int RunRace(const app::CommandLine& commandLine) {
  app::RaceOptions options;
  options.seed = commandLine.seed.value_or(options.seed);
  options.dt = commandLine.dt.value_or(options.dt);
  options.seconds = commandLine.seconds.value_or(options.seconds);
  options.cutAtSeconds = commandLine.seconds.has_value();
  options.races = commandLine.races.value_or(options.races);
  options.bot = app::ParseBotMode(commandLine.bot.value_or("steer"));
  if (commandLine.dataDir) options.dataDirectory = *commandLine.dataDir;
  if (commandLine.offline) options.network.offline = true;
  options.install = [level = commandLine.level](engine::Runtime& runtime) {
    InstallGameWithSounds(runtime);
    PinLevel(runtime, level);
  };
  ApplyAdOptions(commandLine, "end", options.ads);
  return app::RunRace(options, std::cout, std::cerr);
}

// Many races per level in worker processes; the progress bar only when someone watches the
// terminal.
int RunBalance(const app::CommandLine& commandLine) {
  app::BalanceOptions options;
  if (commandLine.level) {
    options.levels = {*commandLine.level};
  } else {
    for (int level = 0; level <= app::kLastLevel; ++level)
      options.levels.push_back(level);
  }
  options.races = commandLine.races.value_or(options.races);
  options.bot = app::ParseBotMode(commandLine.bot.value_or("good"));
  options.seed = commandLine.seed.value_or(options.seed);
  options.jobs = commandLine.jobs.value_or(0);
  options.dt = commandLine.dt.value_or(options.dt);
  options.seconds = commandLine.seconds.value_or(options.seconds);
  if (commandLine.offline) options.network.offline = true;
  ApplyAdOptions(commandLine, "end", options.ads);
  options.install = InstallGameWithSounds;
  if (commandLine.out) options.out = *commandLine.out;
  options.progress = isatty(STDERR_FILENO) == 1;
  return app::RunBalance(options, std::cout, std::cerr);
}

int RunScreenshot(const app::CommandLine& commandLine) {
  engine::ScreenshotOptions options;
  options.scene = commandLine.scene.value_or("");
  options.out = commandLine.out.value_or("");
  options.frames = commandLine.frames.value_or(options.frames);
  options.tap = commandLine.tap;
  options.bot = commandLine.bot.has_value();
  if (commandLine.size) {
    options.width = commandLine.size->width;
    options.height = commandLine.size->height;
  }
  options.quality = commandLine.quality.value_or(options.quality);
  options.dt = commandLine.dt.value_or(options.dt);
  options.seed = commandLine.seed.value_or(options.seed);
  if (commandLine.dataDir) options.dataDirectory = *commandLine.dataDir;
  if (commandLine.offline) options.network.offline = true;
  ApplyAdOptions(commandLine, nullptr, options.ads);
  if (commandLine.level) {
    // The race scene brings a level in after the levels before it have gone, a fifth of a
    // second each; the finger waits for the player's car.
    const float wait = game::ORLA_LevelHandler::kRemovalSeconds * (*commandLine.level + 1.0f);
    options.touchFrame = std::max(1, static_cast<int>(std::ceil(wait / options.dt)) + 1);
  }
  const auto install = [level = commandLine.level](engine::Runtime& runtime) {
    app::InstallGame(runtime);
    PinLevel(runtime, level);
  };
  return engine::RunScreenshot(options, install, std::cout, std::cerr);
}

}  // namespace

int main(int argc, char** argv) {
  const StartupClock::time_point mainReached = StartupClock::now();
  const app::ParseResult parsed = app::ParseCommandLine(argc, argv);
  if (!parsed.ok()) {
    std::fprintf(stderr, "%s (see toboggan --help)\n", parsed.error.c_str());
    return kExitUsage;
  }

  const app::CommandLine& commandLine = parsed.commandLine;
  if (commandLine.help) {
    std::fputs(app::Usage().c_str(), stdout);
    return kExitOk;
  }
  if (commandLine.version) {
    std::printf("%s\n", app::VersionText().c_str());
    return kExitOk;
  }

  // Each command has been validated by the parser; the game and the headless commands plug in
  // here, one case each.
  switch (commandLine.command) {
    case app::Command::None:  // the game in a window
      return commandLine.measureStartup ? MeasureStartup(commandLine, mainReached)
                                        : RunWindow(commandLine);
    case app::Command::Race:
      return RunRace(commandLine);
    case app::Command::Scenario: {
      // The scenario file sets its network (the parser refuses --offline for a scenario).
      // Nobody watches a scenario either: unless it says otherwise, its ads (and the consent
      // dialog) are seen through to the end.
      engine::ScenarioServices services;
      ApplyAdOptions(commandLine, "end", services.ads);
      return engine::RunScenario(commandLine.args.at(0), InstallGameWithSounds, std::cout,
                                 std::cerr, services);
    }
    case app::Command::Screenshot:
      return RunScreenshot(commandLine);
    case app::Command::Balance:
      return RunBalance(commandLine);
    case app::Command::Telemetry:
      return app::RunTelemetry(commandLine.dataDir ? std::filesystem::path(*commandLine.dataDir)
                                                   : engine::DefaultDataDirectory(),
                               commandLine.summary, std::cout, std::cerr);
  }
  return kExitOk;
}
