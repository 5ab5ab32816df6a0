/*
 * Runs the placements of the ad mediation SDK: start-up, loading, retries, showing, rewards and
 * revenue reports. The first controller to wake schedules Init, and the SDK's success event starts
 * a coroutine that sets the placements up one after another. SetUp attaches a format's handlers
 * once and calls Begin, which loads or, when offline, marks the placement for Update to resume.
 * After that the SDK's events drive the work, and a closed or failed full-screen ad leads to the
 * next load. AppOpenAdController reads isAdShowing and stays back while it is set.
 */
#include "game/ads/MediationAdController.h"

#include <algorithm>
#include <array>
#include <string>

#include "engine/audio/AudioSource.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/fx/Animator.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Methods.h"
#include "engine/scene/World.h"
#include "engine/services/AnalyticsService.h"
#include "engine/services/DeviceInfo.h"
#include "engine/services/NetworkConditions.h"
#include "engine/services/SimulatedNetwork.h"
#include "game/ads/GiveReward.h"
#include "game/ads/ORLA_AdPauseTimer.h"
#include "game/flow/SavedState.h"

namespace game {

namespace {

using engine::AdErrorCode;
using engine::AdFormat;
using engine::AdInfo;

// Devices with this much memory or less run without ads.
constexpr int kMinimumMemoryForAdsMegabytes = 1500;
constexpr float kInitDelaySeconds = 0.35f;
// Keeps isAdShowing set a little past the closing, so the app coming back to the foreground does
// not trigger an app-open ad on top.
constexpr float kAdShowingAfterCloseSeconds = 2.0f;
// Caps the retry delay at 2^6 = 64 seconds.
constexpr int kLongestRetryExponent = 6;
constexpr std::string_view kCurrency = "USD";

void SetShown(const engine::Ref<engine::GameObject>& object, bool shown) {
  if (engine::GameObject* o = object.get()) o->SetActive(shown);
}

// Both parts are copied into strings first, as two string views cannot be joined with + directly.
std::string WithCode(std::string_view line, AdErrorCode code) {
  return std::string(line) + std::string(engine::AdErrorCodeName(code));
}

}  // namespace

// The delay doubles with each failure in a row: 1 gives 2 seconds, 3 gives 8, and 6 or more give
// 64. Zero or a negative count gives 1 second; the clamp also keeps the shift within the range of
// int.
float AdRetryDelaySeconds(int failures) {
  const int exponent = std::clamp(failures, 0, kLongestRetryExponent);
  return static_cast<float>(1 << exponent);
}

// ---- Lifecycle ----------------------------------------------------------------------------------

void MediationAdController::Awake() {
  world().DontDestroyOnLoad(gameObject());
  // A later controller also survives scene loads but goes no further: the first one stays the
  // Instance, and OnEnable passes the later one by.
  if (Instance) return;
  Instance = engine::Ref<MediationAdController>(this);
  Ads::Register(*this, *this);
}

void MediationAdController::OnEnable() {
  // The set-up runs once per run of the app, for the first controller only.
  if (initScheduled_ || Instance.get() != this) return;
  initScheduled_ = true;
  Invoke(&MediationAdController::Init, kInitDelaySeconds);
}

void MediationAdController::OnDestroy() { Ads::Unregister(*this); }

void MediationAdController::Update() {
  // Placements asked for while offline load as soon as the network is back.
  const bool online = InternetReachable();
  // Acts on the change from offline to online, not on being online, so waiting placements are not
  // begun anew every frame.
  if (online && !wasOnline_) ResumeWaitingPlacements();
  wasOnline_ = online;
}

engine::AdMediationService* MediationAdController::Sdk() const {
  return world().Service<engine::AdMediationService>();
}

bool MediationAdController::InternetReachable() const {
  // The live network the ad SDK meets; the start-up conditions only where there is none.
  if (const engine::SimulatedNetwork* live = world().Service<engine::SimulatedNetwork>())
    return !live->conditions().offline;
  const engine::NetworkConditions* network = world().Service<engine::NetworkConditions>();
  // With neither network service registered the device counts as online.
  return !network || !network->offline;
}

// Logs a missing scene reference and hands the test result back, so callers can use it directly as
// a guard before dereferencing the field.
bool MediationAdController::Require(bool present, std::string_view field) {
  if (!present) engine::Log::Error("MediationAdController: {} is not set in the scene", field);
  return present;
}

// Stops the clock, so every way out has to set the time scale back to 1: the early returns and the
// failed start do it here, a successful start leaves it to OnSdkInitialized. A new return without
// that line would leave the game standing.
void MediationAdController::Init() {
  engine::Time& clock = time();
  // The game clock stands while the SDK starts.
  clock.SetTimeScale(0.0f);
  // Without a device service the memory figure comes from the host.
  const engine::DeviceInfo* device = world().Service<engine::DeviceInfo>();
  const int memory =
      device ? device->SystemMemoryMegabytes() : engine::HostDeviceInfo().SystemMemoryMegabytes();
  // The limit itself is excluded: 1500 megabytes run without ads, 1501 go on. No handlers are
  // attached on this way out, and initScheduled_ stays set, so OnEnable does not schedule another
  // attempt.
  if (memory <= kMinimumMemoryForAdsMegabytes) {
    clock.SetTimeScale(1.0f);
    return;
  }
  engine::AdMediationService* sdk = Sdk();
  if (!sdk) {
    engine::Log::Error("An error occurred during SDK Init : no mediation SDK on this device");
    clock.SetTimeScale(1.0f);
    return;
  }
  // Subscribed before Initialize is called, so the event is not missed even if it is raised during
  // that call.
  subscriptions_->push_back(sdk->initialized.Subscribe([this] { OnSdkInitialized(); }));
  // A returned string means the start failed at once; otherwise the result arrives through the
  // event above.
  if (std::optional<std::string> error = sdk->Initialize()) {
    engine::Log::Error("An error occurred during SDK Init : " + *error);
    clock.SetTimeScale(1.0f);
  }
}

void MediationAdController::OnSdkInitialized() {
  time().SetTimeScale(1.0f);
  // A missing animator is logged but does not keep the ads from being set up.
  if (Require(static_cast<bool>(animator), "animator")) animator->SetEnabled(true);
  StartCoroutine(InitializeFullScreenAds());
  engine::Log::Error("MediationAdController: the mediation SDK is initialised");
}

engine::Routine MediationAdController::InitializeFullScreenAds() {
  // Read once, before the first wait, so a reward claimed during the set-up does not change the
  // branch. A claimed reward leads to the second rectangle and the banner, an unclaimed one to
  // both rectangles; the full-screen formats follow in either case.
  const bool claimed = SavedState::Read(world(), SavedState::kIsClaimReward) == 1;
  co_await engine::EndOfFrame();
  if (claimed) {
    SetUp(Placement::MRec2);
    co_await engine::Seconds(0.3);
    RequestBannerAd();
    co_await engine::EndOfFrame();
  } else {
    SetUp(Placement::MRec1);
    co_await engine::EndOfFrame();
    SetUp(Placement::MRec2);
    co_await engine::EndOfFrame();
  }
  SetUp(Placement::Interstitial);
  co_await engine::EndOfFrame();
  SetUp(Placement::Rewarded);
  co_await engine::Seconds(4.5);
  // Only the follow-up to a closed app-open ad is hooked up here; the first load of this format is
  // left to ShowAdIfReady. The flag keeps a second run of the coroutine from attaching the handler
  // twice.
  if (engine::AdMediationService* sdk = Sdk(); sdk && !appOpenHandler_) {
    appOpenHandler_ = true;
    subscriptions_->push_back(sdk->events(AdFormat::AppOpen)
                                  .hidden.Subscribe([this](const std::string&, const AdInfo& info) {
                                    if (engine::AdMediationService* s = Sdk())
                                      s->Load(AdFormat::AppOpen, AppOpenAdUnitId);
                                    // App-open revenue is reported when the ad closes, as this
                                    // controller subscribes to no other event of that format.
                                    ReportAttribution(info);
                                    SendAdRevenueRePaidEvent(info);
                                  }));
  }
  co_await engine::Seconds(2.8);
  ShowBanner();
}

// ---- Placement set-up ---------------------------------------------------------------------------

void MediationAdController::SetUp(Placement placement) {
  // The Attach methods dereference Sdk() without a check of their own, so this test has to come
  // before them.
  if (!Sdk()) return;
  switch (placement) {
    case Placement::Interstitial:
      AttachInterstitialHandlers();
      break;
    case Placement::Rewarded:
      AttachRewardedHandlers();
      break;
    case Placement::Banner:
      AttachBannerHandlers();
      break;
    case Placement::MRec1:
    case Placement::MRec2:
      AttachMRecHandlers();
      break;
    case Placement::Count:
      return;
  }
  // Comes after the handlers are attached, so the outcome of the very first load already finds
  // them in place.
  Begin(placement);
}

// The common gate for loading full-screen ads and creating ad views. First set-ups, reloads after
// closing, timed retries and resumed placements all pass through it, so the network check is
// needed in this one place.
void MediationAdController::Begin(Placement placement) {
  engine::AdMediationService* sdk = Sdk();
  if (!sdk) return;
  if (!InternetReachable()) {
    waitsForNetwork_[static_cast<int>(placement)] = true;
    return;
  }
  // Cleared before the request goes out; left set, the next return of the network would begin this
  // placement again.
  waitsForNetwork_[static_cast<int>(placement)] = false;
  switch (placement) {
    case Placement::Interstitial:
      engine::Log::Info("LoadInterstitial");
      sdk->Load(AdFormat::Interstitial, InterstitialAdUnitId);
      break;
    case Placement::Rewarded:
      sdk->Load(AdFormat::Rewarded, RewardedAdUnitId);
      break;
    case Placement::Banner:
      sdk->CreateAdView(AdFormat::Banner, BannerAdUnitId, engine::AdViewPosition::BottomCenter);
      sdk->SetAdViewExtraParameter(BannerAdUnitId, "adaptive_banner", "false");
      break;
    case Placement::MRec1:
      // This creates the view; showing it is asked for by ShowRect or ToggleMRecVisibility.
      sdk->CreateAdView(AdFormat::MRec, MRecAdUnitId, engine::AdViewPosition::TopCenter);
      break;
    case Placement::MRec2:
      sdk->CreateAdView(AdFormat::MRec, MRecAdUnitId2, engine::AdViewPosition::TopCenter);
      break;
    case Placement::Count:
      break;
  }
}

// Used when a display fails. The argument is the failed format's own on-screen flag, and
// isAdShowing falls only if the other format is not up either: an interstitial that fails while a
// rewarded ad is showing leaves it set. A normal closing uses the delayed isAdShowingFalse
// instead.
void MediationAdController::FullScreenGone(bool& onScreen) {
  onScreen = false;
  // Left set, it would keep the app-open ad away until some later ad closes.
  if (!interstitialOnScreen_ && !rewardedOnScreen_) isAdShowing = false;
}

// Relies on the placements being numbered from 0 without gaps, with Count last. Begin clears each
// flag, or sets it again if the network has gone once more.
void MediationAdController::ResumeWaitingPlacements() {
  for (int i = 0; i < static_cast<int>(Placement::Count); ++i)
    if (waitsForNetwork_[i]) Begin(static_cast<Placement>(i));
}

void MediationAdController::AttachInterstitialHandlers() {
  // The events belong to the format and outlast a single ad, so one set of handlers is enough; a
  // second would double every retry and revenue report.
  if (interstitialHandlers_) return;
  interstitialHandlers_ = true;
  engine::AdFormatEvents& events = Sdk()->events(AdFormat::Interstitial);
  subscriptions_->push_back(events.loaded.Subscribe([this](const std::string&, const AdInfo&) {
    engine::Log::Info("Interstitial loaded");
    // One success ends the back-off: the next failure waits 2 seconds again.
    interstitialRetryAttempt = 0;
  }));
  subscriptions_->push_back(
      events.loadFailed.Subscribe([this](const std::string&, AdErrorCode code) {
        // Raised before the delay is computed, so the first failure waits 2 seconds and the second
        // 4.
        ++interstitialRetryAttempt;
        const float delay = AdRetryDelaySeconds(interstitialRetryAttempt);
        engine::Log::Info(WithCode("Interstitial failed to load with error code: ", code));
        // The retry goes through Begin: if the device is offline when the delay ends, the
        // placement waits for the network instead.
        Invoke(&MediationAdController::LoadInterstitial, delay);
      }));
  subscriptions_->push_back(
      events.displayFailed.Subscribe([this](const std::string&, AdErrorCode code, const AdInfo&) {
        engine::Log::Info(WithCode("Interstitial failed to display with error code: ", code));
        FullScreenGone(interstitialOnScreen_);
        LoadInterstitial();
      }));
  subscriptions_->push_back(events.hidden.Subscribe([this](const std::string&, const AdInfo&) {
    engine::Log::Info("Interstitial dismissed");
    // Only the format's own flag falls here; isAdShowing stays set until the delayed call below.
    interstitialOnScreen_ = false;
    LoadInterstitial();
    // The pause starts when an interstitial has been closed; a failed display and a closed
    // rewarded ad do not start one.
    if (Require(static_cast<bool>(pauseTimer), "pauseTimer")) pauseTimer->PauseAds();
    Invoke(&MediationAdController::isAdShowingFalse, kAdShowingAfterCloseSeconds);
  }));
  subscriptions_->push_back(
      events.revenuePaid.Subscribe([this](const std::string&, const AdInfo& info) {
        engine::Log::Info("Interstitial revenue paid");
        SendAdRevenueRePaidEvent(info);
        if (ReportAttribution(info))
          engine::Log::Error("Interstitial revenue reported to attribution: {}", info.revenue);
      }));
}

void MediationAdController::AttachRewardedHandlers() {
  if (rewardedHandlers_) return;
  rewardedHandlers_ = true;
  engine::AdFormatEvents& events = Sdk()->events(AdFormat::Rewarded);
  subscriptions_->push_back(events.loaded.Subscribe([this](const std::string&, const AdInfo&) {
    engine::Log::Info("Rewarded ad loaded");
    // The two full-screen formats count their failures separately, so trouble with one does not
    // slow the retries of the other.
    rewardedRetryAttempt = 0;
  }));
  subscriptions_->push_back(
      events.loadFailed.Subscribe([this](const std::string&, AdErrorCode code) {
        ++rewardedRetryAttempt;
        const float delay = AdRetryDelaySeconds(rewardedRetryAttempt);
        engine::Log::Info(WithCode("Rewarded ad failed to load with error code: ", code));
        Invoke(&MediationAdController::LoadRewardedAd, delay);
      }));
  subscriptions_->push_back(
      events.displayFailed.Subscribe([this](const std::string&, AdErrorCode code, const AdInfo&) {
        engine::Log::Info(WithCode("Rewarded ad failed to display with error code: ", code));
        // Clears the rewarded flag and, if no interstitial is up, isAdShowing at once, as there is
        // no closing to wait for.
        FullScreenGone(rewardedOnScreen_);
        LoadRewardedAd();
      }));
  subscriptions_->push_back(events.displayed.Subscribe(
      [](const std::string&, const AdInfo&) { engine::Log::Info("Rewarded ad displayed"); }));
  subscriptions_->push_back(events.clicked.Subscribe(
      [](const std::string&, const AdInfo&) { engine::Log::Info("Rewarded ad clicked"); }));
  subscriptions_->push_back(events.hidden.Subscribe([this](const std::string&, const AdInfo&) {
    engine::Log::Info("Rewarded ad dismissed");
    rewardedOnScreen_ = false;
    LoadRewardedAd();
    Invoke(&MediationAdController::isAdShowingFalse, kAdShowingAfterCloseSeconds);
  }));
  subscriptions_->push_back(events.rewardReceived.Subscribe(
      [this](const std::string&, const engine::AdReward&, const AdInfo&) {
        engine::Log::Info("Rewarded ad received reward");
        // The grant hangs on the reward event, not on the ad closing, so a closing alone gives
        // nothing. Listeners are told afterwards and find the reward already granted.
        GiveReward();
        OnUserEarnedRewardEvent.Invoke();
      }));
  subscriptions_->push_back(
      events.revenuePaid.Subscribe([this](const std::string&, const AdInfo& info) {
        engine::Log::Info("Rewarded ad revenue paid");
        SendAdRevenueRePaidEvent(info);
        ReportAttribution(info);
      }));
}

void MediationAdController::AttachBannerHandlers() {
  if (bannerHandlers_) return;
  bannerHandlers_ = true;
  engine::AdFormatEvents& events = Sdk()->events(AdFormat::Banner);
  subscriptions_->push_back(events.loaded.Subscribe(
      [](const std::string&, const AdInfo&) { engine::Log::Info("Banner ad loaded"); }));
  // Unlike the full-screen formats, a failed banner load is logged without scheduling a retry
  // here.
  subscriptions_->push_back(events.loadFailed.Subscribe([](const std::string&, AdErrorCode code) {
    engine::Log::Info(WithCode("Banner ad failed to load with error code: ", code));
  }));
  subscriptions_->push_back(events.clicked.Subscribe([this](const std::string&, const AdInfo&) {
    // While offline, a click brings up the game's own panel instead.
    if (InternetReachable()) {
      engine::Log::Info(" Banner ad clicked ");
    } else if (Require(static_cast<bool>(bannerAdClickPanel), "bannerAdClickPanel")) {
      bannerAdClickPanel->SetActive(true);
    }
  }));
  subscriptions_->push_back(
      events.revenuePaid.Subscribe([this](const std::string&, const AdInfo& info) {
        engine::Log::Info("Banner ad revenue paid");
        ReportAttribution(info);
        SendAdRevenueRePaidEvent(info);
      }));
}

void MediationAdController::AttachMRecHandlers() {
  // Medium-rectangle events are raised for both placements alike: one set of handlers tells them
  // apart by the ad unit, so each event is handled, and each impression reported, once.
  if (mrecHandlers_) return;
  mrecHandlers_ = true;
  engine::AdFormatEvents& events = Sdk()->events(AdFormat::MRec);
  // If both placements share one ad unit, its events are logged as "MRec". The lambda is local, so
  // the handlers capture a copy that stays valid when the events arrive later.
  const auto name = [this](const std::string& adUnit) -> std::string_view {
    return adUnit == MRecAdUnitId2 && adUnit != MRecAdUnitId ? "MRec2" : "MRec";
  };
  subscriptions_->push_back(events.loaded.Subscribe([name](const std::string& unit, const AdInfo&) {
    engine::Log::Info("{} ad loaded", name(unit));
  }));
  subscriptions_->push_back(
      events.loadFailed.Subscribe([name](const std::string& unit, AdErrorCode code) {
        engine::Log::Info("{} ad failed to load with error code: {}", name(unit),
                          engine::AdErrorCodeName(code));
      }));
  subscriptions_->push_back(
      events.clicked.Subscribe([name](const std::string& unit, const AdInfo&) {
        engine::Log::Info("{} ad clicked", name(unit));
      }));
  subscriptions_->push_back(
      events.revenuePaid.Subscribe([this, name](const std::string& unit, const AdInfo& info) {
        engine::Log::Info("{} ad revenue paid", name(unit));
        ReportAttribution(info);
        SendAdRevenueRePaidEvent(info);
      }));
}

// ---- Loading and showing ------------------------------------------------------------------------

void MediationAdController::LoadInterstitial() { Begin(Placement::Interstitial); }

void MediationAdController::LoadRewardedAd() { Begin(Placement::Rewarded); }

bool MediationAdController::CheckInterstitialIsReady() const {
  const engine::AdMediationService* sdk = Sdk();
  return sdk && sdk->IsReady(AdFormat::Interstitial, InterstitialAdUnitId);
}

void MediationAdController::ShowInterstitialAd() {
  // While ads are paused, nothing is shown and no load is started.
  if (!Require(static_cast<bool>(pauseTimer), "pauseTimer") || pauseTimer->adsPaused) return;
  // An ad that is not ready is requested but not shown once it arrives; the caller has to ask
  // again.
  if (!CheckInterstitialIsReady()) {
    LoadInterstitial();
    return;
  }
  // Both flags are set before Show, so a display failure raised inside that call clears them
  // instead of being overwritten.
  isAdShowing = true;
  interstitialOnScreen_ = true;
  // Sdk() needs no check here: CheckInterstitialIsReady is true only when the service exists.
  Sdk()->Show(AdFormat::Interstitial, InterstitialAdUnitId);
}

void MediationAdController::ShowRewardedVideoAd(RewardKind reward) {
  ShowRewardedVideoAd(RewardKindName(reward));
}

void MediationAdController::ShowRewardedVideoAd(std::string_view info) {
  // Copied because the reward event comes long after this call, when the caller's text may be
  // gone. It is stored even if no ad can be shown.
  RewardInfo = std::string(info);
  engine::AdMediationService* sdk = Sdk();
  if (InternetReachable() && sdk && sdk->IsReady(AdFormat::Rewarded, RewardedAdUnitId)) {
    sdk->Show(AdFormat::Rewarded, RewardedAdUnitId);
    isAdShowing = true;
    rewardedOnScreen_ = true;
    return;
  }
  // Being offline, having no SDK and having no ready ad all end here, with the panel in place of
  // an ad.
  if (Require(static_cast<bool>(rewardAdPanel), "rewardAdPanel")) rewardAdPanel->SetActive(true);
}

void MediationAdController::GiveReward() {
  // The game:: prefix is needed, as the member of the same name hides the free function. The
  // reward's name is passed as a view into RewardInfo, which must stay unchanged during the call.
  game::GiveReward(world(), PendingReward{RewardInfo, characterIndexToUnlock, frameIndexToUnlock});
}

void MediationAdController::RequestBannerAd() { SetUp(Placement::Banner); }

void MediationAdController::ShowBanner() {
  engine::AdMediationService* sdk = Sdk();
  if (!InternetReachable() || !sdk) return;
  // Without the placeholder object the banner is not shown at all; otherwise the two appear
  // together.
  if (!Require(static_cast<bool>(dummyBanner), "dummyBanner")) return;
  dummyBanner->SetActive(true);
  sdk->ShowAdView(BannerAdUnitId);
}

void MediationAdController::HideBanner() {
  if (!Require(static_cast<bool>(dummyBanner), "dummyBanner")) return;
  dummyBanner->SetActive(false);
  // No network check here, unlike in ShowBanner, so a banner already up can be taken down while
  // offline.
  if (engine::AdMediationService* sdk = Sdk()) sdk->HideAdView(BannerAdUnitId);
}

void MediationAdController::ShowRect() {
  engine::Log::Info("ShowRect");
  if (engine::AdMediationService* sdk = Sdk()) {
    // The position is sent again before each showing, so the rectangle returns to the top centre
    // even if it was moved.
    sdk->SetAdViewPosition(MRecAdUnitId, engine::AdViewPosition::TopCenter);
    sdk->ShowAdView(MRecAdUnitId);
  }
}

void MediationAdController::ShowRect2() {
  engine::Log::Info("ShowRect2");
  if (engine::AdMediationService* sdk = Sdk()) {
    sdk->SetAdViewPosition(MRecAdUnitId2, engine::AdViewPosition::TopCenter);
    sdk->ShowAdView(MRecAdUnitId2);
  }
}

void MediationAdController::HideRect() {
  if (engine::AdMediationService* sdk = Sdk()) sdk->HideAdView(MRecAdUnitId);
}

void MediationAdController::HideRect2() {
  if (engine::AdMediationService* sdk = Sdk()) sdk->HideAdView(MRecAdUnitId2);
}

void MediationAdController::SetAdLoadingScreen(bool shown) {
  if (Require(static_cast<bool>(adLoadingScreen), "adLoadingScreen"))
    SetShown(adLoadingScreen, shown);
}

// A missing pause timer counts as not paused.
bool MediationAdController::AdsPaused() const { return pauseTimer && pauseTimer->adsPaused; }

engine::AudioSource* MediationAdController::PlayerAudio() const { return P_Audio.get(); }

void MediationAdController::ToggleBannerVisibility() {
  if (engine::AdMediationService* sdk = Sdk()) {
    if (isBannerShowing)
      sdk->HideAdView(BannerAdUnitId);
    else
      sdk->ShowAdView(BannerAdUnitId);
  }
  // The flag follows this toggle alone; ShowBanner and HideBanner leave it as it is.
  isBannerShowing = !isBannerShowing;
}

void MediationAdController::ToggleMRecVisibility() {
  if (engine::AdMediationService* sdk = Sdk()) {
    if (isMRecShowing)
      sdk->HideAdView(MRecAdUnitId);
    else
      sdk->ShowAdView(MRecAdUnitId);
  }
  isMRecShowing = !isMRecShowing;
}

// Each call either shows a ready ad or starts loading one, so after a load the caller has to call
// again to show it. Once an ad has closed, the hidden handler loads the next.
void MediationAdController::ShowAdIfReady() {
  engine::AdMediationService* sdk = Sdk();
  if (!sdk) return;
  if (sdk->IsReady(AdFormat::AppOpen, AppOpenAdUnitId))
    sdk->Show(AdFormat::AppOpen, AppOpenAdUnitId);
  else
    sdk->Load(AdFormat::AppOpen, AppOpenAdUnitId);
}

// ---- Revenue ------------------------------------------------------------------------------------

void MediationAdController::SendAdRevenueRePaidEvent(const AdInfo& info) {
  engine::AnalyticsService* analytics = world().Service<engine::AnalyticsService>();
  if (!analytics) return;
  // The text values are views into info and this controller, not copies, so the array must not
  // outlive this call.
  const std::array<engine::AnalyticsParameter, 6> parameters{{
      {"ad_platform", std::string_view(adPlatformName)},
      {"ad_source", std::string_view(info.networkName)},
      {"ad_unit_name", std::string_view(info.adUnitIdentifier)},
      {"ad_format", std::string_view(info.format)},
      {"value", info.revenue},
      {"currency", kCurrency},
  }};
  analytics->LogEvent("ad_impression", parameters);
}

bool MediationAdController::ReportAttribution(const AdInfo& info) {
  // Written as a negated comparison so that NaN is refused along with zero and negative amounts; a
  // test for revenue <= 0 would let NaN through.
  if (!(info.revenue > 0.0)) {
    engine::Log::Error(
        "Failed to parse valid revenue value from ad info or revenue is not greater than 0");
    return false;
  }
  if (engine::AnalyticsService* analytics = world().Service<engine::AnalyticsService>())
    analytics->ReportAdRevenue(adPlatformName, kCurrency, info.revenue);
  // True means the amount was valid, not that it was delivered: the result is the same without an
  // analytics service.
  return true;
}

// ---- Configuration ------------------------------------------------------------------------------

void MediationAdController::Reflect(engine::FieldVisitor& v) {
  // Besides the scene's settings this also exposes state that changes while running, such as the
  // retry counters, RewardInfo and isAdShowing. The handler flags and the waiting placements are
  // left out.
  v.Field("InterstitialAdUnitId", InterstitialAdUnitId);
  v.Field("RewardedAdUnitId", RewardedAdUnitId);
  v.Field("BannerAdUnitId", BannerAdUnitId);
  v.Field("MRecAdUnitId", MRecAdUnitId);
  v.Field("MRecAdUnitId2", MRecAdUnitId2);
  v.Field("AppOpenAdUnitId", AppOpenAdUnitId);
  v.Field("adPlatformName", adPlatformName);
  v.Field("isBannerShowing", isBannerShowing);
  v.Field("isMRecShowing", isMRecShowing);
  v.Field("interstitialRetryAttempt", interstitialRetryAttempt);
  v.Field("rewardedRetryAttempt", rewardedRetryAttempt);
  v.Field("OnUserEarnedRewardEvent", OnUserEarnedRewardEvent);
  v.Field("RewardInfo", RewardInfo);
  v.Field("P_Audio", P_Audio);
  v.Field("isAdShowing", isAdShowing);
  v.Field("adLoadingScreen", adLoadingScreen);
  v.Field("isVisitedFromGame", isVisitedFromGame);
  v.Field("bannerAdClickPanel", bannerAdClickPanel);
  v.Field("rewardAdPanel", rewardAdPanel);
  v.Field("pauseTimer", pauseTimer);
  v.Field("animator", animator);
  v.Field("dummyBanner", dummyBanner);
  v.Field("characterIndexToUnlock", characterIndexToUnlock);
  v.Field("frameIndexToUnlock", frameIndexToUnlock);
}

const engine::MethodTable* MediationAdController::Methods() const {
  using C = MediationAdController;
  // The two index setters are reachable by name so that the character or frame can be set before
  // the rewarded ad is requested; GiveReward reads the index when the reward arrives.
  static const engine::MethodTable table =
      engine::MethodTable()
          .Add("ShowInterstitialAd", &C::ShowInterstitialAd)
          .Add("ShowBanner", &C::ShowBanner)
          .Add("HideBanner", &C::HideBanner)
          .Add("RequestBannerAd", &C::RequestBannerAd)
          .Add("ShowRect", &C::ShowRect)
          .Add("ShowRect2", &C::ShowRect2)
          .Add("HideRect", &C::HideRect)
          .Add("HideRect2", &C::HideRect2)
          .Add("LoadInterstitial", &C::LoadInterstitial)
          .Add("LoadRewardedAd", &C::LoadRewardedAd)
          .Add("isAdShowingFalse", &C::isAdShowingFalse)
          .Add("ToggleBannerVisibility", &C::ToggleBannerVisibility)
          .Add("ToggleMRecVisibility", &C::ToggleMRecVisibility)
          .Add("ShowAdIfReady", &C::ShowAdIfReady)
          .Add("SetCharacterIndexToUnlock", &C::SetCharacterIndexToUnlock)
          .Add("SetFrameIndexToUnlock", &C::SetFrameIndexToUnlock);
  return &table;
}

}  // namespace game
