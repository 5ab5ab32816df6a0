/*
 * Forwards tutorial flags to the registered tutorial and supplies the fallback for levels without
 * one. The fallback stores nothing, so a flag raised on it still reads as not raised.
 */
#include "game/ports/TutorialPort.h"

#include "engine/core/Log.h"

namespace game {

namespace {
class NoTutorial final : public TutorialPort {
 public:
  void RaiseFlag(TutorialFlag) override {}
  bool IsRaised(TutorialFlag) const override { return false; }
  void HideRightIndication() override {}
  void HideRightIndicationRight() override {}
  void HideRightIndicationLeft() override {}
};
}  // namespace

std::string_view TutorialFlagName(TutorialFlag flag) {
  switch (flag) {
    case TutorialFlag::isTrigerDone:
      return "isTrigerDone";
    case TutorialFlag::isTrigerDoneUp:
      return "isTrigerDoneUp";
    case TutorialFlag::isSwiptRight:
      return "isSwiptRight";
    case TutorialFlag::isSwiptLeft:
      return "isSwiptLeft";
  }
  // Reached only by a value outside the enum. Without a default case, compilers can warn when a
  // new flag has no name here.
  return {};
}

void RaiseTutorialFlag(TutorialFlag flag) { Tutorial::Get(TutorialFlagName(flag)).RaiseFlag(flag); }

TutorialPort& TutorialPort::None() {
  static NoTutorial none;
  return none;
}

void TutorialPort::ReportMissing(std::string_view what) {
  // Logged as information, since a level without a tutorial is normal.
  engine::Log::Info("No TutorialManager in this scene: {} not set", what);
}

}  // namespace game
