/*
 * Plays a short timed sequence that ends in a request for an interstitial.
 */
#include "game/ads/GpAds.h"

#include "engine/core/Log.h"
#include "engine/scene/GameObject.h"
#include "game/ads/MediationAdController.h"
#include "game/ads/ORLA_AdPauseTimer.h"

namespace game {

namespace {
constexpr double kWaitBeforeCoverSeconds = 1.8;
constexpr double kCoverSeconds = 0.5;
}  // namespace

void GpAds::OnEnable() {
  MediationAdController* ads = MediationAdController::Instance.get();
  if (!ads || !ads->pauseTimer) {
    engine::Log::Error("GpAds: the ad controller or its pause timer is missing; no interstitial");
    return;
  }
  if (ads->pauseTimer->adsPaused || !ads->CheckInterstitialIsReady()) return;
  engine::Log::Info("ShowAdNow");
  StartCoroutine(ShowAdNow());
}

engine::Routine GpAds::ShowAdNow() {
  engine::Log::Info("ShowAdNowSame");
  co_await engine::Seconds(kWaitBeforeCoverSeconds);
  MediationAdController* ads = MediationAdController::Instance.get();
  if (!ads) co_return;
  ads->SetAdLoadingScreen(true);
  co_await engine::Seconds(kCoverSeconds);
  // Looked up again after each wait, as the controller may have been destroyed meanwhile and the
  // old pointer would dangle.
  ads = MediationAdController::Instance.get();
  if (!ads) co_return;
  ads->SetAdLoadingScreen(false);
  // About 2.3 seconds (1.8 + 0.5) have passed since OnEnable checked; ShowInterstitialAd tests the
  // pause and readiness again itself.
  ads->ShowInterstitialAd();
}

}  // namespace game
