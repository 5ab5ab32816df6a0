#include <cstdio>

#include "app/CommandLine.h"

namespace {

constexpr int kExitOk = 0;
constexpr int kExitUsage = 2;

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
      return kExitOk;
    case app::Command::Race:
      return kExitOk;
    case app::Command::Scenario:
      return kExitOk;
    case app::Command::Screenshot:
      return kExitOk;
  }
  return kExitOk;
}
