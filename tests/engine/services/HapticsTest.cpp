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

TEST(HapticsTest, RecorderKeepsTheLatestRequestsAndStillReportsEachNewOneOnce) {
  RecordingHaptics recorder;
  for (std::size_t i = 0; i + 10 < RecordingHaptics::kKept; ++i)
    recorder.Play(HapticPattern::LightImpact);
  EXPECT_EQ(recorder.TakeNew().size(), RecordingHaptics::kKept - 10);
  // Past the bound the oldest requests go; the ones not yet taken are all still reported.
  for (int i = 0; i < 100; ++i)
    recorder.Play(i % 2 == 0 ? HapticPattern::Success : HapticPattern::Failure);
  const std::vector<HapticPattern> fresh = recorder.TakeNew();
  ASSERT_EQ(fresh.size(), 100u);
  EXPECT_EQ(fresh.front(), HapticPattern::Success);
  EXPECT_EQ(fresh.back(), HapticPattern::Failure);
  EXPECT_LE(recorder.requests().size(), RecordingHaptics::kKept);
}

}  // namespace
}  // namespace engine
