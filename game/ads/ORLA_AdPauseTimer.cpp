/*
 * Runs one countdown that holds ads back: PauseAds picks a length and sets the flag and the
 * remaining time, and Update counts down and clears both. The saved first-timer value decides
 * whether the first enabling starts a pause and which length a pause gets. Other code can reach
 * the countdown through AdPause from Awake until OnDestroy.
 */
#include "game/ads/ORLA_AdPauseTimer.h"

#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/scene/Methods.h"
#include "game/cloud/ORLA_CloudManager.h"
#include "game/cloud/ORLA_RemoteConfigModule.h"
#include "game/cloud/ORLA_RemoteConfigStrings.h"
#include "game/flow/SavedState.h"

namespace game {

namespace {

// The delays as the service manager holds them, or null when any link of the chain is missing.
const ORLA_RemoteConfigStrings* CurrentDelays() {
  const ORLA_CloudManager* manager = ORLA_CloudManager::Instance();
  if (!manager) return nullptr;
  const ORLA_RemoteConfigModule* module = manager->remoteConfigModule.get();
  if (!module) return nullptr;
  return module->remoteConfigStrings.get();
}

}  // namespace

void ORLA_AdPauseTimer::Awake() { AdPause::Register(*this, *this); }

void ORLA_AdPauseTimer::OnDestroy() { AdPause::Unregister(*this); }

void ORLA_AdPauseTimer::OnEnable() {
  if (enabledOnce_) return;
  enabledOnce_ = true;
  if (SavedState::Read(world(), SavedState::kIsFirstTimer) != 1) PauseAds();
}

void ORLA_AdPauseTimer::PauseAds() {
  const ORLA_RemoteConfigStrings* delays = CurrentDelays();
  if (!delays) {
    engine::Log::Error(
        "ORLA_AdPauseTimer: no ORLA_RemoteConfigStrings behind ORLA_CloudManager's "
        "remoteConfigModule; the pause does not start");
    // The saved value is still unwritten here, so the next call that finds the delays still takes
    // First_Inter_Timer.
    return;
  }
  const bool firstLaunch = SavedState::Read(world(), SavedState::kIsFirstTimer) != 1;
  const float duration = firstLaunch ? delays->First_Inter_Timer : delays->Ads_DelayTimer;
  if (firstLaunch) SavedState::Write(world(), SavedState::kIsFirstTimer, 1);
  adsPaused = true;
  timer = duration;
  engine::Log::Info("Ads paused for {} seconds.", duration);
}

void ORLA_AdPauseTimer::Update() {
  if (!adsPaused) return;
  timer -= time().deltaTime();
  // A long frame may overshoot: 0.5 s left minus a 0.6 s frame gives -0.1, which ends the pause
  // and is reset to 0.
  if (timer > 0.0f) return;
  adsPaused = false;
  timer = 0.0f;
  engine::Log::Info("Ads resumed.");
}

void ORLA_AdPauseTimer::Reflect(engine::FieldVisitor& v) {
  v.Field("adsPaused", adsPaused);
  v.Field("timer", timer);
}

const engine::MethodTable* ORLA_AdPauseTimer::Methods() const {
  static const engine::MethodTable table =
      engine::MethodTable().Add("PauseAds", &ORLA_AdPauseTimer::PauseAds);
  return &table;
}

}  // namespace game
