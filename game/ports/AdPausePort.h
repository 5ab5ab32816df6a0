#pragma once

#include <string_view>

#include "game/ports/Port.h"

namespace game {

// The interstitial pause timer as the level flow sees it while no ad controller stands in front
// of it. Provided by the advertising subsystem's pause timer (ORLA_AdPauseTimer).
class AdPausePort {
 public:
  // True while a pause holds interstitials back.
  virtual bool AdsPaused() const = 0;

  static AdPausePort& None();
  static void ReportMissing(std::string_view what);

 protected:
  ~AdPausePort() = default;
};

using AdPause = Port<AdPausePort>;

}  // namespace game
