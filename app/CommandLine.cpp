/*
 * Turns the program's arguments into a CommandLine or a single error text, and holds the help and
 * version texts. The work goes in two stages: a loop over the arguments checks and stores each
 * option as it is met, then, once the command word is known, the values and combinations that
 * depend on it are checked. Errors travel as plain strings, an empty one meaning success, and the
 * first one found ends the parsing. The helpers write straight into the result, so a failed parse
 * can leave some of its options already set. A new option needs its place in the value or flag
 * helpers, in the check for misplaced options and in the help text.
 */
#include "app/CommandLine.h"

#include <fmt/core.h>

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <limits>
#include <system_error>

#include "engine/core/Time.h"
#include "engine/services/LocalAdNetwork.h"

#ifndef TOBOGGAN_VERSION
#error "TOBOGGAN_VERSION must be defined by the build (the CMake project version)"
#endif

namespace app {
namespace {

// One row of the command table. An empty argsSyntax means the command takes no words of its own;
// otherwise the text serves both the help and the error for too few arguments.
struct CommandInfo {
  Command command;
  std::string_view name;
  std::string_view argsSyntax;
  std::string_view summary;
  // The fewest and the most words allowed after the command's name, both bounds included.
  size_t minArgs;
  size_t maxArgs;
};

// The one list of commands: the parser and the help text both read it.
constexpr CommandInfo kCommands[] = {
    {Command::Race, "race", "", "play the stored level headless with a scripted finger", 0, 0},
    {Command::Scenario, "scenario", "FILE.json",
     "run a scenario file; print one JSON line per printed step", 1, 1},
    {Command::Screenshot, "screenshot", "",
     "render a scene offscreen to a PNG (--scene NAME --out FILE.png)", 0, 0},
    {Command::Telemetry, "telemetry", "",
     "print what the game reported to analytics and attribution (--summary: counts)", 0, 0},
    {Command::Balance, "balance", "",
     "play many headless races per level and report how they went (--out DIR)", 0, 0},
};

// The highest values accepted, each one itself still allowed. Usage() writes several of them out
// again as plain numbers, so a change to a limit here needs the same change in the help text.
constexpr int kMaxPixels = 8192;
constexpr int kMaxFrames = 1000000;
constexpr int kMaxRaces = 1000;
constexpr int kMaxBalanceRaces = 100000;
constexpr int kMaxJobs = 256;
// The range of --dt is taken from the engine's clock, so the parser follows when the engine's
// limits change; the help text, which spells the range out, does not.
constexpr float kMinFrameSeconds = engine::Time::kMinHeadlessFrame;
constexpr float kMaxFrameSeconds = engine::Time::kMaxHeadlessFrame;
constexpr float kMaxRaceSeconds = 3600.0f;
constexpr float kMaxAdLatencySeconds = 30.0f;

// The match is exact and case-sensitive, and null means no such command. The pointer leads into
// the constant table, so it stays valid for the whole run.
const CommandInfo* FindCommand(std::string_view name) {
  for (const CommandInfo& info : kCommands) {
    if (info.name == name) return &info;
  }
  return nullptr;
}

// Command::None has no row in the table, so it gives null here and an empty text from CommandName.
const CommandInfo* FindCommand(Command command) {
  for (const CommandInfo& info : kCommands) {
    if (info.command == command) return &info;
  }
  return nullptr;
}

// Puts the program's name before a message, which must happen once per error: ApplyValue and
// ApplyCommandValues return texts that already have it, while MisplacedOption and BalanceMistake
// return bare ones for ParseCommandLine to wrap.
std::string Fail(std::string_view message) { return fmt::format("toboggan: {}", message); }

// A lone "-" is an ordinary word, not an option. Anything longer that starts with a dash counts as
// one, "-5" and "--" included.
bool LooksLikeOption(std::string_view argument) {
  return argument.size() > 1 && argument[0] == '-';
}

// Plain decimal digits only: from_chars for an unsigned type takes no sign, no spaces and no base
// prefix, and the end check rejects trailing text ("12abc").
std::optional<uint32_t> ParseSeed(std::string_view text) {
  uint32_t value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  // An empty text and a number too large for 32 bits both set an error: "4294967295" passes,
  // "4294967296" gives nothing.
  if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return value;
}

// Decimal or exponent notation, above zero and at most `highest`; inf and nan are refused.
std::optional<float> ParseSeconds(std::string_view text, float lowest, float highest) {
  float value = 0.0f;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
  // from_chars also reads "inf" and "nan", and a nan would slip through the comparisons, as each
  // of them is false for it. The test against zero matters when `lowest` is 0, as for --seconds:
  // it keeps "0" out.
  if (!std::isfinite(value) || value <= 0.0f || value < lowest || value > highest)
    return std::nullopt;
  return value;
}

// A whole number from `lowest` to `highest`, in plain decimal digits.
std::optional<int> ParseWhole(std::string_view text, int lowest, int highest) {
  const std::optional<uint32_t> value = ParseSeed(text);
  // The comparison is done unsigned, before the cast, so a value past the range of int is refused
  // rather than wrapped. `lowest` must not be negative: it would become a huge unsigned number and
  // nearly everything would be refused.
  if (!value || *value < static_cast<uint32_t>(lowest) || *value > static_cast<uint32_t>(highest))
    return std::nullopt;
  return static_cast<int>(*value);
}

// "540x960" (or "540X960").
std::optional<PixelSize> ParseSize(std::string_view text) {
  // Only the first cross splits the text. "540x960x2" leaves "960x2" for the height, which
  // ParseWhole refuses, and "x960" fails on its empty width.
  const size_t cross = text.find_first_of("xX");
  if (cross == std::string_view::npos) return std::nullopt;
  const std::optional<int> width = ParseWhole(text.substr(0, cross), 1, kMaxPixels);
  const std::optional<int> height = ParseWhole(text.substr(cross + 1), 1, kMaxPixels);
  if (!width || !height) return std::nullopt;
  return PixelSize{*width, *height};
}

// "low", "medium" or "high": the drawing's quality levels, cheapest first.
std::optional<int> ParseQuality(std::string_view text) {
  constexpr std::string_view kLevels[] = {"low", "medium", "high"};
  // The position in the list is the level that gets stored: "low" gives 0 and "high" gives 2. The
  // loop's bound is written by hand and has to match the list's length.
  for (int level = 0; level < 3; ++level) {
    if (text == kLevels[level]) return level;
  }
  return std::nullopt;
}

// Asks for a real file name before the ending, in upper or lower case: "a.png" and "A.PNG" pass,
// ".png" is too short, and "out/.png" fails because the character before the dot is a slash.
bool EndsWithPng(std::string_view name) {
  if (name.size() < 5 || name[name.size() - 5] == '/') return false;
  const std::string_view suffix = name.substr(name.size() - 4);
  const auto lower = [](char c) {
    // tolower is undefined for negative values, which a plain char can hold for bytes outside
    // ASCII, hence the cast to unsigned char first.
    return static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  };
  return suffix[0] == '.' && lower(suffix[1]) == 'p' && lower(suffix[2]) == 'n' &&
         lower(suffix[3]) == 'g';
}

// Values whose check depends on the command, which may come after them: kept as given until the
// whole line has been read.
struct CommandValues {
  // Views into the caller's arguments, not copies, so they are good only while those strings live.
  // An option that was not given has no value, which differs from one given as an empty text.
  std::optional<std::string_view> races;
  std::optional<std::string_view> out;
};

// Stores an option's value, or returns the error for a bad one.
std::string ApplyValue(std::string_view option, std::string_view value, CommandLine& out,
                       CommandValues& later) {
  // Each option named in TakesValue needs a branch in this chain. One without a branch would fall
  // through to the empty text at the end, so it would count as accepted while its value was
  // dropped.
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
    const std::optional<float> dt = ParseSeconds(value, kMinFrameSeconds, kMaxFrameSeconds);
    if (!dt) {
      return Fail(fmt::format("--dt expects a number of seconds from {} to {}, got '{}'",
                              kMinFrameSeconds, kMaxFrameSeconds, value));
    }
    out.dt = dt;
  } else if (option == "--scene") {
    if (value.empty()) return Fail("--scene expects a scene name or file, got ''");
    out.scene = std::string(value);
  } else if (option == "--size") {
    const std::optional<PixelSize> size = ParseSize(value);
    if (!size) {
      return Fail(fmt::format("--size expects WIDTHxHEIGHT in pixels, each from 1 to {}, got '{}'",
                              kMaxPixels, value));
    }
    out.size = size;
  } else if (option == "--quality") {
    const std::optional<int> level = ParseQuality(value);
    if (!level) return Fail(fmt::format("--quality expects low, medium or high, got '{}'", value));
    out.quality = level;
  } else if (option == "--frames") {
    const std::optional<int> frames = ParseWhole(value, 1, kMaxFrames);
    if (!frames) {
      return Fail(
          fmt::format("--frames expects a whole number from 1 to {}, got '{}'", kMaxFrames, value));
    }
    out.frames = frames;
  } else if (option == "--seconds") {
    const std::optional<float> seconds = ParseSeconds(value, 0.0f, kMaxRaceSeconds);
    if (!seconds) {
      return Fail(fmt::format("--seconds expects a positive number of seconds up to {}, got '{}'",
                              kMaxRaceSeconds, value));
    }
    out.seconds = seconds;
  } else if (option == "--races") {
    later.races = value;
  } else if (option == "--jobs") {
    const std::optional<int> jobs = ParseWhole(value, 1, kMaxJobs);
    if (!jobs) {
      return Fail(
          fmt::format("--jobs expects a whole number from 1 to {}, got '{}'", kMaxJobs, value));
    }
    out.jobs = jobs;
  } else if (option == "--bot") {
    // Every mode is accepted at this point because the command may not be known yet.
    // MisplacedOption and BalanceMistake later narrow the choice to what the command can play.
    if (value != "steer" && value != "lift" && value != "good" && value != "careless" &&
        value != "still")
      return Fail(
          fmt::format("--bot expects steer, lift, good, careless or still, got '{}'", value));
    out.bot = std::string(value);
  } else if (option == "--ad-watch") {
    std::string error;
    // Parsing serves only as a check here: the parsed result is dropped and the text itself is
    // stored. The reason written to `error` becomes the rest of the message.
    if (!engine::AdWatch::Parse(value, error)) return Fail("--ad-watch " + error);
    out.adWatch = std::string(value);
  } else if (option == "--ad-preview") {
    std::string error;
    if (!engine::ParseAdPreview(value, error)) return Fail("--ad-preview " + error);
    out.adPreview = std::string(value);
  } else if (option == "--ad-latency" || option == "--ad-fill") {
    // The two options share one check and differ in their upper bound and in the unit named by the
    // message. ParseSeconds does not fit because zero is a valid value for both. As there, the
    // finite test is what stops a nan.
    const bool latency = option == "--ad-latency";
    const float highest = latency ? kMaxAdLatencySeconds : 1.0f;
    float number = 0.0f;
    const auto [end, error] = std::from_chars(value.data(), value.data() + value.size(), number);
    if (error != std::errc() || end != value.data() + value.size() || !std::isfinite(number) ||
        number < 0.0f || number > highest) {
      return Fail(fmt::format("{} expects a number from 0 to {}{}, got '{}'", option, highest,
                              latency ? " seconds" : "", value));
    }
    (latency ? out.adLatency : out.adFill) = number;
  } else if (option == "--level") {
    const std::optional<int> level = ParseWhole(value, 0, kLastLevel);
    if (!level) {
      return Fail(fmt::format("--level expects a level from 0 to {}, got '{}'", kLastLevel, value));
    }
    out.level = level;
  } else if (option == "--out") {
    later.out = value;
  }
  return {};
}

// Checks and stores the values that depend on the command: balance plays far more races than a
// race run does, and writes its report into a folder rather than one picture.
std::string ApplyCommandValues(Command command, const CommandValues& later, CommandLine& out) {
  // This is false for a missing or unknown command too, so such a line gets the .png rule and the
  // lower race limit. These checks run before MisplacedOption: "race --out report" is told about
  // the .png ending, not that --out does not belong to race.
  const bool balance = command == Command::Balance;
  if (later.out) {
    const std::string_view value = *later.out;
    if (balance && value.empty()) return Fail("--out expects a folder for the report, got ''");
    if (!balance && !EndsWithPng(value))
      return Fail(fmt::format("--out expects a file name ending in .png, got '{}'", value));
    out.out = std::string(value);
  }
  if (later.races) {
    // "--races 5000" is fine for balance and refused for race, wherever the command stands on the
    // line, because the check waits until the command is known.
    const int highest = balance ? kMaxBalanceRaces : kMaxRaces;
    const std::optional<int> races = ParseWhole(*later.races, 1, highest);
    if (!races) {
      return Fail(fmt::format("--races expects a whole number from 1 to {}, got '{}'", highest,
                              *later.races));
    }
    out.races = races;
  }
  return {};
}

// The balance command's own rules: one level or all of them, a finger that plays a whole race
// and seeds that stay in range for every race.
std::string BalanceMistake(const CommandLine& c) {
  if (c.level && c.all) return "--level and --all exclude each other: pick one level or all";
  // Only steer and lift can be refused here, as ApplyValue has already turned away any word that
  // is not one of the five modes.
  if (c.bot && *c.bot != "good" && *c.bot != "careless" && *c.bot != "still")
    return fmt::format("--bot {} is for race only; balance plays good, careless or still", *c.bot);
  const std::uint64_t races = static_cast<std::uint64_t>(c.races.value_or(1));
  const std::uint64_t seed = c.seed.value_or(1);
  // The sum is taken in 64 bits, since in 32 it would wrap round and pass the test. Seed
  // 4294967290 with 6 races ends exactly on 4294967295 and is accepted; with 7 races it is
  // refused.
  if (seed + races - 1 > std::numeric_limits<uint32_t>::max()) {
    return fmt::format("--seed {} is too large for {} races: the last race's seed would pass {}",
                       seed, races, std::numeric_limits<uint32_t>::max());
  }
  return {};
}

// The options that belong to some commands only: what they are for, or an empty text when the
// command takes every option given.
std::string MisplacedOption(const CommandLine& c) {
  // Command::None stands for the game window. Its name is an empty text, which is why the messages
  // below put "the game window" in its place. The checks run in order and the first that applies
  // gives the message, so a line with several misplaced options names just one.
  const bool window = c.command == Command::None;
  const bool screenshot = c.command == Command::Screenshot;
  const std::string_view command = CommandName(c.command);
  if (c.command == Command::Scenario) {
    // A scenario runs on a fresh data folder, with the seed and frame length its file gives.
    if (c.dataDir) return "--data-dir does not apply to scenario: it runs on a fresh data folder";
    if (c.seed) return "--seed does not apply to scenario: the scenario file sets its seed";
    if (c.dt) return "--dt does not apply to scenario: the scenario file sets its frame length";
    if (c.offline)
      return "--offline does not apply to scenario: the scenario file sets its network";
    if (c.level) return "--level does not apply to scenario: the scenario file sets the level";
  }
  if (window && c.dt) return "--dt is for race and screenshot, not the game window";
  // The branches are split so that --data-dir is refused for balance alone, while --all and --jobs
  // are refused for everything else.
  if (c.command != Command::Balance) {
    const std::string_view where = window ? "the game window" : command;
    if (c.all) return fmt::format("--all is for balance only, not {}", where);
    if (c.jobs) return fmt::format("--jobs is for balance only, not {}", where);
  } else if (c.dataDir) {
    // Every race of the report starts from nothing, as a single race does.
    return "--data-dir does not apply to balance: every race runs on a fresh data folder";
  }
  if (c.command == Command::Telemetry) {
    // It only reads what a data folder holds.
    if (c.seed) return "--seed does not apply to telemetry: it only reads the data folder";
    if (c.dt) return "--dt does not apply to telemetry: it only reads the data folder";
    if (c.offline) return "--offline does not apply to telemetry: it only reads the data folder";
    if (c.level) return "--level does not apply to telemetry: it only reads the data folder";
    if (c.adWatch || c.adLatency || c.adFill)
      return "--ad-watch, --ad-latency and --ad-fill do not apply to telemetry: it only reads the "
             "data folder";
  } else if (c.summary) {
    return fmt::format("--summary is for telemetry only, not {}",
                       window ? std::string_view("the game window") : command);
  }
  // Race and balance skip this whole block, so a race takes any of the five modes, and balance has
  // its narrower choice checked in BalanceMistake.
  if (c.command != Command::Race && c.command != Command::Balance) {
    const std::string_view where = window ? "the game window" : command;
    if (c.seconds) return fmt::format("--seconds is for race and balance, not {}", where);
    if (c.races) return fmt::format("--races is for race and balance, not {}", where);
    if (c.bot && !screenshot) return fmt::format("--bot is for race and screenshot, not {}", where);
    // A mode that gets past the line above can only belong to a screenshot, which accepts a plain
    // --bot or an explicit steer.
    if (c.bot && c.bot != "steer")
      return fmt::format("--bot {} is for race only; a screenshot's finger steers", *c.bot);
  }
  if (!window && !screenshot) {
    if (c.scene)
      return fmt::format("--scene is for the game window and screenshot, not {}", command);
    if (c.size) return fmt::format("--size is for the game window and screenshot, not {}", command);
    if (c.quality)
      return fmt::format("--quality is for the game window and screenshot, not {}", command);
  }
  if (c.measureStartup && !window)
    return fmt::format("--measure-startup is for the game window only, not {}", command);
  // Balance enters this block as well, since it may not use --frames or --tap; only its --out is
  // let through.
  if (!screenshot) {
    const std::string_view where = window ? "the game window" : command;
    if (c.frames) return fmt::format("--frames is for screenshot only, not {}", where);
    if (c.tap) return fmt::format("--tap is for screenshot only, not {}", where);
    if (c.out && c.command != Command::Balance)
      return fmt::format("--out is for screenshot and balance, not {}", where);
  }
  if (c.adPreview && !window && !screenshot)
    return fmt::format("--ad-preview is for the game window and screenshot, not {}", command);
  return {};
}

// Tells the parser whether to look for a value after the name. A name found neither here nor in
// ApplyFlag is reported as an unknown option.
bool TakesValue(std::string_view option) {
  return option == "--data-dir" || option == "--seed" || option == "--dt" || option == "--scene" ||
         option == "--size" || option == "--quality" || option == "--frames" || option == "--out" ||
         option == "--seconds" || option == "--races" || option == "--bot" ||
         option == "--ad-watch" || option == "--ad-latency" || option == "--ad-fill" ||
         option == "--ad-preview" || option == "--level" || option == "--jobs";
}

// Sets a flag option; false when the option is not a flag we know.
bool ApplyFlag(std::string_view option, CommandLine& out) {
  // The flag is set before the parser looks for an inline value, so "--tap=1" sets it and then
  // ends in an error.
  if (option == "--help" || option == "-h") {
    out.help = true;
  } else if (option == "--version") {
    out.version = true;
  } else if (option == "--offline") {
    out.offline = true;
  } else if (option == "--tap") {
    out.tap = true;
  } else if (option == "--summary") {
    out.summary = true;
  } else if (option == "--measure-startup") {
    out.measureStartup = true;
  } else if (option == "--all") {
    out.all = true;
  } else {
    return false;
  }
  return true;
}

}  // namespace

// The view points into the command table, so the caller may keep it.
std::string_view CommandName(Command command) {
  const CommandInfo* info = FindCommand(command);
  return info ? info->name : std::string_view();
}

// The command is the first word that is neither an option nor an option's value, so options may
// stand on either side of it: "--seed 5 race" and "race --seed 5" mean the same.
ParseResult ParseCommandLine(const std::vector<std::string_view>& arguments) {
  ParseResult result;
  CommandLine& out = result.commandLine;
  bool onlyPositionalsLeft = false;
  std::vector<std::string_view> positionals;
  std::vector<std::string_view> seen;  // the options met so far: each may be given once
  CommandValues later;

  for (size_t i = 0; i < arguments.size(); ++i) {
    const std::string_view argument = arguments[i];
    // After a bare "--" every argument lands here, even one that starts with a dash, so a file
    // name such as "-run.json" can be given to a command.
    if (onlyPositionalsLeft || !LooksLikeOption(argument)) {
      positionals.push_back(argument);
      continue;
    }
    if (argument == "--") {
      onlyPositionalsLeft = true;
      continue;
    }

    // The split is at the first equals sign, so "--data-dir=a=b" keeps "a=b" as its value. Without
    // a sign, find returns npos and substr yields the whole argument.
    const size_t equals = argument.find('=');
    const std::string_view option = argument.substr(0, equals);
    const bool hasInlineValue = equals != std::string_view::npos;
    // Both spellings of help count as one option, so "-h --help" is refused as a repeat.
    const std::string_view name = option == "-h" ? "--help" : option;
    if (std::find(seen.begin(), seen.end(), name) != seen.end()) {
      result.error = Fail(fmt::format("{} is given more than once", option));
      return result;
    }
    seen.push_back(name);

    if (TakesValue(option)) {
      std::string_view value;
      if (hasInlineValue) {
        // An inline value may be empty or start with dashes, which a separate one may not always
        // do. "--scene=" therefore reaches ApplyValue, which refuses the empty text with its own
        // message.
        value = argument.substr(equals + 1);
      } else if (option == "--bot") {
        // The finger's mode may be left out: a plain --bot steers. A word after it that is not a
        // command is its mode, so a wrong mode gets the option's own message.
        const bool modeFollows = i + 1 < arguments.size() && !LooksLikeOption(arguments[i + 1]) &&
                                 !FindCommand(arguments[i + 1]);
        // "--bot race" steers and leaves race to be the command, while "--bot lift race" uses up
        // lift as the mode. The increment keeps the loop from reading the mode again as a
        // positional word.
        value = modeFollows ? arguments[++i] : std::string_view("steer");
      } else if (i + 1 < arguments.size() && !arguments[i + 1].starts_with("--")) {
        value = arguments[++i];
      } else {
        result.error = Fail(fmt::format("{} expects a value", option));
        return result;
      }
      result.error = ApplyValue(option, value, out, later);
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

  // This must come before MisplacedOption, which looks at the stored --races and --out, and those
  // are stored only here. An unknown command is still null at this point and is reported further
  // down, after any fault in these two values.
  const CommandInfo* info = positionals.empty() ? nullptr : FindCommand(positionals.front());
  result.error = ApplyCommandValues(info ? info->command : Command::None, later, out);
  if (!result.ok()) return result;

  if (positionals.empty()) {
    if (const std::string misplaced = MisplacedOption(out); !misplaced.empty())
      result.error = Fail(misplaced);
    return result;
  }

  if (!info) {
    result.error = Fail(fmt::format("unknown command '{}'", positionals.front()));
    return result;
  }
  // MisplacedOption and BalanceMistake read the command from `out`, so it has to be set before
  // either is called.
  out.command = info->command;
  out.args.assign(positionals.begin() + 1, positionals.end());

  if (out.args.size() < info->minArgs) {
    result.error = Fail(fmt::format("{} expects {}", info->name, info->argsSyntax));
  } else if (out.args.size() > info->maxArgs) {
    // The index maxArgs is that of the first word too many: for "scenario a.json b.json" it is 1
    // and the message names b.json.
    result.error =
        Fail(fmt::format("unexpected argument '{}' after {}", out.args[info->maxArgs], info->name));
  } else if (const std::string misplaced = MisplacedOption(out); !misplaced.empty()) {
    result.error = Fail(misplaced);
  } else if (out.command == Command::Balance && !out.help && !out.version) {
    if (const std::string mistake = BalanceMistake(out); !mistake.empty())
      result.error = Fail(mistake);
  } else if (out.command == Command::Screenshot && !out.help && !out.version) {
    if (!out.scene) {
      result.error = Fail("screenshot expects --scene NAME");
    } else if (!out.out) {
      result.error = Fail("screenshot expects --out FILE.png");
    }
  }
  return result;
}

ParseResult ParseCommandLine(int argc, const char* const* argv) {
  std::vector<std::string_view> arguments;
  // Starts at 1 to leave out the program's own name. The views point at the argv strings without
  // copying them.
  for (int i = 1; i < argc; ++i)
    arguments.emplace_back(argv[i]);
  return ParseCommandLine(arguments);
}

// Only the list of commands is built from the table. The options, their ranges and their defaults
// are written by hand and have to be kept in step with the checks above.
std::string Usage() {
  std::string text =
      "Usage: toboggan [COMMAND] [ARGS] [OPTIONS]\n"
      "\n"
      "Without a command, starts the game in a window, on the loading screen. Esc is the\n"
      "back key (home from a race, quit from the main menu); the log goes to toboggan.log\n"
      "in the data folder.\n"
      "\n"
      "Commands:\n";
  for (const CommandInfo& info : kCommands) {
    const std::string synopsis = info.argsSyntax.empty()
                                     ? std::string(info.name)
                                     : fmt::format("{} {}", info.name, info.argsSyntax);
    // Padding to 22 after two spaces puts the summaries in the same column as the option
    // descriptions below. "scenario FILE.json" takes 18 of them; a synopsis of 22 or more would
    // touch its summary, as nothing else separates the two.
    text += fmt::format("  {:<22}{}\n", synopsis, info.summary);
  }
  text +=
      "\n"
      "Balance plays each level's races in runs of up to ten, a run from race k (from 0)\n"
      "as 'toboggan race --level N --bot B --seed S+k --races 10' plays it, and reports\n"
      "the player's ranks, the wins by car and by grid slot, failures, times, bumps and\n"
      "launches per level.\n"
      "\n"
      "The race is reached as a player reaches it, through the loading scene and the level\n"
      "flow: it plays the level stored in the data folder, and a completed race stores the\n"
      "next one, so races run one after another on one --data-dir carry on the progress.\n"
      "\n"
      "Options:\n"
      "  -h, --help            print this help and exit\n"
      "  --version             print the version and exit\n"
      "  --data-dir DIR        keep stored settings and telemetry in DIR (default\n"
      "                        $XDG_DATA_HOME/toboggan;\n"
      "                        a headless race or screenshot uses a fresh one; not scenario)\n"
      "  --seed N              seed for everything random, 0 to 4294967295 (not scenario)\n"
      "  --dt SECONDS          length of one headless frame, 0.0001 to 1 (race, screenshot;\n"
      "                        default 1/60)\n"
      "  --offline             run as if the network were unreachable: remote\n"
      "                        configuration, messaging and ads fail (not telemetry,\n"
      "                        scenario)\n"
      "  --scene NAME          the scene to show: a build-list name or a scene file\n"
      "                        (game window, screenshot)\n"
      "  --size WxH            window or picture size in pixels (default 540x960)\n"
      "  --quality LEVEL       low, medium or high drawing (game window, screenshot), for\n"
      "                        this run only; the window otherwise uses the settings\n"
      "                        panel's level, else one chosen for the machine; the\n"
      "                        screenshot's default is high\n"
      "  --frames N            frames to play before the screenshot (default 30)\n"
      "  --tap                 tap the middle of the screen after the first frame (screenshot)\n"
      "  --seconds S           game-time limit of each headless race, up to 3600; a race\n"
      "                        still running then is reported as timed out (default: 90,\n"
      "                        and a race that has not ended by then fails)\n"
      "  --races N             headless races in a row, each started from the game-over\n"
      "                        panel's next button, up to 1000 (default 1); balance: races\n"
      "                        per level, up to 100000 (default 100)\n"
      "  --bot [steer|lift|good|careless|still]\n"
      "                        a scripted finger that holds and steers (race, screenshot);\n"
      "                        lift: the race's finger lifts once to pause; good: it keeps\n"
      "                        the car inside the track's edges; careless: it swings wide\n"
      "                        and late; still: it touches to start and never steers (race\n"
      "                        only; balance plays good, careless or still, default good)\n"
      "  --level N             play level N, 0 to 15, leaving the stored progress as it\n"
      "                        was (game window, race, screenshot, balance)\n"
      "  --all                 balance: every level, 0 to 15 (the default without --level)\n"
      "  --jobs N              balance: worker processes, 1 to 256 (default: one per core)\n"
      "  --out FILE.png        where the screenshot goes\n"
      "  --out DIR             balance: the folder for balance.csv (a row per race),\n"
      "                        balance_summary.csv (a row per level) and the pictures\n"
      "  --ad-watch end|S      full-screen ads close on their own: watched to the end, or\n"
      "                        after S seconds, 0 to 600 (default for race: end; else a\n"
      "                        tap on the close button closes them)\n"
      "  --ad-latency S        seconds the ad network takes to answer, 0 to 30 (default 1)\n"
      "  --ad-fill RATE        chance from 0 to 1 that an ad request is filled (default 0.9)\n"
      "  --ad-preview KIND     show one ad overlay at once: interstitial, rewarded, banner,\n"
      "                        mrec, appopen or consent (game window, screenshot)\n"
      "  --summary             telemetry: starts, completions and failures per level, a\n"
      "                        count per event, ad revenue per format\n"
      "  --measure-startup     start the game window as a player's launch does, show the\n"
      "                        first frame of the loading screen, print how long each step\n"
      "                        took from the process's start, and exit\n"
      "\n"
      "Options take their value as '--opt value' or '--opt=value'.\n"
      "\n"
      "The data folder also holds what the online services answer: remote_config.json, a\n"
      "JSON object of remote configuration values (\"Ads_DelayTimer\", \"First_Inter_Timer\"),\n"
      "and network.json, the network's behaviour: {\"offline\": false, \"latencySeconds\": 0.3,\n"
      "\"failureRate\": 0} (latency 0 to 30 s, failure rate 0 to 1). A scenario file gives\n"
      "them as \"remoteConfig\" and \"network\". What the game reported goes to telemetry.db.\n";
  return text;
}

// The two texts are joined as adjacent string literals, so the build has to define
// TOBOGGAN_VERSION with its quotes.
std::string VersionText() { return "toboggan " TOBOGGAN_VERSION; }

}  // namespace app
