#include "game/ads/MediationAdController.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/storage/StoredSettings.h"
#include "game/ads/GiveReward.h"
#include "game/flow/SavedState.h"
#include "tests/game/ads/AdsRig.h"

namespace game {
namespace {

using engine::AdFormat;
using engine::LogLevel;
using testing::AdsRig;

// Long enough for the start-up routine to have set up every placement and shown the banner.
constexpr float kStartUpSeconds = 9.0f;

TEST(AdRetryDelay, DoublesFromTwoSecondsUpToSixtyFour) {
  const std::vector<std::pair<int, float>> cases{{1, 2},  {2, 4},  {3, 8},  {4, 16},
                                                 {5, 32}, {6, 64}, {7, 64}, {40, 64}};
  for (const auto& [failures, delay] : cases)
    EXPECT_EQ(AdRetryDelaySeconds(failures), delay) << failures << " failures";
}

TEST(MediationAdController, SmallMemoryStartsNoAdsAndKeepsTheClockRunning) {
  for (const int memory : {1024, 1500, 1501}) {
    AdsRig rig;
    rig.device.SetSystemMemoryMegabytes(memory);
    rig.Build();
    rig.RunFor(kStartUpSeconds);
    const bool adsExpected = memory > 1500;
    EXPECT_EQ(rig.network().isInitialized(), adsExpected) << memory << " MB";
    EXPECT_EQ(rig.world().time().timeScale(), 1.0f) << memory << " MB";
    EXPECT_EQ(rig.network().IsReady(AdFormat::Interstitial, "toboggan-interstitial"), adsExpected)
        << memory << " MB";
  }
}

TEST(MediationAdController, TheClockStandsWhileTheSdkStarts) {
  AdsRig rig([](engine::RuntimeOptions& o) { o.ads.initializeSeconds = 1.0f; });
  rig.Build();
  rig.RunFor(0.5f);  // the start-up call comes after 0.35 s
  EXPECT_EQ(rig.world().time().timeScale(), 0.0f);
  rig.RunFor(1.0f);
  EXPECT_TRUE(rig.network().isInitialized());
  EXPECT_EQ(rig.world().time().timeScale(), 1.0f);
}

// The start-up routine by "isClaimReward": the claimed branch creates MREC 2 and the banner, the
// other both medium rectangles and no banner; the banner is shown (and its backing strip) at the
// end either way.
TEST(MediationAdController, StartUpSetsUpThePlacementsOfTheClaimState) {
  for (const bool claimed : {false, true}) {
    AdsRig rig;
    if (claimed) rig.runtime->settings().SetInt("isClaimReward", 1);
    AdsRig::Ads ads = rig.Build();
    rig.RunFor(kStartUpSeconds);
    std::vector<std::string> views;
    bool bannerShown = false;
    for (const auto& view : rig.network().overlay().views) {
      views.push_back(view.adUnitId);
      if (view.adUnitId == "toboggan-banner") bannerShown = view.shown;
    }
    const std::vector<std::string> expected =
        claimed ? std::vector<std::string>{"toboggan-mrec-2", "toboggan-banner"}
                : std::vector<std::string>{"toboggan-mrec-1", "toboggan-mrec-2"};
    EXPECT_EQ(views, expected) << "claimed " << claimed;
    EXPECT_EQ(bannerShown, claimed);
    EXPECT_TRUE(ads.dummyBanner->activeSelf());
    EXPECT_TRUE(ads.controller->CheckInterstitialIsReady());
    EXPECT_TRUE(rig.network().IsReady(AdFormat::Rewarded, "toboggan-rewarded"));
  }
}

// Every failed load waits twice as long as the one before, up to 64 s; one good load starts the
// sequence over.
TEST(MediationAdController, FailedLoadsRetryWithTheBackOffAndASuccessResetsIt) {
  AdsRig rig([](engine::RuntimeOptions& o) { o.ads.fillRate = 0.0f; });
  AdsRig::Ads ads = rig.Build();
  MediationAdController& c = *ads.controller;
  ASSERT_TRUE(rig.RunUntil([&] { return c.interstitialRetryAttempt == 1; }, kStartUpSeconds));

  std::vector<double> gaps;
  double last = rig.world().time().time();
  while (c.interstitialRetryAttempt < 8) {
    const int before = c.interstitialRetryAttempt;
    ASSERT_TRUE(rig.RunUntil([&] { return c.interstitialRetryAttempt > before; }, 70.0f));
    const double now = rig.world().time().time();
    gaps.push_back(now - last);
    last = now;
  }
  const std::vector<double> expected{2, 4, 8, 16, 32, 64, 64};
  ASSERT_EQ(gaps.size(), expected.size());
  for (std::size_t i = 0; i < gaps.size(); ++i)
    EXPECT_NEAR(gaps[i], expected[i] + 0.1, 0.11) << "retry " << i + 2;  // + the load latency

  rig.network().settings().fillRate = 1.0f;
  ASSERT_TRUE(rig.RunUntil([&] { return c.interstitialRetryAttempt == 0; }, 70.0f));
  EXPECT_TRUE(c.CheckInterstitialIsReady());

  // The next failure waits 2 s again: show the ad, close it, and let the reload fail.
  rig.network().settings().fillRate = 0.0f;
  ads.timer->adsPaused = false;
  c.ShowInterstitialAd();
  rig.RunFor(0.2f);
  rig.network().CloseFullScreen();
  ASSERT_TRUE(rig.RunUntil([&] { return c.interstitialRetryAttempt == 1; }, 5.0f));
  const double failedAt = rig.world().time().time();
  ASSERT_TRUE(rig.RunUntil([&] { return c.interstitialRetryAttempt == 2; }, 5.0f));
  EXPECT_NEAR(rig.world().time().time() - failedAt, 2.1, 0.11);
}

TEST(MediationAdController, NoInterstitialDuringAPauseNorWhenNoneIsReady) {
  struct Case {
    const char* what;
    bool paused;
    float fillRate;
    int loadsAsked;  // "LoadInterstitial" lines written by the call
  };
  for (const Case& k : {Case{"paused", true, 1.0f, 0}, Case{"nothing ready", false, 0.0f, 1}}) {
    AdsRig rig([&](engine::RuntimeOptions& o) { o.ads.fillRate = k.fillRate; });
    AdsRig::Ads ads = rig.Build();
    rig.RunFor(kStartUpSeconds);
    ads.timer->adsPaused = k.paused;
    engine::LogCapture log;
    ads.controller->ShowInterstitialAd();
    EXPECT_EQ(log.Count(LogLevel::Info, "LoadInterstitial"), k.loadsAsked) << k.what;
    EXPECT_FALSE(ads.controller->isAdShowing) << k.what;
    rig.RunFor(0.5f);
    EXPECT_FALSE(rig.fullScreen()) << k.what;
  }
}

TEST(MediationAdController, AClosedInterstitialStartsThePauseAndClearsTheShowingFlagLater) {
  AdsRig rig;
  AdsRig::Ads ads = rig.Build();
  rig.RunFor(kStartUpSeconds);
  ads.timer->adsPaused = false;
  ads.controller->ShowInterstitialAd();
  EXPECT_TRUE(ads.controller->isAdShowing);
  rig.RunFor(0.2f);
  EXPECT_EQ(rig.fullScreen(), AdFormat::Interstitial);
  rig.network().CloseFullScreen();
  rig.RunFor(0.1f);
  EXPECT_TRUE(ads.timer->adsPaused);
  EXPECT_TRUE(ads.controller->isAdShowing);
  rig.RunFor(2.0f);
  EXPECT_FALSE(ads.controller->isAdShowing);
  // Reloaded at once; still held back by the pause.
  EXPECT_TRUE(ads.controller->CheckInterstitialIsReady());
  ads.controller->ShowInterstitialAd();
  rig.RunFor(0.2f);
  EXPECT_FALSE(rig.fullScreen());
}

// A rewarded ad that cannot be shown shows the notice instead, and that request never pays.
TEST(MediationAdController, ARewardedAdOfflineOrUnreadyShowsThePanelAndNeverGrants) {
  for (const bool offline : {true, false}) {
    AdsRig rig([&](engine::RuntimeOptions& o) { o.ads.fillRate = offline ? 1.0f : 0.0f; });
    AdsRig::Ads ads = rig.Build();
    rig.RunFor(kStartUpSeconds);
    rig.SetOffline(offline);
    ads.controller->SetCharacterIndexToUnlock(2);
    ads.controller->ShowRewardedVideoAd(RewardKind::UnlockCharacter);
    EXPECT_EQ(ads.controller->RewardInfo, "UnlockCharacter");
    EXPECT_TRUE(ads.rewardAdPanel->activeSelf()) << "offline " << offline;
    EXPECT_FALSE(ads.controller->isAdShowing);
    rig.RunFor(20.0f);
    EXPECT_FALSE(rig.fullScreen());
    EXPECT_EQ(SavedState::CharacterUnlocked(rig.world(), 2), 0) << "offline " << offline;
  }
}

// Watched to the end, the reward is granted once and the listeners run; closed early, nothing.
TEST(MediationAdController, ARewardedAdGrantsOnlyWhenWatchedToTheEnd) {
  for (const bool watched : {true, false}) {
    AdsRig rig;
    AdsRig::Ads ads = rig.Build();
    engine::GameObject& listener = rig.world().CreateObject("Thanks");
    listener.SetActive(false);
    ads.controller->OnUserEarnedRewardEvent.calls.push_back(engine::MethodCall{
        engine::Ref<engine::GameObject>(&listener), std::string(engine::kGameObjectReceiver),
        std::string(engine::kSetActiveMethod), engine::Value(true)});
    rig.RunFor(kStartUpSeconds);
    ads.controller->SetFrameIndexToUnlock(4);
    ads.controller->ShowRewardedVideoAd(RewardKind::UnlockFrame);
    EXPECT_TRUE(ads.controller->isAdShowing);
    rig.RunFor(watched ? rig.network().settings().rewardedDurationSeconds + 0.5f : 5.0f);
    rig.network().CloseFullScreen();
    rig.RunFor(0.2f);
    EXPECT_EQ(SavedState::FrameUnlocked(rig.world(), 4), watched ? 1 : 0) << "watched " << watched;
    EXPECT_EQ(listener.activeSelf(), watched);
    EXPECT_FALSE(ads.rewardAdPanel->activeSelf());
    rig.RunFor(2.0f);
    EXPECT_FALSE(ads.controller->isAdShowing);
  }
}

// What each reward kind stores; a screen that is not there is skipped after the store is
// written, and an unknown kind grants nothing.
TEST(GiveReward, StoresEachKindsUnlockAndFlushesIt) {
  struct Case {
    const char* info;
    std::vector<std::string> keysSet;
  };
  const std::vector<Case> cases{{"UnlockCharacter", {"Character_3_Unlocked"}},
                                {"UnlockFrame", {"Frame_0_Unlocked"}},
                                {"SkipLevel", {}},
                                {"unlockcharacter", {}},
                                {"", {}}};
  for (const Case& k : cases) {
    AdsRig rig;
    GiveReward(rig.world(), PendingReward{k.info, 3, 0});
    // Read back from the file, as the next launch would.
    engine::StoredSettings reopened(rig.dataFolder() / "settings.db");
    for (const std::string key : {"Character_3_Unlocked", "Frame_0_Unlocked", "CurrentLevel"}) {
      const bool expected = std::find(k.keysSet.begin(), k.keysSet.end(), key) != k.keysSet.end();
      EXPECT_EQ(reopened.GetInt(key, 0), expected ? 1 : 0) << k.info << ": " << key;
    }
  }
}

// A display failure leaves nothing of ours on the screen, so the showing flag goes at once (it
// would otherwise keep app-open ads away until some later ad closed).
TEST(MediationAdController, ADisplayFailureClearsTheShowingFlag) {
  AdsRig rig([](engine::RuntimeOptions& o) { o.ads.consentRequired = true; });
  AdsRig::Ads ads = rig.Build();
  rig.BuildAppOpen();  // asks for consent: its dialog takes the screen
  rig.RunFor(kStartUpSeconds);
  ASSERT_TRUE(rig.network().overlay().consentDialog);
  ads.timer->adsPaused = false;
  engine::LogCapture log;
  ads.controller->ShowInterstitialAd();
  EXPECT_TRUE(ads.controller->isAdShowing);
  rig.RunFor(0.1f);
  EXPECT_TRUE(
      log.Contains(LogLevel::Info,
                   "Interstitial failed to display with error code: FullscreenAdAlreadyShowing"));
  EXPECT_FALSE(ads.controller->isAdShowing);
}

TEST(MediationAdController, ADisplayFailureBesideAShowingRewardedAdKeepsTheFlag) {
  AdsRig rig;
  AdsRig::Ads ads = rig.Build();
  rig.RunFor(kStartUpSeconds);
  ads.timer->adsPaused = false;
  ads.controller->ShowRewardedVideoAd(RewardKind::SkipLevel);
  rig.RunFor(0.2f);
  ads.controller->ShowInterstitialAd();  // refused: the rewarded ad is on screen
  rig.RunFor(0.2f);
  EXPECT_EQ(rig.fullScreen(), AdFormat::Rewarded);
  EXPECT_TRUE(ads.controller->isAdShowing);
}

// Asking for the banner again, and two medium rectangles on the same format's events, never
// handle an event twice: each impression is reported once to analytics and once to attribution.
TEST(MediationAdController, EveryImpressionIsReportedOnce) {
  AdsRig rig;
  AdsRig::Ads ads = rig.Build();
  int bannerPaid = 0;
  int mrecPaid = 0;
  engine::AdSubscription countBanner =
      rig.network()
          .events(AdFormat::Banner)
          .revenuePaid.Subscribe([&](const std::string&, const engine::AdInfo&) { ++bannerPaid; });
  engine::AdSubscription countMrec =
      rig.network()
          .events(AdFormat::MRec)
          .revenuePaid.Subscribe([&](const std::string&, const engine::AdInfo&) { ++mrecPaid; });
  rig.RunFor(kStartUpSeconds);  // both medium rectangles set up
  ads.controller->RequestBannerAd();
  ads.controller->RequestBannerAd();
  ads.controller->ShowBanner();
  ads.controller->ShowRect();
  ads.controller->ShowRect2();
  rig.RunFor(65.0f);  // long enough for the views to refresh
  ASSERT_GT(bannerPaid, 0);
  ASSERT_GT(mrecPaid, 0);
  EXPECT_EQ(rig.analytics.Impressions("BANNER"), bannerPaid);
  EXPECT_EQ(rig.analytics.Impressions("MREC"), mrecPaid);
  int fullScreen = rig.analytics.Impressions("INTER") + rig.analytics.Impressions("REWARDED");
  EXPECT_EQ(rig.analytics.revenues.size(),
            static_cast<std::size_t>(bannerPaid + mrecPaid + fullScreen));
}

TEST(MediationAdController, TheImpressionEventCarriesItsSixParametersInOrder) {
  AdsRig rig;
  AdsRig::Ads ads = rig.Build();
  rig.RunFor(kStartUpSeconds);
  ads.timer->adsPaused = false;
  ads.controller->ShowInterstitialAd();
  rig.RunFor(0.2f);
  ASSERT_EQ(rig.analytics.events.size(), 1u);
  const auto& e = rig.analytics.events[0];
  EXPECT_EQ(e.name, "ad_impression");
  std::vector<std::string> names;
  for (const auto& [name, value] : e.parameters)
    names.push_back(name);
  EXPECT_EQ(names, (std::vector<std::string>{"ad_platform", "ad_source", "ad_unit_name",
                                             "ad_format", "value", "currency"}));
  EXPECT_EQ(e.Parameter("ad_platform"), "toboggan-mediation");
  EXPECT_EQ(e.Parameter("ad_unit_name"), "toboggan-interstitial");
  EXPECT_EQ(e.Parameter("ad_format"), "INTER");
  EXPECT_EQ(e.Parameter("currency"), "USD");
  EXPECT_FALSE(e.Parameter("ad_source").empty());
  ASSERT_EQ(rig.analytics.revenues.size(), 1u);
  EXPECT_GT(e.value, 0.0);
  EXPECT_EQ(rig.analytics.revenues[0].revenue, e.value);
  EXPECT_EQ(rig.analytics.revenues[0].currency, "USD");
  EXPECT_EQ(rig.analytics.revenues[0].platform, "toboggan-mediation");
}

// Offline at set-up, the placements still get their handlers and load once the network is back:
// a closed interstitial then starts the pause and clears the showing flag.
TEST(MediationAdController, OfflineAtSetUpLoadsWhenTheNetworkReturns) {
  AdsRig rig([](engine::RuntimeOptions& o) { o.network.offline = true; });
  AdsRig::Ads ads = rig.Build();
  rig.RunFor(kStartUpSeconds);
  EXPECT_FALSE(ads.controller->CheckInterstitialIsReady());
  EXPECT_FALSE(ads.dummyBanner->activeSelf());
  rig.SetOffline(false);
  rig.RunFor(0.5f);
  EXPECT_TRUE(ads.controller->CheckInterstitialIsReady());
  EXPECT_TRUE(rig.network().IsReady(AdFormat::Rewarded, "toboggan-rewarded"));
  EXPECT_EQ(rig.network().overlay().views.size(), 2u);  // both medium rectangles
  ads.timer->adsPaused = false;
  ads.controller->ShowInterstitialAd();
  rig.RunFor(0.2f);
  rig.network().CloseFullScreen();
  rig.RunFor(2.2f);
  EXPECT_TRUE(ads.timer->adsPaused);
  EXPECT_FALSE(ads.controller->isAdShowing);
}

TEST(MediationAdController, ABannerTapOfflineShowsTheOfflinePanel) {
  AdsRig rig;
  rig.runtime->settings().SetInt("isClaimReward", 1);
  AdsRig::Ads ads = rig.Build();
  rig.RunFor(kStartUpSeconds);
  rig.network().ClickAdView("toboggan-banner");
  rig.RunFor(0.1f);
  EXPECT_FALSE(ads.bannerAdClickPanel->activeSelf());
  rig.SetOffline(true);
  rig.network().ClickAdView("toboggan-banner");
  rig.RunFor(0.1f);
  EXPECT_TRUE(ads.bannerAdClickPanel->activeSelf());
}

TEST(MediationAdController, TheFirstControllerStaysTheInstanceAndServesThePort) {
  AdsRig rig;
  AdsRig::Ads first = rig.Build();
  AdsRig::Ads second = rig.Build();
  EXPECT_EQ(MediationAdController::Instance.get(), first.controller);
  EXPECT_EQ(Ads::Live(), static_cast<AdPort*>(first.controller));
  rig.RunFor(kStartUpSeconds);
  // Only the first one sets up placements: one impression per interstitial shown.
  first.timer->adsPaused = false;
  first.controller->ShowInterstitialAd();
  rig.RunFor(0.2f);
  EXPECT_EQ(rig.analytics.Impressions("INTER"), 1);
  (void)second;
}

}  // namespace
}  // namespace game
