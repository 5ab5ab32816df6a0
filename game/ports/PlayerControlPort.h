#pragma once

#include <string_view>

#include "game/ports/Port.h"

namespace game {

// Player control as the game canvas drives it: the race-starting tap, the start animation and the
// pause panel's resume button. Provided by the race's Player.
class PlayerControlPort {
 public:
  virtual void StartGame() = 0;
  virtual void PlayAnim() = 0;
  virtual void ResumeGame() = 0;

  static PlayerControlPort& None();
  static void ReportMissing(std::string_view what);

 protected:
  ~PlayerControlPort() = default;
};

using PlayerControl = Port<PlayerControlPort>;

}  // namespace game
