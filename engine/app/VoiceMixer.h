#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

namespace engine {

// A sound's samples: mono, -1..1, at `sampleRate` frames a second.
struct SampleBuffer {
  int sampleRate = 44100;
  std::vector<float> samples;

  float seconds() const {
    return sampleRate > 0 ? static_cast<float>(samples.size()) / static_cast<float>(sampleRate)
                          : 0.0f;
  }
};

// The voices playing on behalf of sound sources, mixed into the sound device's buffer. A source
// (known by an opaque key) has at most one main voice, which may loop, and any number of one-shots
// on top; its volume and pitch apply to all of them. Pitch resamples (2 = an octave up and twice
// as short). The game thread plays and stops while the device's thread mixes, so every call
// locks; nothing allocates once the voice list has grown to its working size.
class VoiceMixer {
 public:
  VoiceMixer();

  // The device's rate and channel count (every channel hears the same mono mix).
  void SetOutput(int sampleRate, int channels);
  int outputRate() const { return outputRate_; }
  int outputChannels() const { return outputChannels_; }

  // A main sound replaces the source's previous main sound; a one-shot joins the others.
  void Play(const void* source, std::shared_ptr<const SampleBuffer> clip, bool oneShot,
            float sourceVolume, float volumeScale, float pitch, bool loop);
  void Stop(const void* source);
  // New volume, pitch and looping for every voice of a source (looping only for the main one).
  void Update(const void* source, float sourceVolume, float pitch, bool loop);
  void SetMasterVolume(float volume);

  // Adds every voice into `frames` interleaved 16-bit frames (saturating at full scale) and drops
  // the voices that have ended.
  void Mix(std::int16_t* out, int frames);

  int voiceCount() const;
  int voiceCount(const void* source) const;

 private:
  struct Voice {
    const void* source = nullptr;
    std::shared_ptr<const SampleBuffer> clip;
    double position = 0.0;  // in clip frames
    float sourceVolume = 1.0f;
    float volumeScale = 1.0f;
    float pitch = 1.0f;
    bool oneShot = false;
    bool loop = false;
    bool finished = false;
  };
  // The next sample of a voice, moving it on; 0 once it has ended.
  float Next(Voice& voice) const;

  mutable std::mutex mutex_;
  std::vector<Voice> voices_;
  float masterVolume_ = 1.0f;
  int outputRate_ = 44100;
  int outputChannels_ = 2;
};

}  // namespace engine
