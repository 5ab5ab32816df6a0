/*
 * Checks that RecordingHaptics keeps each requested pattern, hands it on to an optional target and
 * reports it as new exactly once, and that RumbleFor gives usable motor strengths and durations.
 * The target comes from the constructor or is joined later through ForwardTo; without one the
 * recorder only records. Two test doubles sit at the end of the chain: one counts calls, the other
 * stores each Rumble that reaches it by way of RumbleHaptics.
 */
#include <gtest/gtest.h>

#include "engine/services/Haptics.h"

#include <iterator>
#include <vector>

namespace engine {
namespace {

// Ignores which pattern is played, so it proves how many requests arrived but not their order; the
// recorder's own list covers the order.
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
  // Taking uses up the news but not the history: this second call finds nothing, yet requests()
  // still holds all three patterns at the end.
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
  // Adding 10 on the left keeps the unsigned comparison from wrapping. If kKept were 200, i would
  // run from 0 to 189 and make 190 requests.
  for (std::size_t i = 0; i + 10 < RecordingHaptics::kKept; ++i)
    recorder.Play(HapticPattern::LightImpact);
  EXPECT_EQ(recorder.TakeNew().size(), RecordingHaptics::kKept - 10);
  // Past the bound the oldest requests go; the ones not yet taken are all still reported.
  for (int i = 0; i < 100; ++i)
    recorder.Play(i % 2 == 0 ? HapticPattern::Success : HapticPattern::Failure);
  // The total is now kKept - 10 + 100, or 90 past the bound, so old requests have been dropped
  // between two calls of TakeNew. What counts as new must survive that shift.
  const std::vector<HapticPattern> fresh = recorder.TakeNew();
  ASSERT_EQ(fresh.size(), 100u);
  EXPECT_EQ(fresh.front(), HapticPattern::Success);
  EXPECT_EQ(fresh.back(), HapticPattern::Failure);
  EXPECT_LE(recorder.requests().size(), RecordingHaptics::kKept);
}

class RecordingRumble : public RumbleOutput {
 public:
  std::vector<Rumble> played;
  void PlayRumble(const Rumble& rumble) override { played.push_back(rumble); }
};

// Written out by hand, so a pattern added to the enum is covered by the loops below only once it
// is listed here.
constexpr HapticPattern kPatterns[] = {HapticPattern::LightImpact, HapticPattern::MediumImpact,
                                       HapticPattern::HeavyImpact, HapticPattern::Success,
                                       HapticPattern::Failure};

TEST(HapticsTest, EveryPatternRumblesWithinTheMotorsRangeAndHeavierKnocksHarder) {
  for (HapticPattern pattern : kPatterns) {
    const Rumble r = RumbleFor(pattern);
    SCOPED_TRACE(HapticPatternName(pattern));
    EXPECT_GT(r.lowFrequency + r.highFrequency, 0.0f);
    EXPECT_GE(r.lowFrequency, 0.0f);
    EXPECT_LE(r.lowFrequency, 1.0f);
    EXPECT_GE(r.highFrequency, 0.0f);
    EXPECT_LE(r.highFrequency, 1.0f);
    // Long enough to feel, short enough never to drown the next one.
    EXPECT_GE(r.milliseconds, 20);
    EXPECT_LE(r.milliseconds, 600);
  }
  const Rumble light = RumbleFor(HapticPattern::LightImpact);
  const Rumble medium = RumbleFor(HapticPattern::MediumImpact);
  const Rumble heavy = RumbleFor(HapticPattern::HeavyImpact);
  EXPECT_LT(light.lowFrequency, medium.lowFrequency);
  EXPECT_LT(medium.lowFrequency, heavy.lowFrequency);
  EXPECT_LT(light.milliseconds, medium.milliseconds);
  EXPECT_LT(medium.milliseconds, heavy.milliseconds);
  // The outcomes outlast every knock, so they are told apart from a bump.
  EXPECT_GT(RumbleFor(HapticPattern::Success).milliseconds, heavy.milliseconds);
  EXPECT_GT(RumbleFor(HapticPattern::Failure).milliseconds, heavy.milliseconds);
}

TEST(HapticsTest, RecorderForwardsToTheControllerRumbleOnceJoined) {
  RecordingRumble controller;
  RumbleHaptics rumble(controller);
  RecordingHaptics recorder;
  recorder.Play(HapticPattern::LightImpact);  // before a controller is joined: recorded only
  recorder.ForwardTo(&rumble);
  for (HapticPattern pattern : kPatterns)
    recorder.Play(pattern);
  // Has to be an ASSERT, because the loop below indexes played by the position in kPatterns.
  ASSERT_EQ(controller.played.size(), std::size(kPatterns));
  for (std::size_t i = 0; i < std::size(kPatterns); ++i) {
    EXPECT_EQ(controller.played[i].milliseconds, RumbleFor(kPatterns[i]).milliseconds);
    EXPECT_EQ(controller.played[i].lowFrequency, RumbleFor(kPatterns[i]).lowFrequency);
  }
  recorder.ForwardTo(nullptr);
  recorder.Play(HapticPattern::Failure);
  EXPECT_EQ(controller.played.size(), std::size(kPatterns));
  // One request before joining, five while joined and one after leaving make seven; the controller
  // saw only the middle five.
  EXPECT_EQ(recorder.requests().size(), std::size(kPatterns) + 2);
}

}  // namespace
}  // namespace engine
