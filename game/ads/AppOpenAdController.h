#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/scene/Component.h"
#include "engine/scene/Object.h"
#include "engine/scene/Reflection.h"
#include "engine/services/AdNetwork.h"
#include "game/ads/RunState.h"

namespace game {

// Full-screen app-open ads of the mobile-ads SDK: one shortly after launch and one each time the
// player brings the game back, never at the very first launch and never over an interstitial or
// rewarded ad. The SDK is started only once the privacy-consent component allows ads, asking the
// player with its consent form when an answer is needed. Paid impressions go to attribution.
class AppOpenAdController final : public engine::Component {
  TOBOGGAN_COMPONENT(AppOpenAdController)

 public:
  // The controller created last.
  static inline engine::Ref<AppOpenAdController> instance;

  std::string _adUnitId = "toboggan-app-open";
  // The mobile-ads platform's name in the revenue reports.
  std::string adPlatformName = "toboggan-mobile-ads";
  bool adsInitialized = false;
  // App-state changes (to the background and back) seen since launch.
  int Index = 0;

  void Awake() override;
  void OnEnable() override;

  void RequestGDPRConsent();
  void ShowGDPRConsentForm();
  void InitializeAds();
  void LoadAd();
  void DestroyAd();
  void ShowAd();
  void OnAppStateChanged(engine::AppState state);
  // Consent again (for a button).
  void StartAdsLoading() { RequestGDPRConsent(); }
  void LogResponseInfo();
  // Whether an app-open ad is held.
  bool hasAd() const { return static_cast<bool>(*_appOpenAd); }

  void Reflect(engine::FieldVisitor& v) override;
  const engine::MethodTable* Methods() const override;

 private:
  engine::MobileAdsService* Sdk() const;
  void Hold(std::shared_ptr<engine::AppOpenAd> ad);

  RunState<std::shared_ptr<engine::AppOpenAd>> _appOpenAd;
  RunState<std::vector<engine::AdSubscription>> adEvents_;
  // The SDK's app-state changes (the window losing and regaining focus).
  RunState<engine::AdSubscription> appState_;
  bool enabledOnce_ = false;
};

}  // namespace game
