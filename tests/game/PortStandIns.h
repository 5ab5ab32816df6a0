#pragma once

#include "game/ports/AdPort.h"
#include "game/ports/TutorialPort.h"

namespace game::testing {

// An ad controller that does nothing; the tests' stand-ins override what they watch.
using AdStandIn = NoAds;

// A tutorial that keeps its flags and counts the hints it was asked to hide.
class TutorialStandIn : public TutorialPort {
 public:
  bool isTrigerDone = false;
  bool isTrigerDoneUp = false;
  bool isSwiptRight = false;
  bool isSwiptLeft = false;
  int hiddenRight = 0;
  int hiddenRightRight = 0;
  int hiddenRightLeft = 0;

  void RaiseFlag(TutorialFlag flag) override { FlagOf(flag) = true; }
  bool IsRaised(TutorialFlag flag) const override {
    return const_cast<TutorialStandIn*>(this)->FlagOf(flag);
  }
  void HideRightIndication() override { ++hiddenRight; }
  void HideRightIndicationRight() override { ++hiddenRightRight; }
  void HideRightIndicationLeft() override { ++hiddenRightLeft; }

 private:
  bool& FlagOf(TutorialFlag flag) {
    switch (flag) {
      case TutorialFlag::isTrigerDone:
        return isTrigerDone;
      case TutorialFlag::isTrigerDoneUp:
        return isTrigerDoneUp;
      case TutorialFlag::isSwiptRight:
        return isSwiptRight;
      case TutorialFlag::isSwiptLeft:
        break;
    }
    return isSwiptLeft;
  }
};

}  // namespace game::testing
