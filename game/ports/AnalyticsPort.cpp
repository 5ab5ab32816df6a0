/*
 * Supplies the analytics port's fallback: events are dropped, and the report names each one lost,
 * logged as an error.
 */
#include "game/ports/AnalyticsPort.h"

#include "engine/core/Log.h"

namespace game {

namespace {
class NoAnalytics final : public AnalyticsPort {
 public:
  void LogEvent(std::string_view) override {}
};
}  // namespace

AnalyticsPort& AnalyticsPort::None() {
  static NoAnalytics none;
  return none;
}

void AnalyticsPort::ReportMissing(std::string_view what) {
  engine::Log::Error("{} could not be logged: there is no ORLA_CloudManager", what);
}

}  // namespace game
