#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "engine/services/AnalyticsService.h"

struct sqlite3;
struct sqlite3_stmt;

namespace engine {

// The kinds of rows in the telemetry file.
inline constexpr const char* kTelemetryAnalytics = "analytics";      // name, parameters
inline constexpr const char* kTelemetryAdRevenue = "ad_revenue";     // platform, currency, revenue
inline constexpr const char* kTelemetryAttribution = "attribution";  // a named game event

// Cloud analytics and attribution on the desktop: every call is appended to a SQLite file in the
// data folder (time, kind, name, parameters as a JSON object), each as its own committed
// transaction in write-ahead-log mode, so a kill of the game at any moment loses nothing already
// recorded, and a write costs no disk flush on the frame. A file that is not a telemetry file of
// ours, or turns out damaged, is moved aside ("<name>.corrupt-<timestamp>") with one error line
// and a fresh one is used; if none can be made, events are dropped with one error line. Never
// throws. Main thread only.
class TelemetryRecorder final : public AnalyticsService {
 public:
  explicit TelemetryRecorder(std::filesystem::path file);
  ~TelemetryRecorder() override;
  TelemetryRecorder(const TelemetryRecorder&) = delete;
  TelemetryRecorder& operator=(const TelemetryRecorder&) = delete;

  void LogEvent(std::string_view name, std::span<const AnalyticsParameter> parameters) override;
  void ReportAdRevenue(std::string_view platform, std::string_view currency,
                       double revenue) override;
  void ReportEvent(std::string_view name) override;

  const std::filesystem::path& file() const { return file_; }
  bool recording() const { return db_ != nullptr; }

 private:
  bool Open(std::string& problem);
  void OpenOrReplace();
  void Close();
  void Append(const char* kind, std::string_view name, const std::string& parameters);
  bool TryInsert(const char* kind, std::string_view name, const std::string& parameters, int& rc);

  std::filesystem::path file_;
  sqlite3* db_ = nullptr;
  sqlite3_stmt* insert_ = nullptr;
  bool droppedReported_ = false;
};

// One recorded row.
struct TelemetryEntry {
  long long id = 0;
  std::string time;  // UTC, "YYYY-MM-DDTHH:MM:SS.mmmZ"
  std::string kind;
  std::string name;
  std::string parameters;  // a JSON object
};

// Reads the rows after `afterId`, oldest first, at most `limit`. False with `error` set when the
// file is missing or not a telemetry file.
bool ReadTelemetry(const std::filesystem::path& file, long long afterId, std::size_t limit,
                   std::vector<TelemetryEntry>& out, std::string& error);

}  // namespace engine
