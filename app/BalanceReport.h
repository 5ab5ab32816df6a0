#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "app/RaceCommand.h"
#include "game/race/CarTally.h"

namespace app {

// The most cars a race of the report may have: the player's and seven AI cars.
inline constexpr int kMaxBalanceCars = 8;

// One car at the end of one race of the report; its name is an index into the report's names.
struct BalanceCar {
  int name = 0;
  int gridSlot = 0;          // 1 the front of the starting grid
  int finishPlace = 0;       // 0 when it did not finish
  double finishTime = -1.0;  // game seconds from the start tap, -1 when it did not finish
  game::CarTally tally;
};

// One race of the report.
struct BalanceRow {
  int level = 0;
  int race = 0;  // 1 for a level's first race
  // It was race `runRace` of `toboggan race --level L --bot B --seed <seed> --races N`.
  std::uint32_t seed = 0;
  int runRace = 1;
  RaceOutcome outcome = RaceOutcome::TimedOut;
  int playerRank = 0;
  double seconds = 0.0;  // game seconds from the start tap to the end of the race
  int carCount = 0;      // the player's car first
  std::array<BalanceCar, kMaxBalanceCars> cars{};

  // The car over the line first, or null when none finished.
  const BalanceCar* Winner() const;
  // The spread between the first and the last car over the line; -1 with fewer than two.
  double FinishSpread() const;
  int Bumps() const;     // every bump that took effect, counted once
  int Launches() const;  // every car's launches
};

// What the report says about one level.
struct LevelSummary {
  int level = 0;
  int races = 0;
  int completed = 0;
  int failed = 0;
  int timedOut = 0;
  std::array<int, kMaxBalanceCars + 1> ranks{};       // completed races by the player's rank (1..)
  std::vector<int> winsByCar;                         // races won, by the report's car name
  std::array<int, kMaxBalanceCars + 1> winsBySlot{};  // races won, by the winner's grid slot
  // Sums and counts of what is averaged: the winner's and the player's finish times, the spread.
  double winnerTimeSum = 0.0;
  int winnerTimes = 0;
  double playerTimeSum = 0.0;
  int playerTimes = 0;
  double spreadSum = 0.0;
  int spreads = 0;
  long long bumps = 0;
  long long launches = 0;

  double Share(int count) const { return races > 0 ? static_cast<double>(count) / races : 0.0; }
  double MeanRank() const;  // over the completed races; 0 without any
};

// Every race of a run of the simulator, in order of level and race, and what they add up to.
class BalanceReport {
 public:
  BalanceReport(BotMode bot, std::uint32_t firstSeed, int racesPerLevel);

  // The report's number for a car's name, the first time it is met the next free one.
  int NameIndex(const std::string& name);
  const std::vector<std::string>& names() const { return names_; }

  // Rows come in any order; the summaries and the texts sort them by level and race.
  void Add(const BalanceRow& row);

  std::vector<LevelSummary> Summaries() const;
  // The tables for the terminal.
  std::string Table() const;
  // One CSV line per race, with a header line.
  std::string RacesCsv() const;
  // One CSV line per level, with a header line.
  std::string SummaryCsv() const;

  BotMode bot() const { return bot_; }
  const char* botName() const;
  std::uint32_t firstSeed() const { return firstSeed_; }
  int racesPerLevel() const { return racesPerLevel_; }
  int gridSlots() const;  // the most cars any race had

 private:
  std::vector<BalanceRow> SortedRows() const;

  BotMode bot_;
  std::uint32_t firstSeed_;
  int racesPerLevel_;
  std::vector<std::string> names_;
  std::vector<BalanceRow> rows_;
};

// "completed", "failed" or "timed out".
const char* OutcomeName(RaceOutcome outcome);

}  // namespace app
