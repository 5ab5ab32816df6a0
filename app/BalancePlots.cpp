/*
 * Turns the collected balance results into PNG bar charts through PLplot. DrawBalancePlots takes
 * the per-level summaries, builds one list of bars for each level and a last list across the
 * levels, and hands each list to DrawBars, which opens a PLplot stream, draws one picture and
 * closes it. PLplot keeps its settings in global state, so the pictures are drawn one after
 * another. The first picture that fails ends the work with false.
 */
#include "app/BalancePlots.h"

#include <plplot.h>

#include <algorithm>
#include <cstdio>
#include <ostream>
#include <string>
#include <system_error>
#include <vector>

#include "app/BalanceReport.h"

namespace app {

namespace {

constexpr int kWidth = 960;
constexpr int kHeight = 640;

// Colour map 0 as the pictures use it.
enum Colour { kBackground = 0, kInk = 1, kBar = 2, kFailedBar = 3, kTimedOutBar = 4 };

std::string Format(const char* format, auto... values) {
  char buffer[256];
  std::snprintf(buffer, sizeof buffer, format, values...);
  return buffer;
}

// DrawBars prints `count` as it stands: the rank pictures put a number of races there, the failure
// picture a rounded percentage.
struct Bar {
  std::string label;
  double value;       // the bar's height, a share in percent
  std::string count;  // written above the bar
  Colour colour;
};

// One bar chart in one PNG file: the bars side by side, labelled under the axis, their counts
// above them.
bool DrawBars(const std::filesystem::path& file, const std::vector<Bar>& bars, const char* title,
              const char* xLabel, const char* yLabel, std::ostream& err) {
  // The device, file name and page size must be set before plinit opens the stream.
  plsdev("pngcairo");
  plsfnam(file.c_str());
  plspage(0.0, 0.0, kWidth, kHeight, 0, 0);
  plscol0(kBackground, 255, 255, 255);
  plscol0(kInk, 30, 30, 30);
  plscol0(kBar, 52, 101, 164);
  plscol0(kFailedBar, 204, 0, 0);
  plscol0(kTimedOutBar, 136, 138, 133);
  plinit();
  pladv(0);
  plschr(0.0, 1.1);
  plvpor(0.11, 0.95, 0.16, 0.88);
  // The axis leaves 15% of room above the tallest bar for its count, within 10 to 110: a tallest
  // bar of 60 gives 69, one of 100 gives 110 rather than 115, and bars that are all zero still get
  // an axis up to 10.
  double top = 10.0;
  for (const Bar& bar : bars)
    top = std::max(top, bar.value * 1.15);
  top = std::min(top, 110.0);
  const double count = static_cast<double>(bars.size());
  // Each bar owns one unit of the x axis, so `bars` must not be empty or the window would have no
  // width.
  plwind(0.0, count, 0.0, top);
  plcol0(kInk);
  plbox("bc", 0.0, 0, "bcnstv", 0.0, 0);
  pllab("", yLabel, title);
  plmtex("b", 3.2, 0.5, 0.5, xLabel);
  for (size_t i = 0; i < bars.size(); ++i) {
    const Bar& bar = bars[i];
    const double left = static_cast<double>(i) + 0.15;
    const double right = static_cast<double>(i) + 0.85;
    if (bar.value > 0.0) {
      PLFLT x[] = {left, left, right, right};
      PLFLT y[] = {0.0, bar.value, bar.value, 0.0};
      plcol0(bar.colour);
      plfill(4, x, y);
    }
    plcol0(kInk);
    // plmtex places text by its fraction of the viewport, not in window units: the second of four
    // bars has its middle at 1.5 / 4 = 0.375.
    const double middle = (static_cast<double>(i) + 0.5) / count;
    plmtex("b", 1.3, middle, 0.5, bar.label.c_str());
    // Many narrow bars get smaller counts, so neighbours' numbers stay apart.
    plschr(0.0, bars.size() > 10 ? 0.8 : 1.1);
    plptex(static_cast<double>(i) + 0.5, bar.value + top * 0.04, 1.0, 0.0, 0.5, bar.count.c_str());
    plschr(0.0, 1.1);
  }
  // Closing the stream finishes the file, so its size is checked only afterwards.
  plend();
  std::error_code error;
  // On an error file_size returns the largest value of its type, which passes the first test;
  // `error` is what catches a file that is not there.
  if (std::filesystem::file_size(file, error) > 0 && !error) return true;
  err << "toboggan: balance: no picture came out at " << file.string() << '\n';
  return false;
}

double Percent(int count, int of) { return of > 0 ? 100.0 * count / of : 0.0; }

}  // namespace

bool DrawBalancePlots(const BalanceReport& report, const std::filesystem::path& folder,
                      std::ostream& err) {
  const std::vector<LevelSummary> levels = report.Summaries();
  const int slots = report.gridSlots();
  for (const LevelSummary& level : levels) {
    std::vector<Bar> bars;
    for (int rank = 1; rank <= slots; ++rank) {
      // These are shares of all races, so they can stand beside the lost ones; Table divides by
      // the completed races instead. With 100 races, 80 completed and 40 won, rank 1 shows 40%
      // here and 50% there.
      bars.push_back({Format("rank %d", rank), Percent(level.ranks[rank], level.races),
                      std::to_string(level.ranks[rank]), kBar});
    }
    bars.push_back(
        {"fell off", Percent(level.failed, level.races), std::to_string(level.failed), kFailedBar});
    // The fell-off bar is drawn even at zero, this one only when some race timed out.
    if (level.timedOut > 0) {
      bars.push_back({"timed out", Percent(level.timedOut, level.races),
                      std::to_string(level.timedOut), kTimedOutBar});
    }
    const std::string title = Format("Level %d: the player's place over %d races (bot %s)",
                                     level.level, level.races, report.botName());
    const std::string file = Format("rank_level_%02d.png", level.level);
    if (!DrawBars(folder / file, bars, title.c_str(), "where the race ended for the player",
                  "share of the races (%)", err))
      return false;
  }

  std::vector<Bar> failures;
  for (const LevelSummary& level : levels) {
    failures.push_back({std::to_string(level.level), Percent(level.failed, level.races),
                        Format("%.0f%%", Percent(level.failed, level.races)), kFailedBar});
  }
  const std::string title = Format("Races the player fell off, by level (%d races each, bot %s)",
                                   report.racesPerLevel(), report.botName());
  return DrawBars(folder / "failure_by_level.png", failures, title.c_str(), "level",
                  "failure rate (%)", err);
}

}  // namespace app
