#pragma once

#include "game/ports/AdPort.h"
#include "game/ports/TutorialPort.h"

namespace game::testing {

// An ad controller that does nothing; the tests' stand-ins override what they watch.
class AdStandIn : public AdPort {
 public:
  void ShowInterstitialAd() override {}
  void ShowRewardedVideoAd(RewardKind) override {}
  void SetCharacterIndexToUnlock(int) override {}
  void SetFrameIndexToUnlock(int) override {}
  void ShowBanner() override {}
  void HideBanner() override {}
  void ShowRect() override {}
  void HideRect() override {}
  void SetAdLoadingScreen(bool) override {}
  bool AdsPaused() const override { return false; }
  bool IsVisitedFromGame() const override { return false; }
  engine::AudioSource* PlayerAudio() const override { return nullptr; }
};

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
