#pragma once

#include <string>

#include "engine/audio/AudioSource.h"
#include "engine/scene/Component.h"
#include "engine/scene/Reflection.h"

namespace game {

class PathFollower;
class Timer;

// The race's own sounds, heard from the player's point of view: a beep for each number of the
// start countdown and a higher one for "GO !!", a whoosh when the player's car launches into the
// air, a thump when it lands, and the slide's rumble, which rises in pitch and loudness with the
// car's speed, drops to a hush in flight, fades out past the finish and falls silent with the
// clock. It only watches the countdown and the car (late in the frame, after both have moved),
// so neither has to know about it.
class RaceSounds final : public engine::Component {
  TOBOGGAN_COMPONENT(RaceSounds)

 public:
  engine::Ref<Timer> countdown;
  engine::Ref<PathFollower> car;
  // One-shots: the countdown's beeps, and the car's launches and landings.
  engine::Ref<engine::AudioSource> countdownAudio;
  engine::Ref<engine::AudioSource> effectsAudio;
  // Loops `slideClip` while the race runs.
  engine::Ref<engine::AudioSource> slideAudio;
  std::string beepClip = "countdownBeep";
  std::string goClip = "countdownGo";
  std::string launchClip = "whoosh";
  std::string landingClip = "thump";
  std::string slideClip = "engineHum";
  // The speed (world units a second) at which the slide sounds its loudest and highest.
  float fullSpeed = 45.0f;
  float slideMinPitch = 0.6f;
  float slideMaxPitch = 1.5f;
  float slideMinVolume = 0.1f;
  float slideMaxVolume = 0.35f;
  // Share of the slide's loudness left while the car is in the air.
  float flightVolume = 0.25f;
  // How fast the slide's loudness follows its target, per real second (a fade, not a click).
  float slideFadeRate = 3.0f;

  void Start() override;
  void LateUpdate() override;
  void Reflect(engine::FieldVisitor& v) override;

  // The slide's loudness and pitch for a car at `speed`, before the flight and clock factors.
  float SlideVolumeAt(float speed) const;
  float SlidePitchAt(float speed) const;

 private:
  void CountdownStep();
  void CarStep();
  void SlideStep();

  // The countdown number last beeped (0: none yet), and whether "GO !!" has sounded.
  int beepedCount_ = 0;
  bool wentOff_ = false;
  bool wasOnPath_ = true;
};

}  // namespace game
