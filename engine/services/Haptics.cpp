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
