/*
 * Brings remote delays into the strings component through a chain of callbacks: Initialize sets
 * the defaults, FetchDataAsync fetches and then activates, and DisplayData copies the values
 * through ReadDelay. Each step starts from the previous one's callback, so a failure logs and ends
 * the chain with the local delays unchanged. The callbacks hold a Ref to the module and check it
 * first, because the module may be destroyed while a request is running.
 */
#include "game/cloud/ORLA_RemoteConfigModule.h"

#include <fmt/format.h>

#include <array>
#include <cmath>
#include <string>

#include "engine/core/Log.h"
#include "engine/scene/World.h"
#include "engine/services/CloudServices.h"
#include "game/cloud/ORLA_RemoteConfigStrings.h"

namespace game {

namespace {

constexpr const char* kAdsDelayKey = "Ads_DelayTimer";
// The first-launch pause has a key of its own; without a remote value it keeps its local one.
constexpr const char* kFirstInterKey = "First_Inter_Timer";

void LogFetchError(std::string_view error) {
  engine::Log::Error("[RemoteConfig] Fetch error: {}", error);
}

}  // namespace

void ORLA_RemoteConfigModule::Initialize() {
  engine::Log::Info("[RemoteConfig] Initializing...");
  engine::RemoteConfigService* service = world().Service<engine::RemoteConfigService>();
  if (!service) {
    LogFetchError("there is no remote configuration service");
    return;
  }
  // The first-launch pause's default is the local value, so a document without the key keeps it.
  const ORLA_RemoteConfigStrings* strings = remoteConfigStrings.get();
  // The fallback of 30.0 equals the initial value of First_Inter_Timer, so a missing strings
  // component gives the same default as an untouched one.
  const double firstInter = strings ? strings->First_Inter_Timer : 30.0;
  const std::array<engine::RemoteDefault, 6> defaults{{
      {"test", std::string_view("default_value")},
      {"r_drawmodelock", true},
      {"r_hexamodelock", true},
      {"inactivity_threshold", 15LL},
      {"HurdleHideOutTimeGridKnot", 5LL},
      {kFirstInterKey, firstInter},
  }};
  // Fetching waits for this callback, so the defaults are in place before remote values are asked
  // for.
  service->SetDefaults(defaults, [self = engine::Ref<ORLA_RemoteConfigModule>(this)] {
    if (ORLA_RemoteConfigModule* module = self.get()) {
      engine::Log::Info("[RemoteConfig] Defaults set");
      module->FetchDataAsync();
    }
  });
}

void ORLA_RemoteConfigModule::FetchDataAsync() {
  engine::Log::Info("[RemoteConfig] Fetching...");
  // Looked up again, since this runs from a callback that may come long after Initialize found the
  // service.
  engine::RemoteConfigService* service = world().Service<engine::RemoteConfigService>();
  if (!service) return LogFetchError("there is no remote configuration service");
  const engine::Ref<ORLA_RemoteConfigModule> self(this);
  service->Fetch([self, service](std::string_view error) {
    if (!self) return;
    // An empty error text means success, here and in the activation callback below.
    if (!error.empty()) return LogFetchError(error);
    service->FetchAndActivate([self](std::string_view activateError, bool activated) {
      ORLA_RemoteConfigModule* module = self.get();
      if (!module) return;
      if (!activateError.empty()) return LogFetchError(activateError);
      // No new data is not an error: the copy is skipped and the delays keep their current values.
      if (!activated) {
        engine::Log::Warning("[RemoteConfig] Activation returned false (no new data).");
        return;
      }
      engine::Log::Info("[RemoteConfig] Data fetched and activated.");
      module->DisplayData();
    });
  });
}

// The field is written only on success, so a caller can ignore the result and still keep the
// previous delay.
bool ORLA_RemoteConfigModule::ReadDelay(const char* key, float& field) {
  const engine::RemoteConfigService* service = world().Service<engine::RemoteConfigService>();
  double value = 0.0;
  std::string error;
  if (!service) {
    error = "there is no remote configuration service";
  } else if (service->GetDouble(key, value, error)) {
    // A delay past the bound (or negative) would hold interstitials back for good or never.
    if (value >= 0.0 && value <= kMaxDelaySeconds) {
      field = static_cast<float>(value);
      return true;
    }
    error =
        fmt::format("{} = {} is not a delay from 0 to {} seconds", key, value, kMaxDelaySeconds);
  }
  engine::Log::Error("[RemoteConfig] Error reading key: {}", error);
  return false;
}

void ORLA_RemoteConfigModule::DisplayData() {
  ORLA_RemoteConfigStrings* strings = remoteConfigStrings.get();
  if (!strings) {
    engine::Log::Error("[RemoteConfig] remoteConfigStrings is null.");
    return;
  }
  // The order matters: when Ads_DelayTimer cannot be used, First_Inter_Timer is not read and keeps
  // its value as well.
  if (!ReadDelay(kAdsDelayKey, strings->Ads_DelayTimer)) return;
  ReadDelay(kFirstInterKey, strings->First_Inter_Timer);
}

void ORLA_RemoteConfigModule::Reflect(engine::FieldVisitor& v) {
  v.Field("remoteConfigStrings", remoteConfigStrings);
}

}  // namespace game
