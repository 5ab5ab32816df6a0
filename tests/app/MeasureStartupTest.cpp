#include <gtest/gtest.h>

#include <poll.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "engine/app/StartupTimeline.h"
#include "engine/storage/DataDirectory.h"
#include "tests/app/TobogganProcess.h"

namespace app {
namespace {

namespace fs = std::filesystem;
using process_test::FirstLine;
using process_test::RunResult;
using process_test::RunToboggan;

bool OnPath(const std::string& program) {
  const char* path = std::getenv("PATH");
  std::istringstream folders(path ? path : "");
  for (std::string folder; std::getline(folders, folder, ':');) {
    if (!folder.empty() && access((fs::path(folder) / program).c_str(), X_OK) == 0) return true;
  }
  return false;
}

// A virtual X display of a phone's size for the length of a test, on a display number the
// server picks itself; the tests skip where no Xvfb is installed.
class VirtualDisplay {
 public:
  VirtualDisplay() {
    if (!OnPath("Xvfb")) {
      error_ = "Xvfb is not installed (the xvfb package)";
      return;
    }
    int ready[2];
    if (pipe(ready) != 0) {
      error_ = "cannot make a pipe";
      return;
    }
    server_ = fork();
    if (server_ == 0) {
      close(ready[0]);
      const std::string fd = std::to_string(ready[1]);
      execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", "1080x1920x24", "-nolisten",
             "tcp", static_cast<char*>(nullptr));
      _exit(127);
    }
    close(ready[1]);
    // The server writes its display number, then a newline, once it takes clients. The pipe
    // stays open until the newline: the server gives up when it cannot write it.
    std::string number;
    for (pollfd wait{ready[0], POLLIN, 0}; server_ > 0 && !number.ends_with('\n') &&
                                           number.size() < 16 && poll(&wait, 1, 20000) == 1;) {
      char c = 0;
      if (read(ready[0], &c, 1) != 1) break;
      number += c;
    }
    if (number.ends_with('\n'))
      display_ = ":" + std::to_string(std::strtol(number.c_str(), nullptr, 10));
    close(ready[0]);
    if (display_.empty()) error_ = "Xvfb did not start";
  }
  ~VirtualDisplay() {
    if (server_ <= 0) return;
    kill(server_, SIGTERM);
    waitpid(server_, nullptr, 0);
  }
  VirtualDisplay(const VirtualDisplay&) = delete;
  VirtualDisplay& operator=(const VirtualDisplay&) = delete;

  const std::string& display() const { return display_; }
  const std::string& error() const { return error_; }

 private:
  pid_t server_ = -1;
  std::string display_;
  std::string error_;
};

class MeasureStartupTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (display_.display().empty()) GTEST_SKIP() << "no virtual display: " << display_.error();
  }

  // A launch on the virtual display with the software renderer, the font cache in `cache`.
  RunResult Launch(const fs::path& cache,
                   std::vector<std::pair<const char*, std::string>> environment = {}) {
    environment.insert(environment.end(), {{"SDL_VIDEODRIVER", "x11"},
                                           {"DISPLAY", display_.display()},
                                           {"LIBGL_ALWAYS_SOFTWARE", "1"},
                                           {"XDG_CACHE_HOME", cache.string()}});
    return RunToboggan({"--measure-startup", "--data-dir", data_.path().string()}, environment);
  }

  VirtualDisplay display_;
  engine::ScratchDirectory data_{"toboggan-measure-data"};
  engine::ScratchDirectory cache_{"toboggan-measure-cache"};
};

struct ReportedStep {
  std::string name;
  double milliseconds = -1.0;
};

// The "startup: <name>   <ms> ms ..." lines, in order.
std::vector<ReportedStep> ReportedSteps(const std::string& out) {
  std::vector<ReportedStep> steps;
  std::istringstream lines(out);
  for (std::string line; std::getline(lines, line);) {
    constexpr std::string_view kPrefix = "startup: ";
    const size_t ms = line.find(" ms");
    if (!line.starts_with(kPrefix) || ms == std::string::npos) continue;
    const size_t number = line.find_last_of(' ', ms - 1);
    char* end = nullptr;
    const double milliseconds = std::strtod(line.c_str() + number + 1, &end);
    if (end != line.c_str() + ms) continue;  // not a step: a note that names a time
    ReportedStep step;
    step.name =
        line.substr(kPrefix.size(), line.find_last_not_of(' ', number) + 1 - kPrefix.size());
    step.milliseconds = milliseconds;
    steps.push_back(step);
  }
  return steps;
}

TEST_F(MeasureStartupTest, ReportsEveryStepOfALaunchFromAColdAndAWarmFontCache) {
  namespace step = engine::startup_step;
  const std::vector<std::string_view> expected = {
      step::kToMain,   step::kWindow, step::kRuntime,    step::kAudio, step::kContent,
      step::kRenderer, step::kScene,  step::kFirstFrame, "total",      "then, sound device opened"};
  // The first launch bakes the font atlas into the empty cache; the second reads it back.
  for (const char* launch : {"cold cache", "warm cache"}) {
    SCOPED_TRACE(launch);
    const RunResult run = Launch(cache_.path());
    ASSERT_EQ(run.exitCode, 0) << run.out << run.err;
    EXPECT_TRUE(fs::is_regular_file(cache_.path() / "toboggan" / "font-atlas.bin"));
    const std::vector<ReportedStep> steps = ReportedSteps(run.out);
    ASSERT_EQ(steps.size(), expected.size()) << run.out;
    double sum = 0.0;
    for (size_t i = 0; i < expected.size(); ++i) {
      EXPECT_EQ(steps[i].name, expected[i]) << run.out;
      EXPECT_GE(steps[i].milliseconds, 0.0) << steps[i].name;
      if (i < 8) sum += steps[i].milliseconds;
    }
    // The steps split the total between them (each is rounded to a tenth), and the launch
    // took some time.
    const double total = steps[8].milliseconds;
    EXPECT_NEAR(sum, total, 0.5) << run.out;
    EXPECT_GT(total, 1.0);
    // Nothing but the log's whereabouts on stderr.
    EXPECT_EQ(run.err, FirstLine(run.err) + "\n");
  }
}

TEST_F(MeasureStartupTest, AFirstSceneThatDoesNotLoadFailsTheRunWithItsCause) {
  engine::ScratchDirectory content("toboggan-measure-content");
  const RunResult run = Launch(cache_.path(), {{"TOBOGGAN_CONTENT_DIR", content.path().string()}});
  EXPECT_EQ(run.exitCode, 1);
  EXPECT_NE(run.err.find("did not load: " + (content.path() / "scenes" / "loading.json").string() +
                         ": no such file"),
            std::string::npos)
      << run.err;
  EXPECT_EQ(run.out.find("startup: total"), std::string::npos) << run.out;
}

// Where there is no display at all, the measured launch fails as the game's window does.
TEST(MeasureStartupWithoutADisplayTest, FailsWithOneLineSayingSo) {
  const RunResult run = RunToboggan({"--measure-startup"});
  EXPECT_EQ(run.exitCode, 1);
  EXPECT_TRUE(run.err.starts_with("toboggan: no display to open the game window on")) << run.err;
  EXPECT_EQ(run.err, FirstLine(run.err) + "\n");
  EXPECT_EQ(run.out, "");
}

}  // namespace
}  // namespace app
