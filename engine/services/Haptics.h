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

}  // namespace engine
