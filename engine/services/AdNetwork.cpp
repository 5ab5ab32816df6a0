/*
 * Gives ad enums their fixed texts and holds an app-open ad's own small steps: a check of its two
 * flags, a hand-over to its service and the flag that retires it.
 */
#include "engine/services/AdNetwork.h"

namespace engine {

std::string_view AdFormatText(AdFormat format) {
  switch (format) {
    case AdFormat::Interstitial:
      return "INTER";
    case AdFormat::Rewarded:
      return "REWARDED";
    case AdFormat::Banner:
      return "BANNER";
    case AdFormat::MRec:
      return "MREC";
    case AdFormat::AppOpen:
      return "APPOPEN";
  }
  // Reached only by a value outside the enumerators.
  return "UNKNOWN";
}

std::string_view AdErrorCodeName(AdErrorCode code) {
  switch (code) {
    case AdErrorCode::NoFill:
      return "NoFill";
    case AdErrorCode::NoNetwork:
      return "NoNetwork";
    case AdErrorCode::NetworkTimeout:
      return "NetworkTimeout";
    case AdErrorCode::NetworkError:
      return "NetworkError";
    case AdErrorCode::FullscreenAdAlreadyShowing:
      return "FullscreenAdAlreadyShowing";
    case AdErrorCode::FullscreenAdNotReady:
      return "FullscreenAdNotReady";
    // Here and for NotInitialized the text differs from the enumerator's name, which matters when
    // searching logs.
    case AdErrorCode::InvalidAdUnit:
      return "InvalidAdUnitId";
    case AdErrorCode::NotInitialized:
      return "SdkNotInitialized";
  }
  return "Unspecified";
}

std::string_view AppStateName(AppState state) {
  return state == AppState::Foreground ? "Foreground" : "Background";
}

bool AppOpenAd::CanShowAd() const { return !shown_ && !destroyed_; }

// Goes through the raw owner_ pointer, so the service must outlive the ad.
void AppOpenAd::Show() { owner_->ShowAppOpenAd(*this); }

void AppOpenAd::Destroy() { destroyed_ = true; }

}  // namespace engine
