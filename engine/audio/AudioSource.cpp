/*
 * Turns calls on a component into calls on the world's AudioSystem, which holds the playing sounds
 * and their positions; the source itself keeps only settings. Starting a sound goes through
 * System(), which can warn, while the queries look the system up directly and stay quiet. Enabling
 * and disabling the component start and stop its sounds.
 */
#include "engine/audio/AudioSource.h"

#include "engine/audio/AudioSystem.h"
#include "engine/core/Log.h"
#include "engine/scene/Methods.h"

namespace engine {

void AudioSource::Reflect(FieldVisitor& v) {
  v.Field("clip", clip);
  v.Field("volume", volume);
  v.Field("pitch", pitch);
  v.Field("loop", loop);
  v.Field("playOnAwake", playOnAwake);
  v.Field("mute", mute);
}

// The table is built on the first call and shared by every source.
const MethodTable* AudioSource::Methods() const {
  static const MethodTable table = MethodTable()
                                       .Add("Play", &AudioSource::Play)
                                       .Add("PlayOneShot", &AudioSource::PlayOneShot)
                                       .Add("Stop", &AudioSource::Stop)
                                       .Add("isPlaying", &AudioSource::isPlaying)
                                       .Add("oneShotCount", &AudioSource::oneShotCount)
                                       .Add("time", &AudioSource::time)
                                       .Add("clipLength", &AudioSource::clipLength);
  return &table;
}

// Null, with one warning per source, when the world has no audio system to play through. A
// source not attached to an object has no world and plays nothing either.
AudioSystem* AudioSource::System() const {
  if (!isActiveAndEnabled()) return nullptr;
  AudioSystem* system = AudioSystem::Of(world());
  // The flag is mutable because this const method has to remember that it has warned.
  if (!system && !warnedNoSystem_) {
    warnedNoSystem_ = true;
    Log::Warning("AudioSource on '{}' cannot play: the world has no audio system",
                 gameObject().name());
  }
  return system;
}

void AudioSource::Play() {
  if (AudioSystem* system = System()) system->Play(*this, clip, false, 1.0f);
}

void AudioSource::PlayOneShot(const std::string& clipName, float volumeScale) {
  if (AudioSystem* system = System()) system->Play(*this, clipName, true, volumeScale);
}

// An inactive source has nothing to stop: it stopped when it went inactive.
void AudioSource::Stop() {
  if (isActiveAndEnabled()) StopInWorld();
}

// Does not ask whether the source is active, so OnDisable can still silence a source that may
// already count as inactive.
void AudioSource::StopInWorld() {
  if (AudioSystem* system = AudioSystem::Of(world())) system->Stop(*this);
}

bool AudioSource::isPlaying() const {
  const AudioSystem* system = isActiveAndEnabled() ? AudioSystem::Of(world()) : nullptr;
  return system && system->IsPlaying(*this);
}

int AudioSource::oneShotCount() const {
  const AudioSystem* system = isActiveAndEnabled() ? AudioSystem::Of(world()) : nullptr;
  return system ? system->OneShotCount(*this) : 0;
}

float AudioSource::time() const {
  const AudioSystem* system = isActiveAndEnabled() ? AudioSystem::Of(world()) : nullptr;
  return system ? system->PlaybackTime(*this) : 0.0f;
}

void AudioSource::SetTime(float seconds) {
  if (AudioSystem* system = isActiveAndEnabled() ? AudioSystem::Of(world()) : nullptr)
    system->SetPlaybackTime(*this, seconds);
}

// Looks up the name `clip` holds now and ignores pitch: a 3 second clip at pitch 2 gives 3, though
// it plays for 1.5 seconds.
float AudioSource::clipLength() const {
  const AudioSystem* system = isActiveAndEnabled() ? AudioSystem::Of(world()) : nullptr;
  const AudioClip* found = system ? system->library().Find(clip) : nullptr;
  return found ? found->length : 0.0f;
}

float AudioSource::effectiveVolume() const { return mute ? 0.0f : Mathf::Clamp01(volume); }

void AudioSource::OnEnable() {
  // The check for an empty name comes before Play, because System() would otherwise warn about a
  // missing audio system for a source that has nothing to play.
  if (playOnAwake && !clip.empty()) Play();
}

// The AudioSystem does not check whether a source is active, so without this its sounds would play
// on.
void AudioSource::OnDisable() { StopInWorld(); }

}  // namespace engine
