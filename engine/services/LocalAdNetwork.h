#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Math.h"
#include "engine/core/Random.h"
#include "engine/scene/World.h"
#include "engine/services/AdNetwork.h"
#include "engine/services/NetworkConditions.h"

namespace engine {

class BrowserService;

// How headless runs get through a full-screen ad that no player closes: not at all (a player or
// a scenario's pointer closes it), watched to the end, or closed after some seconds.
struct AdWatch {
  enum class Mode { Off, End, Seconds };
  Mode mode = Mode::Off;
  float seconds = 0.0f;

  static constexpr float kMaxSeconds = 600.0f;
  // "end", or a number of seconds from 0 to kMaxSeconds; nothing, with the reason, for anything
  // else.
  static std::optional<AdWatch> Parse(std::string_view text, std::string& error);
};

// An overlay put on screen as soon as the network runs, without a request and without events or
// revenue: for looking at how each ad and the consent dialog are drawn.
enum class AdPreview { None, Interstitial, Rewarded, Banner, MRec, AppOpen, Consent };
// "interstitial", "rewarded", "banner", "mrec", "appopen", "consent"; nothing, with the reason,
// for anything else.
std::optional<AdPreview> ParseAdPreview(std::string_view text, std::string& error);

struct AdNetworkSettings {
  std::uint32_t seed = 1;
  // From a load request to its answer, in real time.
  float loadLatencySeconds = 1.0f;
  // Chance in [0, 1] that a request that reaches the ad server gets an ad.
  float fillRate = 0.9f;
  // When the close button of an interstitial and of an app-open ad appears.
  float interstitialCloseDelaySeconds = 5.0f;
  float appOpenCloseDelaySeconds = 3.0f;
  // How long a rewarded video runs; only watching it to the end earns the reward.
  float rewardedDurationSeconds = 15.0f;
  // A shown banner or medium rectangle is replaced by a fresh impression this often.
  float adViewRefreshSeconds = 30.0f;
  // From the SDK's start to its `initialized` event.
  float initializeSeconds = 0.2f;
  // Headless runs: how full-screen ads are got through. Any mode but Off also answers the
  // consent dialog as a player who accepts.
  AdWatch watch;
  AdPreview preview = AdPreview::None;
  // Whether this device is where a privacy-consent answer is needed before ads.
  bool consentRequired = true;
  // Where the consent answer is remembered; empty: for this run only.
  std::filesystem::path consentFile;
};

// What is on screen now, for the overlay drawing and the pointer.
struct AdOverlayState {
  struct FullScreen {
    AdFormat format = AdFormat::Interstitial;
    int creative = 0;
    double elapsedSeconds = 0.0;
    // Interstitial and app-open: when the close button appears; rewarded: when the video ends.
    double closeAfterSeconds = 0.0;
    bool closeShown = false;
  };
  struct View {
    std::string adUnitId;
    AdFormat format = AdFormat::Banner;
    AdViewPosition position = AdViewPosition::BottomCenter;
    int creative = 0;
    bool shown = false;
    bool loaded = false;
  };
  std::optional<FullScreen> fullScreen;
  std::vector<View> views;
  bool consentDialog = false;
};

// One of our own house promotions, the creative of every ad this network serves.
struct HousePromotion {
  std::string_view title;
  std::string_view tagline;
  std::string_view callToAction;
  std::string_view url;
  Color background;
  Color accent;
};
std::span<const HousePromotion> HousePromotions();

// The desktop's stand-in for both ad SDKs: requests answered after a latency, with a fill rate,
// network failures and the offline device of NetworkConditions; ads shown as overlays in the
// window (drawn by the renderer from overlay()), which take the pointer while they are shown; a
// consent dialog whose answer is remembered in the data folder. A frame system: register it with
// the world, whose event phase is where it raises every event and answers every request.
class LocalAdNetwork final : public AdMediationService,
                             public MobileAdsService,
                             public FrameSystem {
 public:
  LocalAdNetwork(const AdNetworkSettings& settings, const NetworkConditions& network);
  ~LocalAdNetwork() override;

  // Promotion clicks open their link here (none: clicks open nothing).
  void SetBrowser(BrowserService* browser) { browser_ = browser; }
  AdNetworkSettings& settings() { return settings_; }

  // AdMediationService
  std::optional<std::string> Initialize() override;
  bool isInitialized() const override { return initialized_; }
  void Load(AdFormat format, std::string_view adUnitId) override;
  bool IsReady(AdFormat format, std::string_view adUnitId) const override;
  void Show(AdFormat format, std::string_view adUnitId) override;
  void CreateAdView(AdFormat format, std::string_view adUnitId, AdViewPosition position) override;
  void SetAdViewPosition(std::string_view adUnitId, AdViewPosition position) override;
  void SetAdViewExtraParameter(std::string_view adUnitId, std::string_view key,
                               std::string_view value) override;
  void ShowAdView(std::string_view adUnitId) override;
  void HideAdView(std::string_view adUnitId) override;
  void DestroyAdView(std::string_view adUnitId) override;

  // MobileAdsService
  void Initialize(std::function<void()> onComplete) override;
  void LoadAppOpenAd(std::string_view adUnitId,
                     std::function<void(std::shared_ptr<AppOpenAd>, AdSdkError)> onLoaded) override;
  void RequestConsentInfoUpdate(const ConsentRequestParameters& parameters,
                                std::function<void(AdSdkError)> onDone) override;
  ConsentStatus consentStatus() const override;
  bool CanRequestAds() const override;
  void LoadAndShowConsentFormIfRequired(std::function<void(AdSdkError)> onDismissed) override;
  void ResetConsent() override;

  // The app left or came back: raises appStateChanged in the next event phase.
  void NotifyAppState(AppState state);

  // FrameSystem: answers due requests and raises due events (the event phase). The network
  // reads the world's clock from here on, until LeaveWorld.
  void PollEvents(World& world) override;
  void LeaveWorld() { clock_ = nullptr; }

  // The overlays, laid out on a screen of this many pixels (origin top left).
  void SetScreenSize(Vector2 size) { screenSize_ = size; }
  Vector2 screenSize() const { return screenSize_; }
  const AdOverlayState& overlay() const { return overlay_; }
  bool fullScreenShowing() const { return overlay_.fullScreen.has_value(); }
  // This frame's pointer; true when an overlay takes it, so the game must not see it. A
  // full-screen ad or the consent dialog takes every press; a banner or medium rectangle the
  // presses on it; a gesture taken at its press stays taken until its release.
  bool TakePointer(bool pressed, bool held, bool released, Vector2 position);
  // The player's answers and actions, as the overlay's buttons give them (and tests).
  // Closing is refused (false) until the close button shows; a rewarded ad may be closed at
  // any time and then pays no reward unless it was watched to the end.
  bool CloseFullScreen();
  void ClickFullScreen();
  void ClickAdView(std::string_view adUnitId);
  void AnswerConsent(bool accepted);

  // The eCPM, in US dollars per thousand impressions, around which each format pays.
  static double BaseEcpm(AdFormat format);

 private:
  struct Task {
    double due;
    std::uint64_t order;
    std::function<void()> run;
  };
  struct FullScreenPlacement {
    enum class State { Idle, Loading, Ready, Showing } state = State::Idle;
    AdFormat format = AdFormat::Interstitial;
    std::string adUnitId;
    AdInfo info;
    int creative = 0;
  };
  struct AdViewPlacement {
    AdFormat format = AdFormat::Banner;
    std::string adUnitId;
    AdViewPosition position = AdViewPosition::BottomCenter;
    bool shown = false;
    bool loading = false;
    bool loaded = false;
    bool impressionPaid = false;
    double refreshAt = 0.0;
    int creative = 0;
    std::uint64_t generation = 0;  // which load an answer belongs to
    AdInfo info;
    std::vector<std::pair<std::string, std::string>> extraParameters;
  };
  // What is on the full-screen overlay, and what closing it raises.
  struct Showing {
    AdFormat format = AdFormat::Interstitial;
    FullScreenPlacement* placement = nullptr;  // mediation ads
    std::weak_ptr<AppOpenAd> appOpen;          // mobile-ads app-open ads
    double shownAt = 0.0;
    bool rewardEarned = false;
    bool preview = false;  // raises no events
  };

  void ShowAppOpenAd(AppOpenAd& ad) override;

  double CurrentTime() const;
  void Schedule(float delaySeconds, std::function<void()> run);
  // The outcome of one request that reaches the ad server: nothing for an ad, else the failure.
  std::optional<AdErrorCode> RollRequest();
  double RollRevenue(AdFormat format);
  int RollCreative();
  AdInfo MakeInfo(AdFormat format, std::string_view adUnitId, int creative);
  FullScreenPlacement& PlacementFor(AdFormat format, std::string_view adUnitId);
  AdViewPlacement* FindView(std::string_view adUnitId);
  void LoadView(AdViewPlacement& view);
  void PayViewImpression(AdViewPlacement& view);
  void StartFullScreen(AdFormat format, int creative);
  void ShowPreview(AdPreview preview);
  void AdvanceFullScreen();
  void AdvanceViews();
  void WatchFocus(World& world);
  void RefreshOverlayViews();
  void RememberConsent(bool accepted);
  void ReadRememberedConsent();
  const HousePromotion& CurrentPromotion() const;

  AdNetworkSettings settings_;
  const NetworkConditions& network_;
  Random random_;
  BrowserService* browser_ = nullptr;
  bool initialized_ = false;
  bool initializing_ = false;
  bool mobileAdsInitialized_ = false;
  double now_ = 0.0;  // the clock at this event phase
  const Time* clock_ = nullptr;
  std::uint64_t nextOrder_ = 0;
  std::vector<Task> tasks_;
  std::vector<Task> due_;
  std::vector<std::unique_ptr<FullScreenPlacement>> placements_;
  std::vector<std::unique_ptr<AdViewPlacement>> views_;
  std::optional<Showing> showing_;
  AdOverlayState overlay_;
  Vector2 screenSize_{1080, 1920};
  bool pointerGesture_ = false;  // the pointer went down on an overlay and is still down
  std::optional<bool> focused_;

  // Consent.
  ConsentStatus consentStatus_ = ConsentStatus::Unknown;
  std::optional<bool> consentAnswer_;  // remembered: accepted or declined
  std::function<void(AdSdkError)> consentDismissed_;
  bool consentWaiting_ = false;  // the dialog was asked for over a full-screen ad
  bool previewConsent_ = false;  // the dialog on screen is a preview: its answer is not kept
};

}  // namespace engine
