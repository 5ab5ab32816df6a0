#include <gtest/gtest.h>

#include <cstdio>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

namespace {

// Runs the built game headless and returns its standard output lines.
std::vector<std::string> Race(const std::string& arguments, int& exitCode) {
  const std::string command =
      std::string(TOBOGGAN_EXECUTABLE) + " race " + arguments + " 2>/dev/null";
  FILE* pipe = popen(command.c_str(), "r");
  std::string text;
  char buffer[512];
  while (pipe && fgets(buffer, sizeof buffer, pipe))
    text += buffer;
  exitCode = pipe ? pclose(pipe) : -1;
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);)
    lines.push_back(line);
  return lines;
}

TEST(RaceCommandTest, ReportsEverySecondAndTheSameSeedGivesTheSameRace) {
  int code = -1;
  const std::vector<std::string> first = Race("--seed 1 --seconds 6", code);
  ASSERT_EQ(code, 0);
  int again = -1;
  EXPECT_EQ(Race("--seed 1 --seconds 6", again), first);
  ASSERT_EQ(first.size(), 7u);
  const std::regex progress(
      R"(t= +\d+\.0 distance= +[\d.]+ speed= +[\d.]+ deviation=[+-][\d.]+ state=racing timeScale=1\.00)");
  for (std::size_t i = 0; i + 1 < first.size(); ++i)
    EXPECT_TRUE(std::regex_match(first[i], progress)) << first[i];
  EXPECT_EQ(first.back().rfind("summary: timed out after 6.0 s of game time", 0), 0u)
      << first.back();
  EXPECT_NE(Race("--seed 2 --seconds 6", again), first) << "another seed steers other lanes";
}

TEST(RaceCommandTest, LiftingTheFingerPausesTheClockAndTouchingResumes) {
  int code = -1;
  const std::vector<std::string> lines = Race("--seed 3 --seconds 20 --bot lift", code);
  ASSERT_EQ(code, 0);
  bool slowed = false;
  for (const std::string& line : lines)
    slowed = slowed || line.find("timeScale=1.00") == std::string::npos;
  EXPECT_TRUE(slowed) << "a report during the slow-down shows a time scale below 1";
  EXPECT_NE(lines.back().find("after 20.0 s of game time"), std::string::npos) << lines.back();
}

}  // namespace
