#pragma once

#include <span>

#include "engine/scene/Reflection.h"
#include "game/flow/Singleton.h"

namespace game {

// The kinds of vibration race events ask for.
enum class HapticType {
  LightImpact = 0,
  MediumImpact = 1,
  HeavyImpact = 2,
  Success = 3,
  Failure = 4
};

inline constexpr engine::EnumEntry kHapticTypes[] = {
    {"LightImpact", 0}, {"MediumImpact", 1}, {"HeavyImpact", 2}, {"Success", 3}, {"Failure", 4}};
inline std::span<const engine::EnumEntry> EnumEntries(HapticType) { return kHapticTypes; }

// The one entry point for device vibration: plays the preset pattern of each requested kind
// unless the player switched vibration off.
class HapticManager final : public Singleton<HapticManager> {
  TOBOGGAN_COMPONENT(HapticManager)

 public:
  // Whether feedback plays: the stored choice, read when the manager is created; the vibration
  // setting switches it for the rest of the run.
  bool vibrationOn = true;

  void Awake() override;
  void Start() override;
  void PlayHaptic(HapticType hapticType);
  void SetVibrationState(bool isOn) { vibrationOn = isOn; }
  // Stores the player's choice; vibrationOn follows it from the next start.
  void ToggleVibration(bool isOn);

  void Reflect(engine::FieldVisitor& v) override { v.Field("vibrationOn", vibrationOn); }
  const engine::MethodTable* Methods() const override;
};

}  // namespace game
