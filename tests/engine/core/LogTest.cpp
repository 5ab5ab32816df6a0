/*
 * Exercises logging through its outlets: LogCapture objects, which record level and text in
 * memory, and the console or a file. The console switch is static state shared by the whole
 * process, so the fixture turns it off before each test and on again after it. A capture sees just
 * the lines logged during its own lifetime, so it has to be built before the calls it is meant to
 * observe. File output is not undone by the fixture; the test that starts it also stops it.
 */
#include "engine/core/Log.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

namespace engine {
namespace {

// Keeps the test output quiet; each test that looks at the console turns it back on.
class LogTest : public ::testing::Test {
 protected:
  void SetUp() override { Log::SetConsoleEnabled(false); }
  void TearDown() override { Log::SetConsoleEnabled(true); }
};

TEST_F(LogTest, CaptureRecordsLevelAndTextInOrder) {
  LogCapture capture;
  Log::Info("track loaded");
  Log::Warning("no audio device");
  Log::Error("scene file is broken");

  const std::vector<LogRecord>& records = capture.Records();
  // ASSERT rather than EXPECT, as the indexing below would run past the end of a shorter list.
  ASSERT_EQ(records.size(), 3u);
  EXPECT_EQ(records[0].level, LogLevel::Info);
  EXPECT_EQ(records[0].text, "track loaded");
  EXPECT_EQ(records[1].level, LogLevel::Warning);
  EXPECT_EQ(records[1].text, "no audio device");
  EXPECT_EQ(records[2].level, LogLevel::Error);
  EXPECT_EQ(records[2].text, "scene file is broken");
}

TEST_F(LogTest, FormatsArgumentsButLeavesPlainTextWithBracesAlone) {
  LogCapture capture;
  Log::Info("lap {} of {}", 2, 3);
  Log::Warning("{:.1f} seconds behind", 1.25);
  Log::Error("bad field {} in {}", std::string("speed"), "car.json");
  // Without arguments the text is taken as it stands; read as a format string, these braces would
  // be malformed.
  Log::Info("json says {\"a\": {}}");
  std::string literal = "path /Root:Type.{field}";
  Log::Error(literal);

  EXPECT_TRUE(capture.Contains(LogLevel::Info, "lap 2 of 3"));
  // 1.25 is exact in binary and so lies half-way between 1.2 and 1.3; the tie goes to the even
  // digit, giving 1.2.
  EXPECT_TRUE(capture.Contains(LogLevel::Warning, "1.2 seconds behind"));
  EXPECT_TRUE(capture.Contains(LogLevel::Error, "bad field speed in car.json"));
  EXPECT_TRUE(capture.Contains(LogLevel::Info, "json says {\"a\": {}}"));
  EXPECT_TRUE(capture.Contains(LogLevel::Error, "path /Root:Type.{field}"));

  // A line far longer than any usual one comes out whole.
  const std::string longName(3000, 'x');
  Log::Warning("missing {} ({} characters)", longName, longName.size());
  EXPECT_TRUE(capture.Contains(LogLevel::Warning, "missing " + longName + " (3000 characters)"));
}

TEST_F(LogTest, ContainsAndCountMatchLevelAndWholeText) {
  LogCapture capture;
  Log::Warning("low memory");
  Log::Warning("low memory");
  Log::Info("low memory");
  Log::Error("low memory warning");

  // The Info line has the same text but is counted apart, so this is 2 and not 3.
  EXPECT_EQ(capture.Count(LogLevel::Warning, "low memory"), 2);
  EXPECT_EQ(capture.Count(LogLevel::Info, "low memory"), 1);
  EXPECT_EQ(capture.Count(LogLevel::Error, "low memory"), 0);
  EXPECT_TRUE(capture.Contains(LogLevel::Error, "low memory warning"));
  EXPECT_FALSE(capture.Contains(LogLevel::Warning, "low"));
  EXPECT_FALSE(capture.Contains(LogLevel::Warning, "low memory "));
  // The text was logged, but as an Error, so asking for it as Info finds nothing.
  EXPECT_FALSE(capture.Contains(LogLevel::Info, "low memory warning"));
}

TEST_F(LogTest, TakeNewReturnsOnlyLinesSinceThePreviousTake) {
  LogCapture capture;
  Log::Info("one");
  Log::Info("two");
  std::vector<LogRecord> first = capture.TakeNew();
  ASSERT_EQ(first.size(), 2u);
  EXPECT_EQ(first[0].text, "one");
  EXPECT_EQ(first[1].text, "two");

  EXPECT_TRUE(capture.TakeNew().empty());

  Log::Error("three");
  std::vector<LogRecord> second = capture.TakeNew();
  ASSERT_EQ(second.size(), 1u);
  EXPECT_EQ(second[0].text, "three");
  EXPECT_EQ(second[0].level, LogLevel::Error);
  // Taking does not forget: the full history stays readable.
  EXPECT_EQ(capture.Records().size(), 3u);
}

TEST_F(LogTest, ClearForgetsRecordsAndRestartsTakeNew) {
  LogCapture capture;
  Log::Info("before");
  // Moves the take position past the first record. If Clear emptied the list but kept that
  // position, the take after "after" would skip it and come back empty.
  capture.TakeNew();
  // Nothing takes this line before the clear, so a Clear that kept pending lines would show as an
  // extra entry in fresh.
  Log::Info("also before");
  capture.Clear();
  EXPECT_TRUE(capture.Records().empty());
  EXPECT_FALSE(capture.Contains(LogLevel::Info, "before"));

  Log::Info("after");
  std::vector<LogRecord> fresh = capture.TakeNew();
  ASSERT_EQ(fresh.size(), 1u);
  EXPECT_EQ(fresh[0].text, "after");
}

TEST_F(LogTest, NestedCapturesBothSeeLinesWithinTheirLifetimes) {
  LogCapture outer;
  Log::Info("outer only");
  {
    LogCapture inner;
    Log::Info("both");
    EXPECT_FALSE(inner.Contains(LogLevel::Info, "outer only"));
    EXPECT_TRUE(inner.Contains(LogLevel::Info, "both"));
  }
  // Logged once inner is gone: its end must detach inner alone and leave outer recording.
  Log::Info("outer again");

  ASSERT_EQ(outer.Records().size(), 3u);
  EXPECT_EQ(outer.Records()[0].text, "outer only");
  EXPECT_EQ(outer.Records()[1].text, "both");
  EXPECT_EQ(outer.Records()[2].text, "outer again");
}

TEST_F(LogTest, CaptureDoesNotSeeLinesFromBeforeItBegan) {
  Log::Info("nobody is listening");
  LogCapture capture;
  EXPECT_TRUE(capture.Records().empty());
}

TEST_F(LogTest, ConsoleWritesToStderrAndNeverToStdout) {
  Log::SetConsoleEnabled(true);
  ::testing::internal::CaptureStdout();
  ::testing::internal::CaptureStderr();
  Log::Warning("console line {}", 7);
  // Reading a captured stream also ends its redirection, so failure messages from the checks below
  // print normally.
  const std::string err = ::testing::internal::GetCapturedStderr();
  const std::string out = ::testing::internal::GetCapturedStdout();

  EXPECT_NE(err.find("console line 7"), std::string::npos) << err;
  EXPECT_NE(err.find("warning"), std::string::npos) << err;
  EXPECT_EQ(out, "");
}

TEST_F(LogTest, DisabledConsoleIsSilentButCapturesStillRecord) {
  LogCapture capture;
  ::testing::internal::CaptureStderr();
  Log::Error("quiet line");
  const std::string err = ::testing::internal::GetCapturedStderr();

  EXPECT_EQ(err, "");
  EXPECT_TRUE(capture.Contains(LogLevel::Error, "quiet line"));
}

TEST_F(LogTest, FileTakesTheConsolesPlaceAndStaysWithinItsBound) {
  // mkdtemp overwrites the six X characters in place, so it needs a writable string; the unique
  // folder keeps parallel runs apart.
  std::string pattern = (std::filesystem::temp_directory_path() / "toboggan-log-XXXXXX").string();
  const std::filesystem::path folder = mkdtemp(pattern.data());
  const std::filesystem::path file = folder / "game.log";
  constexpr std::size_t kBound = 4096;
  // With the console on, an empty stderr below shows that the file took over, not that the fixture
  // had silenced it.
  Log::SetConsoleEnabled(true);
  std::string error;
  ASSERT_TRUE(Log::WriteToFile(file, kBound, error)) << error;
  ::testing::internal::CaptureStderr();
  // The 200 lines hold at least 14,290 characters, more than three times the bound of 4096, so the
  // file must roll over repeatedly and older text must be dropped.
  for (int i = 0; i < 200; ++i)
    Log::Info("line {} of the file test, long enough to fill the file a few times over", i);
  const std::string err = ::testing::internal::GetCapturedStderr();
  // File output is process-wide: left on, it would outlast this test and keep the console quiet in
  // later ones.
  Log::StopWritingToFile();

  EXPECT_EQ(err, "") << "the console is quiet while the file takes the lines";
  std::ifstream in(file);
  // The extra parentheses around the first argument stop this from being parsed as a function
  // declaration.
  const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  EXPECT_NE(text.find("line 199 of the file test"), std::string::npos) << "written through at once";
  EXPECT_LE(std::filesystem::file_size(file), kBound);
  // file_size throws when the file is missing, so this also proves that a rollover took place.
  EXPECT_LE(std::filesystem::file_size(folder / "game.1.log"), kBound);
  std::size_t files = 0;
  for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(folder))
    ++files;
  EXPECT_EQ(files, 2u) << "one earlier file is kept, no more";

  // A file where its folder should be: the log cannot go there, and says why.
  std::ofstream(folder / "blocker") << "x";
  // Emptied first, so that the text checked below can only come from the failing call.
  error.clear();
  EXPECT_FALSE(Log::WriteToFile(folder / "blocker" / "game.log", kBound, error));
  EXPECT_FALSE(error.empty());
  std::filesystem::remove_all(folder);
}

TEST_F(LogTest, LevelNames) {
  // These are C strings, so their contents are compared; EXPECT_EQ would compare the pointers.
  EXPECT_STREQ(Log::LevelName(LogLevel::Info), "info");
  EXPECT_STREQ(Log::LevelName(LogLevel::Warning), "warning");
  EXPECT_STREQ(Log::LevelName(LogLevel::Error), "error");
}

// Logging is meant for the main thread, but a stray worker thread must not corrupt the log.
TEST_F(LogTest, LinesFromSeveralThreadsAreAllRecorded) {
  constexpr int kThreads = 4;
  constexpr int kLinesEach = 2000;
  LogCapture capture;
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    threads.emplace_back([t] {
      for (int i = 0; i < kLinesEach; ++i)
        Log::Info("thread {}", t);
    });
  }
  // Joining comes before any look at the records, so the list cannot grow while it is being read.
  for (std::thread& thread : threads)
    thread.join();

  ASSERT_EQ(capture.Records().size(), static_cast<size_t>(kThreads * kLinesEach));
  for (int t = 0; t < kThreads; ++t) {
    // Threads may interleave in any order, so lines are counted by text: 2000 exact matches for
    // each thread also show that no line was torn or mixed with another.
    EXPECT_EQ(capture.Count(LogLevel::Info, "thread " + std::to_string(t)), kLinesEach);
  }
}

}  // namespace
}  // namespace engine
