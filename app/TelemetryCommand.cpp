/*
 * Turns the stored telemetry rows into text, either one line per row or a set of totals.
 * RunTelemetry reads the database in batches, each starting after the last id of the one before,
 * and prints raw rows as they arrive. For the summary it gathers the rows first and hands them to
 * Summarize, which sorts each row into one tally by its kind and then its name. PrintSummary lays
 * the tallies out as tables.
 */
#include "app/TelemetryCommand.h"

#include <fmt/format.h>

#include <charconv>
#include <nlohmann/json.hpp>
#include <optional>
#include <ostream>
#include <string_view>

namespace app {
namespace {

// The row limit passed to each read. It bounds the memory of a raw listing, which drops each batch
// once printed; a summary still holds all the rows.
constexpr std::size_t kBatchRows = 5000;
constexpr std::string_view kImpressionEvent = "ad_impression";

// The level of "<prefix><digits>", or nothing for any other name.
std::optional<long long> LevelOf(std::string_view name, std::string_view prefix) {
  // A bare prefix such as "Lvl_Start_" carries no number, so it is no level event.
  if (!name.starts_with(prefix) || name.size() == prefix.size()) return std::nullopt;
  const std::string_view digits = name.substr(prefix.size());
  long long level = 0;
  const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), level);
  // The digits must fill the rest of the name: "Lvl_Start_12" gives 12, while "Lvl_Start_12b"
  // stops at the b and is refused. A number too large for long long and a negative one are refused
  // too.
  if (error != std::errc() || end != digits.data() + digits.size() || level < 0)
    return std::nullopt;
  return level;
}

// Counts a level event; false when the name is no level event.
bool CountLevelEvent(std::string_view name, TelemetrySummary& summary) {
  // Indexing the map creates a level with zero counts when first met, so a level that only has
  // failures still gets its row.
  if (auto level = LevelOf(name, "Lvl_Start_")) {
    ++summary.levels[*level].starts;
  } else if (auto done = LevelOf(name, "Lvl_comp_")) {
    ++summary.levels[*done].completions;
  } else if (auto failed = LevelOf(name, "Lvl_Fail_")) {
    ++summary.levels[*failed].failures;
  } else {
    return false;
  }
  return true;
}

void CountImpression(const std::string& parameters, TelemetrySummary& summary) {
  // With exceptions turned off, malformed text yields a discarded value that is no object. The
  // lookups below then find nothing, and the impression still counts, under "unknown" and with no
  // revenue.
  const nlohmann::json json = nlohmann::json::parse(parameters, nullptr, false);
  const auto text = [&json](const char* key) -> std::string {
    return json.is_object() && json.contains(key) && json[key].is_string()
               ? json[key].get<std::string>()
               : std::string();
  };
  std::string format = text("ad_format");
  if (format.empty()) format = "unknown";
  TelemetrySummary::Revenue& revenue = summary.revenueByFormat[format];
  ++revenue.impressions;
  if (json.is_object() && json.contains("value") && json["value"].is_number())
    revenue.value += json["value"].get<double>();
  const std::string currency = text("currency");
  // USD followed by EUR turns into "mixed", and it stays so, because no later currency code equals
  // that word.
  if (revenue.currency.empty()) {
    revenue.currency = currency;
  } else if (revenue.currency != currency) {
    revenue.currency = "mixed";
  }
}

void PrintSummary(const TelemetrySummary& summary, std::ostream& out) {
  out << fmt::format("{:<8}{:>8}{:>13}{:>10}\n", "level", "starts", "completions", "failures");
  for (const auto& [level, counts] : summary.levels)
    out << fmt::format("{:<8}{:>8}{:>13}{:>10}\n", level, counts.starts, counts.completions,
                       counts.failures);
  out << fmt::format("\n{:<40}{:>8}\n", "event", "count");
  for (const auto& [name, count] : summary.events)
    out << fmt::format("{:<40}{:>8}\n", name, count);
  // The ad table is left out when there were no impressions; the level and event headings print
  // even with no rows below them.
  if (!summary.revenueByFormat.empty()) {
    out << fmt::format("\n{:<16}{:>13}{:>14}\n", "ad format", "impressions", "revenue");
    for (const auto& [format, revenue] : summary.revenueByFormat)
      out << fmt::format("{:<16}{:>13}{:>14.6f} {}\n", format, revenue.impressions, revenue.value,
                         revenue.currency);
  }
  out << fmt::format("\nattribution: {} events, {} revenue reports\n", summary.attributionEvents,
                     summary.attributionRevenueReports);
}

}  // namespace

TelemetrySummary Summarize(const std::vector<engine::TelemetryEntry>& rows) {
  TelemetrySummary summary;
  for (const engine::TelemetryEntry& row : rows) {
    // The kind is tested before the name, so an attribution row never reaches the event counts
    // whatever it is called. A name that is neither an impression nor a level event is counted
    // under itself.
    if (row.kind == engine::kTelemetryAttribution) {
      ++summary.attributionEvents;
    } else if (row.kind == engine::kTelemetryAdRevenue) {
      ++summary.attributionRevenueReports;
    } else if (row.name == kImpressionEvent) {
      CountImpression(row.parameters, summary);
    } else if (!CountLevelEvent(row.name, summary)) {
      ++summary.events[row.name];
    }
  }
  return summary;
}

int RunTelemetry(const std::filesystem::path& dataDirectory, bool summary, std::ostream& out,
                 std::ostream& err) {
  const std::filesystem::path file = dataDirectory / "telemetry.db";
  std::vector<engine::TelemetryEntry> rows;
  long long after = 0;
  for (;;) {
    std::vector<engine::TelemetryEntry> batch;
    std::string error;
    if (!engine::ReadTelemetry(file, after, kBatchRows, batch, error)) {
      err << "toboggan: " << error << "\n";
      return 1;
    }
    // Only an empty batch ends the loop, so a short last batch is followed by one more read.
    if (batch.empty()) break;
    // The next read resumes from this id; without the step the same batch would come back for
    // ever.
    after = batch.back().id;
    if (summary) {
      rows.insert(rows.end(), batch.begin(), batch.end());
    } else {
      for (const engine::TelemetryEntry& row : batch)
        // Quoted, since a name may hold spaces (or anything else a caller put in it).
        out << fmt::format("{} {} {} {}\n", row.time, row.kind, nlohmann::json(row.name).dump(),
                           row.parameters);
    }
  }
  if (summary) PrintSummary(Summarize(rows), out);
  return 0;
}

}  // namespace app
