/*
 * Plays named clips through SDL_mixer's device while doing the mixing itself: a hook hands each
 * output buffer to `mixer_`, which fills it. Clips arrive either ready or as futures, which are
 * collected when a clip is next looked up. Without a usable device Open returns false and Play
 * does nothing.
 */
#include "engine/app/SdlMixerBackend.h"

#include <SDL.h>
#include <SDL_mixer.h>
#include <fcntl.h>
#include <unistd.h>

#include <cstdio>

#include "engine/audio/AudioSource.h"
#include "engine/core/Log.h"

namespace engine {

namespace {

// While the sound libraries probe for a device, what they print themselves (ALSA writes several
// lines on a machine without a sound card) stays off the terminal; the outcome is logged after.
class QuietStandardError {
 public:
  QuietStandardError() {
    std::fflush(stderr);
    saved_ = dup(STDERR_FILENO);
    const int null = open("/dev/null", O_WRONLY | O_CLOEXEC);
    // Redirected only if the original was saved, since the destructor could not restore it
    // otherwise. The descriptor belongs to the whole process, so other threads are muted too.
    if (saved_ >= 0 && null >= 0) dup2(null, STDERR_FILENO);
    if (null >= 0) close(null);
  }
  ~QuietStandardError() {
    if (saved_ < 0) return;
    std::fflush(stderr);
    dup2(saved_, STDERR_FILENO);
    close(saved_);
  }
  QuietStandardError(const QuietStandardError&) = delete;
  QuietStandardError& operator=(const QuietStandardError&) = delete;

 private:
  int saved_ = -1;
};

}  // namespace

SdlMixerBackend::~SdlMixerBackend() { Close(); }

bool SdlMixerBackend::Open() {
  if (open_) return true;
  bool driver = false;
  bool device = false;
  {
    // The block ends before the warnings below, so stderr is back by then.
    QuietStandardError quiet;
    driver = SDL_InitSubSystem(SDL_INIT_AUDIO) == 0;
    device = driver && Mix_OpenAudio(44100, AUDIO_S16SYS, 2, 1024) == 0;
  }
  if (!driver) {
    Log::Warning("sound: no audio driver ({}); playing silently", SDL_GetError());
    return false;
  }
  audioStarted_ = true;
  if (!device) {
    Log::Warning("sound: no audio device ({}); playing silently", Mix_GetError());
    Close();
    return false;
  }
  // The device may open with another rate or channel count than requested, so the mixer is given
  // the actual ones. The format must match because MixCallback writes 16-bit samples.
  int rate = 0, channels = 0;
  Uint16 format = 0;
  if (!Mix_QuerySpec(&rate, &format, &channels) || format != AUDIO_S16SYS) {
    Log::Warning("sound: the audio device offers no 16-bit output; playing silently");
    // Close skips the mixer while `open_` is false, so it is closed here.
    Mix_CloseAudio();
    Close();
    return false;
  }
  mixer_.SetOutput(rate, channels);
  // Hooked after SetOutput because the audio thread may call back at once and needs the channel
  // count.
  Mix_HookMusic(&SdlMixerBackend::MixCallback, this);
  open_ = true;
  return true;
}

void SdlMixerBackend::Close() {
  if (open_) {
    // Unhooked first, so the audio thread no longer uses this object.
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
  // A frame is one sample per channel: 4096 bytes in stereo are 4096 / 2 / 2 = 1024 frames.
  const int frames = bytes / static_cast<int>(sizeof(std::int16_t)) / channels;
  backend->mixer_.Mix(reinterpret_cast<std::int16_t*>(stream), frames);
}

void SdlMixerBackend::AddClip(const std::string& name,
                              std::shared_ptr<const SampleBuffer> samples) {
  clips_[name] = std::move(samples);
}

void SdlMixerBackend::AddClipsWhenReady(std::future<NamedClips> clips) {
  if (clips.valid()) pending_.push_back(std::move(clips));
}

void SdlMixerBackend::TakePendingClips() {
  for (std::future<NamedClips>& clips : pending_) {
    // Blocks until the loader has finished. A clip collected here replaces one already stored
    // under its name.
    for (auto& [name, samples] : clips.get())
      clips_[name] = std::move(samples);
  }
  pending_.clear();
}

bool SdlMixerBackend::HasClip(std::string_view name) {
  TakePendingClips();
  return clips_.find(name) != clips_.end();
}

void SdlMixerBackend::Play(const AudioSource& source, const AudioClip& clip, bool oneShot,
                           float volumeScale) {
  // Without a device nobody drains the voices, so none are started.
  if (!open_) return;
  TakePendingClips();
  const auto it = clips_.find(clip.name);
  if (it == clips_.end()) return;
  // The source's address identifies its voices; Stop and UpdateSource pass the same one.
  mixer_.Play(&source, it->second, oneShot, source.effectiveVolume(), volumeScale, source.pitch,
              source.loop);
}

void SdlMixerBackend::Stop(const AudioSource& source) { mixer_.Stop(&source); }

void SdlMixerBackend::UpdateSource(const AudioSource& source) {
  mixer_.Update(&source, source.effectiveVolume(), source.pitch, source.loop);
}

void SdlMixerBackend::SetMasterVolume(float volume) { mixer_.SetMasterVolume(volume); }

}  // namespace engine
