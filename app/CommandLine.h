#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace app {

// The levels of the race scene: 0 the developers' straight, 1 the tutorial, then 2..15.
inline constexpr int kLastLevel = 15;

enum class Command { None, Race, Scenario, Screenshot, Telemetry, Balance };

// A picture's size in pixels.
struct PixelSize {
  int width = 0;
  int height = 0;

  bool operator==(const PixelSize&) const = default;
};

// What `toboggan [COMMAND] [ARGS] [OPTIONS]` asked for. Options may come before or after the
// command, as `--opt value` or `--opt=value`; `--` makes every later argument positional.
struct CommandLine {
  Command command = Command::None;
  std::vector<std::string> args;  // the command's positional arguments
  bool help = false;
  bool version = false;
  std::optional<std::string> dataDir;
  std::optional<uint32_t> seed;
  std::optional<float> dt;  // seconds per headless frame
  bool offline = false;
  // The local ad network: how headless runs get through full-screen ads ("end" or seconds), the
  // latency of its answers, its fill rate, and an overlay to show at once (window, screenshot).
  std::optional<std::string> adWatch;
  std::optional<float> adLatency;
  std::optional<float> adFill;
  std::optional<std::string> adPreview;
  // The game window and the screenshot command.
  std::optional<std::string> scene;  // a build-list name or a scene file
  std::optional<PixelSize> size;
  std::optional<int> quality;  // the drawing's quality level: 0 low, 1 medium, 2 high
  // The game window starts, shows its first frame, reports where the time went and ends.
  bool measureStartup = false;
  // The screenshot command.
  std::optional<int> frames;       // frames played before the picture
  bool tap = false;                // a tap in the middle of the screen after the first frame
  std::optional<std::string> out;  // the PNG file; the balance report's folder
  // The race command.
  std::optional<float> seconds;  // game-time limit of each race
  std::optional<int> races;      // races in a row; balance: races per level
  // How the scripted finger behaves: "steer", "lift", "good", "careless" or "still".
  std::optional<std::string> bot;
  // The level to play, for developers: the stored progress is left as it was.
  std::optional<int> level;
  // The telemetry command.
  bool summary = false;  // counts per level and event instead of every row
  // The balance command.
  bool all = false;         // every level instead of one
  std::optional<int> jobs;  // worker processes playing the races

  bool operator==(const CommandLine&) const = default;
};

struct ParseResult {
  CommandLine commandLine;
  // One line for the user, "toboggan: ..."; empty when the arguments were understood.
  std::string error;

  bool ok() const { return error.empty(); }
};

// arguments excludes the program name.
ParseResult ParseCommandLine(const std::vector<std::string_view>& arguments);
ParseResult ParseCommandLine(int argc, const char* const* argv);

// "race", "scenario", "screenshot"; "" for None.
std::string_view CommandName(Command command);

// The --help text: commands and options, one per line.
std::string Usage();
// "toboggan 0.1.0", the project's version.
std::string VersionText();

}  // namespace app
