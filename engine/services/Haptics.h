#pragma once

#include <cstddef>
#include <span>
#include <string>
#include <vector>

namespace engine {

// The five preset vibration patterns of the platform's haptics.
enum class HapticPattern { LightImpact, MediumImpact, HeavyImpact, Success, Failure };

const char* HapticPatternName(HapticPattern pattern);

// Plays preset vibration patterns. Fire-and-forget: a device without haptics simply does nothing.
class HapticsService {
 public:
  virtual ~HapticsService() = default;
  virtual void Initialize() {}
  virtual void Play(HapticPattern pattern) = 0;
};

// A haptics service that remembers every request, for headless runs, tests and the scenario
// runner ("haptics" records), and hands them on to another service if one is given.
class RecordingHaptics final : public HapticsService {
 public:
  explicit RecordingHaptics(HapticsService* forwardTo = nullptr);

  // Where requests go on from now on (null: nowhere); it must outlive this service's use.
  void ForwardTo(HapticsService* forwardTo) { forwardTo_ = forwardTo; }

  void Initialize() override;
  void Play(HapticPattern pattern) override;

  const std::vector<HapticPattern>& requests() const { return requests_; }
  int initializeCount() const { return initializeCount_; }
  // The requests since the previous call. Only the latest `kKept` requests are remembered, so a
  // long session's record stays small and a request never allocates.
  static constexpr std::size_t kKept = 1024;
  std::vector<HapticPattern> TakeNew();

 private:
  HapticsService* forwardTo_;
  std::vector<HapticPattern> requests_;
  std::size_t taken_ = 0;
  int initializeCount_ = 0;
};

// One rumble of a game controller: the strengths of its low- and high-frequency motors (0..1)
// and how long they run.
struct Rumble {
  float lowFrequency = 0.0f;
  float highFrequency = 0.0f;
  int milliseconds = 0;
};

// The rumble that stands for each pattern on a game controller.
Rumble RumbleFor(HapticPattern pattern);

// Something that can rumble: the connected game controllers.
class RumbleOutput {
 public:
  virtual ~RumbleOutput() = default;
  virtual void PlayRumble(const Rumble& rumble) = 0;
};

// Haptics as game-controller rumble: each pattern plays its rumble on the output.
class RumbleHaptics final : public HapticsService {
 public:
  explicit RumbleHaptics(RumbleOutput& output) : output_(output) {}
  void Play(HapticPattern pattern) override { output_.PlayRumble(RumbleFor(pattern)); }

 private:
  RumbleOutput& output_;
};

}  // namespace engine
