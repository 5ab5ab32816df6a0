#pragma once

#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "engine/app/VoiceMixer.h"
#include "engine/audio/AudioBackend.h"

namespace engine {

// Makes the AudioSystem heard through SDL2_mixer: SDL_mixer opens the sound device and converts
// formats, and our VoiceMixer, hooked in as its music stream, mixes the sources' voices with
// their volume, pitch and looping. Without a sound device (none present, SDL_AUDIODRIVER=dummy
// refusing, a headless machine) it stays silent: every call still works and nothing plays.
class SdlMixerBackend final : public AudioBackend {
 public:
  SdlMixerBackend() = default;
  ~SdlMixerBackend() override;
  SdlMixerBackend(const SdlMixerBackend&) = delete;
  SdlMixerBackend& operator=(const SdlMixerBackend&) = delete;

  // Opens the device. False when there is none; one warning line says so and the game plays on
  // in silence.
  bool Open();
  void Close();
  bool isOpen() const { return open_; }

  // The samples played for a clip name.
  void AddClip(const std::string& name, std::shared_ptr<const SampleBuffer> samples);
  bool HasClip(std::string_view name) const { return clips_.find(name) != clips_.end(); }

  void Play(const AudioSource& source, const AudioClip& clip, bool oneShot,
            float volumeScale) override;
  void Stop(const AudioSource& source) override;
  void UpdateSource(const AudioSource& source) override;
  void SetMasterVolume(float volume) override;

  VoiceMixer& mixer() { return mixer_; }

 private:
  static void MixCallback(void* self, unsigned char* stream, int bytes);

  VoiceMixer mixer_;
  std::map<std::string, std::shared_ptr<const SampleBuffer>, std::less<>> clips_;
  bool open_ = false;
  bool audioStarted_ = false;
};

}  // namespace engine
