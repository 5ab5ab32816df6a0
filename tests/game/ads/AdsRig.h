/*
 * Runs the game's ad code against a simulated ad network on a temporary data folder, with time
 * advanced by hand in fixed steps. Constructing the rig starts a runtime and provides the fake
 * device and analytics to its world; Build() then creates the ad objects in that world, after
 * which tests step time and inspect the overlay or the recorded calls. Relaunch() swaps the
 * runtime but keeps the folder, the device and the analytics records. The objects that Build() and
 * BuildCloud() return or store belong to the current world, so they must be built again after a
 * relaunch.
 */
#pragma once

#include <stdlib.h>

#include <cmath>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <variant>
#include <vector>

#include "engine/app/Runtime.h"
#include "engine/core/Log.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/World.h"
#include "engine/services/AnalyticsService.h"
#include "engine/services/DeviceInfo.h"
#include "game/ads/AppOpenAdController.h"
#include "game/ads/MediationAdController.h"
#include "game/ads/ORLA_AdPauseTimer.h"
#include "game/cloud/ORLA_CloudManager.h"
#include "game/cloud/ORLA_RemoteConfigModule.h"
#include "game/cloud/ORLA_RemoteConfigStrings.h"

namespace game::testing {

// Analytics and attribution that keep every call.
class RecordingAnalytics final : public engine::AnalyticsService {
 public:
  struct Event {
    std::string name;
    std::vector<std::pair<std::string, std::string>> parameters;  // values as text
    double value = 0.0;                                           // the "value" parameter
    // Returns the first match, and an empty string for a missing key, so a missing parameter and
    // an empty one look alike.
    std::string Parameter(std::string_view key) const {
      for (const auto& [k, v] : parameters)
        if (k == key) return v;
      return {};
    }
  };
  struct Revenue {
    std::string platform;
    std::string currency;
    double revenue;
  };
  std::vector<Event> events;
  std::vector<Revenue> revenues;

  // Names and values arrive as views, so they are copied into strings that can outlive the call.
  void LogEvent(std::string_view name,
                std::span<const engine::AnalyticsParameter> parameters) override {
    Event e{std::string(name), {}, 0.0};
    for (const engine::AnalyticsParameter& p : parameters) {
      std::string text;
      if (const auto* s = std::get_if<std::string_view>(&p.value)) text = std::string(*s);
      if (const auto* d = std::get_if<double>(&p.value)) {
        // to_string keeps six decimals, so 0.0125 is stored as "0.012500" and smaller digits are
        // lost. Tests that need the exact number read Event::value, which is filled only from a
        // double parameter named "value"; an integer of that name leaves it at 0.
        text = std::to_string(*d);
        if (p.name == "value") e.value = *d;
      }
      if (const auto* i = std::get_if<long long>(&p.value)) text = std::to_string(*i);
      e.parameters.emplace_back(std::string(p.name), text);
    }
    events.push_back(std::move(e));
  }
  void ReportAdRevenue(std::string_view platform, std::string_view currency,
                       double revenue) override {
    revenues.push_back(Revenue{std::string(platform), std::string(currency), revenue});
  }
  void ReportEvent(std::string_view) override {}

  int Impressions(std::string_view format) const {
    int n = 0;
    for (const Event& e : events)
      if (e.name == "ad_impression" && e.Parameter("ad_format") == format) ++n;
    return n;
  }
};

// The game's runtime with the local ad network answering at once-ish (0.1 s), always filling,
// close buttons after 0.1 s, no consent needed, a device with plenty of memory, and recorded
// analytics. Build() places the ad controller with its panels and pause timer the way the loading
// scene does.
class AdsRig {
 public:
  // The 0.1 s delays set in Start() last about two of these steps.
  static constexpr float kDt = 0.05f;

  struct Ads {
    engine::GameObject* root = nullptr;
    MediationAdController* controller = nullptr;
    ORLA_AdPauseTimer* timer = nullptr;
    engine::GameObject* rewardAdPanel = nullptr;
    engine::GameObject* bannerAdClickPanel = nullptr;
    engine::GameObject* dummyBanner = nullptr;
    engine::GameObject* adLoadingScreen = nullptr;
  };

  explicit AdsRig(std::function<void(engine::RuntimeOptions&)> configure = {}) {
    std::string pattern = (std::filesystem::temp_directory_path() / "toboggan-ads-XXXXXX").string();
    // mkdtemp writes the unique suffix over the X characters in place, so it needs the string's
    // own writable buffer.
    folder_ = mkdtemp(pattern.data());
    Start(configure);
  }
  ~AdsRig() {
    // The runtime must end before its folder is removed. It also has to end before the members are
    // destroyed, because device and analytics are declared after it and would otherwise go first.
    runtime.reset();
    std::error_code ignored;
    std::filesystem::remove_all(folder_, ignored);
  }

  // Ends this launch and starts the next one on the same data folder (stored settings and the
  // remembered consent answer carry over).
  void Relaunch(std::function<void(engine::RuntimeOptions&)> configure = {}) {
    // Reset first, because assigning the new runtime directly would construct it while the old one
    // still had the same folder open. The earlier configure function is not remembered; pass it
    // again if the next launch needs it.
    runtime.reset();
    Start(configure);
  }

  engine::World& world() { return runtime->world(); }
  const std::filesystem::path& dataFolder() const { return folder_; }
  engine::LocalAdNetwork& network() { return runtime->ads(); }

  Ads Build() {
    engine::World& w = world();
    // A test that wants to change the remote strings can call BuildCloud() itself first, and this
    // keeps the manager it made.
    if (!ORLA_CloudManager::Instance()) BuildCloud();
    Ads a;
    a.root = &w.CreateObject("AdsManager");
    // Kept inactive while the components are added and their references filled in; the activation
    // at the end then starts them fully wired.
    a.root->SetActive(false);
    a.timer = &a.root->AddComponent<ORLA_AdPauseTimer>();
    a.controller = &a.root->AddComponent<MediationAdController>();
    const auto panel = [&](const char* name) {
      engine::GameObject& o = w.CreateObject(name);
      o.transform().SetParent(&a.root->transform());
      // The panel's own flag is off, so activating the root later does not show it.
      o.SetActive(false);
      return &o;
    };
    a.rewardAdPanel = panel("RewardAdPanel");
    a.bannerAdClickPanel = panel("BannerAdClickPanel");
    a.dummyBanner = panel("DummyBanner");
    a.adLoadingScreen = panel("AdLoadingScreen");
    MediationAdController& c = *a.controller;
    c.pauseTimer = engine::Ref<ORLA_AdPauseTimer>(a.timer);
    c.rewardAdPanel = engine::Ref<engine::GameObject>(a.rewardAdPanel);
    c.bannerAdClickPanel = engine::Ref<engine::GameObject>(a.bannerAdClickPanel);
    c.dummyBanner = engine::Ref<engine::GameObject>(a.dummyBanner);
    c.adLoadingScreen = engine::Ref<engine::GameObject>(a.adLoadingScreen);
    a.root->SetActive(true);
    return a;
  }

  // The service manager with the remote configuration strings the pause timer reads.
  void BuildCloud() {
    engine::GameObject& cloud = world().CreateObject("CloudManager");
    ORLA_CloudManager& manager = cloud.AddComponent<ORLA_CloudManager>();
    ORLA_RemoteConfigModule& module = cloud.AddComponent<ORLA_RemoteConfigModule>();
    // Kept in a member so that tests can edit the strings the module points to.
    delays = &cloud.AddComponent<ORLA_RemoteConfigStrings>();
    module.remoteConfigStrings = engine::Ref<ORLA_RemoteConfigStrings>(delays);
    manager.remoteConfigModule = engine::Ref<ORLA_RemoteConfigModule>(&module);
  }

  AppOpenAdController& BuildAppOpen() {
    engine::GameObject& o = world().CreateObject("AppOpenAdController");
    return o.AddComponent<AppOpenAdController>();
  }

  void RunFor(float seconds) {
    // Rounded rather than truncated, because a float quotient may land just below a whole number:
    // 1.7 s must give 34 frames, not 33.
    world().RunFrames(static_cast<int>(std::lround(seconds / kDt)), kDt);
  }
  // Frames until `done` holds, at most `seconds`; false when it never did.
  bool RunUntil(const std::function<bool()>& done, float seconds) {
    // The condition is tested before each step, so one that already holds costs no time; the check
    // after the loop covers the last step.
    for (int i = 0; i < static_cast<int>(std::lround(seconds / kDt)); ++i) {
      if (done()) return true;
      world().Step(kDt);
    }
    return done();
  }

  // The device loses or regains the network, for the ad SDK and the controller alike.
  void SetOffline(bool offline) {
    // Changes a copy of the current conditions, so the other network settings stay as they were.
    engine::NetworkConditions conditions = runtime->network().conditions();
    conditions.offline = offline;
    runtime->network().SetConditions(conditions);
  }

  std::optional<engine::AdFormat> fullScreen() const {
    const auto& screen = runtime->ads().overlay().fullScreen;
    if (!screen) return std::nullopt;
    return screen->format;
  }

  std::unique_ptr<engine::Runtime> runtime;
  engine::FixedDeviceInfo device{4096};
  RecordingAnalytics analytics;
  ORLA_RemoteConfigStrings* delays = nullptr;

 private:
  void Start(const std::function<void(engine::RuntimeOptions&)>& configure) {
    engine::RuntimeOptions options{.dataDirectory = folder_};
    options.ads.loadLatencySeconds = 0.1f;
    options.ads.initializeSeconds = 0.1f;
    options.ads.fillRate = 1.0f;
    options.ads.consentRequired = false;
    // Close buttons show at once, so tests close what they show.
    options.ads.interstitialCloseDelaySeconds = 0.1f;
    options.ads.appOpenCloseDelaySeconds = 0.1f;
    // Runs after the defaults and before the runtime is built, so a test can override any option
    // set above.
    if (configure) configure(options);
    runtime = std::make_unique<engine::Runtime>(options);
    // Provided under the interface types, which is how game code asks for them, and before any ad
    // object exists in the new world.
    world().Provide<engine::DeviceInfo>(device);
    world().Provide<engine::AnalyticsService>(analytics);
  }

  std::filesystem::path folder_;
};

}  // namespace game::testing
