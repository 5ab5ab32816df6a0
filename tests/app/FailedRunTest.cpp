#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "engine/storage/DataDirectory.h"
#include "tests/app/TobogganProcess.h"

namespace app {
namespace {

namespace fs = std::filesystem;
using process_test::RunResult;
using process_test::RunToboggan;

// A content folder whose race scene does not load, and a data folder for the runs.
class FailedRunTest : public ::testing::Test {
 protected:
  FailedRunTest() {
    // The game's own content, with the race scene broken.
    fs::copy(TOBOGGAN_CONTENT, content_.path(), fs::copy_options::recursive);
    std::ofstream(brokenScene()) << R"({"objects": [{"name": "A", "layer": 99}]})";
  }

  fs::path brokenScene() const { return content_.path() / "scenes" / "gameplay.json"; }
  std::string loaderMessage() const {
    return brokenScene().string() + ": /objects/0/layer: expected an integer from 0 to 31, got 99";
  }
  std::pair<const char*, std::string> brokenContent() const {
    return {"TOBOGGAN_CONTENT_DIR", content_.path().string()};
  }
  const fs::path& data() const { return data_.path(); }

 private:
  engine::ScratchDirectory content_{"toboggan-broken-content"};
  engine::ScratchDirectory data_{"toboggan-failed-run"};
};

// Each failed run exits non-zero with its cause on stderr: the loader's own message, the store's
// own line, the system's reason.
TEST_F(FailedRunTest, EveryFailureExitsNonZeroWithItsCause) {
  const std::string scenario = (data() / "race.scenario.json").string();
  std::ofstream(scenario) << R"({"scene": "Gameplay", "steps": [{"frames": 1}]})";
  const std::string shot = (data() / "shot.png").string();
  const std::string store = (data() / "store").string();
  fs::create_directories(store);
  std::ofstream(store + "/settings.db") << "these bytes are no settings store at all";
  const std::string folder = data().string();

  struct Case {
    const char* what;
    std::vector<std::string_view> arguments;
    bool brokenContent;
    int exitCode;
    std::string errorLine;  // a line of stderr, or the start of one
  };
  const Case cases[] = {
      {"a race whose scene does not load",
       {"race", "--seconds", "1"},
       true,
       1,
       "toboggan: " + loaderMessage() + "\n"},
      {"a scenario whose build-list scene does not load",
       {"scenario", scenario},
       true,
       2,
       "toboggan: " + scenario + ": /scene: scene 'Gameplay' did not load: " + loaderMessage() +
           "\n"},
      {"a screenshot whose build-list scene does not load",
       {"screenshot", "--scene", "Gameplay", "--out", shot, "--frames", "1"},
       true,
       1,
       "toboggan: scene 'Gameplay' did not load: " + loaderMessage() + "\n"},
      {"a scenario that is a folder",
       {"scenario", folder},
       false,
       2,
       "toboggan: " + folder + ": is a folder, not a file\n"},
      {"a race on a data folder that cannot be made",
       {"race", "--seconds", "1", "--data-dir", "/dev/null/toboggan"},
       false,
       1,
       "toboggan: Cannot create stored settings file /dev/null/toboggan/settings.db (folder "
       "/dev/null/toboggan: Not a directory); settings are kept in memory only\n"},
      // A corrupt store is set aside and the race goes on, but says so.
      {"a race on a corrupt store",
       {"race", "--seconds", "1", "--data-dir", store},
       false,
       0,
       "toboggan: Stored settings file " + store +
           "/settings.db is not readable (file is not a "
           "database); moved it aside to " +
           store + "/settings.db.corrupt-"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const RunResult run =
        c.brokenContent ? RunToboggan(c.arguments, {brokenContent()}) : RunToboggan(c.arguments);
    EXPECT_EQ(run.exitCode, c.exitCode) << run.err;
    // The log may have said it first; the command's own line names the cause again.
    EXPECT_NE(("\n" + run.err).find("\n" + c.errorLine), std::string::npos) << run.err;
  }
  EXPECT_FALSE(fs::exists(shot)) << "no picture of an empty scene";
}

// With a data folder given, a race makes no scratch folder, so a kill cannot leave one behind.
TEST_F(FailedRunTest, AKilledRaceOnItsOwnDataFolderLeavesNoScratchFolder) {
  const fs::path temporary = data() / "tmp";
  const fs::path store = data() / "store";
  fs::create_directories(temporary);
  const pid_t child = fork();
  if (child == 0) {
    setenv("TMPDIR", temporary.c_str(), 1);
    const int quiet = open("/dev/null", O_WRONLY);
    dup2(quiet, STDOUT_FILENO);
    dup2(quiet, STDERR_FILENO);
    // Races enough to take far longer than the test waits.
    execl(TOBOGGAN_EXECUTABLE, TOBOGGAN_EXECUTABLE, "race", "--races", "100", "--data-dir",
          store.c_str(), static_cast<char*>(nullptr));
    _exit(127);
  }
  ASSERT_GT(child, 0);
  // Killed once the race has opened its store, well before it could end.
  for (int i = 0; i < 200 && !fs::exists(store / "settings.db"); ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(25));
  std::this_thread::sleep_for(std::chrono::milliseconds(200));
  kill(child, SIGKILL);
  int status = 0;
  waitpid(child, &status, 0);
  EXPECT_TRUE(fs::exists(store / "settings.db"));
  EXPECT_TRUE(fs::is_empty(temporary)) << fs::directory_iterator(temporary)->path();
}

}  // namespace
}  // namespace app
