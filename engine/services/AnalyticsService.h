#pragma once

#include <span>
#include <string_view>
#include <variant>

namespace engine {

// One named value sent with an analytics event.
struct AnalyticsParameter {
  std::string_view name;
  std::variant<std::string_view, double, long long> value;
};

// The cloud analytics and the attribution service as game code sees them. Every call is
// recorded; the desktop implementation appends each one to the telemetry file in the data folder.
class AnalyticsService {
 public:
  virtual ~AnalyticsService() = default;
  // An analytics event with its parameters, in the order given.
  virtual void LogEvent(std::string_view name, std::span<const AnalyticsParameter> parameters) = 0;
  // An attribution report of ad revenue: the ad platform's name, the currency code, the amount.
  virtual void ReportAdRevenue(std::string_view platform, std::string_view currency,
                               double revenue) = 0;
  // An attribution report of a named game event.
  virtual void ReportEvent(std::string_view name) = 0;
};

}  // namespace engine
