#pragma once

#include <string>

#include "engine/scene/Component.h"

namespace engine {

class AudioSystem;

// A sound source on an object (music, engine noise, reactions). It plays the clip named `clip` or
// one-shots of other clips, through the world's AudioSystem, which also keeps time: a clip plays
// for its length divided by the pitch, counted in game time, and a looping clip until stopped.
// One-shots are tracked apart from the main clip: isPlaying() is about the main clip only.
// A source that is disabled or on an inactive object is silent: it stops when it goes inactive,
// and starts its clip on becoming active again when `playOnAwake` is set.
class AudioSource final : public Component {
  TOBOGGAN_COMPONENT(AudioSource)

 public:
  // Name of the clip in the world's AudioLibrary; empty for none.
  std::string clip;
  // 0 to 1; the master volume scales it.
  float volume = 1.0f;
  // Playback speed; 2 plays twice as fast (and ends twice as soon), 0 holds the clip.
  float pitch = 1.0f;
  bool loop = false;
  bool playOnAwake = true;
  bool mute = false;

  void Reflect(FieldVisitor& v) override;
  const MethodTable* Methods() const override;

  // Plays `clip` from the start (restarting it when it already plays).
  void Play();
  // Plays a clip once on top of whatever this source plays, at volume x volumeScale.
  void PlayOneShot(const std::string& clipName, float volumeScale = 1.0f);
  // Stops the main clip and every one-shot.
  void Stop();
  bool isPlaying() const;
  // One-shots still sounding.
  int oneShotCount() const;
  // Seconds into the main clip (0 when it does not play). This is playback time, not the clock:
  // inside AudioSource, Component::time() is the clock.
  float time() const;
  // Jumps within the playing main clip.
  void SetTime(float seconds);
  // Length of `clip` in seconds; 0 when it is not known or the source is inactive.
  float clipLength() const;
  // What the backend should hear: 0 when muted, else the volume clamped to 0..1.
  float effectiveVolume() const;

  void OnEnable() override;
  void OnDisable() override;

 private:
  AudioSystem* System() const;
  void StopInWorld();

  mutable bool warnedNoSystem_ = false;
};

}  // namespace engine
