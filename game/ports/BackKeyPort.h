#pragma once

#include <string_view>

#include "game/ports/Port.h"

namespace game {

// The phone's back key (Esc on a desktop) as the screen the player is on answers it: the race goes
// home to the main menu, the main menu quits. The screen's main component provides it while the
// screen is up.
class BackKeyPort {
 public:
  virtual void OnBackKey() = 0;

  static BackKeyPort& None();
  static void ReportMissing(std::string_view what);

 protected:
  ~BackKeyPort() = default;
};

using BackKey = Port<BackKeyPort>;

// Hands a press of the back key to the screen that answers it, or says that none does.
void PressBackKey();

}  // namespace game
