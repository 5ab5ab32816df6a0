#include "game/ports/AdPausePort.h"

#include "engine/core/Log.h"

namespace game {

namespace {
class NoPause final : public AdPausePort {
 public:
  bool AdsPaused() const override { return false; }
};
}  // namespace

AdPausePort& AdPausePort::None() {
  static NoPause none;
  return none;
}

void AdPausePort::ReportMissing(std::string_view what) {
  engine::Log::Warning("ORLA_AdPauseTimer is missing: {} goes unpaced", what);
}

}  // namespace game
