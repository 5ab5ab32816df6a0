/*
 * Mixes sound voices into 16-bit output. Control calls add, retune or remove entries in one shared
 * voice list, and Mix walks that list frame by frame, taking one sample per voice from Next. The
 * calls that touch the list hold the same mutex; Next takes no lock itself and relies on Mix
 * holding it. A voice that runs out is only flagged during the walk and leaves the list at its
 * end.
 */
#include "engine/app/VoiceMixer.h"

#include <algorithm>
#include <cmath>

namespace engine {

namespace {
float Clamp01(float v) { return std::clamp(v, 0.0f, 1.0f); }
}  // namespace

// Room for 64 voices up front, so Play reallocates the list only when more are held at once.
VoiceMixer::VoiceMixer() { voices_.reserve(64); }

void VoiceMixer::SetOutput(int sampleRate, int channels) {
  std::lock_guard lock(mutex_);
  // Next divides by this rate, so zero or less falls back to 44100.
  outputRate_ = sampleRate > 0 ? sampleRate : 44100;
  outputChannels_ = channels > 0 ? channels : 1;
}

void VoiceMixer::Play(const void* source, std::shared_ptr<const SampleBuffer> clip, bool oneShot,
                      float sourceVolume, float volumeScale, float pitch, bool loop) {
  // Next indexes the samples and wraps by their count, so an empty clip must never become a voice.
  // The source's current main voice plays on.
  if (!clip || clip->samples.empty()) return;
  std::lock_guard lock(mutex_);
  if (!oneShot) {
    std::erase_if(voices_, [source](const Voice& v) { return v.source == source && !v.oneShot; });
  }
  Voice voice;
  voice.source = source;
  voice.clip = std::move(clip);
  voice.sourceVolume = Clamp01(sourceVolume);
  voice.volumeScale = std::max(volumeScale, 0.0f);
  // A negative pitch would carry the position below the first sample; at 0 the voice holds its
  // place.
  voice.pitch = std::max(pitch, 0.0f);
  voice.oneShot = oneShot;
  voice.loop = loop && !oneShot;
  voices_.push_back(std::move(voice));
}

void VoiceMixer::Stop(const void* source) {
  std::lock_guard lock(mutex_);
  std::erase_if(voices_, [source](const Voice& v) { return v.source == source; });
}

void VoiceMixer::Update(const void* source, float sourceVolume, float pitch, bool loop) {
  std::lock_guard lock(mutex_);
  for (Voice& v : voices_) {
    if (v.source != source) continue;
    v.sourceVolume = Clamp01(sourceVolume);
    v.pitch = std::max(pitch, 0.0f);
    if (!v.oneShot) v.loop = loop;
  }
}

void VoiceMixer::SetMasterVolume(float volume) {
  std::lock_guard lock(mutex_);
  masterVolume_ = Clamp01(volume);
}

float VoiceMixer::Next(Voice& v) const {
  const std::vector<float>& s = v.clip->samples;
  const double length = static_cast<double>(s.size());
  if (v.position >= length) {
    if (!v.loop) {
      v.finished = true;
      return 0.0f;
    }
    // The remainder keeps the fraction: position 1000.5 in a 1000-frame clip resumes at 0.5, not
    // 0.
    v.position = std::fmod(v.position, length);
  }
  // Linear interpolation between neighbouring frames; a loop reads across its seam.
  const std::size_t i = static_cast<std::size_t>(v.position);
  const float t = static_cast<float>(v.position - static_cast<double>(i));
  const std::size_t j = i + 1 < s.size() ? i + 1 : (v.loop ? 0 : i);
  const float sample = s[i] + (s[j] - s[i]) * t;
  // At pitch 2, a 22050 Hz clip on a 44100 Hz output moves 2 * 22050 / 44100 = 1 frame.
  v.position += static_cast<double>(v.pitch) * v.clip->sampleRate / outputRate_;
  return sample;
}

void VoiceMixer::Mix(std::int16_t* out, int frames) {
  std::lock_guard lock(mutex_);
  const int channels = outputChannels_;
  for (int f = 0; f < frames; ++f) {
    float sum = 0.0f;
    for (Voice& v : voices_) {
      if (v.finished) continue;
      sum += Next(v) * v.sourceVolume * v.volumeScale;
    }
    sum *= masterVolume_;
    for (int c = 0; c < channels; ++c) {
      std::int16_t& slot = out[f * channels + c];
      // Adds to what the buffer already holds and clamps before narrowing: 30000 plus a sum of 0.5
      // gives 46383.5, stored as 32767.
      const float mixed = static_cast<float>(slot) + sum * 32767.0f;
      slot = static_cast<std::int16_t>(std::clamp(mixed, -32768.0f, 32767.0f));
    }
  }
  std::erase_if(voices_, [](const Voice& v) { return v.finished; });
}

int VoiceMixer::voiceCount() const {
  std::lock_guard lock(mutex_);
  return static_cast<int>(voices_.size());
}

int VoiceMixer::voiceCount(const void* source) const {
  std::lock_guard lock(mutex_);
  return static_cast<int>(std::count_if(voices_.begin(), voices_.end(),
                                        [source](const Voice& v) { return v.source == source; }));
}

}  // namespace engine
