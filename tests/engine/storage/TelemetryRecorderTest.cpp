/*
 * Checks that telemetry written through TelemetryRecorder can be read back with ReadTelemetry from
 * the same SQLite file. Each test gets its own scratch folder; a recorder creates or opens the
 * file there, events go in through its logging calls, and the rows are read back and compared by
 * kind, name and parameters. The harder cases kill a process in the middle of recording, or put a
 * foreign file where the recorder wants its own.
 */
#include "engine/storage/TelemetryRecorder.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <string>

#include "engine/core/Log.h"
#include "engine/storage/DataDirectory.h"

namespace engine {
namespace {

// A failed read is reported but does not stop the test, so the result may be empty. Check its size
// before indexing.
std::vector<TelemetryEntry> ReadAll(const std::filesystem::path& file) {
  std::vector<TelemetryEntry> rows;
  std::string error;
  EXPECT_TRUE(ReadTelemetry(file, 0, 1000, rows, error)) << error;
  return rows;
}

// Files in the folder whose name starts with `prefix`.
int CountStartingWith(const std::filesystem::path& folder, const std::string& prefix) {
  int count = 0;
  for (const auto& entry : std::filesystem::directory_iterator(folder))
    if (entry.path().filename().string().starts_with(prefix)) ++count;
  return count;
}

class TelemetryRecorderTest : public ::testing::Test {
 protected:
  ScratchDirectory folder{"toboggan-telemetry-test"};
  // Built from `folder`, so it must stay declared after it. Nothing creates the file here; that is
  // left to the tests.
  std::filesystem::path file = folder.path() / "telemetry.db";
};

TEST_F(TelemetryRecorderTest, RecordsEveryKindWithItsParametersInOrder) {
  {
    // The inner scope destroys the recorder before the file is read.
    TelemetryRecorder recorder(file);
    const AnalyticsParameter parameters[] = {
        {"ad_format", std::string_view("INTER")}, {"value", 0.25}, {"count", 3LL}};
    recorder.LogEvent("Index 2 Name: Fox \"quoted\"", {});
    recorder.LogEvent("ad_impression", parameters);
    recorder.ReportAdRevenue("local", "USD", 0.25);
    recorder.ReportEvent("Lvl_comp_3");
  }
  const std::vector<TelemetryEntry> rows = ReadAll(file);
  ASSERT_EQ(rows.size(), 4u);
  const std::pair<std::string, std::string> expected[] = {
      {"analytics", "Index 2 Name: Fox \"quoted\""},
      {"analytics", "ad_impression"},
      {"ad_revenue", "local"},
      {"attribution", "Lvl_comp_3"},
  };
  for (std::size_t i = 0; i < rows.size(); ++i) {
    EXPECT_EQ(rows[i].kind, expected[i].first);
    EXPECT_EQ(rows[i].name, expected[i].second);
    // The time itself changes from run to run, so only its length of 24 characters is compared.
    EXPECT_EQ(rows[i].time.size(), std::string("2026-12-25T15:30:54.832Z").size()) << rows[i].time;
  }
  // Parameters keep the order they were passed in; text is quoted and numbers are bare.
  EXPECT_EQ(rows[1].parameters, R"({"ad_format":"INTER","value":0.25,"count":3})");
  EXPECT_EQ(rows[2].parameters, R"({"currency":"USD","revenue":0.25})");

  // Reading on from a row gives only what came after it.
  std::vector<TelemetryEntry> later;
  std::string error;
  // The id is exclusive: starting from the second of four rows leaves the last two.
  ASSERT_TRUE(ReadTelemetry(file, rows[1].id, 1000, later, error));
  ASSERT_EQ(later.size(), 2u);
  EXPECT_EQ(later[0].kind, "ad_revenue");
}

TEST_F(TelemetryRecorderTest, EventsAlreadyRecordedSurviveAKilledGame) {
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    // Opened after the fork, because an SQLite connection must not be carried across one.
    TelemetryRecorder recorder(file);
    for (int i = 0; i < 20; ++i)
      recorder.LogEvent("Lvl_comp_" + std::to_string(i), {});
    // No closing, no flushing: the process dies here.
    kill(getpid(), SIGKILL);
    // Reached only if the signal did not end the process. Leaving here keeps the child out of the
    // parent's checks, and WIFSIGNALED then fails in the parent.
    _exit(1);
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFSIGNALED(status));
  const std::vector<TelemetryEntry> rows = ReadAll(file);
  ASSERT_EQ(rows.size(), 20u);
  EXPECT_EQ(rows.back().name, "Lvl_comp_19");

  // The next launch appends behind them.
  TelemetryRecorder(file).ReportEvent("after");
  EXPECT_EQ(ReadAll(file).back().name, "after");
}

TEST_F(TelemetryRecorderTest, AFileThatIsNotOursIsSetAsideWithALineAndAFreshOneRecords) {
  struct Case {
    const char* what;
    void (*make)(const std::filesystem::path&);
  };
  const Case cases[] = {
      {"garbage bytes",
       [](const std::filesystem::path& f) { std::ofstream(f) << "this is not a database at all"; }},
      {"another program's database",
       [](const std::filesystem::path& f) {
         // A valid SQLite file, so being able to open it does not prove that it holds telemetry.
         sqlite3* db = nullptr;
         sqlite3_open(f.c_str(), &db);
         sqlite3_exec(db, "CREATE TABLE notes (text TEXT)", nullptr, nullptr, nullptr);
         sqlite3_close(db);
       }},
  };
  for (const Case& c : cases) {
    // Without the wipe, the file set aside by the first case would be counted again in the second.
    std::filesystem::remove_all(folder.path());
    std::filesystem::create_directories(folder.path());
    c.make(file);
    LogCapture log;
    TelemetryRecorder recorder(file);
    EXPECT_TRUE(recorder.recording()) << c.what;
    recorder.ReportEvent("kept");
    ASSERT_EQ(log.Records().size(), 1u) << c.what;
    EXPECT_EQ(log.Records()[0].level, LogLevel::Error);
    EXPECT_NE(log.Records()[0].text.find("moved it aside to"), std::string::npos)
        << log.Records()[0].text;
    EXPECT_EQ(CountStartingWith(folder.path(), "telemetry.db.corrupt-"), 1) << c.what;
    // The recorder is still open here, so its row must already be visible to a separate reader.
    const std::vector<TelemetryEntry> rows = ReadAll(file);
    ASSERT_EQ(rows.size(), 1u) << c.what;
    EXPECT_EQ(rows[0].name, "kept");
  }
}

TEST_F(TelemetryRecorderTest, ReadingAMissingOrForeignFileIsAnErrorNamingIt) {
  std::vector<TelemetryEntry> rows;
  std::string error;
  EXPECT_FALSE(ReadTelemetry(file, 0, 10, rows, error));
  EXPECT_NE(error.find(file.string()), std::string::npos) << error;

  std::ofstream(file) << "garbage";
  // Cleared so that the next check cannot pass on the text left by the first call.
  error.clear();
  EXPECT_FALSE(ReadTelemetry(file, 0, 10, rows, error));
  EXPECT_NE(error.find(file.string()), std::string::npos) << error;
  EXPECT_TRUE(rows.empty());
}

}  // namespace
}  // namespace engine
