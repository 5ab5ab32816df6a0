#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "engine/scene/Component.h"
#include "engine/scene/Object.h"
#include "engine/scene/Reflection.h"
#include "engine/scene/Routine.h"
#include "engine/services/AdNetwork.h"
#include "game/ads/RunState.h"
#include "game/ports/AdPort.h"

namespace engine {
class Animator;
class AudioSource;
class GameObject;
}  // namespace engine

namespace game {

class ORLA_AdPauseTimer;

// The delay before the next load of an interstitial or rewarded ad after `failures` consecutive
// failed loads: 2, 4, 8, 16, 32 seconds, then 64 seconds for every later attempt.
float AdRetryDelaySeconds(int failures);

// The game's one ad controller. It starts the mediation SDK once per run, sets up the
// interstitial, rewarded, banner and two medium-rectangle placements, keeps the full-screen ones
// loaded (retrying with a growing delay), shows ads when screens ask, reports every paid
// impression to analytics ("ad_impression") and to attribution, and grants a watched rewarded
// ad's reward. It survives scene loads; screens reach it through the ad port or `Instance`.
//
// Each placement's event handlers are attached once per run, also on a device that is offline
// at set-up: its loads wait for the network to come back instead.
class MediationAdController final : public engine::Component, public AdPort {
  TOBOGGAN_COMPONENT(MediationAdController)

 public:
  // The first controller created.
  static inline engine::Ref<MediationAdController> Instance;

  std::string InterstitialAdUnitId = "toboggan-interstitial";
  std::string RewardedAdUnitId = "toboggan-rewarded";
  std::string BannerAdUnitId = "toboggan-banner";
  std::string MRecAdUnitId = "toboggan-mrec-1";
  std::string MRecAdUnitId2 = "toboggan-mrec-2";
  std::string AppOpenAdUnitId = "toboggan-app-open";
  // The mediation platform's name in the revenue reports.
  std::string adPlatformName = "toboggan-mediation";

  bool isBannerShowing = false;
  bool isMRecShowing = false;
  int interstitialRetryAttempt = 0;
  int rewardedRetryAttempt = 0;
  // Run after every granted reward.
  engine::EventBinding OnUserEarnedRewardEvent;
  // The reward kind of the latest rewarded-ad request.
  std::string RewardInfo;
  // The sound source the AI racers copy at creation.
  engine::Ref<engine::AudioSource> P_Audio;
  // From an interstitial or rewarded ad being shown until 2 s after it closes.
  bool isAdShowing = false;
  // The cover that announces an interstitial.
  engine::Ref<engine::GameObject> adLoadingScreen;
  // Set once the player has been to the race; from then on the menu's play button shows an
  // interstitial.
  bool isVisitedFromGame = false;
  // Shown when the banner is tapped on an offline device.
  engine::Ref<engine::GameObject> bannerAdClickPanel;
  // Shown when a rewarded ad is asked for and none can be shown.
  engine::Ref<engine::GameObject> rewardAdPanel;
  engine::Ref<ORLA_AdPauseTimer> pauseTimer;
  // Enabled once the SDK has started.
  engine::Ref<engine::Animator> animator;
  // Stands where the banner is drawn; shown and hidden with it.
  engine::Ref<engine::GameObject> dummyBanner;
  int characterIndexToUnlock = 0;
  int frameIndexToUnlock = 0;

  void Awake() override;
  void OnEnable() override;
  void Update() override;
  void OnDestroy() override;

  // Start-up: the SDK is started unless the device has too little memory for ads.
  void Init();

  // AdPort.
  void ShowInterstitialAd() override;
  void ShowRewardedVideoAd(RewardKind reward) override;
  void SetCharacterIndexToUnlock(int index) override { characterIndexToUnlock = index; }
  void SetFrameIndexToUnlock(int index) override { frameIndexToUnlock = index; }
  void ShowBanner() override;
  void HideBanner() override;
  void ShowRect() override;
  void HideRect() override;
  void SetAdLoadingScreen(bool shown) override;
  bool AdsPaused() const override;
  bool IsVisitedFromGame() const override { return isVisitedFromGame; }
  void SetVisitedFromGame() override { isVisitedFromGame = true; }
  engine::AudioSource* PlayerAudio() const override;

  bool CheckInterstitialIsReady() const;
  // Stores `info` as the pending reward, then shows a rewarded ad or, when none can be shown,
  // `rewardAdPanel`.
  void ShowRewardedVideoAd(std::string_view info);
  void RequestBannerAd() override;
  void ShowRect2() override;
  void HideRect2() override;
  void LoadInterstitial();
  void LoadRewardedAd();
  // Grants the pending reward (RewardInfo with the unlock indices).
  void GiveReward();
  void isAdShowingFalse() { isAdShowing = false; }

  // For buttons of scene configuration.
  void ToggleBannerVisibility();
  void ToggleMRecVisibility();
  void ShowAdIfReady();

  void Reflect(engine::FieldVisitor& v) override;
  const engine::MethodTable* Methods() const override;

 private:
  enum class Placement { Interstitial, Rewarded, Banner, MRec1, MRec2, Count };

  engine::AdMediationService* Sdk() const;
  bool InternetReachable() const;
  engine::Routine InitializeFullScreenAds();
  void OnSdkInitialized();

  void SetUp(Placement placement);
  void AttachInterstitialHandlers();
  void AttachRewardedHandlers();
  void AttachBannerHandlers();
  void AttachMRecHandlers();
  // What a placement does once its handlers are attached and the network is there.
  void Begin(Placement placement);
  void ResumeWaitingPlacements();
  // A full-screen ad that was to show did not: nothing of ours is on the screen unless the other
  // placement is.
  void FullScreenGone(bool& onScreen);

  // Revenue reports of one paid impression.
  void SendAdRevenueRePaidEvent(const engine::AdInfo& info);
  // False (and the error line) when the revenue is not above 0.
  bool ReportAttribution(const engine::AdInfo& info);

  // False, with an error line naming the field, when a scene reference is missing.
  static bool Require(bool present, std::string_view field);

  // Placements asked to load (or to be created) while offline: they do so when the network
  // comes back.
  bool waitsForNetwork_[static_cast<int>(Placement::Count)] = {};
  RunState<std::vector<engine::AdSubscription>> subscriptions_;
  bool interstitialHandlers_ = false;
  bool rewardedHandlers_ = false;
  bool bannerHandlers_ = false;
  bool mrecHandlers_ = false;
  bool appOpenHandler_ = false;
  // Which of the two full-screen placements this controller has put on the screen: a display
  // failure of one clears isAdShowing only while the other is not showing.
  bool interstitialOnScreen_ = false;
  bool rewardedOnScreen_ = false;
  bool initScheduled_ = false;
  bool wasOnline_ = true;
};

}  // namespace game
