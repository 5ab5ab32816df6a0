#pragma once

#include <string_view>

#include "game/ports/Port.h"

namespace game {

// Analytics as the screens report to it: one named event without parameters. Provided by the
// service manager's analytics module (ORLA_CloudManager).
class AnalyticsPort {
 public:
  virtual void LogEvent(std::string_view name) = 0;

  static AnalyticsPort& None();
  // `what` names the event that goes unreported.
  static void ReportMissing(std::string_view what);

 protected:
  ~AnalyticsPort() = default;
};

using Analytics = Port<AnalyticsPort>;

}  // namespace game
