// The launcher entry and the AppStream metainfo, as installed, checked by the desktop's own
// validators (desktop-file-utils and appstream, both in tools/install-deps.sh). A validator
// missing from the machine skips its check and says which package brings it.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

// Installs the built project once into a temporary prefix, then runs each outside validator twice:
// on the installed file, which it must accept, and on a copy with one piece of text removed, which
// it must refuse. The second run shows that a pass means something. The install result and work
// folder are static and shared by the parameterised tests, so the suite setup has to run before
// them. Programs are started directly, with their output captured in log files that end up in the
// failure messages.
extern char** environ;

namespace fs = std::filesystem;

namespace {

struct Outcome {
  // Stays -1 when the program could not be started or was ended by a signal.
  int exitCode = -1;
  std::string output;  // standard output and error together
};

// Runs a program found on PATH with the given arguments, no shell in between.
Outcome RunProgram(std::vector<std::string> arguments, const fs::path& outputFile) {
  // These pointers lead into the by-value arguments, which therefore have to outlive the spawn
  // call.
  std::vector<char*> argv;
  for (std::string& a : arguments)
    argv.push_back(a.data());
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  // Standard output is redirected first; duplicated earlier, standard error would still go to the
  // parent's output.
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, outputFile.c_str(),
                                   O_WRONLY | O_CREAT | O_TRUNC, 0600);
  posix_spawn_file_actions_adddup2(&actions, STDOUT_FILENO, STDERR_FILENO);
  Outcome outcome;
  pid_t child = -1;
  // Returns an error number, 0 meaning the child was started.
  const int failed = posix_spawnp(&child, argv[0], &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (failed) {
    outcome.output = std::string("cannot start ") + argv[0];
    return outcome;
  }
  int status = 0;
  // Waiting comes before reading, so the log holds everything the child wrote.
  if (waitpid(child, &status, 0) == child && WIFEXITED(status))
    outcome.exitCode = WEXITSTATUS(status);
  std::ifstream in(outputFile);
  std::stringstream text;
  text << in.rdbuf();
  outcome.output = text.str();
  return outcome;
}

// An unset PATH counts as no folders, and empty entries are skipped.
bool OnPath(const std::string& program) {
  const char* path = std::getenv("PATH");
  std::stringstream folders(path ? path : "");
  for (std::string folder; std::getline(folders, folder, ':');)
    if (!folder.empty() && access((fs::path(folder) / program).c_str(), X_OK) == 0) return true;
  return false;
}

std::string ReadFile(const fs::path& file) {
  std::ifstream in(file);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// One validator and the installed file it judges.
struct Validator {
  const char* program;
  std::vector<std::string> options;
  const char* package;
  fs::path installed;  // under the prefix
  // A damage that makes the file invalid, to show the validator is really judging it.
  std::string damagedLine;
  // Replaces the first match of damagedLine; empty deletes it.
  std::string damagedTo;
};

class DesktopFilesTest : public ::testing::TestWithParam<Validator> {
 protected:
  // One install for every validator.
  static void SetUpTestSuite() {
    // The process id keeps test processes running side by side out of each other's folder.
    work_ = fs::temp_directory_path() / ("toboggan-desktop-files-" + std::to_string(getpid()));
    fs::remove_all(work_);
    fs::create_directories(work_);
    // The space in the prefix needs no quoting, since each argument reaches the program whole. A
    // failed install is only recorded here; each test asserts on it after its skip check.
    installed_ = RunProgram({TOBOGGAN_CMAKE, "--install", TOBOGGAN_BUILD_DIR, "--prefix",
                             (work_ / "my games").string()},
                            work_ / "install.log");
  }
  static void TearDownTestSuite() { fs::remove_all(work_); }

  static inline fs::path work_;
  static inline Outcome installed_;
};

TEST_P(DesktopFilesTest, TheValidatorAcceptsTheInstalledFileAndRefusesADamagedCopy) {
  const Validator& v = GetParam();
  if (!OnPath(v.program))
    GTEST_SKIP() << v.program << " is not installed (the " << v.package
                 << " package; tools/install-deps.sh installs it)";
  ASSERT_EQ(installed_.exitCode, 0) << installed_.output;
  const fs::path file = work_ / "my games" / v.installed;
  ASSERT_TRUE(fs::is_regular_file(file)) << file;

  std::vector<std::string> command = {v.program};
  command.insert(command.end(), v.options.begin(), v.options.end());
  // The file goes last, so the second run can swap it through command.back().
  command.push_back(file.string());
  const Outcome good = RunProgram(command, work_ / "validate.log");
  EXPECT_EQ(good.exitCode, 0) << v.program << " refused " << file << ":\n" << good.output;

  std::string text = ReadFile(file);
  const std::size_t at = text.find(v.damagedLine);
  ASSERT_NE(at, std::string::npos) << v.damagedLine << " is not in " << file;
  text.replace(at, v.damagedLine.size(), v.damagedTo);
  // Same file name in another folder, so the two runs differ in content but not in name or
  // extension.
  const fs::path damaged = work_ / "damaged" / file.filename();
  fs::create_directories(damaged.parent_path());
  // The temporary stream closes at the end of this statement, so the copy is complete before the
  // validator reads it.
  std::ofstream(damaged) << text;
  command.back() = damaged.string();
  const Outcome bad = RunProgram(command, work_ / "validate.log");
  EXPECT_NE(bad.exitCode, 0) << v.program << " accepted a copy without '" << v.damagedLine << "':\n"
                             << bad.output;
}

INSTANTIATE_TEST_SUITE_P(
    Installed, DesktopFilesTest,
    ::testing::Values(Validator{"desktop-file-validate",
                                {},
                                "desktop-file-utils",
                                fs::path("share/applications") / (TOBOGGAN_APP_ID ".desktop"),
                                "Type=Application\n",
                                ""},
                      Validator{"appstreamcli",
                                {"validate", "--no-net"},
                                "appstream",
                                fs::path("share/metainfo") / (TOBOGGAN_APP_ID ".metainfo.xml"),
                                "<id>" TOBOGGAN_APP_ID "</id>",
                                ""}),
    [](const ::testing::TestParamInfo<Validator>& info) {
      // GoogleTest parameter names allow only letters, digits and underscores, so
      // "desktop-file-validate" becomes "desktop_file_validate".
      std::string name = info.param.program;
      for (char& c : name)
        if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
      return name;
    });

}  // namespace
