#pragma once

#include <cstdint>

namespace engine {

// The frame clock. Game time is scaled by timeScale; real (unscaled) time is not. During a fixed
// step deltaTime() reads the fixed step length, so FixedUpdate code can use it like Update code.
class Time {
 public:
  static constexpr float kDefaultFixedDeltaTime = 0.02f;
  static constexpr float kDefaultMaximumDeltaTime = 1.0f / 3.0f;
  // Float frame steps summed into double time can land a hair short of a deadline computed from
  // the same steps; a microsecond of slack keeps "wait 0.5 s" from taking one frame too many.
  static constexpr double kDeadlineSlack = 1e-6;
  static bool Reached(double now, double deadline) { return now + kDeadlineSlack >= deadline; }

  float deltaTime() const { return inFixedStep_ ? fixedDeltaTime : deltaTime_; }
  float unscaledDeltaTime() const { return unscaledDeltaTime_; }
  // Game time in seconds since the run began; inside a fixed step, the time of that step.
  double time() const { return inFixedStep_ ? fixedTime_ : time_; }
  double unscaledTime() const { return unscaledTime_; }
  double fixedTime() const { return fixedTime_; }
  std::int64_t frameCount() const { return frameCount_; }
  bool inFixedTimeStep() const { return inFixedStep_; }

  // Game time runs at most this much faster than real time: beyond it, a frame's catch-up of
  // fixed steps would grow without bound.
  static constexpr float kMaxTimeScale = 100.0f;
  // The frame lengths a headless run accepts: a shorter frame barely moves game time on (a run
  // bounded by game time would take for ever), a longer one carries a car past whole stretches.
  static constexpr float kMinHeadlessFrame = 0.0001f;
  static constexpr float kMaxHeadlessFrame = 1.0f;

  float timeScale() const { return timeScale_; }
  // Kept from 0 (and for NaN) to kMaxTimeScale.
  void SetTimeScale(float scale) {
    timeScale_ = scale > 0.0f ? (scale < kMaxTimeScale ? scale : kMaxTimeScale) : 0.0f;
  }

  float fixedDeltaTime = kDefaultFixedDeltaTime;
  float maximumDeltaTime = kDefaultMaximumDeltaTime;

 private:
  friend class World;

  float deltaTime_ = 0.0f;
  float unscaledDeltaTime_ = 0.0f;
  float timeScale_ = 1.0f;
  double time_ = 0.0;
  double unscaledTime_ = 0.0;
  double fixedTime_ = 0.0;
  double fixedAccumulator_ = 0.0;
  std::int64_t frameCount_ = 0;
  bool inFixedStep_ = false;
};

}  // namespace engine
