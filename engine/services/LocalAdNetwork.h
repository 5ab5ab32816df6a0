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
  AdWatch watch;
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

  // FrameSystem: answers due requests and raises due events (the event phase).
  void PollEvents(World& world) override;

  // The overlays. `screenSize` is the screen's size in pixels (origin top left).
  const AdOverlayState& overlay() const { return overlay_; }
  bool fullScreenShowing() const { return overlay_.fullScreen.has_value(); }
  // A pointer event at a screen position; true when an overlay took it (the game must not see
  // it). Presses on a full-screen ad or the consent dialog are always taken.
  bool TakePointer(bool pressed, bool released, Vector2 position, Vector2 screenSize);
  // The player's answers and actions, as the overlay's buttons give them (and tests).
  void CloseFullScreen();
  void ClickFullScreen();
  void ClickAdView(std::string_view adUnitId);
  void AnswerConsent(bool accepted);

  // The eCPM, in US dollars per thousand impressions, around which each format pays.
  static double BaseEcpm(AdFormat format);

 private:
  struct Impl;
  void ShowAppOpenAd(AppOpenAd& ad) override;

  AdNetworkSettings settings_;
  const NetworkConditions& network_;
  BrowserService* browser_ = nullptr;
  bool initialized_ = false;
  AdOverlayState overlay_;
  std::unique_ptr<Impl> impl_;
};

}  // namespace engine
