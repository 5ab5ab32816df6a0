#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "engine/services/AdSignal.h"

namespace engine {

// The two advertising SDKs as game code sees them: the mediation SDK (interstitial, rewarded,
// banner, medium-rectangle and app-open placements, each keyed by its ad unit id, with revenue
// events) and the mobile-ads SDK (app-open ads, the app's foreground and background changes, and
// the privacy-consent component). On the desktop both are served by LocalAdNetwork; every event
// and every answer reaches game code on the main thread, in the frame's event phase, never from
// inside the call that caused it.

enum class AdFormat { Interstitial, Rewarded, Banner, MRec, AppOpen };
inline constexpr int kAdFormatCount = 5;

// The format's text in ad-information records: "INTER", "REWARDED", "BANNER", "MREC", "APPOPEN".
std::string_view AdFormatText(AdFormat format);

// Why a load or a display failed. The name (AdErrorCodeName) is what logs show.
enum class AdErrorCode {
  NoFill,          // no ad to serve for this request
  NoNetwork,       // the device is offline
  NetworkTimeout,  // the request did not complete
  NetworkError,    // the request failed on the way
  FullscreenAdAlreadyShowing,
  FullscreenAdNotReady,
  InvalidAdUnit,   // an empty or unknown ad unit id
  NotInitialized,  // a request before the SDK was started
};
std::string_view AdErrorCodeName(AdErrorCode code);

// What the mediation SDK tells about one ad.
struct AdInfo {
  std::string adUnitIdentifier;
  std::string format;       // AdFormatText of the placement
  std::string networkName;  // the serving network
  double revenue = 0.0;     // what this impression paid, in US dollars
};

struct AdReward {
  std::string label;
  int amount = 0;
};

// Where a banner or medium rectangle stands on the screen.
enum class AdViewPosition { BottomCenter, TopCenter };

// The mediation SDK's events of one ad format. They are raised per format, not per ad unit: a
// handler attached for one medium rectangle also hears the other's events, and tells them apart
// only by the ad unit id, if it cares to. Not every format raises every event (banner and
// medium-rectangle views raise no display failure, hidden or reward).
struct AdFormatEvents {
  AdSignal<const std::string&, const AdInfo&> loaded;
  AdSignal<const std::string&, AdErrorCode> loadFailed;
  AdSignal<const std::string&, AdErrorCode, const AdInfo&> displayFailed;
  AdSignal<const std::string&, const AdInfo&> displayed;
  AdSignal<const std::string&, const AdInfo&> clicked;
  AdSignal<const std::string&, const AdInfo&> hidden;  // closed by the player
  AdSignal<const std::string&, const AdReward&, const AdInfo&> rewardReceived;
  AdSignal<const std::string&, const AdInfo&> revenuePaid;
};

// The mediation SDK.
class AdMediationService {
 public:
  virtual ~AdMediationService() = default;

  // Starts the SDK; `initialized` is raised in a later event phase. Nothing when already started.
  // A start that cannot happen returns its error message (and `initialized` is never raised).
  virtual std::optional<std::string> Initialize() = 0;
  virtual bool isInitialized() const = 0;

  // Full-screen placements (interstitial, rewarded, app-open). A load ends in `loaded` or
  // `loadFailed`; a show of a ready ad in `displayed` … `hidden` (and `rewardReceived` for a
  // rewarded ad watched to the end), a show of an ad that is not ready in `displayFailed`.
  virtual void Load(AdFormat format, std::string_view adUnitId) = 0;
  virtual bool IsReady(AdFormat format, std::string_view adUnitId) const = 0;
  virtual void Show(AdFormat format, std::string_view adUnitId) = 0;

  // Ad views (banner, medium rectangle): created hidden, loaded by the SDK at creation and
  // refreshed while shown. Creating one for an ad unit id that has one moves it instead.
  virtual void CreateAdView(AdFormat format, std::string_view adUnitId,
                            AdViewPosition position) = 0;
  virtual void SetAdViewPosition(std::string_view adUnitId, AdViewPosition position) = 0;
  virtual void SetAdViewExtraParameter(std::string_view adUnitId, std::string_view key,
                                       std::string_view value) = 0;
  virtual void ShowAdView(std::string_view adUnitId) = 0;
  virtual void HideAdView(std::string_view adUnitId) = 0;
  virtual void DestroyAdView(std::string_view adUnitId) = 0;

  AdFormatEvents& events(AdFormat format) { return events_[static_cast<int>(format)]; }
  AdSignal<> initialized;

 private:
  AdFormatEvents events_[kAdFormatCount];
};

// ---- The mobile-ads SDK -------------------------------------------------------------------------

enum class AppState { Background, Foreground };
std::string_view AppStateName(AppState state);  // "Background", "Foreground"

// What one impression of an app-open ad paid: millionths of the currency unit and the ISO code.
struct AdValue {
  std::int64_t valueMicros = 0;
  std::string currencyCode;
};

class MobileAdsService;

// A loaded app-open ad. It can be shown once; its events are raised in the event phase.
class AppOpenAd : public std::enable_shared_from_this<AppOpenAd> {
 public:
  bool CanShowAd() const;
  void Show();
  // Forgets the ad: it can no longer be shown and raises no more events.
  void Destroy();
  // The serving network and the request, for logs.
  const std::string& responseInfo() const { return responseInfo_; }
  const std::string& adUnitId() const { return adUnitId_; }

  AdSignal<const AdValue&> paid;
  AdSignal<> impressionRecorded;
  AdSignal<> clicked;
  AdSignal<> fullScreenContentOpened;
  AdSignal<> fullScreenContentClosed;
  AdSignal<const std::string&> fullScreenContentFailed;  // with the error's text

 private:
  friend class LocalAdNetwork;
  AppOpenAd(MobileAdsService& owner, std::string adUnitId, std::string responseInfo)
      : owner_(&owner), adUnitId_(std::move(adUnitId)), responseInfo_(std::move(responseInfo)) {}
  MobileAdsService* owner_;
  std::string adUnitId_;
  std::string responseInfo_;
  int creative_ = 0;
  bool shown_ = false;
  bool destroyed_ = false;
};

// The answer a consent request remembers.
enum class ConsentStatus { Unknown, NotRequired, Required, Obtained };

struct ConsentRequestParameters {
  bool tagForUnderAgeOfConsent = false;
};

// An error answer of the SDK or its consent component; empty when the call succeeded.
using AdSdkError = std::optional<std::string>;

class MobileAdsService {
 public:
  virtual ~MobileAdsService() = default;

  // Starts the SDK; `onComplete` runs in a later event phase.
  virtual void Initialize(std::function<void()> onComplete) = 0;
  // Loads an app-open ad; `onLoaded` runs in a later event phase with the ad, or with the error.
  virtual void LoadAppOpenAd(
      std::string_view adUnitId,
      std::function<void(std::shared_ptr<AppOpenAd> ad, AdSdkError error)> onLoaded) = 0;

  // The app went to the background or came back (the window's focus and minimise).
  AdSignal<AppState> appStateChanged;

  // The consent component. An update learns whether this device needs a consent answer; its
  // answer runs in a later event phase (an error when offline).
  virtual void RequestConsentInfoUpdate(const ConsentRequestParameters& parameters,
                                        std::function<void(AdSdkError error)> onDone) = 0;
  virtual ConsentStatus consentStatus() const = 0;
  // Whether ads may be requested: consent is not needed, or it was given.
  virtual bool CanRequestAds() const = 0;
  // Shows the consent dialog when an answer is needed and none is remembered; `onDismissed`
  // runs after the player's answer (at once, in the next event phase, when none is needed).
  virtual void LoadAndShowConsentFormIfRequired(
      std::function<void(AdSdkError error)> onDismissed) = 0;
  // Forgets the remembered answer, so the next launch asks again.
  virtual void ResetConsent() = 0;

 protected:
  friend class AppOpenAd;
  virtual void ShowAppOpenAd(AppOpenAd& ad) = 0;
};

}  // namespace engine
