/*
 * Pins down the command line from three sides: lists that have to parse, lists that have to be
 * refused, and runs of the built executable. The good lists are compared as whole CommandLine
 * values, so a field that changes without being asked for fails the case as well. The refused
 * lists are compared with the full text of the error, which makes the wording part of the
 * contract: a change to a message or a limit in the parser needs the same change in the tables.
 * The end-to-end table then checks exit codes and output streams, which the parser alone cannot
 * show.
 */
#include "app/CommandLine.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "tests/app/TobogganProcess.h"

namespace app {

// Readable failure messages for CommandLine comparisons.
void PrintTo(const CommandLine& c, std::ostream* os) {
  *os << "{command '" << CommandName(c.command) << "', args [";
  for (const std::string& arg : c.args)
    *os << "'" << arg << "' ";
  *os << "], help " << c.help << ", version " << c.version << ", dataDir "
      << c.dataDir.value_or("-") << ", seed " << (c.seed ? std::to_string(*c.seed) : "-") << ", dt "
      << (c.dt ? std::to_string(*c.dt) : "-") << ", offline " << c.offline << ", scene "
      << c.scene.value_or("-") << ", size "
      << (c.size ? std::to_string(c.size->width) + "x" + std::to_string(c.size->height) : "-")
      << ", quality " << (c.quality ? std::to_string(*c.quality) : "-") << ", frames "
      << (c.frames ? std::to_string(*c.frames) : "-") << ", tap " << c.tap << ", out "
      << c.out.value_or("-") << "}";
}

namespace {

using process_test::FirstLine;
using process_test::RunResult;
using process_test::RunToboggan;

// Builds the text that names a failing case, with quotes round each argument and a space after it:
// `--data-dir` and `/tmp/my data` become '--data-dir' '/tmp/my data', and an empty argument still
// shows as a pair of quotes.
std::string Join(const std::vector<std::string_view>& arguments) {
  std::string joined;
  for (std::string_view argument : arguments) {
    joined += '\'';
    joined += argument;
    joined += "' ";
  }
  return joined;
}

// One list the parser has to accept, with the complete result. Fields a case leaves alone keep
// their defaults in `expected`, so they are checked too. The arguments are views and own no text;
// the string literals used here last for the whole program.
struct GoodCase {
  std::vector<std::string_view> arguments;
  CommandLine expected;
};

// Starts from a default CommandLine, so a case spells out no more than the command, its positional
// arguments and the fields its options set.
CommandLine With(Command command, std::vector<std::string> args = {}) {
  CommandLine c;
  c.command = command;
  c.args = std::move(args);
  return c;
}

// Building the cases in code lets an expectation start as a copy of an earlier one with a few
// fields changed. push_back stores a copy of the expected value, so a variable such as `window`
// can be altered and used again for the next case without touching the one already stored.
std::vector<GoodCase> GoodCases() {
  std::vector<GoodCase> cases;
  cases.push_back({{}, CommandLine{}});
  cases.push_back({{"race"}, With(Command::Race)});
  CommandLine telemetrySummary = With(Command::Telemetry);
  telemetrySummary.summary = true;
  telemetrySummary.dataDir = "/tmp/data";
  cases.push_back({{"telemetry", "--summary", "--data-dir", "/tmp/data"}, telemetrySummary});
  cases.push_back({{"telemetry"}, With(Command::Telemetry)});
  cases.push_back({{"scenario", "levels/one.json"}, With(Command::Scenario, {"levels/one.json"})});

  // The base of the later screenshot cases: `fullShot`, `tiny` and `lowShot` start as copies of
  // it, so a change here changes what they expect as well.
  CommandLine shot = With(Command::Screenshot);
  shot.scene = "Gameplay";
  shot.out = "/tmp/race.png";
  cases.push_back({{"screenshot", "--scene", "Gameplay", "--out", "/tmp/race.png"}, shot});
  CommandLine fullShot = shot;
  // This case mixes both spellings, `--name value` and `--name=value`, with a switch ahead of the
  // command, and its scene path holds a space that has to survive as part of one argument.
  fullShot.scene = "tests/scenes/a b.json";
  fullShot.frames = 120;
  fullShot.tap = true;
  fullShot.size = PixelSize{1080, 1920};
  // An upper-case ending passes the check for .png, and the name is kept as typed.
  fullShot.out = "Shot.PNG";
  fullShot.seed = 3;
  cases.push_back({{"--tap", "screenshot", "--frames=120", "--size", "1080x1920", "--scene",
                    "tests/scenes/a b.json", "--out=Shot.PNG", "--seed", "3"},
                   fullShot});
  CommandLine tiny = shot;
  // Both ends of the range for a side, 1 and 8192, are accepted, here with a capital X between
  // them. Just outside it, `0x960` and `540x8193` are refused in `kBadCases`.
  tiny.size = PixelSize{1, 8192};
  tiny.frames = 1;
  cases.push_back(
      {{"screenshot", "--scene=Gameplay", "--out=/tmp/race.png", "--size=1X8192", "--frames", "1"},
       tiny});
  CommandLine lowShot = shot;
  // Quality is stored as a number for its name: low is 0, medium 1 and high 2, as the window cases
  // below go on to show. The digit itself is no valid value: `--quality 1` is refused.
  lowShot.quality = 0;
  cases.push_back(
      {{"screenshot", "--scene", "Gameplay", "--out", "/tmp/race.png", "--quality=low"}, lowShot});
  // The window takes a scene to start in, a size and a quality level.
  CommandLine window;
  window.scene = "playground.json";
  window.size = PixelSize{720, 1280};
  window.quality = 1;
  cases.push_back(
      {{"--scene", "playground.json", "--size=720x1280", "--quality", "medium"}, window});
  window.quality = 2;
  cases.push_back({{"--scene=playground.json", "--quality=high", "--size", "720x1280"}, window});
  // A measured launch takes the window's options.
  CommandLine measured;
  measured.measureStartup = true;
  measured.dataDir = "/tmp/data";
  measured.quality = 1;
  cases.push_back({{"--measure-startup", "--data-dir=/tmp/data", "--quality", "medium"}, measured});

  CommandLine everything = With(Command::Race);
  everything.seed = 42;
  everything.dt = 0.02f;
  everything.offline = true;
  everything.dataDir = "/tmp/data";
  // Options before and after the command, in both spellings.
  cases.push_back(
      {{"--seed", "42", "race", "--dt=0.02", "--offline", "--data-dir", "/tmp/data"}, everything});

  CommandLine raceWithBot = With(Command::Race);
  raceWithBot.seconds = 12.5f;
  raceWithBot.bot = "lift";
  raceWithBot.races = 3;
  cases.push_back({{"race", "--seconds", "12.5", "--bot=lift", "--races", "3"}, raceWithBot});
  CommandLine plainBot = With(Command::Race);
  // A bare --bot stands for `steer`, both at the end of the list and before the command name; an
  // unknown word such as `fly` is refused as a mode instead.
  plainBot.bot = "steer";
  cases.push_back({{"race", "--bot"}, plainBot});
  cases.push_back({{"--bot", "race"}, plainBot});  // a command after --bot is no mode
  // The steering bots, and a developer's level pick at both ends of its range.
  CommandLine good = With(Command::Race);
  good.bot = "good";
  good.level = 15;
  cases.push_back({{"race", "--level", "15", "--bot=good"}, good});
  CommandLine careless = With(Command::Race);
  careless.bot = "careless";
  cases.push_back({{"race", "--bot", "careless"}, careless});
  CommandLine still = With(Command::Race);
  still.bot = "still";
  cases.push_back({{"race", "--bot", "still"}, still});
  CommandLine balance = With(Command::Balance);
  balance.level = 5;
  balance.races = 100000;
  balance.bot = "still";
  // 100000 races use the seeds from 4294867296 to 4294867296 + 99999 = 4294967295, the top of the
  // 32-bit range; a first seed one higher would push the last race past it.
  balance.seed = 4294867296u;  // the last race's seed is the largest there is
  balance.jobs = 256;
  // For balance --out names a folder, so no .png ending is asked for, unlike for screenshot.
  balance.out = "report";
  cases.push_back({{"balance", "--level=5", "--races", "100000", "--bot", "still", "--seed",
                    "4294867296", "--jobs", "256", "--out", "report"},
                   balance});
  CommandLine balanceAll = With(Command::Balance);
  balanceAll.all = true;
  cases.push_back({{"balance", "--all"}, balanceAll});
  CommandLine windowLevel;
  windowLevel.level = 0;
  cases.push_back({{"--level=0"}, windowLevel});
  CommandLine shotLevel = With(Command::Screenshot);
  shotLevel.level = 7;
  shotLevel.out = "a.png";
  shotLevel.scene = "Gameplay";
  cases.push_back(
      {{"screenshot", "--scene", "Gameplay", "--out", "a.png", "--level", "7"}, shotLevel});

  CommandLine seedZero;
  // Zero is a real seed: `seed` is optional, so the result has to hold a set 0 and not an empty
  // field, as it would if zero were taken for none.
  seedZero.seed = 0;
  cases.push_back({{"--seed=0"}, seedZero});
  CommandLine seedMax;
  // The largest 32-bit unsigned value, 2^32 - 1. The next number, 4294967296, is refused in
  // `kBadCases`, so it must not wrap round to 0.
  seedMax.seed = 4294967295u;
  cases.push_back({{"--seed", "4294967295"}, seedMax});
  CommandLine leadingZeros;
  // Leading zeros are allowed and add nothing, so `007` is 7; a sign, a leading space or an 0x
  // prefix is refused.
  leadingZeros.seed = 7;
  cases.push_back({{"--seed", "007"}, leadingZeros});

  CommandLine smallDt = With(Command::Race);
  // Decimal numbers may use an exponent: `1e-3` is 0.001. The range is checked on the value, so
  // `1e-30` is refused although it is written the same way.
  smallDt.dt = 0.001f;
  cases.push_back({{"race", "--dt", "1e-3"}, smallDt});
  CommandLine halfDt = With(Command::Race);
  halfDt.dt = 0.5f;
  cases.push_back({{"race", "--dt=.5"}, halfDt});
  // The bounds themselves are accepted.
  CommandLine shortestDt = With(Command::Race);
  // The shortest frame is accepted together with the longest game time, so there is no limit on
  // the two combined: 3600 / 0.0001 makes 36 million frames.
  shortestDt.dt = 0.0001f;
  shortestDt.seconds = 3600.0f;
  cases.push_back({{"race", "--dt=0.0001", "--seconds", "3600"}, shortestDt});
  CommandLine longestDt = With(Command::Race);
  longestDt.dt = 1.0f;
  cases.push_back({{"race", "--dt=1"}, longestDt});

  CommandLine spacedDir;
  spacedDir.dataDir = "/tmp/my data";
  cases.push_back({{"--data-dir", "/tmp/my data"}, spacedDir});
  CommandLine equalsInDir;
  // The option's name ends at the first `=`, and a further `=` belongs to the value, here
  // `/tmp/a=b`.
  equalsInDir.dataDir = "/tmp/a=b";
  cases.push_back({{"--data-dir=/tmp/a=b"}, equalsInDir});
  // An explicit '=' lets a directory start with dashes.
  CommandLine dashedDir;
  dashedDir.dataDir = "--odd";
  cases.push_back({{"--data-dir=--odd"}, dashedDir});

  CommandLine help;
  help.help = true;
  cases.push_back({{"--help"}, help});
  cases.push_back({{"-h"}, help});
  CommandLine raceHelp = With(Command::Race);
  // Help is a flag beside the command, not a command of its own, so `race --help` keeps Race. `-h`
  // is the same option as `--help`, which is why giving both counts as giving it twice.
  raceHelp.help = true;
  cases.push_back({{"race", "--help"}, raceHelp});
  CommandLine version;
  version.version = true;
  cases.push_back({{"--version"}, version});

  // The ad network's options, on the commands they apply to.
  CommandLine adRace = With(Command::Race);
  adRace.offline = true;
  // The watch time is kept as text because it may be the word `end` as well as a number, so `2.5`
  // stays the string typed. The latency and the fill rate are plain numbers.
  adRace.adWatch = "2.5";
  adRace.adLatency = 0.0f;
  adRace.adFill = 0.25f;
  cases.push_back(
      {{"race", "--offline", "--ad-watch=2.5", "--ad-latency", "0", "--ad-fill", "0.25"}, adRace});
  CommandLine adScenario = With(Command::Scenario, {"s.json"});
  adScenario.adWatch = "end";
  cases.push_back({{"scenario", "s.json", "--ad-watch", "end"}, adScenario});
  CommandLine adPreview;
  adPreview.adPreview = "consent";
  cases.push_back({{"--ad-preview", "consent"}, adPreview});

  // After "--" everything is positional, even what looks like an option.
  cases.push_back({{"scenario", "--", "--odd.json"}, With(Command::Scenario, {"--odd.json"})});
  // Help needs none of a command's required options.
  CommandLine shotHelp = With(Command::Screenshot);
  shotHelp.help = true;
  cases.push_back({{"screenshot", "--help"}, shotHelp});
  return cases;
}

// The check of ok() comes first and prints the parser's error, which says more than the mismatch
// of the result that would follow. Both checks are non-fatal, so one failing case does not hide
// the ones after it.
TEST(CommandLineTest, ParsesGoodArgumentLists) {
  for (const GoodCase& c : GoodCases()) {
    const ParseResult result = ParseCommandLine(c.arguments);
    EXPECT_TRUE(result.ok()) << Join(c.arguments) << ": " << result.error;
    EXPECT_EQ(result.commandLine, c.expected) << Join(c.arguments);
  }
}

// One list the parser has to refuse, with its whole error: the program name, the option or command
// at fault, and for a bad value the range or form expected and the text as typed.
struct BadCase {
  std::vector<std::string_view> arguments;
  std::string_view error;
};

// Where a list has more than one thing wrong, the expected text also fixes which is reported. A
// bad value comes before a wrong command: `--frames 0` names the range, while `--frames 5` gets as
// far as being for screenshot only. Limits can depend on a command that comes later, so
// `--races=100001 balance` is held against 100000 and `--races 1001 race` against 1000. The seed
// limit depends on the race count: 4294967295 with 2 races would need 4294967296 for the second.
// Several rows sit one step outside a range, so moving a limit means moving its row too.
const BadCase kBadCases[] = {
    {{"--seed", "abc"}, "toboggan: --seed expects a whole number from 0 to 4294967295, got 'abc'"},
    {{"--seed", "4294967296"},
     "toboggan: --seed expects a whole number from 0 to 4294967295, got '4294967296'"},
    {{"--seed", "-1"}, "toboggan: --seed expects a whole number from 0 to 4294967295, got '-1'"},
    {{"--seed=+1"}, "toboggan: --seed expects a whole number from 0 to 4294967295, got '+1'"},
    {{"--seed=1.5"}, "toboggan: --seed expects a whole number from 0 to 4294967295, got '1.5'"},
    {{"--seed= 1"}, "toboggan: --seed expects a whole number from 0 to 4294967295, got ' 1'"},
    {{"--seed=12abc"}, "toboggan: --seed expects a whole number from 0 to 4294967295, got '12abc'"},
    {{"--seed=0x10"}, "toboggan: --seed expects a whole number from 0 to 4294967295, got '0x10'"},
    {{"--seed="}, "toboggan: --seed expects a whole number from 0 to 4294967295, got ''"},
    {{"--seed"}, "toboggan: --seed expects a value"},
    {{"race", "--seed", "--offline"}, "toboggan: --seed expects a value"},
    {{"--dt", "0"}, "toboggan: --dt expects a number of seconds from 0.0001 to 1, got '0'"},
    {{"--dt", "-0.5"}, "toboggan: --dt expects a number of seconds from 0.0001 to 1, got '-0.5'"},
    {{"--dt=inf"}, "toboggan: --dt expects a number of seconds from 0.0001 to 1, got 'inf'"},
    {{"--dt=nan"}, "toboggan: --dt expects a number of seconds from 0.0001 to 1, got 'nan'"},
    {{"--dt=1e40"}, "toboggan: --dt expects a number of seconds from 0.0001 to 1, got '1e40'"},
    {{"--dt=0.1s"}, "toboggan: --dt expects a number of seconds from 0.0001 to 1, got '0.1s'"},
    {{"--dt=fast"}, "toboggan: --dt expects a number of seconds from 0.0001 to 1, got 'fast'"},
    {{"--dt="}, "toboggan: --dt expects a number of seconds from 0.0001 to 1, got ''"},
    // A frame too short to move game time on, or one long enough to skip the track, never ends
    // or means nothing.
    {{"race", "--dt", "1e-30"},
     "toboggan: --dt expects a number of seconds from 0.0001 to 1, got '1e-30'"},
    {{"race", "--dt", "1.5"},
     "toboggan: --dt expects a number of seconds from 0.0001 to 1, got '1.5'"},
    {{"--dt"}, "toboggan: --dt expects a value"},
    {{"--data-dir="}, "toboggan: --data-dir expects a directory, got ''"},
    {{"--data-dir"}, "toboggan: --data-dir expects a value"},
    {{"--speed", "3"}, "toboggan: unknown option '--speed'"},
    {{"--speed=3"}, "toboggan: unknown option '--speed'"},
    {{"-x"}, "toboggan: unknown option '-x'"},
    {{"--offline=yes"}, "toboggan: --offline takes no value, got 'yes'"},
    {{"--help=me"}, "toboggan: --help takes no value, got 'me'"},
    {{"fly"}, "toboggan: unknown command 'fly'"},
    {{"Race"}, "toboggan: unknown command 'Race'"},
    {{"--", "--help"}, "toboggan: unknown command '--help'"},
    {{"race", "extra"}, "toboggan: unexpected argument 'extra' after race"},
    {{"scenario"}, "toboggan: scenario expects FILE.json"},
    {{"scenario", "a.json", "b.json"}, "toboggan: unexpected argument 'b.json' after scenario"},
    {{"screenshot", "a.png"}, "toboggan: unexpected argument 'a.png' after screenshot"},
    {{"screenshot", "--out", "a.png"}, "toboggan: screenshot expects --scene NAME"},
    {{"screenshot", "--scene", "Gameplay"}, "toboggan: screenshot expects --out FILE.png"},
    {{"screenshot", "--scene="}, "toboggan: --scene expects a scene name or file, got ''"},
    {{"--out", "shot.jpg"}, "toboggan: --out expects a file name ending in .png, got 'shot.jpg'"},
    {{"--out", "png"}, "toboggan: --out expects a file name ending in .png, got 'png'"},
    {{"--out", "pictures/.png"},
     "toboggan: --out expects a file name ending in .png, got 'pictures/.png'"},
    {{"--frames", "0"}, "toboggan: --frames expects a whole number from 1 to 1000000, got '0'"},
    {{"--frames", "1000001"},
     "toboggan: --frames expects a whole number from 1 to 1000000, got '1000001'"},
    {{"--frames=ten"}, "toboggan: --frames expects a whole number from 1 to 1000000, got 'ten'"},
    {{"--size", "540"},
     "toboggan: --size expects WIDTHxHEIGHT in pixels, each from 1 to 8192, got '540'"},
    {{"--size", "0x960"},
     "toboggan: --size expects WIDTHxHEIGHT in pixels, each from 1 to 8192, got '0x960'"},
    {{"--size", "540x8193"},
     "toboggan: --size expects WIDTHxHEIGHT in pixels, each from 1 to 8192, got '540x8193'"},
    {{"--size", "540x960x2"},
     "toboggan: --size expects WIDTHxHEIGHT in pixels, each from 1 to 8192, got '540x960x2'"},
    {{"--size=-540x960"},
     "toboggan: --size expects WIDTHxHEIGHT in pixels, each from 1 to 8192, got '-540x960'"},
    {{"--tap=yes"}, "toboggan: --tap takes no value, got 'yes'"},
    {{"--frames", "5"}, "toboggan: --frames is for screenshot only, not the game window"},
    {{"--tap"}, "toboggan: --tap is for screenshot only, not the game window"},
    {{"--out", "a.png"}, "toboggan: --out is for screenshot and balance, not the game window"},
    {{"race", "--tap"}, "toboggan: --tap is for screenshot only, not race"},
    {{"race", "--summary"}, "toboggan: --summary is for telemetry only, not race"},
    {{"--summary"}, "toboggan: --summary is for telemetry only, not the game window"},
    {{"telemetry", "--seed", "3"},
     "toboggan: --seed does not apply to telemetry: it only reads the data folder"},
    {{"telemetry", "--offline"},
     "toboggan: --offline does not apply to telemetry: it only reads the data folder"},
    {{"telemetry", "--ad-latency", "2"},
     "toboggan: --ad-watch, --ad-latency and --ad-fill do not apply to telemetry: it only reads "
     "the data folder"},
    {{"telemetry", "log"}, "toboggan: unexpected argument 'log' after telemetry"},
    {{"scenario", "a.json", "--offline"},
     "toboggan: --offline does not apply to scenario: the scenario file sets its network"},
    {{"race", "--seconds", "0"},
     "toboggan: --seconds expects a positive number of seconds up to 3600, got '0'"},
    {{"race", "--seconds", "1e30", "--dt", "1"},
     "toboggan: --seconds expects a positive number of seconds up to 3600, got '1e30'"},
    {{"race", "--seconds=3600.5"},
     "toboggan: --seconds expects a positive number of seconds up to 3600, got '3600.5'"},
    // An option given twice is refused rather than one of its values silently dropped.
    {{"race", "--seed", "5", "--seed", "6"}, "toboggan: --seed is given more than once"},
    {{"race", "--seed=5", "--races", "2", "--seed=5"}, "toboggan: --seed is given more than once"},
    {{"race", "--bot", "--bot", "lift"}, "toboggan: --bot is given more than once"},
    {{"--tap", "screenshot", "--tap"}, "toboggan: --tap is given more than once"},
    {{"-h", "--help"}, "toboggan: --help is given more than once"},
    // Options a command would ignore are refused.
    {{"scenario", "s.json", "--data-dir", "/tmp/d"},
     "toboggan: --data-dir does not apply to scenario: it runs on a fresh data folder"},
    {{"--seed", "3", "scenario", "s.json"},
     "toboggan: --seed does not apply to scenario: the scenario file sets its seed"},
    {{"scenario", "s.json", "--dt=0.02"},
     "toboggan: --dt does not apply to scenario: the scenario file sets its frame length"},
    {{"--dt", "0.02"}, "toboggan: --dt is for race and screenshot, not the game window"},
    {{"race", "--bot=fly"},
     "toboggan: --bot expects steer, lift, good, careless or still, got 'fly'"},
    {{"race", "--races", "0"}, "toboggan: --races expects a whole number from 1 to 1000, got '0'"},
    {{"race", "--races=2.5"}, "toboggan: --races expects a whole number from 1 to 1000, got '2.5'"},
    {{"--races", "1001", "race"},
     "toboggan: --races expects a whole number from 1 to 1000, got '1001'"},
    // The balance simulator: many more races, a report folder, its own exclusions.
    {{"balance", "--races", "0"},
     "toboggan: --races expects a whole number from 1 to 100000, got '0'"},
    {{"--races=100001", "balance"},
     "toboggan: --races expects a whole number from 1 to 100000, got '100001'"},
    {{"balance", "--level", "3", "--all"},
     "toboggan: --level and --all exclude each other: pick one level or all"},
    {{"balance", "--bot", "lift"},
     "toboggan: --bot lift is for race only; balance plays good, careless or still"},
    {{"balance", "--seed", "4294967295", "--races", "2"},
     "toboggan: --seed 4294967295 is too large for 2 races: the last race's seed would pass "
     "4294967295"},
    {{"balance", "--jobs", "0"}, "toboggan: --jobs expects a whole number from 1 to 256, got '0'"},
    {{"balance", "--jobs=257"}, "toboggan: --jobs expects a whole number from 1 to 256, got '257'"},
    {{"race", "--jobs", "2"}, "toboggan: --jobs is for balance only, not race"},
    {{"--all"}, "toboggan: --all is for balance only, not the game window"},
    {{"balance", "--data-dir", "/tmp/d"},
     "toboggan: --data-dir does not apply to balance: every race runs on a fresh data folder"},
    {{"balance", "--out="}, "toboggan: --out expects a folder for the report, got ''"},
    {{"race", "--out", "a.png"}, "toboggan: --out is for screenshot and balance, not race"},
    {{"screenshot", "--scene", "Gameplay", "--out", "a.png", "--races", "2"},
     "toboggan: --races is for race and balance, not screenshot"},
    {{"race", "--bot", "fly"},
     "toboggan: --bot expects steer, lift, good, careless or still, got 'fly'"},
    {{"screenshot", "--scene", "Gameplay", "--out", "a.png", "--bot", "careless"},
     "toboggan: --bot careless is for race only; a screenshot's finger steers"},
    {{"race", "--level", "16"}, "toboggan: --level expects a level from 0 to 15, got '16'"},
    {{"race", "--level=-1"}, "toboggan: --level expects a level from 0 to 15, got '-1'"},
    {{"--level", "2.5"}, "toboggan: --level expects a level from 0 to 15, got '2.5'"},
    {{"race", "--level", "4", "--level", "5"}, "toboggan: --level is given more than once"},
    {{"scenario", "s.json", "--level", "3"},
     "toboggan: --level does not apply to scenario: the scenario file sets the level"},
    {{"scenario", "s.json", "--bot", "lift"},
     "toboggan: --bot is for race and screenshot, not scenario"},
    {{"screenshot", "--scene", "Gameplay", "--out", "a.png", "--bot", "lift"},
     "toboggan: --bot lift is for race only; a screenshot's finger steers"},
    {{"--seconds", "3"}, "toboggan: --seconds is for race and balance, not the game window"},
    {{"race", "--scene", "Gameplay"},
     "toboggan: --scene is for the game window and screenshot, not race"},
    {{"scenario", "s.json", "--size", "10x10"},
     "toboggan: --size is for the game window and screenshot, not scenario"},
    {{"--quality", "ultra"}, "toboggan: --quality expects low, medium or high, got 'ultra'"},
    {{"--quality", "1"}, "toboggan: --quality expects low, medium or high, got '1'"},
    {{"--quality=Medium"}, "toboggan: --quality expects low, medium or high, got 'Medium'"},
    {{"race", "--quality", "low"},
     "toboggan: --quality is for the game window and screenshot, not race"},
    {{"race", "--ad-watch", "later"},
     "toboggan: --ad-watch expects 'end' or a number of seconds from 0 to 600, got 'later'"},
    {{"race", "--ad-watch=601"},
     "toboggan: --ad-watch expects 'end' or a number of seconds from 0 to 600, got '601'"},
    {{"race", "--ad-latency", "31"},
     "toboggan: --ad-latency expects a number from 0 to 30 seconds, got '31'"},
    {{"race", "--ad-latency=nan"},
     "toboggan: --ad-latency expects a number from 0 to 30 seconds, got 'nan'"},
    {{"race", "--ad-fill", "1.01"}, "toboggan: --ad-fill expects a number from 0 to 1, got '1.01'"},
    {{"race", "--ad-fill", "-0.1"}, "toboggan: --ad-fill expects a number from 0 to 1, got '-0.1'"},
    {{"--ad-preview", "popup"},
     "toboggan: --ad-preview expects interstitial, rewarded, banner, mrec, appopen or consent, "
     "got 'popup'"},
    {{"race", "--ad-preview", "banner"},
     "toboggan: --ad-preview is for the game window and screenshot, not race"},
    {{"race", "--measure-startup"},
     "toboggan: --measure-startup is for the game window only, not race"},
    {{"screenshot", "--scene=a", "--out=b.png", "--measure-startup"},
     "toboggan: --measure-startup is for the game window only, not screenshot"},
    {{"--measure-startup=yes"}, "toboggan: --measure-startup takes no value, got 'yes'"},
};

TEST(CommandLineTest, RejectsBadArgumentListsWithOneClearLine) {
  for (const BadCase& c : kBadCases) {
    const ParseResult result = ParseCommandLine(c.arguments);
    EXPECT_FALSE(result.ok()) << Join(c.arguments);
    // The parser's text stops here; the executable adds `(see toboggan --help)` after it, as the
    // end-to-end cases expect.
    EXPECT_EQ(result.error, c.error) << Join(c.arguments);
    EXPECT_EQ(result.error.find('\n'), std::string::npos) << result.error;
  }
}

// The count of 4 includes the program name, so three arguments are parsed. If the name were not
// skipped, `toboggan` would be taken for a command and refused as unknown.
TEST(CommandLineTest, ArgvFormSkipsTheProgramName) {
  const char* argv[] = {"toboggan", "race", "--seed", "5"};
  const ParseResult result = ParseCommandLine(4, argv);
  ASSERT_TRUE(result.ok()) << result.error;
  EXPECT_EQ(result.commandLine.command, Command::Race);
  // `seed` is an optional, and an empty one is equal to no number, so this also checks that a
  // value was set.
  EXPECT_EQ(result.commandLine.seed, 5u);
  EXPECT_TRUE(result.commandLine.args.empty());
}

// Takes a command's name from CommandName and parses it back, which guards against the two sides
// knowing a command by different words. The list is written out by hand, so a new command has to
// be added to it to be covered.
TEST(CommandLineTest, CommandNamesParseBackToTheirCommand) {
  for (Command command : {Command::Race, Command::Scenario, Command::Screenshot, Command::Telemetry,
                          Command::Balance}) {
    const std::string_view name = CommandName(command);
    ASSERT_FALSE(name.empty());
    // The smallest argument list each command accepts.
    std::vector<std::string_view> arguments = {name};
    if (command == Command::Scenario) arguments.push_back("s.json");
    if (command == Command::Screenshot)
      arguments.insert(arguments.end(), {"--scene=a", "--out=b.png"});
    EXPECT_EQ(ParseCommandLine(arguments).commandLine.command, command) << name;
  }
  // None means that no command was given, so there is no word to type for it.
  EXPECT_EQ(CommandName(Command::None), "");
}

// Looks for the options and commands anywhere in the help text, so its order and layout may change
// freely while the spelling, with the placeholder after an option, may not. A new option needs an
// entry here to be covered.
TEST(CommandLineTest, UsageListsEveryCommandAndOption) {
  const std::string usage = Usage();
  // The newline is part of the check, so nothing may follow on the first line; `kUsageLine`
  // repeats the text for the end-to-end cases.
  EXPECT_TRUE(usage.starts_with("Usage: toboggan [COMMAND] [ARGS] [OPTIONS]\n"));
  for (std::string_view word : {"race",
                                "scenario FILE.json",
                                "screenshot",
                                "-h, --help",
                                "--version",
                                "--data-dir DIR",
                                "--seed N",
                                "--dt SECONDS",
                                "--offline",
                                "--scene NAME",
                                "--size WxH",
                                "--quality LEVEL",
                                "--frames N",
                                "--tap",
                                "--out FILE.png",
                                "--ad-watch end|S",
                                "--ad-latency S",
                                "--ad-fill RATE",
                                "--ad-preview KIND",
                                "--measure-startup",
                                "balance",
                                "--all",
                                "--jobs N",
                                "--out DIR"}) {
    EXPECT_NE(usage.find(word), std::string::npos) << word;
  }
}

// End to end: the built executable, its exit code and the first line on each stream.

struct EndToEndCase {
  std::vector<std::string_view> arguments;
  // 0 for success, 2 for a refused command line or a scenario file that cannot be opened, and 1
  // for a scene that does not load or a display that is missing.
  int exitCode;
  std::string_view firstOutLine;  // stdout
  std::string_view firstErrLine;  // stderr
};

constexpr std::string_view kUsageLine = "Usage: toboggan [COMMAND] [ARGS] [OPTIONS]";

// Joined from three literals into one line, since an error may take up only one. It is what the
// program says where SDL offers no driver but `offscreen`, so the cases that use it depend on the
// environment they run in.
constexpr std::string_view kNoDisplayLine =
    "toboggan: no display to open the game window on (only the 'offscreen' video driver); run "
    "headless with 'toboggan race', 'toboggan scenario FILE.json' or 'SDL_VIDEODRIVER=offscreen "
    "toboggan screenshot --scene NAME --out FILE.png'";

// Pairs of options show which one wins: `--help` goes before `--version` and before running the
// race, but a bad value is reported even with `--version` beside it. The hint `(see toboggan
// --help)` closes the errors about the command line itself and is absent when a file, a scene or
// the display is the problem. The one successful screenshot gives no --size, so its 540x960 is the
// default.
const EndToEndCase kEndToEndCases[] = {
    // Without a command the game opens its window, and says how to run headless without one.
    {{}, 1, "", kNoDisplayLine},
    {{"--help"}, 0, kUsageLine, ""},
    {{"-h"}, 0, kUsageLine, ""},
    {{"race", "--seed", "3", "--help"}, 0, kUsageLine, ""},
    {{"--version"}, 0, "toboggan " TOBOGGAN_VERSION, ""},
    {{"--help", "--version"}, 0, kUsageLine, ""},
    {{"scenario", "a.json"}, 2, "", "toboggan: a.json: cannot open the file"},
    {{"scenario", "a.json", "--data-dir", "/tmp/toboggan-cli-test"},
     2,
     "",
     "toboggan: --data-dir does not apply to scenario: it runs on a fresh data folder (see "
     "toboggan --help)"},
    {{"race", "--seed", "5", "--seed", "6"},
     2,
     "",
     "toboggan: --seed is given more than once (see toboggan --help)"},
    {{"--seed", "1"}, 1, "", kNoDisplayLine},
    {{"screenshot", "--out", "/tmp/toboggan-cli-shot.png"},
     2,
     "",
     "toboggan: screenshot expects --scene NAME (see toboggan --help)"},
    {{"screenshot", "--scene", "/tmp/toboggan-cli-no-such-scene.json", "--out",
      "/tmp/toboggan-cli-shot.png"},
     1,
     "",
     "toboggan: scene '/tmp/toboggan-cli-no-such-scene.json' is not in the build list and did not "
     "load as a file: /tmp/toboggan-cli-no-such-scene.json: no such file"},
    // The toboggan mode is in the build list by its name.
    {{"screenshot", "--scene", "Toboggan", "--frames", "2", "--out",
      "/tmp/toboggan-cli-toboggan.png"},
     0,
     "wrote /tmp/toboggan-cli-toboggan.png (540x960, 2 frames)",
     ""},
    {{"--seed", "abc"},
     2,
     "",
     "toboggan: --seed expects a whole number from 0 to 4294967295, got 'abc' (see toboggan "
     "--help)"},
    {{"fly"}, 2, "", "toboggan: unknown command 'fly' (see toboggan --help)"},
    {{"race", "--speed"}, 2, "", "toboggan: unknown option '--speed' (see toboggan --help)"},
    {{"--dt"}, 2, "", "toboggan: --dt expects a value (see toboggan --help)"},
    {{"--version", "--dt=0"},
     2,
     "",
     "toboggan: --dt expects a number of seconds from 0.0001 to 1, got '0' (see toboggan --help)"},
};

// Starts the real program once per case, so the exit code and both streams are checked as a shell
// would see them. The checks are non-fatal and name the arguments, and a wrong exit code also
// prints both streams in full.
TEST(CommandLineEndToEndTest, ExitCodesAndFirstLines) {
  for (const EndToEndCase& c : kEndToEndCases) {
    const RunResult run = RunToboggan(c.arguments);
    EXPECT_EQ(run.exitCode, c.exitCode) << Join(c.arguments) << "\n" << run.out << run.err;
    // Only the first line counts here, because help prints more; standard error is checked in full
    // below.
    EXPECT_EQ(FirstLine(run.out), c.firstOutLine) << Join(c.arguments);
    EXPECT_EQ(FirstLine(run.err), c.firstErrLine) << Join(c.arguments);
    // Errors are one line; nothing else goes to stderr.
    if (!run.err.empty()) {
      // FirstLine leaves out the newline, so adding one back gives the whole stream when the error
      // is a single finished line. A second line, or a missing newline at the end, fails here.
      EXPECT_EQ(run.err, FirstLine(run.err) + "\n") << Join(c.arguments);
    }
  }
}

}  // namespace
}  // namespace app
