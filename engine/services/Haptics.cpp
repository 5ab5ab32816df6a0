#include "engine/services/Haptics.h"

namespace engine {

const char* HapticPatternName(HapticPattern pattern) {
  switch (pattern) {
    case HapticPattern::LightImpact:
      return "LightImpact";
    case HapticPattern::MediumImpact:
      return "MediumImpact";
    case HapticPattern::HeavyImpact:
      return "HeavyImpact";
    case HapticPattern::Success:
      return "Success";
    case HapticPattern::Failure:
      return "Failure";
  }
  return "Unknown";
}

Rumble RumbleFor(HapticPattern pattern) {
  // Impacts are short knocks, heavier ones longer and on the deep motor; the outcomes are long
  // enough to tell apart from any knock: a bright buzz for success, a deep drone for failure.
  switch (pattern) {
    case HapticPattern::LightImpact:
      return {0.15f, 0.35f, 40};
    case HapticPattern::MediumImpact:
      return {0.45f, 0.55f, 70};
    case HapticPattern::HeavyImpact:
      return {1.0f, 0.7f, 120};
    case HapticPattern::Success:
      return {0.2f, 0.8f, 300};
    case HapticPattern::Failure:
      return {0.9f, 0.1f, 500};
  }
  return {};
}

void RecordingHaptics::Initialize() {
  ++initializeCount_;
  if (forwardTo_) forwardTo_->Initialize();
}

RecordingHaptics::RecordingHaptics(HapticsService* forwardTo) : forwardTo_(forwardTo) {
  requests_.reserve(kKept);
}

void RecordingHaptics::Play(HapticPattern pattern) {
  if (requests_.size() == kKept) {
    constexpr std::size_t dropped = kKept / 2;
    requests_.erase(requests_.begin(), requests_.begin() + dropped);
    taken_ = taken_ > dropped ? taken_ - dropped : 0;
  }
  requests_.push_back(pattern);
  if (forwardTo_) forwardTo_->Play(pattern);
}

std::vector<HapticPattern> RecordingHaptics::TakeNew() {
  std::vector<HapticPattern> fresh(requests_.begin() + static_cast<std::ptrdiff_t>(taken_),
                                   requests_.end());
  taken_ = requests_.size();
  return fresh;
}

}  // namespace engine
