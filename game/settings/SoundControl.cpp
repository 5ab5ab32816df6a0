/*
 * Connects the sound chooser with the stored setting and the master volume. Start registers the
 * listener, then loads the setting; from then on the chooser's changes arrive in
 * ChangeSoundSetting, which sets the volume and stores the choice.
 */
#include "game/settings/SoundControl.h"

#include "engine/audio/AudioListener.h"
#include "engine/scene/Methods.h"
#include "engine/ui/Dropdown.h"
#include "game/flow/SavedState.h"

namespace game {

void SoundControl::Start() {
  if (engine::Dropdown* chooser = soundDropdown.get()) {
    chooser->onValueChanged.AddListener([self = engine::Ref<SoundControl>(this)](int value) {
      if (SoundControl* control = self.get()) control->ChangeSoundSetting(value);
    });
  }
  InitializeSoundSetting();
}

void SoundControl::InitializeSoundSetting() {
  // Only a stored 1 counts as on; any other number mutes.
  const bool on = SavedState::Read(world(), SavedState::kSoundOn) == 1;
  // The chooser may tell its listener; the listener then stores the value just read.
  if (engine::Dropdown* chooser = soundDropdown.get()) chooser->SetValue(on ? 0 : 1);
  // The volume is set here as well, so the stored choice takes effect without a chooser and when
  // SetValue tells no listener.
  engine::AudioListener::SetVolume(world(), on ? 1.0f : 0.0f);
}

void SoundControl::ChangeSoundSetting(int value) {
  const bool on = value == 0;
  engine::AudioListener::SetVolume(world(), on ? 1.0f : 0.0f);
  // The index and the stored number run opposite ways: option 0 stores 1, option 1 stores 0.
  SavedState::Write(world(), SavedState::kSoundOn, on ? 1 : 0);
}

void SoundControl::UpdateSound(bool soundOn) {
  engine::AudioListener::SetVolume(world(), soundOn ? 1.0f : 0.0f);
}

const engine::MethodTable* SoundControl::Methods() const {
  static const engine::MethodTable table =
      engine::MethodTable()
          .Add("InitializeSoundSetting", &SoundControl::InitializeSoundSetting)
          .Add("ChangeSoundSetting", &SoundControl::ChangeSoundSetting)
          .Add("UpdateSound", &SoundControl::UpdateSound);
  return &table;
}

void SoundControl::Reflect(engine::FieldVisitor& v) { v.Field("soundDropdown", soundDropdown); }

}  // namespace game
