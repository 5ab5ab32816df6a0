/*
 * Supplies the ad port's fallback and the two-way mapping between reward kinds and their names.
 * Both lookups scan one table, so a name and its kind cannot drift apart.
 */
#include "game/ports/AdPort.h"

#include <array>
#include <utility>

#include "engine/core/Log.h"
#include "game/ports/AdPausePort.h"

namespace game {

namespace {

constexpr std::array<std::pair<RewardKind, std::string_view>, 3> kRewardNames{{
    {RewardKind::UnlockCharacter, "UnlockCharacter"},
    {RewardKind::UnlockFrame, "UnlockFrame"},
    {RewardKind::SkipLevel, "SkipLevel"},
}};

// While no ad controller is registered, the pause timer still paces the level flow.
class NoAdController final : public NoAds {
 public:
  bool AdsPaused() const override {
    // Asks through Live, so a missing timer means not paused and logs nothing.
    const AdPausePort* timer = AdPause::Live();
    return timer && timer->AdsPaused();
  }
};

}  // namespace

std::string_view RewardKindName(RewardKind kind) {
  for (const auto& [k, name] : kRewardNames)
    if (k == kind) return name;
  // Reached only by a kind absent from the table; a new kind needs its own row there.
  return {};
}

std::optional<RewardKind> RewardKindNamed(std::string_view name) {
  for (const auto& [kind, n] : kRewardNames)
    if (n == name) return kind;
  return std::nullopt;
}

AdPort& AdPort::None() {
  static NoAdController none;
  return none;
}

void AdPort::ReportMissing(std::string_view what) {
  engine::Log::Warning("MediationAdController is missing: {} skipped", what);
}

}  // namespace game
