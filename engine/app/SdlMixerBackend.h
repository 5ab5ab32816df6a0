#pragma once

#include <future>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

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

  using NamedClips = std::vector<std::pair<std::string, std::shared_ptr<const SampleBuffer>>>;

  // The samples played for a clip name.
  void AddClip(const std::string& name, std::shared_ptr<const SampleBuffer> samples);
  // Clips still being made elsewhere: they join the others when done, and the first sound that
  // needs a clip before then waits for them.
  void AddClipsWhenReady(std::future<NamedClips> clips);
  bool HasClip(std::string_view name);

  void Play(const AudioSource& source, const AudioClip& clip, bool oneShot,
            float volumeScale) override;
  void Stop(const AudioSource& source) override;
  void UpdateSource(const AudioSource& source) override;
  void SetMasterVolume(float volume) override;

  VoiceMixer& mixer() { return mixer_; }

 private:
  static void MixCallback(void* self, unsigned char* stream, int bytes);
  // Takes the clips made elsewhere in, waiting for them if they are not done yet.
  void TakePendingClips();

  VoiceMixer mixer_;
  std::map<std::string, std::shared_ptr<const SampleBuffer>, std::less<>> clips_;
  std::vector<std::future<NamedClips>> pending_;
  bool open_ = false;
  bool audioStarted_ = false;
};

}  // namespace engine
