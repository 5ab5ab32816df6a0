#include "app/CommandLine.h"

#include <fmt/core.h>
#include <charconv>
#include <cmath>
#include <limits>
#include <system_error>

#ifndef TOBOGGAN_VERSION
#error "TOBOGGAN_VERSION must be defined by the build (the CMake project version)"
#endif

namespace app {
namespace {

struct CommandInfo {
  Command command;
  std::string_view name;
  std::string_view argsSyntax;
  std::string_view summary;
  size_t minArgs;
  size_t maxArgs;
};

constexpr size_t kAnyNumber = std::numeric_limits<size_t>::max();

// The one list of commands: the parser and the help text both read it.
constexpr CommandInfo kCommands[] = {
    {Command::Race, "race", "", "run a headless race with a scripted finger; print the standings",
     0, 0},
    {Command::Scenario, "scenario", "FILE.json",
     "run a scenario file; print one JSON line per printed step", 1, 1},
    {Command::Screenshot, "screenshot", "[ARGS]", "render offscreen to PNG", 0, kAnyNumber},
};

const CommandInfo* FindCommand(std::string_view name) {
  for (const CommandInfo& info : kCommands) {
    if (info.name == name) return &info;
  }
  return nullptr;
}

const CommandInfo* FindCommand(Command command) {
  for (const CommandInfo& info : kCommands) {
    if (info.command == command) return &info;
  }
  return nullptr;
}

std::string Fail(std::string_view message) { return fmt::format("toboggan: {}", message); }

bool LooksLikeOption(std::string_view argument) {
  return argument.size() > 1 && argument[0] == '-';
}

// Plain decimal digits only: from_chars for an unsigned type takes no sign, no spaces and no base
// prefix, and the end check rejects trailing text ("12abc").
std::optional<uint32_t> ParseSeed(std::string_view text) {
  uint32_t value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return value;
}

// Decimal or exponent notation; inf, nan, zero and negatives are refused.
std::optional<float> ParseSeconds(std::string_view text) {
  float value = 0.0f;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
  if (!std::isfinite(value) || value <= 0.0f) return std::nullopt;
  return value;
}

// Stores an option's value, or returns the error for a bad one.
std::string ApplyValue(std::string_view option, std::string_view value, CommandLine& out) {
  if (option == "--data-dir") {
    if (value.empty()) return Fail("--data-dir expects a directory, got ''");
    out.dataDir = std::string(value);
  } else if (option == "--seed") {
    const std::optional<uint32_t> seed = ParseSeed(value);
    if (!seed) {
      return Fail(fmt::format("--seed expects a whole number from 0 to {}, got '{}'",
                              std::numeric_limits<uint32_t>::max(), value));
    }
    out.seed = seed;
  } else if (option == "--dt") {
    const std::optional<float> dt = ParseSeconds(value);
    if (!dt) return Fail(fmt::format("--dt expects a positive number of seconds, got '{}'", value));
    out.dt = dt;
  }
  return {};
}

bool TakesValue(std::string_view option) {
  return option == "--data-dir" || option == "--seed" || option == "--dt";
}

// Sets a flag option; false when the option is not a flag we know.
bool ApplyFlag(std::string_view option, CommandLine& out) {
  if (option == "--help" || option == "-h") {
    out.help = true;
  } else if (option == "--version") {
    out.version = true;
  } else if (option == "--offline") {
    out.offline = true;
  } else {
    return false;
  }
  return true;
}

}  // namespace

std::string_view CommandName(Command command) {
  const CommandInfo* info = FindCommand(command);
  return info ? info->name : std::string_view();
}

ParseResult ParseCommandLine(const std::vector<std::string_view>& arguments) {
  ParseResult result;
  CommandLine& out = result.commandLine;
  bool onlyPositionalsLeft = false;
  std::vector<std::string_view> positionals;

  for (size_t i = 0; i < arguments.size(); ++i) {
    const std::string_view argument = arguments[i];
    if (onlyPositionalsLeft || !LooksLikeOption(argument)) {
      positionals.push_back(argument);
      continue;
    }
    if (argument == "--") {
      onlyPositionalsLeft = true;
      continue;
    }

    const size_t equals = argument.find('=');
    const std::string_view option = argument.substr(0, equals);
    const bool hasInlineValue = equals != std::string_view::npos;

    if (TakesValue(option)) {
      std::string_view value;
      if (hasInlineValue) {
        value = argument.substr(equals + 1);
      } else if (i + 1 < arguments.size() && !arguments[i + 1].starts_with("--")) {
        value = arguments[++i];
      } else {
        result.error = Fail(fmt::format("{} expects a value", option));
        return result;
      }
      result.error = ApplyValue(option, value, out);
      if (!result.ok()) return result;
    } else if (ApplyFlag(option, out)) {
      if (hasInlineValue) {
        result.error =
            Fail(fmt::format("{} takes no value, got '{}'", option, argument.substr(equals + 1)));
        return result;
      }
    } else {
      result.error = Fail(fmt::format("unknown option '{}'", option));
      return result;
    }
  }

  if (positionals.empty()) return result;

  const CommandInfo* info = FindCommand(positionals.front());
  if (!info) {
    result.error = Fail(fmt::format("unknown command '{}'", positionals.front()));
    return result;
  }
  out.command = info->command;
  out.args.assign(positionals.begin() + 1, positionals.end());

  if (out.args.size() < info->minArgs) {
    result.error = Fail(fmt::format("{} expects {}", info->name, info->argsSyntax));
  } else if (out.args.size() > info->maxArgs) {
    result.error =
        Fail(fmt::format("unexpected argument '{}' after {}", out.args[info->maxArgs], info->name));
  }
  return result;
}

ParseResult ParseCommandLine(int argc, const char* const* argv) {
  std::vector<std::string_view> arguments;
  for (int i = 1; i < argc; ++i)
    arguments.emplace_back(argv[i]);
  return ParseCommandLine(arguments);
}

std::string Usage() {
  std::string text =
      "Usage: toboggan [COMMAND] [ARGS] [OPTIONS]\n"
      "\n"
      "Without a command, starts the game in a window.\n"
      "\n"
      "Commands:\n";
  for (const CommandInfo& info : kCommands) {
    const std::string synopsis = info.argsSyntax.empty()
                                     ? std::string(info.name)
                                     : fmt::format("{} {}", info.name, info.argsSyntax);
    text += fmt::format("  {:<22}{}\n", synopsis, info.summary);
  }
  text +=
      "\n"
      "Options:\n"
      "  -h, --help            print this help and exit\n"
      "  --version             print the version and exit\n"
      "  --data-dir DIR        keep stored settings in DIR (default $XDG_DATA_HOME/toboggan)\n"
      "  --seed N              seed for everything random, 0 to 4294967295\n"
      "  --dt SECONDS          length of one headless frame (default 1/60)\n"
      "  --offline             run as if the network were unreachable\n"
      "\n"
      "Options take their value as '--opt value' or '--opt=value'.\n";
  return text;
}

std::string VersionText() { return "toboggan " TOBOGGAN_VERSION; }

}  // namespace app
