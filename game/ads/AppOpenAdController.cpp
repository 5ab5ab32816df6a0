/*
 * Asks for privacy consent, starts the mobile-ads SDK once ads are allowed, and keeps one app-open
 * ad loaded for showing. Control runs from OnEnable through the consent answer and InitializeAds
 * to LoadAd, whose result Hold stores and subscribes to. ShowAd comes in separately, from a
 * delayed first call and from returns to the foreground, and uses whatever ad is held at that
 * moment. The SDK's one-off callbacks carry a Ref and check it before touching the controller.
 */
#include "game/ads/AppOpenAdController.h"

#include <utility>

#include "engine/core/Log.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Methods.h"
#include "engine/scene/World.h"
#include "engine/services/AnalyticsService.h"
#include "game/ads/MediationAdController.h"
#include "game/flow/SavedState.h"

namespace game {

namespace {
// Counted from the first OnEnable, not from the end of loading: if no ad is held by then, ShowAd
// logs that and returns.
constexpr float kFirstShowDelaySeconds = 6.0f;
}  // namespace

void AppOpenAdController::Awake() {
  instance = engine::Ref<AppOpenAdController>(this);
  world().DontDestroyOnLoad(gameObject());
  if (engine::MobileAdsService* sdk = Sdk())
    *appState_ = sdk->appStateChanged.Subscribe(
        [this](engine::AppState state) { OnAppStateChanged(state); });
}

void AppOpenAdController::OnEnable() {
  // The flag is not reset here, so enabling the object again neither repeats the consent request
  // nor schedules another first show.
  if (enabledOnce_) return;
  enabledOnce_ = true;
  RequestGDPRConsent();
  Invoke(&AppOpenAdController::ShowAd, kFirstShowDelaySeconds);
}

engine::MobileAdsService* AppOpenAdController::Sdk() const {
  return world().Service<engine::MobileAdsService>();
}

void AppOpenAdController::RequestGDPRConsent() {
  engine::MobileAdsService* sdk = Sdk();
  if (!sdk) {
    engine::Log::Error("Consent Update Error: no mobile-ads SDK on this device");
    return;
  }
  const engine::ConsentRequestParameters parameters{.tagForUnderAgeOfConsent = false};
  // The answer comes in a later frame: the controller may be gone by then.
  sdk->RequestConsentInfoUpdate(
      parameters, [self = engine::Ref<AppOpenAdController>(this)](engine::AdSdkError error) {
        AppOpenAdController* controller = self.get();
        if (!controller) return;
        // An error ends the chain here: no form is shown and the SDK is not started until consent
        // is requested again, for example through StartAdsLoading.
        if (error) {
          engine::Log::Error("Consent Update Error: " + *error);
          return;
        }
        // When ads may already be requested, the form is passed over and the SDK starts directly.
        if (engine::MobileAdsService* s = controller->Sdk(); s && s->CanRequestAds())
          controller->InitializeAds();
        else
          controller->ShowGDPRConsentForm();
      });
}

void AppOpenAdController::ShowGDPRConsentForm() {
  engine::MobileAdsService* sdk = Sdk();
  if (!sdk) return;
  sdk->LoadAndShowConsentFormIfRequired(
      [self = engine::Ref<AppOpenAdController>(this)](engine::AdSdkError error) {
        AppOpenAdController* controller = self.get();
        if (!controller) return;
        // A form error is logged but does not decide the outcome; CanRequestAds does, since an
        // earlier answer may still allow ads.
        if (error) engine::Log::Error("GDPR Consent Form Error: " + *error);
        if (engine::MobileAdsService* s = controller->Sdk(); s && s->CanRequestAds())
          controller->InitializeAds();
        else
          engine::Log::Warning("User did not provide consent. Ads will not be shown.");
      });
}

void AppOpenAdController::InitializeAds() {
  if (adsInitialized) return;
  engine::MobileAdsService* sdk = Sdk();
  if (!sdk) return;
  // Set before the SDK answers, so it means started rather than ready; a second consent answer
  // arriving meanwhile cannot start the SDK twice. Without a service the return above leaves it
  // false, and a later call can try again.
  adsInitialized = true;
  sdk->Initialize([self = engine::Ref<AppOpenAdController>(this)] {
    AppOpenAdController* controller = self.get();
    if (!controller) return;
    engine::Log::Info("AppOpenAdController: the mobile-ads SDK is initialised");
    // The first load waits for the SDK's completion callback.
    controller->LoadAd();
  });
}

void AppOpenAdController::DestroyAd() {
  if (!*_appOpenAd) return;
  engine::Log::Info("Destroying app open ad.");
  // The subscriptions are dropped while the ad still exists; emptying the pointer last makes hasAd
  // and ShowAd see no ad until the next load succeeds.
  adEvents_->clear();
  (*_appOpenAd)->Destroy();
  _appOpenAd->reset();
}

void AppOpenAdController::LoadAd() {
  // The old ad goes before anything else is checked, so a missing SDK or a failed load leaves no
  // ad held.
  DestroyAd();
  engine::Log::Error("Loading app open ad.");
  engine::MobileAdsService* sdk = Sdk();
  if (!sdk) return;
  sdk->LoadAppOpenAd(
      _adUnitId, [self = engine::Ref<AppOpenAdController>(this)](
                     std::shared_ptr<engine::AppOpenAd> ad, engine::AdSdkError error) {
        AppOpenAdController* controller = self.get();
        if (!controller) return;
        if (error) {
          engine::Log::Error("App open ad failed to load an ad with error : " + *error);
          return;
        }
        // Hold dereferences the ad without a check, so a null ad that came without an error has to
        // stop here.
        if (!ad) {
          engine::Log::Error(
              "Unexpected error: App open ad load event fired with  null ad and null error.");
          return;
        }
        engine::Log::Error("App open ad loaded with response............. : " + ad->responseInfo());
        controller->Hold(std::move(ad));
      });
}

// Takes a non-null ad. The events belong to the ad object itself, so each newly loaded ad needs
// its own subscriptions.
void AppOpenAdController::Hold(std::shared_ptr<engine::AppOpenAd> ad) {
  *_appOpenAd = std::move(ad);
  engine::AppOpenAd& held = **_appOpenAd;
  adEvents_->push_back(held.paid.Subscribe([this](const engine::AdValue& value) {
    engine::Log::Info("App open ad paid {} {}.", value.valueMicros, value.currencyCode);
    // The amount comes in millionths of the currency unit: 1250000 gives 1.25. The division is
    // done in double, and only the result is narrowed to float.
    const float revenue = static_cast<float>(static_cast<double>(value.valueMicros) / 1e6);
    // A zero or negative amount, or one without a currency, is logged as invalid and does not
    // reach attribution.
    if (revenue > 0.0f && !value.currencyCode.empty()) {
      if (engine::AnalyticsService* analytics = world().Service<engine::AnalyticsService>())
        analytics->ReportAdRevenue(adPlatformName, value.currencyCode, revenue);
      engine::Log::Info("App open ad revenue reported: {} {} {}", adPlatformName,
                        value.currencyCode, revenue);
    } else {
      engine::Log::Error("Invalid ad revenue data: revenue = {}, currency = {}", revenue,
                         value.currencyCode);
    }
  }));
  adEvents_->push_back(held.impressionRecorded.Subscribe(
      [] { engine::Log::Info("App open ad recorded an impression."); }));
  adEvents_->push_back(
      held.clicked.Subscribe([] { engine::Log::Info("App open ad was clicked."); }));
  adEvents_->push_back(held.fullScreenContentClosed.Subscribe([this] {
    engine::Log::Info("App open ad full screen content closed.");
    LoadAd();
  }));
  adEvents_->push_back(held.fullScreenContentFailed.Subscribe([this](const std::string& error) {
    LoadAd();
    engine::Log::Error("App open ad failed to open full screen content with error : " + error);
  }));
}

void AppOpenAdController::OnAppStateChanged(engine::AppState state) {
  ++Index;
  engine::Log::Info("App State changed to : " + std::string(engine::AppStateName(state)));
  // Index counts changes in both directions. If the first change is to the foreground, Index is 1
  // and no ad shows; after a change to the background (2) and back (3) one may. If the first
  // change is to the background, the return already makes it 2.
  if (state == engine::AppState::Foreground && Index >= 2) ShowAd();
}

void AppOpenAdController::ShowAd() {
  engine::World& w = world();
  // Only the presence of the key counts, not its value. The first call ever made stores it and
  // shows nothing; flushing at once keeps the mark even if the app is ended soon after. Later
  // calls pass this test, also within the same run.
  if (!SavedState::Has(w, SavedState::kIsFirstAppOpenShown.name)) {
    SavedState::Write(w, SavedState::kIsFirstAppOpenShown, 1);
    SavedState::Flush(w);
    engine::Log::Info("⏩ First time user - AppOpen Ad skipped");
    return;
  }
  // An ad can be held and still not be showable, so both are tested; neither case starts a load
  // here.
  if (!*_appOpenAd || !(*_appOpenAd)->CanShowAd()) {
    engine::Log::Error("App open ad is not ready yet.");
    return;
  }
  // The mediation controller keeps isAdShowing set for two seconds after an interstitial or
  // rewarded ad closes, so the return of focus caused by that closing does not bring up an
  // app-open ad as well.
  if (const MediationAdController* ads = MediationAdController::Instance.get();
      ads && ads->isAdShowing)
    return;
  engine::Log::Info("Showing app open ad.");
  (*_appOpenAd)->Show();
}

void AppOpenAdController::LogResponseInfo() {
  if (*_appOpenAd) engine::Log::Info("App open ad response: " + (*_appOpenAd)->responseInfo());
}

void AppOpenAdController::Reflect(engine::FieldVisitor& v) {
  v.Field("_adUnitId", _adUnitId);
  v.Field("adPlatformName", adPlatformName);
  v.Field("adsInitialized", adsInitialized);
  v.Field("Index", Index);
}

const engine::MethodTable* AppOpenAdController::Methods() const {
  using C = AppOpenAdController;
  // Built at the first call and shared by all controllers; the entries are member pointers, not
  // tied to one object.
  static const engine::MethodTable table = engine::MethodTable()
                                               .Add("StartAdsLoading", &C::StartAdsLoading)
                                               .Add("LogResponseInfo", &C::LogResponseInfo)
                                               .Add("ShowAd", &C::ShowAd)
                                               .Add("hasAd", &C::hasAd);
  return &table;
}

}  // namespace game
