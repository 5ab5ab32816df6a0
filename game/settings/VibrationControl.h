#pragma once

#include "engine/scene/Component.h"
#include "engine/scene/Object.h"
#include "engine/scene/Reflection.h"

namespace engine {
class Dropdown;
}

namespace game {

// The settings panel's vibration chooser: option 0 is on, option 1 off. The choice switches the
// haptic manager at once and is stored ("VibrationEnabled": 1 on, 0 off).
class VibrationControl final : public engine::Component {
  TOBOGGAN_COMPONENT(VibrationControl)

 public:
  static constexpr const char* VibrationPrefKey = "VibrationEnabled";

  engine::Ref<engine::Dropdown> vibrationDropdown;

  void Start() override;

  // Shows and applies the stored choice.
  void InitializeVibrationSetting();
  // The chooser's new index: 0 on, anything else off; stored, flushed and applied.
  void ChangeVibrationSetting(int value);

  void Reflect(engine::FieldVisitor& v) override;
  const engine::MethodTable* Methods() const override;
};

}  // namespace game
