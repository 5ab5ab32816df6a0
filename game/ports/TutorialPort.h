#pragma once

#include <string_view>

#include "game/ports/Port.h"

namespace game {

// The tutorial manager's flags that the race raises and reads.
enum class TutorialFlag { isTrigerDone, isTrigerDoneUp, isSwiptRight, isSwiptLeft };

std::string_view TutorialFlagName(TutorialFlag flag);

// The first-race tutorial (TutorialManager) as the race tells it what the player did and asks it
// to hide its steering hints. Only the tutorial level has one.
class TutorialPort {
 public:
  virtual void RaiseFlag(TutorialFlag flag) = 0;
  virtual bool IsRaised(TutorialFlag flag) const = 0;
  virtual void HideRightIndication() = 0;
  virtual void HideRightIndicationRight() = 0;
  virtual void HideRightIndicationLeft() = 0;

  static TutorialPort& None();
  // `what` names the flag that goes unset.
  static void ReportMissing(std::string_view what);

 protected:
  ~TutorialPort() = default;
};

using Tutorial = Port<TutorialPort>;

// Raises `flag` on the tutorial, or says once that it went nowhere.
void RaiseTutorialFlag(TutorialFlag flag);

}  // namespace game
