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

void RecordingHaptics::Play(HapticPattern pattern) {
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
