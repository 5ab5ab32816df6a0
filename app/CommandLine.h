#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace app {

enum class Command { None, Race, Scenario, Screenshot };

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
