/*
 * Collects one row per played race and turns the rows into a text table, a CSV of races and a CSV
 * of levels. NameIndex and Add fill names_ and rows_; the const methods then read them. SortedRows
 * orders a copy of the rows, Summaries folds it into one LevelSummary per level, and Table and
 * SummaryCsv print those, while RacesCsv prints the rows themselves. A car holds its name as an
 * index into names_, so the name must be registered in the same report before the row is read.
 * Nothing is cached: each output is computed afresh from the rows.
 */
#include "app/BalanceReport.h"

#include <algorithm>
#include <cstdio>

namespace app {

namespace {

// The result holds at most 511 characters; snprintf cuts what is longer.
std::string Format(const char* format, auto... values) {
  char buffer[512];
  std::snprintf(buffer, sizeof buffer, format, values...);
  return buffer;
}

// One of three gives "33.3%"; a share of nothing gives "-", which keeps it apart from a true 0.0%.
std::string Percent(int count, int of) {
  return of > 0 ? Format("%.1f%%", 100.0 * count / of) : std::string("-");
}

// `format` must take exactly one double. Without samples the cell reads "-", so no division by
// zero happens.
std::string Mean(double sum, long long count, const char* format = "%.2f") {
  return count > 0 ? Format(format, sum / static_cast<double>(count)) : std::string("-");
}

// A right-aligned cell of `width` characters after two spaces.
std::string Cell(const std::string& text, int width) {
  // The width is a minimum: longer text widens the cell and shifts the rest of its line rather
  // than being cut.
  return Format("  %*s", width, text.c_str());
}

// A finish time for the CSV: empty when the car did not finish.
std::string Seconds(double seconds) { return seconds >= 0.0 ? Format("%.2f", seconds) : ""; }

// A table of shares after a blank line and its title: a column per heading (at least 7 wide), a
// row per level, each cell `count(level, column)` over `of(level)`.
template <class Count, class Of>
void AppendShares(std::string& text, const char* title, const std::vector<std::string>& headings,
                  const std::vector<LevelSummary>& levels, Count count, Of of) {
  text += Format("\n%s\nlevel", title);
  // Headings and cells must use the same width rule or the columns drift apart: "rank 1" gets 7
  // characters, "PlayerCar" gets 9.
  for (const std::string& heading : headings)
    text += Cell(heading, std::max(7, static_cast<int>(heading.size())));
  text += '\n';
  for (const LevelSummary& level : levels) {
    text += Format("%5d", level.level);
    for (size_t i = 0; i < headings.size(); ++i)
      text += Cell(Percent(count(level, i), of(level)),
                   std::max(7, static_cast<int>(headings[i].size())));
    text += '\n';
  }
}

}  // namespace

// TimedOut leaves the switch for the final return, so the function returns a name on every path.
// With no default label, a compiler can warn when an outcome is added and not handled here.
const char* OutcomeName(RaceOutcome outcome) {
  switch (outcome) {
    case RaceOutcome::Completed:
      return "completed";
    case RaceOutcome::Failed:
      return "failed";
    case RaceOutcome::TimedOut:
      break;
  }
  return "timed out";
}

// Null when no car has place 1, as when the race ended before a car finished. The pointer leads
// into this row and lives no longer than it.
const BalanceCar* BalanceRow::Winner() const {
  for (int i = 0; i < carCount; ++i) {
    if (cars[i].finishPlace == 1) return &cars[i];
  }
  return nullptr;
}

// The game time between the first and the last car over the line, found from the times and not
// from the places. Finishes at 30.5, 32.0 and 35.0 give 4.5. With fewer than two finishers there
// is no spread, and -1 tells callers so, since 0 is a real result for a tie.
double BalanceRow::FinishSpread() const {
  double first = 0.0;
  double last = 0.0;
  int finished = 0;
  for (int i = 0; i < carCount; ++i) {
    // A car counts only with both a place and a time; a negative time marks a car that did not
    // finish.
    if (cars[i].finishPlace <= 0 || cars[i].finishTime < 0.0) continue;
    first = finished == 0 ? cars[i].finishTime : std::min(first, cars[i].finishTime);
    last = finished == 0 ? cars[i].finishTime : std::max(last, cars[i].finishTime);
    ++finished;
  }
  return finished >= 2 ? last - first : -1.0;
}

// Adds up the taken side only; bumpsGiven is left out of the total.
int BalanceRow::Bumps() const {
  int bumps = 0;
  for (int i = 0; i < carCount; ++i)
    bumps += cars[i].tally.bumpsTaken;
  return bumps;
}

int BalanceRow::Launches() const {
  int launches = 0;
  for (int i = 0; i < carCount; ++i)
    launches += cars[i].tally.launches;
  return launches;
}

// The average of the ranks weighted by how often each occurred: three races at rank 1 and one at
// rank 2 give (3 + 2) / 4 = 1.25. Index 0 of `ranks` is no rank and is skipped. The 0 for no
// completed race is not a rank either, so the printing methods test `completed` before they call
// this.
double LevelSummary::MeanRank() const {
  long long sum = 0;
  for (size_t rank = 1; rank < ranks.size(); ++rank)
    sum += static_cast<long long>(rank) * ranks[rank];
  return completed > 0 ? static_cast<double>(sum) / completed : 0.0;
}

BalanceReport::BalanceReport(BotMode bot, std::uint32_t firstSeed, int racesPerLevel)
    : bot_(bot), firstSeed_(firstSeed), racesPerLevel_(racesPerLevel) {}

// Returns the index of a known name or appends a new one, so indices follow the order of first use
// and stay valid as names_ grows. That order is also the order of the win columns in Table and
// SummaryCsv, which is why RunBalance registers the player's car before any race is read.
int BalanceReport::NameIndex(const std::string& name) {
  const auto found = std::find(names_.begin(), names_.end(), name);
  if (found != names_.end()) return static_cast<int>(found - names_.begin());
  names_.push_back(name);
  return static_cast<int>(names_.size()) - 1;
}

void BalanceReport::Add(const BalanceRow& row) { rows_.push_back(row); }

const char* BalanceReport::botName() const {
  switch (bot_) {
    case BotMode::Careless:
      return "careless";
    case BotMode::Still:
      return "still";
    case BotMode::Steer:
      return "steer";
    case BotMode::Lift:
      return "lift";
    case BotMode::Good:
      break;
  }
  return "good";
}

// The largest car count of any race sets the number of rank and slot columns, so races with fewer
// cars still fit; 0 without rows.
int BalanceReport::gridSlots() const {
  int most = 0;
  for (const BalanceRow& row : rows_)
    most = std::max(most, row.carCount);
  return most;
}

// Rows are added in the order the workers' results arrive. Sorting a copy by level and then race
// puts the rows of one level side by side, as Summaries needs.
std::vector<BalanceRow> BalanceReport::SortedRows() const {
  std::vector<BalanceRow> rows = rows_;
  std::sort(rows.begin(), rows.end(), [](const BalanceRow& a, const BalanceRow& b) {
    return a.level != b.level ? a.level < b.level : a.race < b.race;
  });
  return rows;
}

std::vector<LevelSummary> BalanceReport::Summaries() const {
  std::vector<LevelSummary> levels;
  for (const BalanceRow& row : SortedRows()) {
    // A change of level starts a new summary. This works only on sorted rows; otherwise one level
    // would be split over several summaries.
    if (levels.empty() || levels.back().level != row.level) {
      levels.emplace_back();
      levels.back().level = row.level;
      // One counter per registered name, so that a winner's name index always falls inside the
      // vector.
      levels.back().winsByCar.assign(names_.size(), 0);
    }
    LevelSummary& level = levels.back();
    ++level.races;
    switch (row.outcome) {
      case RaceOutcome::Completed:
        ++level.completed;
        if (row.playerRank >= 1 && row.playerRank <= kMaxBalanceCars) ++level.ranks[row.playerRank];
        break;
      case RaceOutcome::Failed:
        ++level.failed;
        break;
      case RaceOutcome::TimedOut:
        ++level.timedOut;
        break;
    }
    // Wins are counted whatever the player's outcome: a race the player fell off still has a
    // winner if an AI car had crossed the line.
    if (const BalanceCar* winner = row.Winner()) {
      ++level.winsByCar[winner->name];
      if (winner->gridSlot >= 1 && winner->gridSlot <= kMaxBalanceCars)
        ++level.winsBySlot[winner->gridSlot];
      level.winnerTimeSum += winner->finishTime;
      ++level.winnerTimes;
    }
    // Car 0 is taken as the player's. Its time counts only with a finishing place, and playerTimes
    // counts those races, so the mean is not pulled by races without a time.
    if (row.carCount > 0 && row.cars[0].finishPlace > 0) {
      level.playerTimeSum += row.cars[0].finishTime;
      ++level.playerTimes;
    }
    if (const double spread = row.FinishSpread(); spread >= 0.0) {
      level.spreadSum += spread;
      ++level.spreads;
    }
    level.bumps += row.Bumps();
    level.launches += row.Launches();
  }
  return levels;
}

// Lays out the main table and then three tables of shares. The rank table divides by the completed
// races and both win tables by all races, so a row of wins can add up to less than 100% when some
// races had no winner.
std::string BalanceReport::Table() const {
  const std::vector<LevelSummary> levels = Summaries();
  const int slots = gridSlots();
  std::string text = Format("balance: bot %s, %d race%s per level from seed %u\n", botName(),
                            racesPerLevel_, racesPerLevel_ == 1 ? "" : "s", firstSeed_);

  text +=
      "\nraces (shares of all races; times in game seconds, means over the cars that "
      "finished)\nlevel";
  const char* headings[] = {"races",  "completed", "failed", "timed out", "mean rank",
                            "winner", "player",    "spread", "bumps",     "launches"};
  for (const char* heading : headings)
    text += Cell(heading, 9);
  text += '\n';
  for (const LevelSummary& level : levels) {
    text += Format("%5d", level.level);
    text += Cell(std::to_string(level.races), 9);
    text += Cell(Percent(level.completed, level.races), 9);
    text += Cell(Percent(level.failed, level.races), 9);
    text += Cell(Percent(level.timedOut, level.races), 9);
    text += Cell(level.completed > 0 ? Format("%.2f", level.MeanRank()) : "-", 9);
    text += Cell(Mean(level.winnerTimeSum, level.winnerTimes), 9);
    text += Cell(Mean(level.playerTimeSum, level.playerTimes), 9);
    text += Cell(Mean(level.spreadSum, level.spreads), 9);
    text += Cell(Mean(static_cast<double>(level.bumps), level.races), 9);
    text += Cell(Mean(static_cast<double>(level.launches), level.races), 9);
    text += '\n';
  }

  std::vector<std::string> ranks;
  // From here on this name hides the gridSlots() method, whose result was stored in `slots` above.
  std::vector<std::string> gridSlots;
  for (int place = 1; place <= slots; ++place) {
    ranks.push_back(Format("rank %d", place));
    gridSlots.push_back(Format("slot %d", place));
  }
  // Columns count from 0 but ranks and slots from 1, hence the i + 1 here and in the slot table;
  // names_ is indexed from 0 and needs no shift.
  AppendShares(
      text, "the player's rank (shares of the completed races)", ranks, levels,
      [](const LevelSummary& level, size_t i) { return level.ranks[i + 1]; },
      [](const LevelSummary& level) { return level.completed; });
  AppendShares(
      text, "wins by car (shares of all races)", names_, levels,
      [](const LevelSummary& level, size_t i) { return level.winsByCar[i]; },
      [](const LevelSummary& level) { return level.races; });
  AppendShares(
      text, "wins by starting grid slot, 1 the front (shares of all races)", gridSlots, levels,
      [](const LevelSummary& level, size_t i) { return level.winsBySlot[i + 1]; },
      [](const LevelSummary& level) { return level.races; });
  return text;
}

// One line per race in level and race order. A value that does not exist, such as the winner of a
// race nobody finished, leaves its cell empty so the columns stay in place.
std::string BalanceReport::RacesCsv() const {
  std::string text =
      "level,race,seed,run_race,bot,outcome,player_rank,race_seconds,winner,winner_slot,winner_"
      "time,"
      "player_slot,player_time,finish_spread,bumps,launches,player_bumps_given,"
      "player_bumps_taken,player_launches,finish_order\n";
  for (const BalanceRow& row : SortedRows()) {
    const BalanceCar* winner = row.Winner();
    // A row without cars gets a default car, so the player's columns can still be filled.
    const BalanceCar player = row.carCount > 0 ? row.cars[0] : BalanceCar{};
    // The cars over the line in their order, then those that did not finish.
    std::vector<const BalanceCar*> order;
    for (int i = 0; i < row.carCount; ++i)
      order.push_back(&row.cars[i]);
    // Cars without a place get one past the largest possible, which sorts them to the end. With
    // places 2, 0, 1 the order becomes third, first, second car, and the loop below stops at the
    // car with place 0.
    std::stable_sort(order.begin(), order.end(), [](const BalanceCar* a, const BalanceCar* b) {
      const int pa = a->finishPlace > 0 ? a->finishPlace : kMaxBalanceCars + 1;
      const int pb = b->finishPlace > 0 ? b->finishPlace : kMaxBalanceCars + 1;
      return pa < pb;
    });
    std::string finishOrder;
    for (const BalanceCar* car : order) {
      if (car->finishPlace <= 0) break;
      // Spaces separate the names within the one cell; the names that come from the workers hold
      // none, as OneWord replaced them with underscores.
      if (!finishOrder.empty()) finishOrder += ' ';
      finishOrder += names_[car->name];
    }
    const double spread = row.FinishSpread();
    // The values must keep the order of the heading line, 20 of each. The temporary strings behind
    // the c_str() calls live until this whole statement ends, so Format can still read them.
    text += Format("%d,%d,%u,%d,%s,%s,%d,%.2f,%s,%s,%s,%d,%s,%s,%d,%d,%d,%d,%d,%s\n", row.level,
                   row.race, row.seed, row.runRace, botName(), OutcomeName(row.outcome),
                   row.playerRank, row.seconds, winner ? names_[winner->name].c_str() : "",
                   winner ? std::to_string(winner->gridSlot).c_str() : "",
                   winner ? Seconds(winner->finishTime).c_str() : "", player.gridSlot,
                   player.finishPlace > 0 ? Seconds(player.finishTime).c_str() : "",
                   spread >= 0.0 ? Seconds(spread).c_str() : "", row.Bumps(), row.Launches(),
                   player.tally.bumpsGiven, player.tally.bumpsTaken, player.tally.launches,
                   finishOrder.c_str());
  }
  return text;
}

// The number of columns depends on the data: one per rank, per registered name and per slot. The
// heading and each row must walk these groups in the same order and with the same bounds.
std::string BalanceReport::SummaryCsv() const {
  const int slots = gridSlots();
  std::string text = "level,bot,races,completed,failed,timed_out,failure_rate";
  for (int rank = 1; rank <= slots; ++rank)
    text += Format(",rank_%d", rank);
  text += ",mean_rank";
  for (const std::string& name : names_)
    text += ",wins_" + name;
  for (int slot = 1; slot <= slots; ++slot)
    text += Format(",wins_slot_%d", slot);
  text += ",mean_winner_time,mean_player_time,mean_finish_spread,mean_bumps,mean_launches\n";
  for (const LevelSummary& level : Summaries()) {
    text += Format("%d,%s,%d,%d,%d,%d,%.4f", level.level, botName(), level.races, level.completed,
                   level.failed, level.timedOut, level.Share(level.failed));
    for (int rank = 1; rank <= slots; ++rank)
      text += Format(",%d", level.ranks[rank]);
    text += level.completed > 0 ? Format(",%.3f", level.MeanRank()) : ",";
    // winsByCar was sized from names_, so these cells match the wins_ headings one for one.
    for (int wins : level.winsByCar)
      text += Format(",%d", wins);
    for (int slot = 1; slot <= slots; ++slot)
      text += Format(",%d", level.winsBySlot[slot]);
    // Unlike Mean, this writes its own leading comma and leaves the cell empty rather than "-"
    // when there are no samples, so a numeric column holds only numbers or blanks.
    const auto mean = [](double sum, long long count) {
      return count > 0 ? Format(",%.3f", sum / static_cast<double>(count)) : std::string(",");
    };
    text += mean(level.winnerTimeSum, level.winnerTimes);
    text += mean(level.playerTimeSum, level.playerTimes);
    text += mean(level.spreadSum, level.spreads);
    text += mean(static_cast<double>(level.bumps), level.races);
    text += mean(static_cast<double>(level.launches), level.races);
    text += '\n';
  }
  return text;
}

}  // namespace app
