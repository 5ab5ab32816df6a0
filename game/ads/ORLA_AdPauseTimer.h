#pragma once

#include "engine/scene/Component.h"
#include "engine/scene/Reflection.h"
#include "game/ports/AdPausePort.h"

namespace game {

// Keeps interstitials apart: a pause of the first-launch grace period once, at the very first
// launch, and a pause of the regular delay after every closed interstitial. While it runs the ad
// controller shows no interstitial and the level flow skips its ad cover. The durations are read
// from the remote configuration strings each time a pause starts. The countdown runs in game time,
// so it stands still while the game does.
class ORLA_AdPauseTimer final : public engine::Component, public AdPausePort {
  TOBOGGAN_COMPONENT(ORLA_AdPauseTimer)

 public:
  // True while a pause runs.
  bool adsPaused = false;
  // Seconds of game time left in the current pause.
  float timer = 0.0f;

  void Awake() override;
  void OnEnable() override;
  void Update() override;
  void OnDestroy() override;

  // Starts a pause, or restarts a running one with the full new duration.
  void PauseAds();
  bool AdsPaused() const override { return adsPaused; }

  void Reflect(engine::FieldVisitor& v) override;
  const engine::MethodTable* Methods() const override;

 private:
  bool enabledOnce_ = false;
};

}  // namespace game
