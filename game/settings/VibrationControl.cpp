/*
 * Connects the vibration chooser with the stored setting and the haptic manager's switch. Start
 * registers the listener before loading the setting, so if SetValue sends a notification it
 * already reaches ChangeVibrationSetting, which stores the value just read.
 */
#include "game/settings/VibrationControl.h"

#include <string>

#include "engine/core/Log.h"
#include "engine/scene/Methods.h"
#include "engine/ui/Dropdown.h"
#include "game/flow/SavedState.h"
#include "game/settings/HapticManager.h"

namespace game {

void VibrationControl::Start() {
  if (engine::Dropdown* chooser = vibrationDropdown.get()) {
    chooser->onValueChanged.AddListener([self = engine::Ref<VibrationControl>(this)](int value) {
      if (VibrationControl* control = self.get()) control->ChangeVibrationSetting(value);
    });
  }
  InitializeVibrationSetting();
}

void VibrationControl::InitializeVibrationSetting() {
  const bool on = SavedState::Read(world(), SavedState::kVibrationEnabled) == 1;
  // Option 0 means on, so a stored 1 becomes index 0 and any other number index 1.
  if (engine::Dropdown* chooser = vibrationDropdown.get()) chooser->SetValue(on ? 0 : 1);
  engine::Log::Info(std::string("[VibrationControl] Initialized. Vibration is ") +
                    (on ? "ON" : "OFF"));
  // Setting the flag here does not depend on the chooser: it also holds when the dropdown is
  // missing or stays silent.
  HapticManager::Instance(world()).vibrationOn = on;
}

void VibrationControl::ChangeVibrationSetting(int value) {
  const bool on = value == 0;
  SavedState::Write(world(), SavedState::kVibrationEnabled, on ? 1 : 0);
  engine::Log::Info(std::string("[VibrationControl] User changed setting. Vibration is now ") +
                    (on ? "ON" : "OFF"));
  // The manager read its stored value when it was created, so writing the setting alone would
  // leave this run unchanged.
  HapticManager::Instance(world()).vibrationOn = on;
}

const engine::MethodTable* VibrationControl::Methods() const {
  static const engine::MethodTable table =
      engine::MethodTable()
          .Add("InitializeVibrationSetting", &VibrationControl::InitializeVibrationSetting)
          .Add("ChangeVibrationSetting", &VibrationControl::ChangeVibrationSetting);
  return &table;
}

void VibrationControl::Reflect(engine::FieldVisitor& v) {
  v.Field("vibrationDropdown", vibrationDropdown);
}

}  // namespace game
