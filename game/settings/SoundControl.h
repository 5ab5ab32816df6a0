#pragma once

#include "engine/scene/Component.h"
#include "engine/scene/Object.h"
#include "engine/scene/Reflection.h"

namespace engine {
class Dropdown;
}

namespace game {

// The settings panel's sound chooser: option 0 is on, option 1 off. The choice switches the
// master volume at once and is stored ("SoundOn": 1 on, 0 off), so it holds from the next launch
// as soon as the chooser starts.
class SoundControl final : public engine::Component {
  TOBOGGAN_COMPONENT(SoundControl)

 public:
  static constexpr const char* SoundPrefKey = "SoundOn";

  engine::Ref<engine::Dropdown> soundDropdown;

  void Start() override;

  // Shows and applies the stored choice.
  void InitializeSoundSetting();
  // The chooser's new index: 0 on, anything else off; applied, stored and flushed.
  void ChangeSoundSetting(int value);
  // Switches the volume only; nothing is stored.
  void UpdateSound(bool soundOn);

  void Reflect(engine::FieldVisitor& v) override;
  const engine::MethodTable* Methods() const override;
};

}  // namespace game
