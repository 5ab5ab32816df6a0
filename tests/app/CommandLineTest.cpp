#include "app/CommandLine.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <ostream>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

namespace app {

// Readable failure messages for CommandLine comparisons.
void PrintTo(const CommandLine& c, std::ostream* os) {
  *os << "{command '" << CommandName(c.command) << "', args [";
  for (const std::string& arg : c.args)
    *os << "'" << arg << "' ";
  *os << "], help " << c.help << ", version " << c.version << ", dataDir "
      << c.dataDir.value_or("-") << ", seed " << (c.seed ? std::to_string(*c.seed) : "-") << ", dt "
      << (c.dt ? std::to_string(*c.dt) : "-") << ", offline " << c.offline << "}";
}

namespace {

std::string Join(const std::vector<std::string_view>& arguments) {
  std::string joined;
  for (std::string_view argument : arguments)
    joined += "'" + std::string(argument) + "' ";
  return joined;
}

struct GoodCase {
  std::vector<std::string_view> arguments;
  CommandLine expected;
};

CommandLine With(Command command, std::vector<std::string> args = {}) {
  CommandLine c;
  c.command = command;
  c.args = std::move(args);
  return c;
}

std::vector<GoodCase> GoodCases() {
  std::vector<GoodCase> cases;
  cases.push_back({{}, CommandLine{}});
  cases.push_back({{"race"}, With(Command::Race)});
  cases.push_back({{"scenario", "levels/one.json"}, With(Command::Scenario, {"levels/one.json"})});
  cases.push_back({{"screenshot", "a.png", "b"}, With(Command::Screenshot, {"a.png", "b"})});

  CommandLine everything = With(Command::Race);
  everything.seed = 42;
  everything.dt = 0.02f;
  everything.offline = true;
  everything.dataDir = "/tmp/data";
  // Options before and after the command, in both spellings.
  cases.push_back(
      {{"--seed", "42", "race", "--dt=0.02", "--offline", "--data-dir", "/tmp/data"}, everything});

  CommandLine seedZero;
  seedZero.seed = 0;
  cases.push_back({{"--seed=0"}, seedZero});
  CommandLine seedMax;
  seedMax.seed = 4294967295u;
  cases.push_back({{"--seed", "4294967295"}, seedMax});
  CommandLine leadingZeros;
  leadingZeros.seed = 7;
  cases.push_back({{"--seed", "007"}, leadingZeros});
  CommandLine lastWins;
  lastWins.seed = 2;
  cases.push_back({{"--seed", "1", "--seed=2"}, lastWins});

  CommandLine smallDt;
  smallDt.dt = 0.001f;
  cases.push_back({{"--dt", "1e-3"}, smallDt});
  CommandLine halfDt;
  halfDt.dt = 0.5f;
  cases.push_back({{"--dt=.5"}, halfDt});

  CommandLine spacedDir;
  spacedDir.dataDir = "/tmp/my data";
  cases.push_back({{"--data-dir", "/tmp/my data"}, spacedDir});
  CommandLine equalsInDir;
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
  raceHelp.help = true;
  cases.push_back({{"race", "--help"}, raceHelp});
  CommandLine version;
  version.version = true;
  cases.push_back({{"--version"}, version});

  // After "--" everything is positional, even what looks like an option.
  cases.push_back({{"scenario", "--", "--odd.json"}, With(Command::Scenario, {"--odd.json"})});
  cases.push_back({{"screenshot", "-"}, With(Command::Screenshot, {"-"})});
  return cases;
}

TEST(CommandLineTest, ParsesGoodArgumentLists) {
  for (const GoodCase& c : GoodCases()) {
    const ParseResult result = ParseCommandLine(c.arguments);
    EXPECT_TRUE(result.ok()) << Join(c.arguments) << ": " << result.error;
    EXPECT_EQ(result.commandLine, c.expected) << Join(c.arguments);
  }
}

struct BadCase {
  std::vector<std::string_view> arguments;
  std::string_view error;
};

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
    {{"--dt", "0"}, "toboggan: --dt expects a positive number of seconds, got '0'"},
    {{"--dt", "-0.5"}, "toboggan: --dt expects a positive number of seconds, got '-0.5'"},
    {{"--dt=inf"}, "toboggan: --dt expects a positive number of seconds, got 'inf'"},
    {{"--dt=nan"}, "toboggan: --dt expects a positive number of seconds, got 'nan'"},
    {{"--dt=1e40"}, "toboggan: --dt expects a positive number of seconds, got '1e40'"},
    {{"--dt=0.1s"}, "toboggan: --dt expects a positive number of seconds, got '0.1s'"},
    {{"--dt=fast"}, "toboggan: --dt expects a positive number of seconds, got 'fast'"},
    {{"--dt="}, "toboggan: --dt expects a positive number of seconds, got ''"},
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
};

TEST(CommandLineTest, RejectsBadArgumentListsWithOneClearLine) {
  for (const BadCase& c : kBadCases) {
    const ParseResult result = ParseCommandLine(c.arguments);
    EXPECT_FALSE(result.ok()) << Join(c.arguments);
    EXPECT_EQ(result.error, c.error) << Join(c.arguments);
    EXPECT_EQ(result.error.find('\n'), std::string::npos) << result.error;
  }
}

TEST(CommandLineTest, ArgvFormSkipsTheProgramName) {
  const char* argv[] = {"toboggan", "race", "--seed", "5"};
  const ParseResult result = ParseCommandLine(4, argv);
  ASSERT_TRUE(result.ok()) << result.error;
  EXPECT_EQ(result.commandLine.command, Command::Race);
  EXPECT_EQ(result.commandLine.seed, 5u);
  EXPECT_TRUE(result.commandLine.args.empty());
}

TEST(CommandLineTest, CommandNamesParseBackToTheirCommand) {
  for (Command command : {Command::Race, Command::Scenario, Command::Screenshot}) {
    const std::string_view name = CommandName(command);
    ASSERT_FALSE(name.empty());
    // The smallest argument list each command accepts.
    std::vector<std::string_view> arguments = {name};
    if (command == Command::Scenario) arguments.push_back("s.json");
    EXPECT_EQ(ParseCommandLine(arguments).commandLine.command, command) << name;
  }
  EXPECT_EQ(CommandName(Command::None), "");
}

TEST(CommandLineTest, UsageListsEveryCommandAndOption) {
  const std::string usage = Usage();
  EXPECT_TRUE(usage.starts_with("Usage: toboggan [COMMAND] [ARGS] [OPTIONS]\n"));
  for (std::string_view word :
       {"race", "scenario FILE.json", "screenshot", "-h, --help", "--version", "--data-dir DIR",
        "--seed N", "--dt SECONDS", "--offline"}) {
    EXPECT_NE(usage.find(word), std::string::npos) << word;
  }
}

// End to end: the built executable, its exit code and the first line on each stream.

struct RunResult {
  int exitCode = -1;
  std::string out;
  std::string err;
};

std::string ReadAndRemove(const std::string& path) {
  std::ifstream file(path);
  std::stringstream contents;
  contents << file.rdbuf();
  std::remove(path.c_str());
  return contents.str();
}

// Output goes to files rather than pipes, so a chatty child can never block on a full pipe.
RunResult RunToboggan(const std::vector<std::string_view>& arguments) {
  char outPath[] = "/tmp/toboggan-cli-out-XXXXXX";
  char errPath[] = "/tmp/toboggan-cli-err-XXXXXX";
  const int outFd = mkstemp(outPath);
  const int errFd = mkstemp(errPath);
  RunResult result;
  if (outFd < 0 || errFd < 0) {
    ADD_FAILURE() << "cannot create temporary files";
    return result;
  }

  std::vector<std::string> owned = {TOBOGGAN_EXECUTABLE};
  for (std::string_view argument : arguments)
    owned.emplace_back(argument);
  std::vector<char*> argv;
  for (std::string& argument : owned)
    argv.push_back(argument.data());
  argv.push_back(nullptr);

  const pid_t child = fork();
  if (child == 0) {
    dup2(outFd, STDOUT_FILENO);
    dup2(errFd, STDERR_FILENO);
    execv(argv[0], argv.data());
    _exit(127);
  }
  close(outFd);
  close(errFd);
  int status = 0;
  if (child > 0 && waitpid(child, &status, 0) == child && WIFEXITED(status)) {
    result.exitCode = WEXITSTATUS(status);
  }
  result.out = ReadAndRemove(outPath);
  result.err = ReadAndRemove(errPath);
  return result;
}

std::string FirstLine(const std::string& text) { return text.substr(0, text.find('\n')); }

struct EndToEndCase {
  std::vector<std::string_view> arguments;
  int exitCode;
  std::string_view firstOutLine;  // stdout
  std::string_view firstErrLine;  // stderr
};

constexpr std::string_view kUsageLine = "Usage: toboggan [COMMAND] [ARGS] [OPTIONS]";

const EndToEndCase kEndToEndCases[] = {
    {{}, 0, kUsageLine, ""},
    {{"--help"}, 0, kUsageLine, ""},
    {{"-h"}, 0, kUsageLine, ""},
    {{"race", "--seed", "3", "--help"}, 0, kUsageLine, ""},
    {{"--version"}, 0, "toboggan " TOBOGGAN_VERSION, ""},
    {{"--help", "--version"}, 0, kUsageLine, ""},
    {{"race", "--seed", "7", "--dt=0.02", "--offline"},
     1,
     "",
     "toboggan: the race command is not part of this build yet"},
    {{"scenario", "a.json", "--data-dir", "/tmp/toboggan-cli-test"},
     2,
     "",
     "toboggan: a.json: cannot open the file"},
    {{"--seed", "1"}, 1, "", "toboggan: the windowed game is not part of this build yet"},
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
     "toboggan: --dt expects a positive number of seconds, got '0' (see toboggan --help)"},
};

TEST(CommandLineEndToEndTest, ExitCodesAndFirstLines) {
  for (const EndToEndCase& c : kEndToEndCases) {
    const RunResult run = RunToboggan(c.arguments);
    EXPECT_EQ(run.exitCode, c.exitCode) << Join(c.arguments) << "\n" << run.out << run.err;
    EXPECT_EQ(FirstLine(run.out), c.firstOutLine) << Join(c.arguments);
    EXPECT_EQ(FirstLine(run.err), c.firstErrLine) << Join(c.arguments);
    // Errors are one line; nothing else goes to stderr.
    if (!run.err.empty()) {
      EXPECT_EQ(run.err, FirstLine(run.err) + "\n") << Join(c.arguments);
    }
  }
}

}  // namespace
}  // namespace app
