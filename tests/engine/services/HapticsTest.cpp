#include <gtest/gtest.h>

#include "engine/services/Haptics.h"

namespace engine {
namespace {

class CountingHaptics : public HapticsService {
 public:
  int plays = 0;
  int inits = 0;
  void Initialize() override { ++inits; }
  void Play(HapticPattern) override { ++plays; }
};

TEST(HapticsTest, RecorderKeepsRequestsHandsThemOnAndReportsOnlyNewOnes) {
  CountingHaptics device;
  RecordingHaptics recorder(&device);
  recorder.Initialize();
  recorder.Play(HapticPattern::LightImpact);
  recorder.Play(HapticPattern::Failure);
  EXPECT_EQ(recorder.TakeNew(),
            (std::vector<HapticPattern>{HapticPattern::LightImpact, HapticPattern::Failure}));
  EXPECT_TRUE(recorder.TakeNew().empty());
  recorder.Play(HapticPattern::Success);
  EXPECT_EQ(recorder.TakeNew(), std::vector<HapticPattern>{HapticPattern::Success});
  EXPECT_EQ(recorder.requests().size(), 3u);
  EXPECT_EQ(device.plays, 3);
  EXPECT_EQ(device.inits, 1);
  EXPECT_STREQ(HapticPatternName(HapticPattern::MediumImpact), "MediumImpact");
}

}  // namespace
}  // namespace engine
