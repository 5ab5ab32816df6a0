#include <gtest/gtest.h>

#include "game/flow/LevelLoader.h"
#include "game/flow/SavedState.h"
#include "tests/game/ads/AdsRig.h"

namespace game {
namespace {

using engine::AdFormat;
using testing::AdsRig;

// On the way from one race to the next the level flow shows an interstitial; closing it starts
// the pause, and the race after that goes straight on, without its cover or an interstitial.
TEST(LevelFlowAds, AnInterstitialBetweenRacesPausesTheNextOne) {
  AdsRig rig;
  SavedState::Write(rig.world(), SavedState::kIsFirstTimer, 1);  // past the first-launch pause
  AdsRig::Ads ads = rig.Build();
  rig.delays->Ads_DelayTimer = 40.0f;
  rig.RunFor(9.0f);
  ASSERT_FALSE(ads.timer->adsPaused);
  ASSERT_TRUE(ads.controller->CheckInterstitialIsReady());
  LevelLoader& loader = LevelLoader::Instance(rig.world());

  loader.LoadLevel();
  EXPECT_TRUE(ads.adLoadingScreen->activeSelf());
  ASSERT_TRUE(rig.RunUntil([&] { return rig.fullScreen().has_value(); }, 2.0f));
  EXPECT_EQ(rig.fullScreen(), AdFormat::Interstitial);
  EXPECT_FALSE(ads.adLoadingScreen->activeSelf());
  EXPECT_TRUE(ads.controller->isAdShowing);
  rig.RunFor(0.2f);
  ASSERT_TRUE(rig.network().CloseFullScreen());
  rig.RunFor(0.1f);
  EXPECT_TRUE(ads.timer->adsPaused);
  EXPECT_NEAR(ads.timer->timer, 40.0f, 0.2f);
  ASSERT_TRUE(rig.RunUntil([&] { return ads.controller->CheckInterstitialIsReady(); }, 2.0f));

  loader.LoadLevel();
  EXPECT_FALSE(ads.adLoadingScreen->activeSelf());
  rig.RunFor(3.0f);
  EXPECT_FALSE(rig.fullScreen());
  EXPECT_TRUE(ads.timer->adsPaused);

  // Once the pause is over the next race gets its interstitial again.
  ASSERT_TRUE(rig.RunUntil([&] { return !ads.timer->adsPaused; }, 40.0f));
  loader.LoadLevel();
  ASSERT_TRUE(rig.RunUntil([&] { return rig.fullScreen().has_value(); }, 2.0f));
  EXPECT_EQ(rig.fullScreen(), AdFormat::Interstitial);
}

}  // namespace
}  // namespace game
