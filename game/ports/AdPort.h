#pragma once

#include <optional>
#include <span>
#include <string_view>

#include "game/ports/Port.h"

namespace engine {
class AudioSource;
}

namespace game {

// What a rewarded video pays out once it has been watched to the end.
enum class RewardKind { UnlockCharacter, UnlockFrame, SkipLevel };

// The reward's name as the ad controller and its reward dispatch know it ("UnlockCharacter",
// "UnlockFrame", "SkipLevel").
std::string_view RewardKindName(RewardKind kind);
// The reward kind of a name, or nothing for a name that is none of them.
std::optional<RewardKind> RewardKindNamed(std::string_view name);

// The ad controller (MediationAdController) as the screens, the level flow and the race ask it
// for ads. Provided by the advertising subsystem's controller.
class AdPort {
 public:
  virtual void ShowInterstitialAd() = 0;
  virtual void ShowRewardedVideoAd(RewardKind reward) = 0;
  // Which character or frame the next granted unlock reward unlocks (characterIndexToUnlock,
  // frameIndexToUnlock); set just before the rewarded ad is asked for.
  virtual void SetCharacterIndexToUnlock(int index) = 0;
  virtual void SetFrameIndexToUnlock(int index) = 0;
  virtual void ShowBanner() = 0;
  virtual void HideBanner() = 0;
  // The medium rectangles: the first, and the second placement beside it.
  virtual void ShowRect() = 0;
  virtual void HideRect() = 0;
  virtual void ShowRect2() = 0;
  virtual void HideRect2() = 0;
  // Asks for a banner to be loaded, ready for ShowBanner.
  virtual void RequestBannerAd() = 0;
  // Shows or hides the cover shown while an interstitial is on its way.
  virtual void SetAdLoadingScreen(bool shown) = 0;
  // Whether the pause timer holds interstitials back.
  virtual bool AdsPaused() const = 0;
  // Whether a race has been visited in this run (set once a race shows its match-making screen):
  // from then on the menu's play button shows an interstitial first.
  virtual bool IsVisitedFromGame() const = 0;
  virtual void SetVisitedFromGame() = 0;
  // The sound source the player's reactions play on (P_Audio), or null.
  virtual engine::AudioSource* PlayerAudio() const = 0;

  static AdPort& None();
  static void ReportMissing(std::string_view what);

 protected:
  ~AdPort() = default;
};

// The ad controller that shows nothing and grants nothing: what callers get while none is
// registered, and a base for stand-ins that watch only some of the calls.
class NoAds : public AdPort {
 public:
  void ShowInterstitialAd() override {}
  void ShowRewardedVideoAd(RewardKind) override {}
  void SetCharacterIndexToUnlock(int) override {}
  void SetFrameIndexToUnlock(int) override {}
  void ShowBanner() override {}
  void HideBanner() override {}
  void ShowRect() override {}
  void HideRect() override {}
  void ShowRect2() override {}
  void HideRect2() override {}
  void RequestBannerAd() override {}
  void SetAdLoadingScreen(bool) override {}
  bool AdsPaused() const override { return false; }
  bool IsVisitedFromGame() const override { return false; }
  void SetVisitedFromGame() override {}
  engine::AudioSource* PlayerAudio() const override { return nullptr; }
};

using Ads = Port<AdPort>;

}  // namespace game
