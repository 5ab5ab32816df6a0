/*
 * Drives the app-open ad controller end to end against a rig whose clock, focus events, network
 * and stored settings the tests control. A test writes any saved state first, builds the
 * controller, runs the rig so that consent, loading and showing can happen, then reads
 * rig.fullScreen() and the controller's fields. Covered are the show six seconds after launch, the
 * show on returning to the foreground, and what holds them back.
 */
#include "game/ads/AppOpenAdController.h"

#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "game/flow/SavedState.h"
#include "tests/game/ads/AdsRig.h"

namespace game {
namespace {

using engine::AdFormat;
using engine::LogLevel;
using testing::AdsRig;

// Past the 6-second call that follows launch.
constexpr float kPastFirstShowSeconds = 7.0f;

// Makes two app-state changes, to the background and back. The 0.2 s after each push lets frames
// run, so one change is handled before the next arrives.
void LeaveAndReturn(AdsRig& rig) {
  rig.runtime->input().PushFocus(false);
  rig.RunFor(0.2f);
  rig.runtime->input().PushFocus(true);
  rig.RunFor(0.2f);
}

TEST(AppOpenAdController, TheFirstLaunchNeverShowsOneAndMarksItself) {
  AdsRig rig;
  engine::LogCapture log;
  AppOpenAdController& c = rig.BuildAppOpen();
  rig.RunFor(kPastFirstShowSeconds);
  EXPECT_TRUE(c.hasAd());  // loaded, yet held back
  EXPECT_FALSE(rig.fullScreen());
  EXPECT_TRUE(log.Contains(LogLevel::Info, "⏩ First time user - AppOpen Ad skipped"));
  // A second StoredSettings on the same file sees what has reached the disk, so this fails if the
  // mark stays in memory.
  engine::StoredSettings reopened(rig.dataFolder() / "settings.db");
  EXPECT_EQ(reopened.GetInt("IsFirstAppOpenShown", 0), 1);
}

TEST(AppOpenAdController, ALaterLaunchShowsOneAtSixSeconds) {
  AdsRig rig;
  SavedState::Write(rig.world(), SavedState::kIsFirstAppOpenShown, 1);
  rig.BuildAppOpen();
  // 5.8 s and then 0.4 s more stop at 5.8 and 6.2, on either side of the six-second call.
  rig.RunFor(5.8f);
  EXPECT_FALSE(rig.fullScreen());
  rig.RunFor(0.4f);
  EXPECT_EQ(rig.fullScreen(), AdFormat::AppOpen);
}

// The first app-state change after launch never shows one; coming back to the foreground later
// does, and a closed ad is replaced by a fresh load.
TEST(AppOpenAdController, ComingBackShowsOneFromTheSecondChangeOn) {
  AdsRig rig;
  SavedState::Write(rig.world(), SavedState::kIsFirstAppOpenShown, 1);
  AppOpenAdController& c = rig.BuildAppOpen();
  rig.RunFor(0.2f);
  // The first change is to the background; the app-open ad of launch is not due yet.
  rig.runtime->input().PushFocus(false);
  rig.RunFor(0.2f);
  EXPECT_EQ(c.Index, 1);
  rig.runtime->input().PushFocus(true);
  // The clock has reached only about 1.4 s, so the ad seen below comes from the return and not
  // from the six-second call.
  rig.RunFor(1.0f);
  EXPECT_EQ(c.Index, 2);
  EXPECT_EQ(rig.fullScreen(), AdFormat::AppOpen);
  rig.network().CloseFullScreen();
  rig.RunFor(0.5f);
  EXPECT_FALSE(rig.fullScreen());
  EXPECT_TRUE(c.hasAd());
}

TEST(AppOpenAdController, NeverOverAnInterstitialOrARewardedAd) {
  for (const bool rewarded : {false, true}) {
    AdsRig rig;
    SavedState::Write(rig.world(), SavedState::kIsFirstAppOpenShown, 1);
    AdsRig::Ads ads = rig.Build();
    AppOpenAdController& c = rig.BuildAppOpen();
    rig.RunFor(9.0f);  // both set up; the launch's app-open ad came at 6 s
    ASSERT_EQ(rig.fullScreen(), AdFormat::AppOpen);
    rig.network().CloseFullScreen();
    rig.RunFor(0.5f);
    // With a fresh app-open ad loaded, its absence later is due to the other ad on screen, not to
    // an empty slot.
    ASSERT_TRUE(c.hasAd());
    ads.timer->adsPaused = false;
    if (rewarded)
      ads.controller->ShowRewardedVideoAd(RewardKind::SkipLevel);
    else
      ads.controller->ShowInterstitialAd();
    rig.RunFor(0.2f);
    LeaveAndReturn(rig);
    // The second round goes well past the first app-state change, which would show nothing anyway.
    LeaveAndReturn(rig);
    EXPECT_EQ(rig.fullScreen(), rewarded ? AdFormat::Rewarded : AdFormat::Interstitial);
  }
}

// Consent: not needed, given or declined (and a given answer is remembered for the next launch).
TEST(AppOpenAdController, AdsStartOnlyWithConsent) {
  struct Case {
    const char* what;
    bool required;
    std::optional<bool> answer;
    bool adsStarted;
  };
  const Case cases[] = {{"not needed", false, std::nullopt, true},
                        {"given", true, true, true},
                        {"declined", true, false, false}};
  for (const Case& k : cases) {
    AdsRig rig([&](engine::RuntimeOptions& o) { o.ads.consentRequired = k.required; });
    engine::LogCapture log;
    AppOpenAdController& c = rig.BuildAppOpen();
    rig.RunFor(1.0f);
    EXPECT_EQ(rig.network().overlay().consentDialog, k.required) << k.what;
    // This tests whether an answer exists, not its value: the declined case still calls
    // AnswerConsent, with false.
    if (k.answer) rig.network().AnswerConsent(*k.answer);
    rig.RunFor(1.0f);
    EXPECT_EQ(c.adsInitialized, k.adsStarted) << k.what;
    EXPECT_EQ(c.hasAd(), k.adsStarted) << k.what;
    EXPECT_EQ(
        log.Contains(LogLevel::Warning, "User did not provide consent. Ads will not be shown."),
        !k.adsStarted)
        << k.what;
    if (k.answer == true) {
      // Consent is required again after the relaunch, so the missing dialog shows that the stored
      // answer was used.
      rig.Relaunch([](engine::RuntimeOptions& o) { o.ads.consentRequired = true; });
      AppOpenAdController& next = rig.BuildAppOpen();
      rig.RunFor(1.0f);
      EXPECT_FALSE(rig.network().overlay().consentDialog);
      EXPECT_TRUE(next.hasAd());
    }
  }
}

TEST(AppOpenAdController, AConsentUpdateErrorStopsTheLaunchsAds) {
  AdsRig rig([](engine::RuntimeOptions& o) { o.network.offline = true; });
  AppOpenAdController& c = rig.BuildAppOpen();
  rig.RunFor(1.0f);
  EXPECT_FALSE(c.adsInitialized);
  rig.SetOffline(false);
  // Seven seconds online take the run past the six-second call, so the network's return has led to
  // neither a late start nor a show.
  rig.RunFor(7.0f);
  EXPECT_FALSE(c.adsInitialized);
  EXPECT_FALSE(rig.fullScreen());
}

TEST(AppOpenAdController, PaidImpressionsGoToAttribution) {
  AdsRig rig;
  SavedState::Write(rig.world(), SavedState::kIsFirstAppOpenShown, 1);
  rig.BuildAppOpen();
  rig.RunFor(kPastFirstShowSeconds);
  ASSERT_EQ(rig.fullScreen(), AdFormat::AppOpen);
  ASSERT_EQ(rig.analytics.revenues.size(), 1u);
  EXPECT_EQ(rig.analytics.revenues[0].platform, "toboggan-mobile-ads");
  EXPECT_GT(rig.analytics.revenues[0].revenue, 0.0);
  EXPECT_FALSE(rig.analytics.revenues[0].currency.empty());
}

}  // namespace
}  // namespace game
