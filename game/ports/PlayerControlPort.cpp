/*
 * Supplies the player control port's fallback, whose calls do nothing; the error it logs is the
 * same whichever call was lost.
 */
#include "game/ports/PlayerControlPort.h"

#include "engine/core/Log.h"

namespace game {

namespace {
class NoPlayerControl final : public PlayerControlPort {
 public:
  void StartGame() override {}
  void PlayAnim() override {}
  void ResumeGame() override {}
};
}  // namespace

PlayerControlPort& PlayerControlPort::None() {
  static NoPlayerControl none;
  return none;
}

void PlayerControlPort::ReportMissing(std::string_view) {
  engine::Log::Error("Player.instance is missing: player control is not told");
}

}  // namespace game
