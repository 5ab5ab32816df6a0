#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "engine/audio/AudioBackend.h"
#include "engine/audio/AudioLibrary.h"
#include "engine/scene/Object.h"
#include "engine/scene/World.h"

namespace engine {

class AudioSource;

// The sound of one world: its clips, its master volume, the sounds its sources are playing, and
// the backend that makes them heard (silent unless one is set). Playback time advances in the
// cameras-and-drawing phase of the frame by the frame's game time (so at time scale 0 nothing
// runs out), after every update has had its chance to start or stop sounds.
// Register it with the world before scenes load, so sources that play on awake find it; it must
// outlive the world or be removed from it first.
class AudioSystem final : public FrameSystem {
 public:
  AudioSystem();

  AudioLibrary& library() { return library_; }
  const AudioLibrary& library() const { return library_; }

  // The backend is not owned; null goes back to silence. The new backend hears the master
  // volume at once.
  void SetBackend(AudioBackend* backend);
  // For a backend that could not be heard until now (a sound device opened late): the main sound
  // of every source playing now starts on it from its beginning. One-shots under way are let go.
  void ReplayMainSounds();
  AudioBackend& backend() const { return *backend_; }

  // The listener's volume, 0 to 1, scaling every sound; values outside are clamped.
  float masterVolume() const { return masterVolume_; }
  void SetMasterVolume(float volume);

  void Present(World& world) override;

  // For AudioSource. A clip missing from the library logs one warning (per name) and plays
  // nothing; an empty name plays nothing without a word.
  void Play(AudioSource& source, std::string_view clipName, bool oneShot, float volumeScale);
  void Stop(const AudioSource& source);
  bool IsPlaying(const AudioSource& source) const;
  int OneShotCount(const AudioSource& source) const;
  float PlaybackTime(const AudioSource& source) const;
  void SetPlaybackTime(const AudioSource& source, float seconds);

  // The audio system registered with `world`, or null.
  static AudioSystem* Of(const World& world) { return world.GetSystem<AudioSystem>(); }

 private:
  struct Voice {
    Ref<AudioSource> source;
    bool oneShot = false;
    float length = 0.0f;
    // Seconds into the clip.
    float position = 0.0f;
    // What the backend last heard of the source's settings.
    float heardVolume = 0.0f;
    float heardPitch = 0.0f;
    bool heardLoop = false;
  };
  Voice* MainVoice(const AudioSource& source);
  const Voice* MainVoice(const AudioSource& source) const;
  // Advances a voice; false once it has finished.
  static bool Advance(Voice& voice, const AudioSource& source, float dt);
  void WarnMissingClip(std::string_view name);

  AudioLibrary library_;
  NullAudioBackend silence_;
  AudioBackend* backend_ = &silence_;
  float masterVolume_ = 1.0f;
  std::vector<Voice> voices_;
  std::vector<std::string> warnedClips_;
};

}  // namespace engine
