/*
 * Turns three kinds of report into one list of text records, in call order, so that they can be
 * compared and filtered by kind.
 */
#include "engine/services/RecordingAnalytics.h"

#include <fmt/format.h>

namespace engine {

void RecordingAnalytics::LogEvent(std::string_view name,
                                  std::span<const AnalyticsParameter> parameters) {
  Call call{"analytics", std::string(name), {}};
  for (const AnalyticsParameter& p : parameters) {
    // The visitor formats whichever type the variant holds, so parameters of different types all
    // end up as text.
    std::visit([&](const auto& v) { call.parameters.emplace_back(p.name, fmt::format("{}", v)); },
               p.value);
  }
  calls_.push_back(std::move(call));
}

void RecordingAnalytics::ReportAdRevenue(std::string_view platform, std::string_view currency,
                                         double revenue) {
  // The platform takes the place of the name, so Names("ad_revenue") lists platforms; a revenue of
  // 0.25 is kept as "0.25".
  calls_.push_back(
      Call{"ad_revenue",
           std::string(platform),
           {{"currency", std::string(currency)}, {"revenue", fmt::format("{}", revenue)}}});
}

void RecordingAnalytics::ReportEvent(std::string_view name) {
  calls_.push_back(Call{"attribution", std::string(name), {}});
}

std::vector<std::string> RecordingAnalytics::Names(std::string_view kind) const {
  std::vector<std::string> names;
  for (const Call& call : calls_)
    if (call.kind == kind) names.push_back(call.name);
  return names;
}

}  // namespace engine
