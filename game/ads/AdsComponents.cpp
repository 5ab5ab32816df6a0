/*
 * Registers the advertising components with the scene's component registry.
 */
#include "game/ads/AdsComponents.h"

#include "engine/scene/ComponentRegistry.h"
#include "game/ads/AppOpenAdController.h"
#include "game/ads/GpAds.h"
#include "game/ads/InHouseAds.h"
#include "game/ads/MediationAdController.h"
#include "game/ads/MrectBannerAd.h"
#include "game/ads/ORLA_AdPauseTimer.h"

namespace game {

// A new advertising component needs its own Register line here and its header above, or scene
// files cannot name it through this function.
void RegisterAdsComponents(engine::ComponentRegistry& registry) {
  registry.Register<MediationAdController>();
  registry.Register<AppOpenAdController>();
  registry.Register<GpAds>();
  registry.Register<MrectBannerAd>();
  registry.Register<InHouseAds>();
  registry.Register<ORLA_AdPauseTimer>();
}

}  // namespace game
