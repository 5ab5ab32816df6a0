#include "engine/app/SdlMixerBackend.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include "engine/audio/AudioSource.h"
#include "engine/core/Log.h"

namespace engine {

SdlMixerBackend::~SdlMixerBackend() { Close(); }

bool SdlMixerBackend::Open() {
  if (open_) return true;
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
    Log::Warning("sound: no audio driver ({}); playing silently", SDL_GetError());
    return false;
  }
  audioStarted_ = true;
  if (Mix_OpenAudio(44100, AUDIO_S16SYS, 2, 1024) != 0) {
    Log::Warning("sound: no audio device ({}); playing silently", Mix_GetError());
    Close();
    return false;
  }
  int rate = 0, channels = 0;
  Uint16 format = 0;
  if (!Mix_QuerySpec(&rate, &format, &channels) || format != AUDIO_S16SYS) {
    Log::Warning("sound: the audio device offers no 16-bit output; playing silently");
    Mix_CloseAudio();
    Close();
    return false;
  }
  mixer_.SetOutput(rate, channels);
  Mix_HookMusic(&SdlMixerBackend::MixCallback, this);
  open_ = true;
  return true;
}

void SdlMixerBackend::Close() {
  if (open_) {
    Mix_HookMusic(nullptr, nullptr);
    Mix_CloseAudio();
    open_ = false;
  }
  if (audioStarted_) {
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    audioStarted_ = false;
  }
}

void SdlMixerBackend::MixCallback(void* self, unsigned char* stream, int bytes) {
  auto* backend = static_cast<SdlMixerBackend*>(self);
  const int channels = backend->mixer_.outputChannels();
  const int frames = bytes / static_cast<int>(sizeof(std::int16_t)) / channels;
  backend->mixer_.Mix(reinterpret_cast<std::int16_t*>(stream), frames);
}

void SdlMixerBackend::AddClip(const std::string& name,
                              std::shared_ptr<const SampleBuffer> samples) {
  clips_[name] = std::move(samples);
}

void SdlMixerBackend::Play(const AudioSource& source, const AudioClip& clip, bool oneShot,
                           float volumeScale) {
  // Without a device nobody drains the voices, so none are started.
  if (!open_) return;
  const auto it = clips_.find(clip.name);
  if (it == clips_.end()) return;
  mixer_.Play(&source, it->second, oneShot, source.effectiveVolume(), volumeScale, source.pitch,
              source.loop);
}

void SdlMixerBackend::Stop(const AudioSource& source) { mixer_.Stop(&source); }

void SdlMixerBackend::UpdateSource(const AudioSource& source) {
  mixer_.Update(&source, source.effectiveVolume(), source.pitch, source.loop);
}

void SdlMixerBackend::SetMasterVolume(float volume) { mixer_.SetMasterVolume(volume); }

}  // namespace engine
