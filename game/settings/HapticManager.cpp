#include "game/settings/HapticManager.h"

#include "engine/scene/Methods.h"
#include "engine/services/Haptics.h"
#include "engine/storage/StoredSettings.h"
#include "game/flow/SavedState.h"

namespace game {

namespace {
engine::HapticsService* HapticsOf(engine::World& world) {
  return world.Service<engine::HapticsService>();
}
}  // namespace

void HapticManager::Awake() {
  Singleton::Awake();
  // The stored choice is read at creation rather than at the first frame: a race can ask for
  // feedback before then (a take-off in its very first frame), and that request must already
  // honour a player who switched vibration off.
  vibrationOn = SavedState::Read(world(), SavedState::kVibrationEnabled) == 1;
}

void HapticManager::Start() {
  if (engine::HapticsService* haptics = HapticsOf(world())) haptics->Initialize();
}

void HapticManager::PlayHaptic(HapticType hapticType) {
  if (!vibrationOn) return;
  engine::HapticsService* haptics = HapticsOf(world());
  if (!haptics) return;
  switch (hapticType) {
    case HapticType::LightImpact:
      return haptics->Play(engine::HapticPattern::LightImpact);
    case HapticType::MediumImpact:
      return haptics->Play(engine::HapticPattern::MediumImpact);
    case HapticType::HeavyImpact:
      return haptics->Play(engine::HapticPattern::HeavyImpact);
    case HapticType::Success:
      return haptics->Play(engine::HapticPattern::Success);
    case HapticType::Failure:
      return haptics->Play(engine::HapticPattern::Failure);
  }
  // A value outside the enumeration plays nothing.
}

void HapticManager::ToggleVibration(bool isOn) {
  SavedState::Write(world(), SavedState::kVibrationEnabled, isOn ? 1 : 0);
}

const engine::MethodTable* HapticManager::Methods() const {
  static const engine::MethodTable table =
      engine::MethodTable()
          .Add("PlayHaptic", &HapticManager::PlayHaptic)
          .Add("SetVibrationState", &HapticManager::SetVibrationState)
          .Add("ToggleVibration", &HapticManager::ToggleVibration);
  return &table;
}

}  // namespace game
