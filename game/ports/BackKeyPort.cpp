/*
 * Routes a back key press to the registered screen; with none registered, the press is logged and
 * then goes to an empty handler.
 */
#include "game/ports/BackKeyPort.h"

#include "engine/core/Log.h"

namespace game {

namespace {
class NoBackKey final : public BackKeyPort {
 public:
  void OnBackKey() override {}
};
}  // namespace

void PressBackKey() { BackKey::Get("the back key").OnBackKey(); }

BackKeyPort& BackKeyPort::None() {
  static NoBackKey none;
  return none;
}

void BackKeyPort::ReportMissing(std::string_view what) {
  engine::Log::Warning("No screen here answers {}: nothing happens", what);
}

}  // namespace game
