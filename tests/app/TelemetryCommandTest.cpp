/*
 * Checks the telemetry command at two levels: Summarize on rows built in memory, and RunTelemetry
 * on a data folder, first without a telemetry file and then with one written by a real
 * TelemetryRecorder. The summary is compared as a whole, so a row counted in the wrong place fails
 * the test as surely as a missing one.
 */
#include "app/TelemetryCommand.h"

#include <gtest/gtest.h>

#include <sstream>

#include "engine/storage/DataDirectory.h"

namespace app {
namespace {

// The time is the same for all rows, so only kind, name and parameters can make a difference to
// the summary.
engine::TelemetryEntry Row(const char* kind, const char* name, const char* parameters = "{}") {
  return engine::TelemetryEntry{0, "2026-12-25T10:00:00.000Z", kind, name, parameters};
}

TEST(TelemetryCommandTest, SummaryCountsLevelsEventsAndRevenuePerFormat) {
  const std::vector<engine::TelemetryEntry> rows = {
      Row("analytics", "MainMenu"),
      Row("analytics", "Lvl_Start_3"),
      Row("analytics", "Lvl_Fail_3"),
      Row("analytics", "Lvl_Start_3"),
      Row("analytics", "Lvl_comp_3"),
      Row("analytics", "Lvl_comp_12"),
      Row("attribution", "Lvl_comp_12"),
      // Names that only look like level events are events of their own.
      Row("analytics", "Lvl_comp_"),
      Row("analytics", "Lvl_comp_3b"),
      Row("analytics", "Lvl_Start_-1"),
      Row("analytics", "Index 1 Name: Fox"),
      Row("analytics", "ad_impression",
          R"({"ad_platform":"local","ad_format":"INTER","value":0.5,"currency":"USD"})"),
      Row("analytics", "ad_impression", R"({"ad_format":"INTER","value":0.25,"currency":"USD"})"),
      Row("analytics", "ad_impression", R"({"ad_format":"BANNER","value":0.125,"currency":"EUR"})"),
      Row("analytics", "ad_impression", R"({"ad_format":"BANNER","value":0.125,"currency":"USD"})"),
      Row("analytics", "ad_impression", "not json"),
      Row("ad_revenue", "local", R"({"currency":"USD","revenue":0.5})"),
  };
  TelemetrySummary expected;
  expected.levels[3] = {.starts = 2, .completions = 1, .failures = 1};
  // Lvl_comp_12 occurs twice, but the attribution row is counted in attributionEvents and not as a
  // second completion.
  expected.levels[12] = {.starts = 0, .completions = 1, .failures = 0};
  // Level events and ad impressions are absent here, as they are counted in their own tables.
  for (const char* name :
       {"MainMenu", "Lvl_comp_", "Lvl_comp_3b", "Lvl_Start_-1", "Index 1 Name: Fox"})
    expected.events[name] = 1;
  // 0.5 + 0.25. The amounts are exact binary fractions, so comparing with == is not upset by
  // rounding.
  expected.revenueByFormat["INTER"] = {.impressions = 2, .value = 0.75, .currency = "USD"};
  // One impression in EUR and one in USD: the values are added as they are, 0.125 + 0.125, and the
  // currency becomes "mixed".
  expected.revenueByFormat["BANNER"] = {.impressions = 2, .value = 0.25, .currency = "mixed"};
  // The row whose parameters are not JSON still counts as an impression, with no value or
  // currency.
  expected.revenueByFormat["unknown"] = {.impressions = 1, .value = 0.0, .currency = ""};
  expected.attributionEvents = 1;
  // The ad_revenue row is only counted; its 0.5 does not go into the 0.75 of INTER.
  expected.attributionRevenueReports = 1;
  EXPECT_EQ(Summarize(rows), expected);
}

TEST(TelemetryCommandTest, PrintsEveryRowWithItsNameQuotedAndFailsOnAMissingFile) {
  engine::ScratchDirectory folder("toboggan-telemetry-command");
  std::ostringstream out;
  std::ostringstream err;
  // Nothing has been recorded in the folder yet, so the command has to fail and name the problem
  // on err.
  EXPECT_NE(RunTelemetry(folder.path(), false, out, err), 0);
  EXPECT_NE(err.str().find("no telemetry file at"), std::string::npos) << err.str();

  {
    // The inner block destroys the recorder before the command opens the same file.
    engine::TelemetryRecorder recorder(folder.path() / "telemetry.db");
    recorder.LogEvent("Index 2 Name: Snow Fox", {});
    recorder.ReportEvent("line\nbreak");
  }
  // Empties the stream so that the text below comes from the second call alone.
  out.str("");
  EXPECT_EQ(RunTelemetry(folder.path(), false, out, err), 0);
  const std::string text = out.str();
  EXPECT_NE(text.find(" analytics \"Index 2 Name: Snow Fox\" {}\n"), std::string::npos) << text;
  EXPECT_NE(text.find(" attribution \"line\\nbreak\" {}\n"), std::string::npos) << text;
  // One line per row: an unescaped line break in the second name would make it three.
  EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 2);
}

}  // namespace
}  // namespace app
