#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <iosfwd>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/services/LocalAdNetwork.h"
#include "engine/services/NetworkSettings.h"
#include "game/race/CarTally.h"

namespace engine {
class Runtime;
}

namespace app {

// How the scripted finger behaves in a headless race.
enum class BotMode {
  Steer,     // holds the pointer down from the start tap and drags towards changing lanes
  Lift,      // the same, but lifts once mid-race (the pause gesture) and touches again
  Good,      // keeps to lanes well inside the track's edges, as a careful player does
  Careless,  // swings between lanes now and then past the edge, as a careless player does
  Still,     // touches to start and holds still: the car never steers
};

// "steer", "lift", "good", "careless" or "still"; Steer for anything else (the command line has
// checked).
BotMode ParseBotMode(std::string_view name);

// No player closes a headless race's ads (nor answers its consent dialog): each is watched to
// the end unless the options say otherwise.
inline engine::AdNetworkSettings WatchedToTheEnd() {
  engine::AdNetworkSettings ads;
  ads.watch.mode = engine::AdWatch::Mode::End;
  return ads;
}

enum class RaceOutcome { Completed, Failed, TimedOut };

// One car at the end of a race.
struct CarResult {
  std::string name;
  int gridSlot = 0;          // its place on the starting grid, 1 the front
  int finishPlace = 0;       // its place over the finish line, 0 when it did not finish
  double finishTime = -1.0;  // game seconds from the start tap to the line, -1 when it did not
  game::CarTally tally;      // its bumps and launches
};

// How one race of a run ended, for tools that gather many races.
struct RaceResult {
  int race = 0;   // 1 for the run's first race
  int level = 0;  // the level as the race saw it
  RaceOutcome outcome = RaceOutcome::TimedOut;
  int playerRank = 0;           // the player's place in the standings at the end
  double seconds = 0;           // game seconds from the start tap to the end of the race
  std::vector<CarResult> cars;  // the player's car first, then the AI cars by name
};

struct RaceOptions {
  std::uint32_t seed = 1;
  float dt = 1.0f / 60.0f;
  float seconds = 90.0f;  // game-time limit of each race
  // The limit was asked for: a race still running then is cut there and reported "timed out".
  // Otherwise a race that has not ended by the limit cannot end, and the run fails.
  bool cutAtSeconds = false;
  int races = 1;  // races in a row, each started from the game-over panel's next button
  BotMode bot = BotMode::Steer;
  std::optional<std::filesystem::path> dataDirectory;  // a fresh temporary one when absent
  engine::NetworkOverrides network;  // the command line's network settings (--offline)
  // Installs the game into the race's runtime; InstallGame when empty (the program adds its
  // sounds on top).
  std::function<void(engine::Runtime&)> install;
  engine::AdNetworkSettings ads =
      WatchedToTheEnd();  // its watch mode gets the race through full-screen ads
  // Told of every race that ends (completed, failed or cut at the time limit), before the next
  // one starts.
  std::function<void(const RaceResult&)> onRaceEnd;
};

// Plays the stored level headless with a scripted finger, reached as a player reaches it (the
// loading scene, then the race), `races` times in a row through the level flow; the progress
// stays in the data directory for the next run. Per race it prints the level, one line per second
// of game time with the player's car and the live standings, the finish order with each car's time,
// and the outcome with the level stored after it; the same options give the same output, byte for
// byte. Returns the process exit code: 1, with the cause on `err`, when a scene does not load, the
// store cannot be written, a race cannot end (it outlives its limit, a car drives past the finish
// line unfinished) or the next race cannot start.
int RunRace(const RaceOptions& options, std::ostream& out, std::ostream& err);

}  // namespace app
