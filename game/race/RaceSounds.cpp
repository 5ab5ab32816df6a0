/*
 * Turns the state of the countdown and the player's car into sound by polling both once a frame.
 * Start readies the slide source, looping and silent, and LateUpdate then runs three independent
 * steps. The countdown and car steps compare the present state with the one they remembered, so a
 * one-shot sounds on a change and not on every frame. The slide step keeps no such memory and
 * eases the loop's volume towards a target worked out anew each time.
 */
#include "game/race/RaceSounds.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Log.h"
#include "engine/core/Math.h"
#include "engine/core/Time.h"
#include "engine/scene/GameObject.h"
#include "game/race/PathFollower.h"
#include "game/race/Timer.h"

namespace game {

void RaceSounds::Start() {
  if (!countdown || !car || !countdownAudio || !effectsAudio || !slideAudio)
    engine::Log::Error("RaceSounds on '" + gameObject().name() +
                       "' misses its countdown, its car or one of its three audio sources");
  if (slideAudio) {
    slideAudio->clip = slideClip;
    slideAudio->loop = true;
    slideAudio->volume = 0.0f;
  }
  // Takes the car's present state as the baseline, so a car that begins off the path does not
  // sound a launch on the first frame.
  wasOnPath_ = !car || car->onPath;
}

void RaceSounds::LateUpdate() {
  CountdownStep();
  CarStep();
  SlideStep();
}

void RaceSounds::CountdownStep() {
  if (!countdown || !countdownAudio) return;
  if (countdown->isStart) {
    // The count shows the whole seconds left; the one frame of "0" before "GO !!" stays quiet.
    const int whole = static_cast<int>(std::floor(std::fmod(countdown->time, 60.0f)));
    // At time 3.98 the count is 3 and beeps; the following frames down to 3.0 match beepedCount_
    // and stay quiet until 2.99 gives 2.
    if (whole >= 1 && whole != beepedCount_) {
      beepedCount_ = whole;
      countdownAudio->PlayOneShot(beepClip);
    }
  }
  if (countdown->isFinish && !wentOff_) {
    wentOff_ = true;
    countdownAudio->PlayOneShot(goClip);
  }
}

void RaceSounds::CarStep() {
  if (!car) return;
  const bool onPath = car->onPath;
  if (onPath != wasOnPath_ && effectsAudio && car->isActiveAndEnabled())
    effectsAudio->PlayOneShot(onPath ? landingClip : launchClip);
  // Updated even when no clip played, so a change during the car's inactive time is not sounded
  // late.
  wasOnPath_ = onPath;
}

float RaceSounds::SlideVolumeAt(float speed) const {
  // The floor of 0.01 keeps a zero fullSpeed from dividing by zero. With the defaults, speed 22.5
  // gives share 0.5 and volume 0.225.
  const float share = engine::Mathf::Clamp01(speed / std::max(fullSpeed, 0.01f));
  return engine::Mathf::Lerp(slideMinVolume, slideMaxVolume, share);
}

float RaceSounds::SlidePitchAt(float speed) const {
  const float share = engine::Mathf::Clamp01(speed / std::max(fullSpeed, 0.01f));
  return engine::Mathf::Lerp(slideMinPitch, slideMaxPitch, share);
}

void RaceSounds::SlideStep() {
  if (!slideAudio) return;
  // Sliding: from the start until the finish line, while the car is still driven.
  const bool sliding = car && car->isStart && !car->isfinish && car->isActiveAndEnabled();
  // Stays 0 when not sliding, so the rumble fades out at its last pitch.
  float target = 0.0f;
  if (sliding) {
    target = SlideVolumeAt(car->speed) * (car->onPath ? 1.0f : flightVolume);
    // The clock easing to a standstill (the pause) takes the rumble down with it.
    target *= engine::Mathf::Clamp01(time().timeScale());
    slideAudio->pitch = SlidePitchAt(car->speed);
  }
  // Real time: the fade runs on while the clock stands still.
  const float step = slideFadeRate * time().unscaledDeltaTime();
  slideAudio->volume = engine::Mathf::MoveTowards(slideAudio->volume, target, step);
  if (slideAudio->volume > 0.0f && !slideAudio->isPlaying()) slideAudio->Play();
}

void RaceSounds::Reflect(engine::FieldVisitor& v) {
  v.Field("countdown", countdown);
  v.Field("car", car);
  v.Field("countdownAudio", countdownAudio);
  v.Field("effectsAudio", effectsAudio);
  v.Field("slideAudio", slideAudio);
  v.Field("beepClip", beepClip);
  v.Field("goClip", goClip);
  v.Field("launchClip", launchClip);
  v.Field("landingClip", landingClip);
  v.Field("slideClip", slideClip);
  v.Field("fullSpeed", fullSpeed);
  v.Field("slideMinPitch", slideMinPitch);
  v.Field("slideMaxPitch", slideMaxPitch);
  v.Field("slideMinVolume", slideMinVolume);
  v.Field("slideMaxVolume", slideMaxVolume);
  v.Field("flightVolume", flightVolume);
  v.Field("slideFadeRate", slideFadeRate);
}

}  // namespace game
