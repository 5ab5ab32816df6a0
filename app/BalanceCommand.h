#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <iosfwd>
#include <optional>
#include <vector>

#include "app/RaceCommand.h"

namespace engine {
class Runtime;
}

namespace app {

struct BalanceOptions {
  std::vector<int> levels;  // the levels to play, each `races` times
  int races = 100;
  BotMode bot = BotMode::Good;
  // A level's races are played in runs of up to ten in one game runtime, each next race started
  // from the game-over panel: a run that starts at race k (from 0) plays as `toboggan race --level
  // N --bot B --seed <seed + k> --races <its length>` does. A race cut at the time limit ends its
  // run; the next race starts a run of its own. The same seeds on every level.
  std::uint32_t seed = 1;
  int jobs = 0;  // worker processes; 0 for one per core
  float dt = 1.0f / 60.0f;
  float seconds = 90.0f;  // game-time limit of each race: a race still running then timed out
  engine::NetworkOverrides network;
  engine::AdNetworkSettings ads = WatchedToTheEnd();
  // Installs the game into each race's runtime, as the race command does; the level is pinned
  // on top.
  std::function<void(engine::Runtime&)> install;
  std::optional<std::filesystem::path> out;  // the folder for the CSV files and the pictures
  bool progress = false;  // a progress bar on `err` (for a terminal: it redraws one line)
};

// Plays the races headless in worker processes, forked before any game state exists, each
// playing its share of the runs one after another; the report is the same whatever the number
// of workers. Prints the tables on `out` and, with `out` set, writes balance.csv (one row per
// race), balance_summary.csv (one row per level) and the pictures into that folder. Returns the
// exit code: 1, with the cause and the race on `err`, when a race cannot be played to its end,
// a worker dies or the report cannot be written.
int RunBalance(const BalanceOptions& options, std::ostream& out, std::ostream& err);

}  // namespace app
