#pragma once

// Runs the built toboggan executable for the end-to-end tests.

#include <gtest/gtest.h>

#include <fcntl.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace app::process_test {

struct RunResult {
  int exitCode = -1;
  std::string out;
  std::string err;
};

inline std::string ReadAndRemove(const std::string& path) {
  std::ifstream file(path);
  std::stringstream contents;
  contents << file.rdbuf();
  std::remove(path.c_str());
  return contents.str();
}

// Output goes to files rather than pipes, so a chatty child can never block on a full pipe.
inline RunResult RunToboggan(
    const std::vector<std::string_view>& arguments,
    const std::vector<std::pair<const char*, std::string>>& environment = {}) {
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
    // Never a real display or sound card, whatever the machine running the tests has.
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    for (const auto& [name, value] : environment)
      setenv(name, value.c_str(), 1);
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

inline std::string FirstLine(const std::string& text) { return text.substr(0, text.find('\n')); }

// Runs the game with `arguments`, a space-separated text of words without spaces of their own,
// and returns the lines it printed on standard output; its exit status goes to `exitCode`.
inline std::vector<std::string> OutputLines(const std::string& arguments, int& exitCode) {
  std::istringstream words(arguments);
  std::vector<std::string> owned;
  for (std::string word; words >> word;)
    owned.push_back(word);
  const RunResult run = RunToboggan(std::vector<std::string_view>(owned.begin(), owned.end()));
  exitCode = run.exitCode;
  std::vector<std::string> lines;
  std::istringstream out(run.out);
  for (std::string line; std::getline(out, line);)
    lines.push_back(line);
  return lines;
}

}  // namespace app::process_test
