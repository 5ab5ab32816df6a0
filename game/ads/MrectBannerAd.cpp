/*
 * Hides one ad before asking for the other in both directions, and leaves both alone when no ad
 * controller exists at that moment.
 */
#include "game/ads/MrectBannerAd.h"

#include "engine/core/Log.h"
#include "game/ads/MediationAdController.h"

namespace game {

void MrectBannerAd::OnEnable() {
  MediationAdController* ads = MediationAdController::Instance.get();
  if (!ads) return;
  ads->HideBanner();
  ads->ShowRect2();
  engine::Log::Info("ShowAd?");
}

void MrectBannerAd::OnDisable() {
  MediationAdController* ads = MediationAdController::Instance.get();
  if (!ads) return;
  ads->HideRect2();
  ads->ShowBanner();
}

}  // namespace game
