/*
 * Each test here runs the built game as a child process and judges it by the lines it prints: a
 * start line per race, progress reports, then a finish line and a result line. Regular expressions
 * check the shape of those lines and pick out levels, times and car names, which are compared
 * within a run or between runs. Runs given the same --data-dir share stored progress, so in those
 * tests the order of the runs matters.
 */
#include <gtest/gtest.h>

#include <regex>
#include <set>
#include <string>
#include <vector>

#include "engine/storage/DataDirectory.h"
#include "tests/app/TobogganProcess.h"

namespace {

// Runs the built game's headless race and returns its standard output lines.
std::vector<std::string> Race(const std::string& arguments, int& exitCode) {
  // The text is split at whitespace, so a path with a space in it would arrive as two arguments.
  // Standard error is dropped, and exitCode is -1 when the child did not exit normally.
  return app::process_test::OutputLines("race " + arguments, exitCode);
}

TEST(RaceCommandTest, ReportsEverySecondAndTheSameSeedGivesTheSameRace) {
  int code = -1;
  const std::vector<std::string> first = Race("--seed 1 --seconds 6", code);
  ASSERT_EQ(code, 0);
  int again = -1;
  // The whole output is compared, so every printed distance, speed and deviation has to repeat to
  // the last digit.
  EXPECT_EQ(Race("--seed 1 --seconds 6", again), first);
  // One start line, six progress lines for the six seconds, the finish line and the result line.
  ASSERT_EQ(first.size(), 9u);
  EXPECT_EQ(first.front(), "race 1: level 1, 6 cars")
      << "a fresh data folder plays the first level, not the race scene's build index";
  // The player's car, then all six cars in their current standings. Level 1 teaches the drag: its
  // first lesson may already hold the game at 0.3.
  const std::regex progress(
      R"(t= +\d+\.0 rank=[1-6] distance= +[\d.]+ speed= +[\d.]+ deviation=[+-][\d.]+ )"
      R"(state=racing timeScale=(1\.00|0\.30) \| (\w+ [\d.]+, ){5}\w+ [\d.]+)");
  // With nine lines i runs from 1 to 6, which leaves out the start line and the last two. Adding 2
  // to i rather than subtracting it from the unsigned size avoids wrapping below zero.
  for (std::size_t i = 1; i + 2 < first.size(); ++i)
    EXPECT_TRUE(std::regex_match(first[i], progress)) << first[i];
  // The cut comes before any car is over the line, so all six entries have a dash in place of a
  // position and carry no time.
  EXPECT_TRUE(std::regex_match(first[7], std::regex(R"(finish: (- \w+, ){5}- \w+)"))) << first[7];
  EXPECT_TRUE(std::regex_match(
      first[8],
      std::regex(R"(result: timed out after 6\.0 s of game time, rank [1-6], level 1 stored)")))
      << first[8];
  EXPECT_NE(Race("--seed 2 --seconds 6", again), first) << "another seed steers other lanes";
}

TEST(RaceCommandTest, RacesInARowGoThroughTheNextButtonAndAdvanceTheLevel) {
  int code = -1;
  const std::vector<std::string> lines = Race("--races 3 --seed 7", code);
  ASSERT_EQ(code, 0);
  int again = -1;
  EXPECT_EQ(Race("--races 3 --seed 7", again), lines);

  const std::regex start(R"(race (\d): level (\d+), 6 cars)");
  // The places are spelled out with a time each, so a race with an unfinished car does not match
  // and is missing from finishLines.
  const std::regex finish(R"(finish: 1 \w+ [\d.]+ s, 2 \w+ [\d.]+ s, 3 \w+ [\d.]+ s, )"
                          R"(4 \w+ [\d.]+ s, 5 \w+ [\d.]+ s, 6 \w+ [\d.]+ s)");
  const std::regex result(R"(result: (completed|failed) after [\d.]+ s of game time, rank [1-6], )"
                          R"(level (\d+) stored)");
  // The finger picks a new lane every few seconds in every race, the first or a later one.
  const std::regex early(R"(t= +([2-9]|10)\.0 .* deviation=([+-][\d.]+) .*)");
  // One set per race, opened by that race's start line. A set keeps distinct values only, so its
  // size tells whether the car ever moved sideways.
  std::vector<std::set<std::string>> earlyDeviations;
  std::vector<int> levelsAtStart;
  std::vector<int> levelsStored;
  int finishLines = 0;
  for (const std::string& line : lines) {
    std::smatch m;
    // The emptiness check keeps back() from being called before a start line has opened a set.
    if (std::regex_match(line, m, early) && !earlyDeviations.empty()) {
      earlyDeviations.back().insert(m[2]);
    } else if (std::regex_match(line, m, start)) {
      // The count is taken before this race is added: the first start line meets an empty vector
      // and must say race 1.
      EXPECT_EQ(std::stoi(m[1]), static_cast<int>(levelsAtStart.size()) + 1);
      levelsAtStart.push_back(std::stoi(m[2]));
      earlyDeviations.emplace_back();
    } else if (std::regex_match(line, m, result)) {
      const int stored = std::stoi(m[2]);
      // A completed race stores the next level, a failed one the same level again: from level 2
      // that is 3 or 2.
      EXPECT_EQ(stored, levelsAtStart.back() + (m[1] == "completed" ? 1 : 0)) << line;
      levelsStored.push_back(stored);
    } else if (std::regex_match(line, finish)) {
      ++finishLines;
    }
  }
  ASSERT_EQ(levelsAtStart.size(), 3u);
  ASSERT_EQ(levelsStored.size(), 3u);
  EXPECT_EQ(finishLines, 3) << "every race ends with all six cars over the line";
  for (std::size_t i = 1; i < 3; ++i)
    EXPECT_EQ(levelsAtStart[i], levelsStored[i - 1]) << "the next race plays the stored level";
  // A level never drops from one race to the next, so this holds once at least one of the three
  // races is completed.
  EXPECT_GT(levelsStored.back(), levelsAtStart.front());
  for (std::size_t i = 0; i < earlyDeviations.size(); ++i)
    EXPECT_GT(earlyDeviations[i].size(), 1u) << "race " << i + 1 << " holds one lane";
}

TEST(RaceCommandTest, RacesOnOneDataFolderCarryOnTheProgress) {
  const engine::ScratchDirectory folder("toboggan-progress");
  // With an empty path, --data-dir would reach the game as the last word with no value after it.
  ASSERT_FALSE(folder.path().empty());
  const std::string dataDir = " --data-dir " + folder.path().string();
  // Race numbers start again at 1 in each process, even when the level carries on from an earlier
  // run.
  const std::regex start(R"(race 1: level (\d+), 6 cars)");
  const std::regex result(R"(result: (completed|failed) after .*, level (\d+) stored)");
  // The level each run starts at and the level it stores.
  auto play = [&](const std::string& arguments, int& startLevel, int& storedLevel) {
    int code = -1;
    const std::vector<std::string> lines = Race(arguments + dataDir, code);
    // A failed ASSERT returns from the lambda only, and the test goes on with the levels not yet
    // set.
    ASSERT_EQ(code, 0);
    std::smatch m;
    ASSERT_FALSE(lines.empty());
    ASSERT_TRUE(std::regex_match(lines.front(), m, start)) << lines.front();
    startLevel = std::stoi(m[1]);
    ASSERT_TRUE(std::regex_match(lines.back(), m, result)) << lines.back();
    storedLevel = std::stoi(m[2]);
  };
  // Zero is no level the checks below accept as a first start, so a first run that could not be
  // read still fails there.
  int firstStart = 0, firstStored = 0, secondStart = 0, secondStored = 0;
  play("--seed 7 --races 2", firstStart, firstStored);
  play("--seed 7", secondStart, secondStored);

  EXPECT_EQ(firstStart, 1);
  EXPECT_GT(firstStored, 1) << "seed 7 completes at least one of its two races";
  EXPECT_EQ(secondStart, firstStored) << "the second run starts where the first one stopped";
  // A single race either repeats its level or moves up by one, so both outcomes are accepted.
  EXPECT_GE(secondStored, secondStart);
}

TEST(RaceCommandTest, APickedLevelIsPlayedEveryRaceAndLeavesTheProgressAlone) {
  const engine::ScratchDirectory folder("toboggan-picked");
  ASSERT_FALSE(folder.path().empty());
  const std::string dataDir = " --data-dir " + folder.path().string();
  int code = -1;
  // Some progress first: the level the player has reached.
  const std::vector<std::string> played = Race("--races 2 --seed 7" + dataDir, code);
  ASSERT_EQ(code, 0);
  // The matches point into the last string of played, which therefore has to stay alive and
  // unchanged until reached is read at the end.
  std::smatch reached;
  ASSERT_FALSE(played.empty());
  ASSERT_TRUE(
      std::regex_match(played.back(), reached, std::regex(R"(result: .*, level (\d+) stored)")))
      << played.back();
  const std::vector<std::string> picked = Race("--level 6 --races 2 --seed 3" + dataDir, code);
  ASSERT_EQ(code, 0);
  const std::regex start(R"(race (\d): level (\d+), 6 cars)");
  // The last word is captured too, since it tells a picked level from a stored one.
  const std::regex result(R"(result: (completed|failed) after .*, level (\d+) (\w+))");
  std::vector<std::string> startLevels, resultLevels;
  for (const std::string& line : picked) {
    std::smatch m;
    if (std::regex_match(line, m, start)) startLevels.push_back(m[2]);
    if (std::regex_match(line, m, result)) resultLevels.push_back(m[2].str() + " " + m[3].str());
  }
  EXPECT_EQ(startLevels, (std::vector<std::string>{"6", "6"}))
      << "the next race plays the picked level again, finished or not";
  EXPECT_EQ(resultLevels, (std::vector<std::string>{"6 picked", "6 picked"}));

  // Without --level the run starts from the stored progress. Only its start line is needed, so two
  // seconds are enough.
  const std::vector<std::string> later = Race("--seconds 2" + dataDir, code);
  ASSERT_EQ(code, 0);
  ASSERT_FALSE(later.empty());
  EXPECT_EQ(later.front(), "race 1: level " + reached[1].str() + ", 6 cars")
      << "the stored progress is untouched";
}

// The names of a progress line's standings, leader first.
std::vector<std::string> StandingNames(const std::string& line) {
  std::vector<std::string> names;
  const std::regex car(R"((\w+) [\d.]+)");
  // For "... | Fox 12.0, PlayerCar 11.5" this leaves the part after the bar, which gives Fox, then
  // PlayerCar.
  const std::string standings = line.substr(line.find('|') + 1);
  // The iterator refers to both the regex and the text, so both are named locals that outlive the
  // loop.
  for (std::sregex_iterator it(standings.begin(), standings.end(), car), end; it != end; ++it)
    names.push_back((*it)[1]);
  return names;
}

TEST(RaceCommandTest, LiftingTheFingerMidRacePausesTheClockAndTouchingResumes) {
  int code = -1;
  // Not the tutorial level: the lesson there keeps the race going when the finger lifts.
  const std::vector<std::string> lines = Race("--seed 3 --bot lift --level 2", code);
  ASSERT_EQ(code, 0);
  const std::regex pause(R"(t= *([\d.]+) pause: the finger lifts at distance [\d.]+, the clock )"
                         R"(eases to a stop)");
  const std::regex resume(R"(t= *([\d.]+) resume: the finger touches again, the clock eases )"
                          R"(back up)");
  // Names and times alternate: the car in place p, counted from 0, has its name in group 1 + 2p
  // and its time in group 2 + 2p.
  const std::regex finish(R"(finish: 1 (\w+) ([\d.]+) s, 2 (\w+) ([\d.]+) s, 3 (\w+) ([\d.]+) s, )"
                          R"(4 (\w+) ([\d.]+) s, 5 (\w+) ([\d.]+) s, 6 (\w+) ([\d.]+) s)");
  std::vector<double> pauses, resumes;
  std::vector<std::string> order;
  double playerTime = 0.0, lastTime = 0.0;
  bool slowed = false;
  for (const std::string& line : lines) {
    std::smatch m;
    if (std::regex_match(line, m, pause)) pauses.push_back(std::stod(m[1]));
    if (std::regex_match(line, m, resume)) resumes.push_back(std::stod(m[1]));
    // The bar marks a progress report; the pause and resume lines have none.
    if (line.find('|') != std::string::npos && line.find("timeScale=1.00") == std::string::npos)
      slowed = true;
    if (std::regex_match(line, m, finish)) {
      for (int place = 0; place < 6; ++place) {
        order.push_back(m[1 + 2 * place]);
        if (order.back() == "PlayerCar") playerTime = std::stod(m[2 + 2 * place]);
      }
      // Group 12 is the time of the sixth and last car.
      lastTime = std::stod(m[12]);
    }
  }
  ASSERT_EQ(pauses.size(), 1u) << "one line as the pause starts";
  ASSERT_EQ(resumes.size(), 1u) << "one line as it ends";
  EXPECT_LT(pauses[0], resumes[0]);
  EXPECT_TRUE(slowed) << "a report during the slow-down shows a time scale below 1";
  ASSERT_EQ(order.size(), 6u) << "the race is run to its end";
  // For a player who finishes at 40 s, the lift has to fall between 12 s and 28 s. Without
  // PlayerCar in the order playerTime stays 0 and the upper bound fails.
  EXPECT_GT(pauses[0], playerTime * 0.3) << "the lift comes mid-race";
  EXPECT_LT(pauses[0], playerTime * 0.7) << "the lift comes mid-race";

  // Once every car is over the line, the standings are the finish order.
  int after = 0;
  // A second pass, because lastTime and order are known only once the finish line has been read.
  for (const std::string& line : lines) {
    std::smatch m;
    // Pause and resume lines begin with a time as well, but no rank follows it.
    if (!std::regex_search(line, m, std::regex(R"(^t= *([\d.]+) rank=)"))) continue;
    // Half a second of margin keeps out reports from around the moment the last car crosses.
    if (std::stod(m[1]) < lastTime + 0.5) continue;
    ++after;
    EXPECT_EQ(StandingNames(line), order) << line;
  }
  // Without a report after the finish, the loop above would have compared nothing and passed.
  EXPECT_GT(after, 0);
}

}  // namespace
