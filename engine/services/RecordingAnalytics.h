#pragma once

#include <string>
#include <utility>
#include <vector>

#include "engine/services/AnalyticsService.h"

namespace engine {

// An analytics service that keeps every call in memory, for tests.
class RecordingAnalytics final : public AnalyticsService {
 public:
  struct Call {
    std::string kind;  // "analytics", "ad_revenue" or "attribution", as in the telemetry file
    std::string name;
    std::vector<std::pair<std::string, std::string>> parameters;  // values as text

    bool operator==(const Call&) const = default;
  };

  void LogEvent(std::string_view name, std::span<const AnalyticsParameter> parameters) override;
  void ReportAdRevenue(std::string_view platform, std::string_view currency,
                       double revenue) override;
  void ReportEvent(std::string_view name) override;

  const std::vector<Call>& calls() const { return calls_; }
  // The names of the calls of one kind, in order.
  std::vector<std::string> Names(std::string_view kind) const;

 private:
  std::vector<Call> calls_;
};

}  // namespace engine
