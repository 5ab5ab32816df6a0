#include <gtest/gtest.h>

#include <chrono>
#include <optional>
#include <sstream>
#include <string>

#include "engine/app/StartupTimeline.h"

namespace engine {
namespace {

using namespace std::chrono_literals;
using Clock = StartupTimeline::Clock;

TEST(StartupTimelineTest, StartTimeIsTheTwentySecondFieldWhateverTheCommandName) {
  struct Case {
    std::string_view line;
    std::optional<unsigned long long> ticks;
  };
  // Fields 3 to 21 are filler here; field 22 is the start time.
  const Case cases[] = {
      {"42 (toboggan) S 1 2 3 4 5 6 7 8 9 10 11 12 13 14 15 16 17 18 777 19 20\n", 777},
      // A command name with spaces and a closing parenthesis of its own.
      {"42 (a b) c)) R 1 2 3 4 5 6 7 8 9 10 11 12 13 14 15 16 17 18 31415926 19", 31415926},
      {"42 (x)  S  1 2 3 4 5 6 7 8 9 10 11 12 13 14 15 16 17 18  9 ", 9},
      // Too short, not a number, no command name.
      {"42 (toboggan) S 1 2 3", std::nullopt},
      {"42 (toboggan) S 1 2 3 4 5 6 7 8 9 10 11 12 13 14 15 16 17 18 12x 19", std::nullopt},
      {"42 (toboggan) S 1 2 3 4 5 6 7 8 9 10 11 12 13 14 15 16 17 18 -5 19", std::nullopt},
      {"42 toboggan S 1 2 3 4 5 6 7 8 9 10 11 12 13 14 15 16 17 18 777 19", std::nullopt},
      {"", std::nullopt},
  };
  for (const Case& c : cases)
    EXPECT_EQ(StartTicksFromStat(c.line), c.ticks) << c.line;
}

TEST(StartupTimelineTest, ThisProcessStartedInThePastButNotLongAgo) {
  const std::optional<Clock::time_point> start = ProcessStartTime();
  ASSERT_TRUE(start.has_value());
  const Clock::time_point now = Clock::now();
  EXPECT_LE(*start, now);
  // The test program has been running for less than an hour.
  EXPECT_GT(*start, now - 1h);
}

TEST(StartupTimelineTest, StepsSplitTheTimeFromTheOriginAndTheReportNamesEach) {
  const Clock::time_point origin = Clock::now() - 100ms;
  StartupTimeline timeline(origin);
  timeline.MarkAt("first", origin + 30ms);
  // A moment before the previous mark takes no time and moves nothing back.
  timeline.MarkAt("backwards", origin + 10ms);
  timeline.MarkAt("second", origin + 80ms);
  ASSERT_EQ(timeline.steps().size(), 3u);
  EXPECT_NEAR(timeline.steps()[0].milliseconds, 30.0, 1e-6);
  EXPECT_NEAR(timeline.steps()[1].milliseconds, 0.0, 1e-6);
  EXPECT_NEAR(timeline.steps()[2].milliseconds, 50.0, 1e-6);
  EXPECT_NEAR(timeline.totalMilliseconds(), 80.0, 1e-6);

  std::ostringstream within;
  timeline.Report(within, 300.0);
  EXPECT_EQ(within.str(),
            "startup: first                                 30.0 ms  38 %\n"
            "startup: backwards                              0.0 ms   0 %\n"
            "startup: second                                50.0 ms  62 %\n"
            "startup: total                                 80.0 ms within the goal of at most "
            "300 ms\n");
  // Work put off until after the launch is told apart, and is not part of the total.
  timeline.MarkAfterward("later");
  EXPECT_NEAR(timeline.totalMilliseconds(), 80.0, 1e-6);
  ASSERT_EQ(timeline.afterward().size(), 1u);
  EXPECT_GE(timeline.afterward()[0].milliseconds, 20.0);  // "now" is 20 ms past the last mark
  std::ostringstream over;
  timeline.Report(over, 50.0);
  EXPECT_NE(over.str().find("\nstartup: then, later "), std::string::npos) << over.str();
  EXPECT_NE(over.str().find("80.0 ms OVER the goal of at most 50 ms"), std::string::npos)
      << over.str();
}

}  // namespace
}  // namespace engine
