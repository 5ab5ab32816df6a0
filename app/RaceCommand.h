#pragma once

#include <cstdint>
#include <filesystem>
#include <iosfwd>
#include <optional>

namespace app {

// How the scripted finger behaves in a headless race.
enum class BotMode {
  Steer,  // holds the pointer down from the start tap and drags towards changing lanes
  Lift,   // the same, but lifts once mid-race (the pause gesture) and touches again
};

struct RaceOptions {
  std::uint32_t seed = 1;
  float dt = 1.0f / 60.0f;
  float seconds = 90.0f;  // game-time limit of the race
  BotMode bot = BotMode::Steer;
  std::optional<std::filesystem::path> dataDirectory;  // a fresh temporary one when absent
};

// Plays the "Gameplay" scene headless with a scripted finger. Prints one line per second of game
// time and a summary; the same options give the same output, byte for byte. Returns the process
// exit code.
int RunRace(const RaceOptions& options, std::ostream& out, std::ostream& err);

}  // namespace app
