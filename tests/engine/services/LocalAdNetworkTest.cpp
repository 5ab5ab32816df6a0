/*
 * Drives LocalAdNetwork through loading, showing, closing, paying and asking for consent, using
 * simulated time instead of a real ad service. Each test builds a Rig, which puts the network in
 * its own World, subscribes to the events of every format and writes them as text into one shared
 * log. Calls such as Load and Show only start something; the events reach the log while Run steps
 * the world, so a test must run some frames before it reads the log. Most full-screen tests go
 * through Ready, which starts the SDK, loads an ad and clears the log. App-open ads loaded through
 * LoadAppOpenAd and the consent calls answer through callbacks instead.
 */
#include "engine/services/LocalAdNetwork.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "engine/services/AdOverlayLayout.h"
#include "engine/storage/DataDirectory.h"

namespace engine {
namespace {

// The length of one world step, and so the finest timing these tests can tell apart. An answer can
// be seen up to one step after it falls due, which is why the time windows below leave a margin of
// a few steps.
constexpr float kDt = 0.05f;
constexpr const char* kUnit = "unit-1";

// A network in a world of its own, with a record of what its events said.
struct Rig {
  // The ads object sees later changes to the network member, which is how tests go offline halfway
  // through. Members are initialised in the order they are declared, so network has to stay
  // declared above ads.
  explicit Rig(AdNetworkSettings s = {}, NetworkConditions n = {}) : network(n), ads(s, network) {
    world.AddSystem(ads);
    // The cast needs the AdFormat values to run from 0 without gaps. The handlers capture this, so
    // a Rig has to stay where it was built. All formats write to the same log and an entry doesn't
    // say which format it came from.
    for (int f = 0; f < kAdFormatCount; ++f) {
      AdFormatEvents& e = ads.events(static_cast<AdFormat>(f));
      subs.push_back(e.loaded.Subscribe(
          [this](const std::string&, const AdInfo&) { log.push_back("loaded"); }));
      subs.push_back(e.loadFailed.Subscribe([this](const std::string&, AdErrorCode code) {
        log.push_back("loadFailed " + std::string(AdErrorCodeName(code)));
      }));
      subs.push_back(
          e.displayFailed.Subscribe([this](const std::string&, AdErrorCode code, const AdInfo&) {
            log.push_back("displayFailed " + std::string(AdErrorCodeName(code)));
          }));
      subs.push_back(e.displayed.Subscribe(
          [this](const std::string&, const AdInfo&) { log.push_back("displayed"); }));
      subs.push_back(e.hidden.Subscribe(
          [this](const std::string&, const AdInfo&) { log.push_back("hidden"); }));
      subs.push_back(e.rewardReceived.Subscribe(
          [this](const std::string&, const AdReward&, const AdInfo&) { log.push_back("reward"); }));
      subs.push_back(e.revenuePaid.Subscribe([this](const std::string&, const AdInfo& info) {
        log.push_back("revenue");
        paid.push_back(info);
      }));
    }
  }
  // Runs before any member is destroyed, so the ads leave while the world and the subscriptions
  // still exist.
  ~Rig() { ads.LeaveWorld(); }

  void Run(float seconds) {
    // The small tolerance absorbs float rounding in the summed t. For 0.2 seconds the steps start
    // at t = 0, 0.05, 0.10 and 0.15; a sum landing just under 0.2 would otherwise add a fifth
    // step. Zero or negative seconds run no step.
    for (float t = 0; t < seconds - 1e-4f; t += kDt)
      world.Step(kDt);
  }
  void Start() {
    ads.Initialize();
    Run(1.0f);
    // A failed ASSERT leaves only this helper, not the calling test, which carries on and may
    // report further failures.
    ASSERT_TRUE(ads.isInitialized());
  }
  // Starts the SDK and loads one full-screen ad of `format` with a sure fill.
  void Ready(AdFormat format) {
    ads.settings().fillRate = 1.0f;
    Start();
    ads.Load(format, kUnit);
    Run(ads.settings().loadLatencySeconds + 0.2f);
    ASSERT_TRUE(ads.IsReady(format, kUnit));
    // Drops the "loaded" entry, so that a test sees only what its own calls cause from here on.
    log.clear();
  }
  // Matches whole entries, so a failure has to be given with its code: "loadFailed" alone would
  // count nothing.
  int Count(const std::string& entry) const {
    return static_cast<int>(std::count(log.begin(), log.end(), entry));
  }

  NetworkConditions network;
  World world;
  LocalAdNetwork ads;
  std::vector<AdSubscription> subs;
  std::vector<std::string> log;
  std::vector<AdInfo> paid;
};

// The fill rate is fixed at 1 so that chance plays no part; tests about refusals lower it
// afterwards.
AdNetworkSettings Latency(float seconds) {
  AdNetworkSettings s;
  s.loadLatencySeconds = seconds;
  s.fillRate = 1.0f;
  return s;
}

// ---- Loading ------------------------------------------------------------------------------------

class LoadLatency : public ::testing::TestWithParam<float> {};

TEST_P(LoadLatency, AnswersNoSoonerThanTheLatencyAndSoonAfter) {
  Rig rig(Latency(GetParam()));
  rig.Start();
  rig.ads.Load(AdFormat::Interstitial, kUnit);
  // Stops two steps short of the latency, then runs three more. For 0.3 seconds that means silence
  // up to 0.2 and an answer by 0.35, which leaves one step of slack after the due time.
  rig.Run(GetParam() - 2 * kDt);
  EXPECT_TRUE(rig.log.empty());
  EXPECT_FALSE(rig.ads.IsReady(AdFormat::Interstitial, kUnit));
  rig.Run(3 * kDt);
  EXPECT_EQ(rig.log, std::vector<std::string>{"loaded"});
  EXPECT_TRUE(rig.ads.IsReady(AdFormat::Interstitial, kUnit));
}

INSTANTIATE_TEST_SUITE_P(Seconds, LoadLatency, ::testing::Values(0.3f, 1.0f, 4.0f));

struct OutcomeCase {
  const char* name;
  float fillRate;
  float failureRate;
  bool offline;
  const char* expected;  // what every request ends in
};

class LoadOutcome : public ::testing::TestWithParam<OutcomeCase> {};

TEST_P(LoadOutcome, FollowsFillRateAndNetwork) {
  const OutcomeCase& c = GetParam();
  AdNetworkSettings s = Latency(0.2f);
  s.fillRate = c.fillRate;
  Rig rig(s, NetworkConditions{false, 0.3f, c.failureRate});
  rig.Start();
  // Goes offline only after the start, because Start asserts that the SDK is initialised and the
  // case is about the load alone.
  rig.network.offline = c.offline;
  // Repeating the request shows that a rate of 0 or 1 holds each time and not just once. The
  // "full_fill" case leaves after the first round, since its ad is then ready.
  for (int i = 0; i < 6; ++i) {
    rig.ads.Load(AdFormat::Rewarded, kUnit);
    rig.Run(0.4f);
    ASSERT_EQ(rig.log.size(), 1u) << "request " << i;
    EXPECT_EQ(rig.log[0], c.expected) << "request " << i;
    rig.log.clear();
    if (rig.ads.IsReady(AdFormat::Rewarded, kUnit)) break;  // a ready ad is kept, not reloaded
  }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, LoadOutcome,
    ::testing::Values(OutcomeCase{"full_fill", 1.0f, 0.0f, false, "loaded"},
                      OutcomeCase{"no_fill", 0.0f, 0.0f, false, "loadFailed NoFill"},
                      OutcomeCase{"network_fails", 1.0f, 1.0f, false, "loadFailed NetworkTimeout"},
                      OutcomeCase{"offline", 1.0f, 0.0f, true, "loadFailed NoNetwork"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(LocalAdNetwork, PartialFillServesSomeRequestsAndRefusesOthers) {
  AdNetworkSettings s = Latency(0.1f);
  s.fillRate = 0.5f;
  Rig rig(s);
  rig.Start();
  int loaded = 0, noFill = 0;
  for (int i = 0; i < 40; ++i) {
    rig.ads.Load(AdFormat::Interstitial, kUnit);
    rig.Run(0.2f);
    // An ad that loaded is shown and closed within its round, because a ready ad is kept and the
    // next Load would then not be a fresh request. The wait has to pass the close delay or
    // CloseFullScreen would refuse.
    if (rig.ads.IsReady(AdFormat::Interstitial, kUnit)) {
      ++loaded;
      rig.ads.Show(AdFormat::Interstitial, kUnit);
      rig.Run(rig.ads.settings().interstitialCloseDelaySeconds + 0.1f);
      ASSERT_TRUE(rig.ads.CloseFullScreen());
      rig.Run(0.1f);
    }
    noFill += rig.Count("loadFailed NoFill");
    rig.log.clear();
  }
  // At a fill rate of one half, 40 requests give about 20 of each outcome. The low limit of 5
  // leaves wide room for chance while still catching a rate that is treated as all or nothing.
  EXPECT_GT(loaded, 5);
  EXPECT_GT(noFill, 5);
}

TEST(LocalAdNetwork, RequestsBeforeTheStartOrWithoutAUnitFail) {
  Rig rig;
  // A request made too early isn't held back until the SDK starts: it fails, and the log shows no
  // "loaded" for it later on.
  rig.ads.Load(AdFormat::Interstitial, kUnit);
  rig.Run(0.1f);
  rig.ads.Initialize();
  rig.Run(1.0f);
  rig.ads.Load(AdFormat::Interstitial, "");
  rig.Run(0.1f);
  EXPECT_EQ(rig.log, (std::vector<std::string>{"loadFailed SdkNotInitialized",
                                               "loadFailed InvalidAdUnitId"}));
}

TEST(LocalAdNetwork, OfflineDeviceFailsEveryKindOfRequestAndRecoversWhenOnline) {
  Rig rig(Latency(0.2f));
  rig.Start();
  rig.network.offline = true;
  rig.ads.Load(AdFormat::Interstitial, kUnit);
  rig.ads.CreateAdView(AdFormat::Banner, "banner", AdViewPosition::BottomCenter);
  std::vector<std::string> answers;
  rig.ads.Initialize([] {});
  rig.Run(0.5f);
  rig.ads.LoadAppOpenAd("open", [&](std::shared_ptr<AppOpenAd> ad, AdSdkError error) {
    answers.push_back(ad ? "ad" : error.value_or(""));
  });
  rig.ads.RequestConsentInfoUpdate(
      {}, [&](AdSdkError error) { answers.push_back(error.value_or("ok")); });
  rig.Run(0.1f);
  // One failure is the interstitial's and the other the banner's; creating an ad view starts a
  // load of its own, even though the view was never shown.
  EXPECT_EQ(rig.Count("loadFailed NoNetwork"), 2);
  ASSERT_EQ(answers.size(), 2u);
  EXPECT_NE(answers[0].find("offline"), std::string::npos) << answers[0];
  EXPECT_NE(answers[1].find("offline"), std::string::npos) << answers[1];

  rig.network.offline = false;
  rig.log.clear();
  rig.ads.Load(AdFormat::Interstitial, kUnit);
  rig.Run(0.4f);
  EXPECT_EQ(rig.log, std::vector<std::string>{"loaded"});
}

TEST(LocalAdNetwork, GoingOfflineDuringARequestFailsIt) {
  Rig rig(Latency(1.0f));
  rig.Start();
  rig.ads.Load(AdFormat::Interstitial, kUnit);
  rig.Run(0.5f);
  // The connection drops halfway through the one-second latency. The request was accepted online,
  // so the failure shows that the state of the network also counts after the call.
  rig.network.offline = true;
  rig.Run(1.0f);
  EXPECT_EQ(rig.log, std::vector<std::string>{"loadFailed NoNetwork"});
}

// ---- Showing ------------------------------------------------------------------------------------

TEST(LocalAdNetwork, EventsComeInTheNextEventPhaseNeverInsideTheCall) {
  Rig rig;
  rig.Ready(AdFormat::Interstitial);
  rig.ads.Show(AdFormat::Interstitial, kUnit);
  // The ad is on screen as soon as Show returns, but its events wait for the next step. Callers
  // can therefore finish their own work before a handler runs.
  EXPECT_TRUE(rig.log.empty());
  EXPECT_TRUE(rig.ads.fullScreenShowing());
  rig.world.Step(kDt);
  EXPECT_EQ(rig.log, (std::vector<std::string>{"displayed", "revenue"}));
}

TEST(LocalAdNetwork, ShowFailsWhenNothingIsReadyOrAnAdIsOnScreen) {
  Rig rig;
  // Show comes before the SDK is even started here, and still answers with an event rather than
  // silence.
  rig.ads.Show(AdFormat::Rewarded, kUnit);
  rig.Run(0.1f);
  EXPECT_EQ(rig.log, std::vector<std::string>{"displayFailed FullscreenAdNotReady"});

  rig.Ready(AdFormat::Interstitial);
  rig.ads.Load(AdFormat::Rewarded, kUnit);
  rig.Run(rig.ads.settings().loadLatencySeconds + 0.2f);
  rig.ads.Show(AdFormat::Interstitial, kUnit);
  rig.ads.Show(AdFormat::Rewarded, kUnit);
  rig.Run(0.1f);
  EXPECT_EQ(rig.Count("displayFailed FullscreenAdAlreadyShowing"), 1);
  // The refused Show doesn't use up the rewarded ad.
  EXPECT_TRUE(rig.ads.IsReady(AdFormat::Rewarded, kUnit));  // still there for later
}

struct CloseCase {
  const char* name;
  AdFormat format;
  float closeAt;  // seconds after the show
  bool closes;
};

class CloseButton : public ::testing::TestWithParam<CloseCase> {};

TEST_P(CloseButton, AppearsAfterItsDelay) {
  const CloseCase& c = GetParam();
  Rig rig;
  rig.Ready(c.format);
  rig.ads.Show(c.format, kUnit);
  rig.Run(c.closeAt);
  // Read before the attempt to close, since fullScreen can be dereferenced only while an ad is up.
  // The flag and the result of CloseFullScreen must agree: no visible button, no close.
  EXPECT_EQ(rig.ads.overlay().fullScreen->closeShown, c.closes);
  EXPECT_EQ(rig.ads.CloseFullScreen(), c.closes);
  rig.Run(0.1f);
  EXPECT_EQ(rig.Count("hidden"), c.closes ? 1 : 0);
  EXPECT_EQ(rig.ads.fullScreenShowing(), !c.closes);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, CloseButton,
    ::testing::Values(CloseCase{"interstitial_early", AdFormat::Interstitial, 2.0f, false},
                      CloseCase{"interstitial_after_delay", AdFormat::Interstitial, 5.2f, true},
                      CloseCase{"app_open_early", AdFormat::AppOpen, 1.0f, false},
                      CloseCase{"app_open_after_delay", AdFormat::AppOpen, 3.2f, true},
                      CloseCase{"rewarded_any_time", AdFormat::Rewarded, 1.0f, true}),
    [](const auto& info) { return std::string(info.param.name); });

struct RewardCase {
  const char* name;
  float watchedSeconds;  // by a player who then closes it
  int rewards;
};

class RewardedWatch : public ::testing::TestWithParam<RewardCase> {};

TEST_P(RewardedWatch, RewardsOnlyAVideoWatchedToTheEnd) {
  const RewardCase& c = GetParam();
  Rig rig;
  rig.Ready(AdFormat::Rewarded);
  rig.ads.Show(AdFormat::Rewarded, kUnit);
  rig.Run(c.watchedSeconds);
  ASSERT_TRUE(rig.ads.CloseFullScreen());
  rig.Run(1.0f);
  EXPECT_EQ(rig.Count("reward"), c.rewards);
  EXPECT_EQ(rig.Count("hidden"), 1);
  if (c.rewards) {  // the reward comes before the close
    // Both entries are known to be in the log by now, so comparing the positions of their first
    // occurrences gives the true order.
    EXPECT_LT(std::find(rig.log.begin(), rig.log.end(), "reward"),
              std::find(rig.log.begin(), rig.log.end(), "hidden"));
  }
}

INSTANTIATE_TEST_SUITE_P(Cases, RewardedWatch,
                         ::testing::Values(RewardCase{"closed_at_once", 0.1f, 0},
                                           RewardCase{"closed_a_second_early", 14.0f, 0},
                                           RewardCase{"watched_to_the_end", 15.1f, 1},
                                           RewardCase{"left_on_screen_long_after", 40.0f, 1}),
                         [](const auto& info) { return std::string(info.param.name); });

struct AutoWatchCase {
  const char* name;
  const char* watch;
  AdFormat format;
  float closedBy;  // seconds after the show
  int rewards;
};

class AutoWatch : public ::testing::TestWithParam<AutoWatchCase> {};

TEST_P(AutoWatch, ClosesFullScreenAdsOnItsOwn) {
  const AutoWatchCase& c = GetParam();
  std::string error;
  AdNetworkSettings s;
  // The result is dereferenced without a check, so each watch text in the table below has to be
  // one that Parse accepts.
  s.watch = *AdWatch::Parse(c.watch, error);
  Rig rig(s);
  rig.Ready(c.format);
  rig.ads.Show(c.format, kUnit);
  // Looks 0.3 seconds before the expected close and again 0.2 after it. For a video watched to its
  // end at 15 seconds that is 14.7, still showing, and 15.2, gone.
  rig.Run(c.closedBy - 0.3f);
  EXPECT_TRUE(rig.ads.fullScreenShowing());
  rig.Run(0.5f);
  EXPECT_FALSE(rig.ads.fullScreenShowing());
  rig.Run(0.1f);
  EXPECT_EQ(rig.Count("hidden"), 1);
  EXPECT_EQ(rig.Count("reward"), c.rewards);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, AutoWatch,
    ::testing::Values(AutoWatchCase{"rewarded_to_end", "end", AdFormat::Rewarded, 15.0f, 1},
                      AutoWatchCase{"rewarded_cut_short", "3", AdFormat::Rewarded, 3.0f, 0},
                      AutoWatchCase{"interstitial_to_end", "end", AdFormat::Interstitial, 5.0f, 0},
                      AutoWatchCase{"interstitial_before_button", "1.5", AdFormat::Interstitial,
                                    1.5f, 0}),
    [](const auto& info) { return std::string(info.param.name); });

struct ParseCase {
  const char* text;
  bool ok;
  AdWatch::Mode mode;
  float seconds;
};

class AdWatchParse : public ::testing::TestWithParam<ParseCase> {};

TEST_P(AdWatchParse, AcceptsEndOrBoundedSeconds) {
  const ParseCase& c = GetParam();
  std::string error;
  const std::optional<AdWatch> watch = AdWatch::Parse(c.text, error);
  ASSERT_EQ(watch.has_value(), c.ok) << c.text;
  if (c.ok) {
    EXPECT_EQ(watch->mode, c.mode);
    EXPECT_FLOAT_EQ(watch->seconds, c.seconds);
  } else {
    // The message must quote the rejected text, so that whoever typed the setting can recognise
    // it.
    EXPECT_NE(error.find(c.text), std::string::npos) << error;
  }
}

INSTANTIATE_TEST_SUITE_P(Cases, AdWatchParse,
                         ::testing::Values(ParseCase{"end", true, AdWatch::Mode::End, 0},
                                           ParseCase{"0", true, AdWatch::Mode::Seconds, 0},
                                           ParseCase{"2.5", true, AdWatch::Mode::Seconds, 2.5f},
                                           ParseCase{"600", true, AdWatch::Mode::Seconds, 600},
                                           ParseCase{"600.5", false, {}, 0},
                                           ParseCase{"-1", false, {}, 0},
                                           ParseCase{"nan", false, {}, 0},
                                           ParseCase{"5s", false, {}, 0},
                                           ParseCase{"END", false, {}, 0}));

// ---- Revenue ------------------------------------------------------------------------------------

class FullScreenRevenue : public ::testing::TestWithParam<AdFormat> {};

TEST_P(FullScreenRevenue, EachImpressionPaysOnceAroundItsFormatsEcpm) {
  const AdFormat format = GetParam();
  Rig rig;
  rig.Ready(format);
  rig.ads.Show(format, kUnit);
  // Twenty seconds outlast the close delays and the rewarded video, so a payment repeated over
  // time would show up as a second entry.
  rig.Run(20.0f);
  rig.ads.CloseFullScreen();
  rig.Run(1.0f);
  ASSERT_EQ(rig.paid.size(), 1u);
  // An eCPM is the revenue of a thousand impressions. With an eCPM of 10, one impression is worth
  // 0.01 and the test accepts 0.005 to 0.015, leaving room for variation between impressions.
  const double perImpression = LocalAdNetwork::BaseEcpm(format) / 1000.0;
  EXPECT_EQ(rig.paid[0].format, AdFormatText(format));
  EXPECT_EQ(rig.paid[0].adUnitIdentifier, kUnit);
  EXPECT_GE(rig.paid[0].revenue, 0.5 * perImpression);
  EXPECT_LE(rig.paid[0].revenue, 1.5 * perImpression);
}

INSTANTIATE_TEST_SUITE_P(Formats, FullScreenRevenue,
                         ::testing::Values(AdFormat::Interstitial, AdFormat::Rewarded,
                                           AdFormat::AppOpen));

TEST(LocalAdNetwork, AdViewsPayPerShownImpressionOnly) {
  AdNetworkSettings s = Latency(0.2f);
  s.adViewRefreshSeconds = 10.0f;
  Rig rig(s);
  rig.Start();
  rig.ads.CreateAdView(AdFormat::MRec, "mrec", AdViewPosition::TopCenter);
  rig.Run(5.0f);
  EXPECT_EQ(rig.Count("loaded"), 1);
  EXPECT_TRUE(rig.paid.empty()) << "a hidden view shows nothing and earns nothing";
  rig.ads.ShowAdView("mrec");
  rig.Run(25.0f);  // shown at once, then two refreshes
  // With a refresh every 10 seconds, 25 seconds hold the first impression and the ones at about 10
  // and 20 seconds.
  EXPECT_EQ(rig.paid.size(), 3u);
  for (const AdInfo& info : rig.paid) {
    EXPECT_EQ(info.format, "MREC");
    EXPECT_GT(info.revenue, 0.0);
  }
  rig.ads.HideAdView("mrec");
  rig.paid.clear();
  // Three refresh periods pass while the view is hidden, and none of them may pay.
  rig.Run(30.0f);
  EXPECT_TRUE(rig.paid.empty());
}

TEST(LocalAdNetwork, AppOpenAdPaysInMicrosOnce) {
  AdNetworkSettings s = Latency(0.2f);
  Rig rig(s);
  rig.ads.Initialize([] {});
  rig.Run(0.5f);
  std::shared_ptr<AppOpenAd> held;
  rig.ads.LoadAppOpenAd("open", [&](std::shared_ptr<AppOpenAd> ad, AdSdkError) { held = ad; });
  rig.Run(0.5f);
  ASSERT_TRUE(held);
  std::vector<AdValue> values;
  int closed = 0;
  AdSubscription a = held->paid.Subscribe([&](const AdValue& v) { values.push_back(v); });
  AdSubscription b = held->fullScreenContentClosed.Subscribe([&] { ++closed; });
  held->Show();
  // An app-open ad is good for one showing, and it is spent as soon as Show returns rather than
  // when the ad closes.
  EXPECT_FALSE(held->CanShowAd());
  rig.Run(4.0f);
  ASSERT_TRUE(rig.ads.CloseFullScreen());
  rig.Run(0.1f);
  ASSERT_EQ(values.size(), 1u);
  EXPECT_EQ(values[0].currencyCode, "USD");
  EXPECT_GT(values[0].valueMicros, 0);
  // Micros are millionths of the currency unit. With an eCPM of 10 one impression is worth 10,000
  // micros, and dividing by 500 instead of 1000 sets the limit at twice that, 20,000.
  EXPECT_LT(values[0].valueMicros, 1'000'000 * LocalAdNetwork::BaseEcpm(AdFormat::AppOpen) / 500);
  EXPECT_EQ(closed, 1);
}

// ---- The pointer ------------------------------------------------------------------------------

Vector2 Centre(const Rect& r) { return {r.x + r.width * 0.5f, r.y + r.height * 0.5f}; }

TEST(LocalAdNetwork, CloseButtonTapClosesOnlyOnceItShows) {
  Rig rig;
  rig.Ready(AdFormat::Interstitial);
  rig.ads.Show(AdFormat::Interstitial, kUnit);
  const Vector2 close = Centre(AdOverlayLayout(rig.ads.screenSize()).closeButton);
  // A press followed by a release at the same point. Both return true even while the button is
  // missing, since a full-screen ad takes all input whether or not the tap does anything.
  const auto tap = [&] {
    EXPECT_TRUE(rig.ads.TakePointer(true, true, false, close));
    EXPECT_TRUE(rig.ads.TakePointer(false, false, true, close));
  };
  rig.Run(1.0f);
  tap();
  EXPECT_TRUE(rig.ads.fullScreenShowing());
  rig.Run(5.0f);
  tap();
  EXPECT_FALSE(rig.ads.fullScreenShowing());
}

TEST(LocalAdNetwork, ViewTakesOnlyPressesOnItself) {
  Rig rig(Latency(0.1f));
  rig.Start();
  rig.ads.CreateAdView(AdFormat::Banner, "banner", AdViewPosition::BottomCenter);
  rig.ads.ShowAdView("banner");
  rig.Run(0.3f);
  const AdOverlayLayout layout(rig.ads.screenSize());
  const Vector2 onBanner = Centre(layout.View(AdFormat::Banner, AdViewPosition::BottomCenter));
  // A press that starts off the banner belongs to the game, and so does its release.
  EXPECT_FALSE(rig.ads.TakePointer(true, true, false, {onBanner.x, 100.0f}));
  EXPECT_FALSE(rig.ads.TakePointer(false, false, true, {onBanner.x, 100.0f}));
  EXPECT_TRUE(rig.ads.TakePointer(true, true, false, onBanner));
  // The gesture begun on the banner stays taken wherever it goes.
  EXPECT_TRUE(rig.ads.TakePointer(false, true, false, {onBanner.x, 100.0f}));
  EXPECT_TRUE(rig.ads.TakePointer(false, false, true, {onBanner.x, 100.0f}));
}

// ---- Consent ------------------------------------------------------------------------------------

class ConsentAnswer : public ::testing::TestWithParam<bool> {};

TEST_P(ConsentAnswer, IsAskedOnceAndRememberedAcrossLaunches) {
  const bool accepted = GetParam();
  ScratchDirectory folder("toboggan-consent");
  AdNetworkSettings s = Latency(0.2f);
  s.consentFile = folder.path() / "consent.txt";
  int dismissed = 0;
  {
    Rig rig(s);
    rig.ads.RequestConsentInfoUpdate({}, [](AdSdkError) {});
    rig.Run(0.4f);
    EXPECT_EQ(rig.ads.consentStatus(), ConsentStatus::Required);
    EXPECT_FALSE(rig.ads.CanRequestAds());
    rig.ads.LoadAndShowConsentFormIfRequired([&](AdSdkError error) {
      EXPECT_FALSE(error);
      ++dismissed;
    });
    rig.Run(0.2f);
    EXPECT_TRUE(rig.ads.overlay().consentDialog);
    // The point lies outside both buttons. The dialog takes the press, so it can't reach the game,
    // but doesn't count it as an answer.
    EXPECT_TRUE(rig.ads.TakePointer(true, true, false, {1.0f, 1.0f}));  // the dialog is modal
    EXPECT_EQ(dismissed, 0);
    const AdOverlayLayout layout(rig.ads.screenSize());
    const Vector2 button = Centre(accepted ? layout.acceptButton : layout.declineButton);
    rig.ads.TakePointer(true, true, false, button);
    rig.ads.TakePointer(false, false, true, button);
    rig.Run(0.1f);
    EXPECT_EQ(dismissed, 1);
    EXPECT_FALSE(rig.ads.overlay().consentDialog);
    // Declining is an answer too: the dialog closes and the callback runs without an error, but
    // ads stay forbidden.
    EXPECT_EQ(rig.ads.CanRequestAds(), accepted);
  }
  Rig next(s);
  next.ads.RequestConsentInfoUpdate({}, [](AdSdkError) {});
  next.Run(0.4f);
  EXPECT_EQ(next.ads.CanRequestAds(), accepted);
  next.ads.LoadAndShowConsentFormIfRequired([&](AdSdkError) { ++dismissed; });
  next.Run(0.1f);
  EXPECT_FALSE(next.ads.overlay().consentDialog) << "the answer is not asked for again";
  // The callback runs on the second launch as well, although no dialog opened, so a caller waiting
  // for it is never left hanging.
  EXPECT_EQ(dismissed, 2);
}

INSTANTIATE_TEST_SUITE_P(Answers, ConsentAnswer, ::testing::Bool());

// The consent form asked for while an app-open ad is up waits for it: a tap on the ad's close
// button closes the ad (the modal dialog would take it otherwise), and the dialog opens then.
TEST(LocalAdNetwork, ConsentAskedOverAnAppOpenAdWaitsUntilItCloses) {
  Rig rig(Latency(0.2f));
  rig.ads.Initialize([] {});
  rig.Run(0.5f);
  std::shared_ptr<AppOpenAd> held;
  rig.ads.LoadAppOpenAd("open", [&](std::shared_ptr<AppOpenAd> ad, AdSdkError) { held = ad; });
  rig.Run(0.5f);
  ASSERT_TRUE(held);
  held->Show();
  rig.ads.RequestConsentInfoUpdate({}, [](AdSdkError) {});
  rig.Run(0.4f);
  ASSERT_EQ(rig.ads.consentStatus(), ConsentStatus::Required);
  int dismissed = 0;
  rig.ads.LoadAndShowConsentFormIfRequired([&](AdSdkError) { ++dismissed; });
  rig.Run(rig.ads.settings().appOpenCloseDelaySeconds + 0.2f);
  EXPECT_FALSE(rig.ads.overlay().consentDialog);
  const Vector2 close = Centre(AdOverlayLayout(rig.ads.screenSize()).closeButton);
  rig.ads.TakePointer(true, true, false, close);
  rig.ads.TakePointer(false, false, true, close);
  // No step runs between the tap and these checks: closing the ad and opening the waiting dialog
  // both happen inside TakePointer.
  EXPECT_FALSE(rig.ads.fullScreenShowing()) << "the close button was in reach";
  EXPECT_TRUE(rig.ads.overlay().consentDialog);
  const Vector2 accept = Centre(AdOverlayLayout(rig.ads.screenSize()).acceptButton);
  rig.ads.TakePointer(true, true, false, accept);
  rig.ads.TakePointer(false, false, true, accept);
  rig.Run(0.1f);
  EXPECT_EQ(dismissed, 1);
  EXPECT_TRUE(rig.ads.CanRequestAds());
}

TEST(LocalAdNetwork, UnreadableConsentFileAsksAgainAndResetForgets) {
  ScratchDirectory folder("toboggan-consent");
  AdNetworkSettings s = Latency(0.1f);
  s.consentFile = folder.path() / "consent.txt";
  // A file with unknown content counts as no answer, neither as consent nor as a refusal.
  std::ofstream(s.consentFile) << "maybe\n";
  Rig rig(s);
  rig.ads.RequestConsentInfoUpdate({}, [](AdSdkError) {});
  rig.Run(0.2f);
  EXPECT_EQ(rig.ads.consentStatus(), ConsentStatus::Required);
  rig.ads.LoadAndShowConsentFormIfRequired([](AdSdkError) {});
  rig.Run(0.1f);
  rig.ads.AnswerConsent(true);
  EXPECT_TRUE(rig.ads.CanRequestAds());
  rig.ads.ResetConsent();
  EXPECT_FALSE(rig.ads.CanRequestAds());
  // The file existed from the start of the test, so its absence shows that the reset removed it.
  // Otherwise the next launch would bring the old answer back.
  EXPECT_FALSE(std::filesystem::exists(s.consentFile));
}

TEST(LocalAdNetwork, HeadlessViewerAcceptsTheConsentDialog) {
  AdNetworkSettings s = Latency(0.1f);
  // The viewer that watches ads to the end also accepts the consent dialog, so a run with nobody
  // at the pointer doesn't get stuck on it.
  s.watch.mode = AdWatch::Mode::End;
  Rig rig(s);
  rig.ads.RequestConsentInfoUpdate({}, [](AdSdkError) {});
  rig.Run(0.2f);
  bool dismissed = false;
  rig.ads.LoadAndShowConsentFormIfRequired([&](AdSdkError) { dismissed = true; });
  rig.Run(0.2f);
  EXPECT_TRUE(dismissed);
  EXPECT_TRUE(rig.ads.CanRequestAds());
}

TEST(LocalAdNetwork, PreviewShowsAnAdWithoutEventsOrRevenue) {
  AdNetworkSettings s;
  s.preview = AdPreview::Rewarded;
  Rig rig(s);
  rig.Run(0.2f);
  ASSERT_TRUE(rig.ads.fullScreenShowing());
  EXPECT_EQ(rig.ads.overlay().fullScreen->format, AdFormat::Rewarded);
  // Runs past the 15 seconds after which a real rewarded ad would pay out; the log must stay empty
  // even so, and also after the close.
  rig.Run(16.0f);
  EXPECT_TRUE(rig.ads.CloseFullScreen());
  rig.Run(0.2f);
  EXPECT_TRUE(rig.log.empty());
}

}  // namespace
}  // namespace engine
