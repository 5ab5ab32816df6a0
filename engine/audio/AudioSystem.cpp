/*
 * Tracks each playing sound as a Voice and tells the backend when sounds start, stop or change. A
 * source has at most one main voice and any number of one-shots, all in one list and matched by
 * the source's address. Play adds or restarts voices, Stop removes them, and Present moves them
 * forward once per call and drops those that are finished or whose source is gone.
 */
#include "engine/audio/AudioSystem.h"

#include <algorithm>
#include <cmath>

#include "engine/audio/AudioSource.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"

namespace engine {

namespace {
// Voices kept without growing; a busy race has a few dozen at most.
constexpr std::size_t kReservedVoices = 32;
}  // namespace

AudioSystem::AudioSystem() { voices_.reserve(kReservedVoices); }

void AudioSystem::SetBackend(AudioBackend* backend) {
  // The silent backend stands in for null, so backend_ can be called everywhere without a check.
  backend_ = backend ? backend : &silence_;
  backend_->SetMasterVolume(masterVolume_);
}

void AudioSystem::ReplayMainSounds() {
  for (Voice& voice : voices_) {
    AudioSource* source = voice.source.get();
    // A voice whose source is gone is only skipped here; Present removes it.
    if (voice.oneShot || !source) continue;
    const AudioClip* clip = library_.Find(source->clip);
    if (!clip) continue;
    voice.position = 0.0f;  // the time read back is the time heard
    backend_->Play(*source, *clip, false, 1.0f);
  }
}

void AudioSystem::SetMasterVolume(float volume) {
  masterVolume_ = Mathf::Clamp01(volume);
  backend_->SetMasterVolume(masterVolume_);
}

void AudioSystem::Play(AudioSource& source, std::string_view clipName, bool oneShot,
                       float volumeScale) {
  if (clipName.empty()) return;
  const AudioClip* clip = library_.Find(clipName);
  if (!clip) {
    WarnMissingClip(clipName);
    return;
  }
  // A main sound takes over the source's existing main voice, which keeps it to one per source; a
  // one-shot gets a new voice each time.
  Voice* voice = oneShot ? nullptr : MainVoice(source);
  if (!voice) {
    voices_.push_back(Voice{Ref<AudioSource>(source), oneShot});
    voice = &voices_.back();
  }
  voice->length = clip->length;
  voice->position = 0.0f;
  // Recording the settings at the start keeps the next Present from reporting them as a change.
  voice->heardVolume = source.effectiveVolume();
  voice->heardPitch = source.pitch;
  voice->heardLoop = source.loop;
  backend_->Play(source, *clip, oneShot, volumeScale);
}

void AudioSystem::Stop(const AudioSource& source) {
  const auto stopped =
      std::erase_if(voices_, [&](const Voice& v) { return v.source.get() == &source; });
  // The backend is told only when a voice was removed, so stopping a silent source does not reach
  // it.
  if (stopped > 0) backend_->Stop(source);
}

// Muting a source or setting its pitch to 0 leaves its voice in the list, so it still counts as
// playing.
bool AudioSystem::IsPlaying(const AudioSource& source) const { return MainVoice(source); }

int AudioSystem::OneShotCount(const AudioSource& source) const {
  return static_cast<int>(std::count_if(voices_.begin(), voices_.end(), [&](const Voice& v) {
    return v.oneShot && v.source.get() == &source;
  }));
}

float AudioSystem::PlaybackTime(const AudioSource& source) const {
  const Voice* voice = MainVoice(source);
  return voice ? voice->position : 0.0f;
}

void AudioSystem::SetPlaybackTime(const AudioSource& source, float seconds) {
  if (Voice* voice = MainVoice(source))
    voice->position = Mathf::Clamp(seconds, 0.0f, voice->length);
}

void AudioSystem::Present(World& world) {
  const float dt = world.time().deltaTime();
  std::erase_if(voices_, [&](Voice& voice) {
    const AudioSource* source = voice.source.get();
    if (!source) return true;
    // Settings are plain public fields that change without notice, so they are compared each frame
    // with what the backend last heard. The volume compared is the effective one, so muting shows
    // up as a change to 0.
    if (source->effectiveVolume() != voice.heardVolume || source->pitch != voice.heardPitch ||
        source->loop != voice.heardLoop) {
      voice.heardVolume = source->effectiveVolume();
      voice.heardPitch = source->pitch;
      voice.heardLoop = source->loop;
      backend_->UpdateSource(*source);
    }
    return !Advance(voice, *source, dt);
  });
}

bool AudioSystem::Advance(Voice& voice, const AudioSource& source, float dt) {
  // The absolute value makes a negative pitch run the time forwards too. At pitch 2 a frame of 0.5
  // seconds adds 1 second, so a 3 second clip ends after three such frames.
  voice.position += dt * std::abs(source.pitch);
  if (!Time::Reached(voice.position, voice.length)) return true;
  // A looping clip of length 0 ends here as well, since the remainder below cannot be taken by 0.
  if (voice.oneShot || !source.loop || voice.length <= 0.0f) return false;
  // Keeps the overshoot so that the loop does not drift: with a length of 2, a position of 2.3
  // becomes 0.3.
  voice.position = std::fmod(voice.position, voice.length);
  return true;
}

AudioSystem::Voice* AudioSystem::MainVoice(const AudioSource& source) {
  for (Voice& v : voices_) {
    if (!v.oneShot && v.source.get() == &source) return &v;
  }
  return nullptr;
}

const AudioSystem::Voice* AudioSystem::MainVoice(const AudioSource& source) const {
  // The cast is sound because the other overload only searches and changes nothing.
  return const_cast<AudioSystem*>(this)->MainVoice(source);
}

void AudioSystem::WarnMissingClip(std::string_view name) {
  // Names are remembered for the life of the system, so a sound asked for again and again does not
  // flood the log.
  if (std::find(warnedClips_.begin(), warnedClips_.end(), name) != warnedClips_.end()) return;
  warnedClips_.emplace_back(name);
  Log::Warning("Audio clip '{}' not found; nothing is played", name);
}

}  // namespace engine
