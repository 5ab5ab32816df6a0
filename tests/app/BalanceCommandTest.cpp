/*
 * Runs `toboggan balance` as a child process and checks what it leaves behind: the CSV report, the
 * charts, the terminal text and the exit code. In the first test the expected races are not
 * written down but come from `toboggan race`, played with the same level, bot and seed and parsed
 * from its output into SingleRace records, which holds the two commands to the same results. The
 * other tests cover races cut by the time limit and runs that have to fail without a report.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <future>
#include <map>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "engine/storage/DataDirectory.h"
#include "tests/app/TobogganProcess.h"

namespace {

using app::process_test::RunResult;
using app::process_test::RunToboggan;

// Read as binary, so that bytes compare unchanged. A file that cannot be opened gives empty text,
// which the callers see as no rows or no PNG.
std::string Read(const std::filesystem::path& path) {
  std::ifstream file(path, std::ios::binary);
  std::stringstream text;
  text << file.rdbuf();
  return text.str();
}

// Keeps empty parts, the last one included: getline does not return the part after a final
// separator, so `a,b,` would come out as two parts where a CSV row has three. Empty text gives no
// parts.
std::vector<std::string> Split(const std::string& text, char separator) {
  std::vector<std::string> parts;
  std::string part;
  std::istringstream in(text);
  while (std::getline(in, part, separator))
    parts.push_back(part);
  if (!text.empty() && text.back() == separator) parts.emplace_back();
  return parts;
}

// A CSV file as rows of named cells.
std::vector<std::map<std::string, std::string>> ReadCsv(const std::filesystem::path& path) {
  std::vector<std::string> lines = Split(Read(path), '\n');
  if (!lines.empty() && lines.back().empty()) lines.pop_back();
  std::vector<std::map<std::string, std::string>> rows;
  if (lines.empty()) return rows;
  const std::vector<std::string> header = Split(lines[0], ',');
  for (size_t i = 1; i < lines.size(); ++i) {
    const std::vector<std::string> cells = Split(lines[i], ',');
    EXPECT_EQ(cells.size(), header.size()) << lines[i];
    std::map<std::string, std::string> row;
    for (size_t c = 0; c < header.size() && c < cells.size(); ++c)
      row[header[c]] = cells[c];
    rows.push_back(row);
  }
  return rows;
}

bool IsPng(const std::filesystem::path& path) { return Read(path).starts_with("\x89PNG\r\n"); }

// How `toboggan race` itself ends a race: its outcome, the player's rank and the cars in their
// order over the line.
struct SingleRace {
  std::string outcome;
  int rank = 0;
  std::vector<std::string> finishOrder;
};

// The races of one `toboggan race --races N` run, in order.
std::vector<SingleRace> PlayRun(int level, const std::string& bot, unsigned seed, int races) {
  const std::string level_ = std::to_string(level);
  const std::string seed_ = std::to_string(seed);
  const std::string races_ = std::to_string(races);
  const RunResult run =
      RunToboggan({"race", "--level", level_, "--bot", bot, "--seed", seed_, "--races", races_});
  EXPECT_EQ(run.exitCode, 0) << run.err;
  std::vector<SingleRace> played;
  const std::regex result(R"(result: (completed|failed|timed out) after [\d.]+ s of game time, )"
                          R"(rank (\d))");
  const std::regex placed(R"((\d) (\w+) [\d.]+ s)");
  std::istringstream lines(run.out);
  // Collects one race until its result line stores it. The finish line has to come before the
  // result line, since the names would otherwise land in the next race.
  SingleRace race;
  for (std::string line; std::getline(lines, line);) {
    std::smatch m;
    if (line.starts_with("finish: ")) {
      for (std::sregex_iterator it(line.begin(), line.end(), placed), end; it != end; ++it)
        race.finishOrder.push_back((*it)[2]);
    } else if (std::regex_search(line, m, result)) {
      race.outcome = m[1];
      race.rank = std::stoi(m[2]);
      played.push_back(race);
      race = {};
    }
  }
  return played;
}

std::string Joined(const std::vector<std::string>& words) {
  std::string text;
  for (const std::string& word : words)
    text += (text.empty() ? "" : " ") + word;
  return text;
}

// Level 4 with the careless finger: from this seed the player falls off once and finishes once.
constexpr int kLevel = 4;
// The command line and the terminal checks in the test repeat these values as text, so they have
// to change together.
constexpr unsigned kFirstSeed = 2;
constexpr int kRaces = 2;

// Plays the same two races three times: twice through balance, into different folders, and once
// through race on another thread.
TEST(BalanceCommandTest, SameReportTwiceAndItAgreesWithTheRacesItRan) {
  engine::ScratchDirectory scratch("toboggan-balance-test");
  const std::filesystem::path first = scratch.path() / "first";
  // Neither level of this folder exists yet, so balance has to create both.
  const std::filesystem::path second = scratch.path() / "second" / "nested";
  const std::vector<std::string_view> common = {"balance", "--level",  "4",      "--races", "2",
                                                "--bot",   "careless", "--seed", "2"};
  std::vector<std::string_view> firstRun = common;
  // Two jobs here and the default number in the second run: equal reports show that the way races
  // are shared out does not change them. The views point into `first` and `second`, which outlive
  // the runs.
  firstRun.insert(firstRun.end(), {"--jobs", "2", "--out", first.c_str()});
  std::vector<std::string_view> secondRun = common;
  secondRun.insert(secondRun.end(), {"--out", second.c_str()});
  // The same races as the race command plays them, beside the first report.
  std::future<std::vector<SingleRace>> single =
      std::async(std::launch::async, PlayRun, kLevel, "careless", kFirstSeed, kRaces);

  // An ASSERT that leaves the test early still waits for the race thread, because the destructor
  // of a future from std::async does so.
  const RunResult a = RunToboggan(firstRun);
  ASSERT_EQ(a.exitCode, 0) << a.err;
  const RunResult b = RunToboggan(secondRun);
  ASSERT_EQ(b.exitCode, 0) << b.err;
  // The folders differ, so the text can be equal only if it names neither.
  EXPECT_EQ(a.out, b.out);
  for (const char* file : {"balance.csv", "balance_summary.csv"})
    EXPECT_EQ(Read(first / file), Read(second / file)) << file;
  EXPECT_TRUE(IsPng(first / "rank_level_04.png"));
  EXPECT_TRUE(IsPng(first / "failure_by_level.png"));

  // Every row is the race `toboggan race` plays with that seed in that place of its run.
  const auto rows = ReadCsv(first / "balance.csv");
  ASSERT_EQ(rows.size(), static_cast<size_t>(kRaces));
  const std::vector<SingleRace> races = single.get();
  ASSERT_EQ(races.size(), static_cast<size_t>(kRaces));
  std::map<std::string, int> outcomes;
  std::map<int, int> ranks;  // completed races by the player's rank
  for (int k = 0; k < kRaces; ++k) {
    const SingleRace& race = races[k];
    const auto& row = rows[k];
    EXPECT_EQ(row.at("level"), "4");
    EXPECT_EQ(row.at("race"), std::to_string(k + 1));
    // Both rows carry the seed the run began with; `run_race` tells them apart, 1 and then 2.
    EXPECT_EQ(row.at("seed"), std::to_string(kFirstSeed));
    EXPECT_EQ(row.at("run_race"), std::to_string(k + 1));
    EXPECT_EQ(row.at("outcome"), race.outcome) << "seed " << kFirstSeed + k;
    EXPECT_EQ(row.at("player_rank"), std::to_string(race.rank)) << "seed " << kFirstSeed + k;
    EXPECT_EQ(row.at("finish_order"), Joined(race.finishOrder)) << "seed " << kFirstSeed + k;
    EXPECT_EQ(row.at("winner"), race.finishOrder.empty() ? "" : race.finishOrder.front());
    ++outcomes[race.outcome];
    if (race.outcome == "completed") ++ranks[race.rank];
  }
  // operator[] gives 0 for an outcome that did not occur, so a missing one fails here instead of
  // throwing.
  ASSERT_GT(outcomes["completed"], 0) << "the seeds no longer show both outcomes";
  ASSERT_GT(outcomes["failed"], 0) << "the seeds no longer show both outcomes";

  // The summary adds up the same races.
  const auto summary = ReadCsv(first / "balance_summary.csv");
  ASSERT_EQ(summary.size(), 1u);
  const auto& level = summary[0];
  EXPECT_EQ(level.at("races"), std::to_string(kRaces));
  EXPECT_EQ(level.at("completed"), std::to_string(outcomes["completed"]));
  EXPECT_EQ(level.at("failed"), std::to_string(outcomes["failed"]));
  EXPECT_EQ(level.at("timed_out"), "0");
  // Ranks the player never took read as 0 from the map, so their columns have to say 0 and not
  // stay empty.
  for (int rank = 1; rank <= 6; ++rank)
    EXPECT_EQ(level.at("rank_" + std::to_string(rank)), std::to_string(ranks[rank])) << rank;

  // The terminal shows the same counts as shares.
  char failedShare[16];
  // One failed race of two gives `50.0%`.
  std::snprintf(failedShare, sizeof failedShare, "%.1f%%", 100.0 * outcomes["failed"] / kRaces);
  EXPECT_NE(a.out.find("bot careless, 2 races per level from seed 2"), std::string::npos) << a.out;
  // The first share is left open; the failed share and the 0.0% after it are fixed.
  EXPECT_TRUE(std::regex_search(
      a.out, std::regex("\n    4 +2 +[\\d.]+% +" + std::string(failedShare) + " +0\\.0%")))
      << a.out;
}

TEST(BalanceCommandTest, ARaceCutAtTheTimeLimitIsReportedAsTimedOut) {
  engine::ScratchDirectory scratch("toboggan-balance-test");
  const RunResult run =
      RunToboggan({"balance", "--level", "2", "--races", "2", "--seconds", "3", "--bot", "still",
                   "--jobs", "2", "--out", scratch.path().c_str()});
  ASSERT_EQ(run.exitCode, 0) << run.err;
  const auto rows = ReadCsv(scratch.path() / "balance.csv");
  ASSERT_EQ(rows.size(), 2u);
  // A race cut short offers no next race: the next one starts a run of its own, with its seed.
  EXPECT_EQ(rows[0].at("seed"), "1");
  // No --seed is given, so the seeds count up from 1.
  EXPECT_EQ(rows[1].at("seed"), "2");
  for (const auto& row : rows) {
    EXPECT_EQ(row.at("run_race"), "1");
    EXPECT_EQ(row.at("outcome"), "timed out");
    EXPECT_EQ(row.at("bot"), "still");
    EXPECT_EQ(row.at("player_time"), "") << "the player did not finish";
    EXPECT_EQ(row.at("finish_order"), "");
  }
  const auto summary = ReadCsv(scratch.path() / "balance_summary.csv");
  ASSERT_EQ(summary.size(), 1u);
  EXPECT_EQ(summary[0].at("timed_out"), "2");
  EXPECT_EQ(summary[0].at("mean_rank"), "") << "no completed race to rank";
  EXPECT_TRUE(IsPng(scratch.path() / "rank_level_02.png"));
}

// The arguments are views, so the strings behind them have to outlive the case.
struct FailedRunCase {
  std::vector<std::string_view> arguments;
  std::vector<std::pair<const char*, std::string>> environment;
  std::string errorStart;  // how the last line on standard error starts
};

TEST(BalanceCommandTest, FailsWithTheCauseAndNoReport) {
  engine::ScratchDirectory scratch("toboggan-balance-test");
  // A plain file where a folder is needed, used once as the parent of the report folder and once
  // as the folder itself.
  const std::string file = (scratch.path() / "a-file").string();
  std::ofstream(file) << "in the way";
  const std::string emptyContent = (scratch.path() / "no-content").string();
  std::filesystem::create_directories(emptyContent);
  const std::string reportUnderFile = file + "/report";
  const FailedRunCase cases[] = {
      {{"balance", "--level", "2", "--races", "1", "--out", reportUnderFile},
       {},
       "toboggan: balance: cannot create the report folder " + reportUnderFile},
      {{"balance", "--level", "2", "--races", "1", "--out", file},
       {},
       "toboggan: balance: cannot create the report folder " + file},
      // A race that cannot be played names the race and says why.
      {{"balance", "--level", "3", "--races", "2", "--seed", "7", "--jobs", "1"},
       {{"TOBOGGAN_CONTENT_DIR", emptyContent}},
       "toboggan: balance: level 3, race 1: "},
  };
  for (const FailedRunCase& c : cases) {
    const RunResult run = RunToboggan(c.arguments, c.environment);
    EXPECT_EQ(run.exitCode, 1) << c.errorStart;
    EXPECT_EQ(run.out, "") << "no report of races that were not all played";
    std::string last = run.err;
    while (!last.empty() && last.back() == '\n')
      last.pop_back();
    // Only the last line names the cause, and without the loop above it would be the empty text
    // after the final newline. When no newline is left, rfind gives npos, and npos + 1 wraps to 0,
    // which keeps the whole text.
    last = last.substr(last.rfind('\n') + 1);
    EXPECT_TRUE(last.starts_with(c.errorStart)) << last;
  }
}

}  // namespace
