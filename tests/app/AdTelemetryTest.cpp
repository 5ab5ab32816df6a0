/*
 * Plays three races with ads in a scratch data folder, then reads that folder back through the
 * telemetry command, once row by row and once as a summary. The rows are the source of the
 * expected totals, so the test needs no fixed amounts.
 */
#include <gtest/gtest.h>

#include <fmt/format.h>
#include <algorithm>
#include <map>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include "engine/storage/DataDirectory.h"
#include "tests/app/TobogganProcess.h"

namespace {

using app::process_test::OutputLines;

// Races in a row go through the interstitial between them, watched headless; the telemetry file
// then holds each impression once, with the revenue the network paid for it and one matching
// revenue report, and the summary adds the revenue up per ad format.
TEST(AdTelemetryTest, EachImpressionIsRecordedOnceWithItsRevenueAndSummedPerFormat) {
  const engine::ScratchDirectory folder("toboggan-adtelemetry");
  ASSERT_FALSE(folder.path().empty());
  const std::string dataDir = "--data-dir " + folder.path().string();
  int code = -1;
  OutputLines("race --races 3 --seed 3 --ad-watch end --ad-fill 1 --ad-latency 0.1 " + dataDir,
              code);
  ASSERT_EQ(code, 0);

  const std::vector<std::string> rows = OutputLines("telemetry " + dataDir, code);
  ASSERT_EQ(code, 0);
  const std::regex impression(
      R"re(\S+ analytics "ad_impression" \{.*"ad_format":"(\w+)","value":([\d.e-]+),"currency":"USD"\})re");
  const std::regex report(R"re(\S+ ad_revenue "\S+" \{"currency":"USD","revenue":([\d.e-]+)\})re");
  // Amounts stay as the text printed, so the two sets compare without rounding, and a report made
  // twice shows as a mismatch.
  std::multiset<std::string> paid, reported;
  std::map<std::string, std::pair<int, double>> perFormat;
  for (const std::string& row : rows) {
    std::smatch m;
    if (std::regex_match(row, m, impression)) {
      EXPECT_GT(std::stod(m[2]), 0.0) << row;
      // The amount's text stands in for an impression's identity: the same text in two rows counts
      // as one impression recorded twice.
      EXPECT_EQ(paid.count(m[2]), 0u) << "recorded twice: " << row;
      paid.insert(m[2]);
      auto& [count, sum] = perFormat[m[1]];
      ++count;
      sum += std::stod(m[2]);
    } else if (std::regex_match(row, m, report)) {
      reported.insert(m[1]);
    } else {
      // A row that mentions an impression but does not fit the pattern fails here; other telemetry
      // is passed over.
      EXPECT_EQ(row.find("ad_impression"), std::string::npos) << "unreadable: " << row;
    }
  }
  ASSERT_FALSE(paid.empty()) << "no ad was shown between the races";
  EXPECT_EQ(perFormat.count("INTER"), 1u);
  EXPECT_EQ(reported, paid) << "one revenue report for each impression, with the same amount";

  const std::vector<std::string> summary = OutputLines("telemetry --summary " + dataDir, code);
  ASSERT_EQ(code, 0);
  for (const auto& [format, totals] : perFormat) {
    // Has to match to the space: the format padded to 16, the count right-aligned in 13, the sum
    // in 14 with six decimals.
    const std::string line =
        fmt::format("{:<16}{:>13}{:>14.6f} USD", format, totals.first, totals.second);
    EXPECT_NE(std::find(summary.begin(), summary.end(), line), summary.end())
        << "no line '" << line << "' in the summary";
  }
}

}  // namespace
