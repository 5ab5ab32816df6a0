#pragma once

#include "engine/audio/AudioLibrary.h"

namespace engine {

class AudioSource;

// What makes the sound: told by the AudioSystem when sources start and stop. A source is known by
// its address for as long as it plays; every source is stopped before it goes away. The backend
// reads the source's volume, mute and pitch itself (the master volume scales them all).
class AudioBackend {
 public:
  virtual ~AudioBackend() = default;
  // A clip starts on `source`. A main sound (oneShot false) replaces the source's previous main
  // sound; one-shots play on top of it and of each other, at the source's volume x volumeScale.
  virtual void Play(const AudioSource& source, const AudioClip& clip, bool oneShot,
                    float volumeScale) = 0;
  // Every sound of the source stops.
  virtual void Stop(const AudioSource& source) = 0;
  // The source's volume, mute, pitch or loop changed while it plays.
  virtual void UpdateSource(const AudioSource&) {}
  // 0 (silent) to 1.
  virtual void SetMasterVolume(float volume) = 0;
};

// The backend of a world that makes no sound (headless runs, tests).
class NullAudioBackend final : public AudioBackend {
 public:
  void Play(const AudioSource&, const AudioClip&, bool, float) override {}
  void Stop(const AudioSource&) override {}
  void SetMasterVolume(float) override {}
};

}  // namespace engine
