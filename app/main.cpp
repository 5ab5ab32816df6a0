#include <cstdio>
#include <iostream>

#include "app/CommandLine.h"
#include "app/GameSetup.h"
#include "engine/app/ScenarioRunner.h"

namespace {

constexpr int kExitOk = 0;
constexpr int kExitFailure = 1;
constexpr int kExitUsage = 2;

int NotBuiltYet(const char* command) {
  std::fprintf(stderr, "toboggan: the %s is not part of this build yet\n", command);
  return kExitFailure;
}

}  // namespace

int main(int argc, char** argv) {
  const app::ParseResult parsed = app::ParseCommandLine(argc, argv);
  if (!parsed.ok()) {
    std::fprintf(stderr, "%s (see toboggan --help)\n", parsed.error.c_str());
    return kExitUsage;
  }

  const app::CommandLine& commandLine = parsed.commandLine;
  const bool noArguments = argc <= 1;
  if (commandLine.help || noArguments) {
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
      return NotBuiltYet("windowed game");
    case app::Command::Race:
      return NotBuiltYet("race command");
    case app::Command::Scenario:
      return engine::RunScenario(commandLine.args.at(0), app::InstallGame, std::cout, std::cerr);
    case app::Command::Screenshot:
      return NotBuiltYet("screenshot command");
  }
  return kExitOk;
}
