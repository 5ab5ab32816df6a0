#pragma once

#include <filesystem>
#include <iosfwd>
#include <map>
#include <string>
#include <vector>

#include "engine/storage/TelemetryRecorder.h"

namespace app {

// What a designer wants to know from the telemetry: how each level went, how often every other
// event came, and what the ads earned per format.
struct TelemetrySummary {
  struct Level {
    long long starts = 0;
    long long completions = 0;
    long long failures = 0;
    bool operator==(const Level&) const = default;
  };
  struct Revenue {
    long long impressions = 0;
    double value = 0.0;
    std::string currency;  // the first one met; "mixed" once they differ
    bool operator==(const Revenue&) const = default;
  };
  std::map<long long, Level> levels;               // by level number
  std::map<std::string, long long> events;         // analytics events that name no level
  std::map<std::string, Revenue> revenueByFormat;  // from the ad impressions
  long long attributionEvents = 0;
  long long attributionRevenueReports = 0;

  bool operator==(const TelemetrySummary&) const = default;
};

TelemetrySummary Summarize(const std::vector<engine::TelemetryEntry>& rows);

// Prints the telemetry file of `dataDirectory`: every row, or the summary. Returns the exit code;
// a missing or unreadable file is an error on `err`.
int RunTelemetry(const std::filesystem::path& dataDirectory, bool summary, std::ostream& out,
                 std::ostream& err);

}  // namespace app
