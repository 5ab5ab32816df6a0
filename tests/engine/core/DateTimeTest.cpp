#include <gtest/gtest.h>

#include <stdlib.h>

#include <ctime>
#include <string>

#include "engine/core/DateTime.h"

namespace engine {
namespace {

using namespace std::chrono;

WallTime Utc(int y, int mo, int d, int h, int mi, int s) {
  return sys_days{year{y} / mo / d} + hours{h} + minutes{mi} + seconds{s};
}

// Local times are read in a zone five hours behind UTC without daylight saving, so a reading that
// ignored the zone (or applied it twice) shows.
class DateTimeTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (const char* tz = getenv("TZ")) saved_ = tz;
    setenv("TZ", "EST5", 1);
    tzset();
  }
  void TearDown() override {
    if (saved_.empty()) {
      unsetenv("TZ");
    } else {
      setenv("TZ", saved_.c_str(), 1);
    }
    tzset();
  }

 private:
  std::string saved_;
};

TEST_F(DateTimeTest, WritesIsoUtcThatReadsBack) {
  const WallTime moments[] = {Utc(2026, 12, 25, 14, 32, 8), Utc(2024, 2, 29, 0, 0, 0),
                              Utc(1999, 1, 1, 23, 59, 59)};
  EXPECT_EQ(FormatIsoUtc(moments[0]), "2026-12-25T14:32:08Z");
  EXPECT_EQ(FormatIsoUtc(moments[1]), "2024-02-29T00:00:00Z");
  for (const WallTime moment : moments)
    EXPECT_EQ(ParseDateTime(FormatIsoUtc(moment)), moment) << FormatIsoUtc(moment);
}

TEST_F(DateTimeTest, ReadsTheFormsEarlierVersionsAndCulturesWrote) {
  const WallTime eightLocal = Utc(2026, 12, 23, 13, 0, 0);  // 08:00 in the test's zone
  const struct {
    const char* text;
    WallTime expected;
  } cases[] = {
      {"2026-12-23T13:00:00Z", eightLocal},
      {"2026-12-23t13:00:00.250z", eightLocal},
      {"2026-12-23T15:00:00+02:00", eightLocal},
      {"2026-12-23T12:30:00-0030", eightLocal},
      {"2026-12-23 08:00:00", eightLocal},  // no zone: local
      {"2026-12-23T08:00", eightLocal},
      {"2026-12-23T08:00:00.000", eightLocal},  // the local form the claim time is kept in
      {"12/23/2026 8:00:00 AM", eightLocal},    // US English
      {"12/23/2026 8:00:00 pm", eightLocal + hours{12}},
      {"1/2/2026 12:00:00 AM", Utc(2026, 1, 2, 5, 0, 0)},    // midnight, month first
      {"1/2/2026 12:15:00 PM", Utc(2026, 1, 2, 17, 15, 0)},  // noon
      {"23/12/2026 08:00:00", eightLocal},                   // British, French…
      {"1/2/2026 08:00", Utc(2026, 2, 1, 13, 0, 0)},         // day first without AM/PM
      {"12/23/2026 08:00:00", eightLocal},                   // 23 cannot be a month
      {"23.12.2026 08:00:00", eightLocal},                   // German, Russian
      {"2026/12/23 08:00:00", eightLocal},                   // Japanese, Chinese
      {"  2026-12-23T13:00:00Z  ", eightLocal},
  };
  for (const auto& c : cases) {
    const std::optional<WallTime> read = ParseDateTime(c.text);
    ASSERT_TRUE(read.has_value()) << c.text;
    EXPECT_EQ(FormatIsoUtc(*read), FormatIsoUtc(c.expected)) << c.text;
  }
}

TEST_F(DateTimeTest, RefusesWhatIsNotADateAndTime) {
  const char* texts[] = {"",
                         "   ",
                         "yesterday",
                         "2026-12-23",  // no time of day
                         "2026-13-01T00:00:00Z",
                         "2026-02-29T00:00:00Z",  // not a leap year
                         "2026-12-23T24:00:00Z",
                         "2026-12-23T10:60:00Z",
                         "2026-12-23T10:00:00+15:00",
                         "2026-12-23T10:00:00Zjunk",
                         "13/13/2026 08:00:00",
                         "12/23/2026 13:00:00 PM",
                         "12/23/26 08:00:00",  // two-digit year
                         "23.12.2026",
                         "0001-01-01T00:00:00Z",
                         "2026-12-23T08:00:00Z and a very long tail that goes past any date text"};
  for (const char* text : texts)
    EXPECT_FALSE(ParseDateTime(text).has_value()) << '"' << text << '"';
}

TEST_F(DateTimeTest, LocalTimesAndMomentsConvertByTheZone) {
  const LocalTime eightLocal = MakeLocalTime(2026, 12, 23, 8, 0, 0);
  EXPECT_EQ(ToWallTime(eightLocal), Utc(2026, 12, 23, 13, 0, 0));
  EXPECT_EQ(ToLocalTime(Utc(2026, 12, 23, 13, 0, 0)), eightLocal);
  // The milliseconds of the wall clock are dropped, not rounded.
  EXPECT_EQ(ToWallTime(eightLocal + milliseconds{999}), Utc(2026, 12, 23, 13, 0, 0));
  // Across midnight and the year.
  EXPECT_EQ(ToLocalTime(Utc(2027, 1, 1, 2, 0, 0)), MakeLocalTime(2026, 12, 31, 21, 0, 0));
}

// In a zone with daylight saving the offset follows the date: the same time of day names
// moments an hour apart in winter and summer.
TEST_F(DateTimeTest, LocalTimesFollowDaylightSaving) {
  setenv("TZ", "CET-1CEST,M3.5.0,M10.5.0/3", 1);
  tzset();
  EXPECT_EQ(ToWallTime(MakeLocalTime(2026, 1, 15, 9, 30, 0)), Utc(2026, 1, 15, 8, 30, 0));
  EXPECT_EQ(ToWallTime(MakeLocalTime(2026, 7, 15, 9, 30, 0)), Utc(2026, 7, 15, 7, 30, 0));
  // The clocks go forward at 01:00 UTC: a second later the local time is an hour on.
  EXPECT_EQ(ToLocalTime(Utc(2026, 3, 29, 0, 59, 59)), MakeLocalTime(2026, 3, 29, 1, 59, 59));
  EXPECT_EQ(ToLocalTime(Utc(2026, 3, 29, 1, 0, 0)), MakeLocalTime(2026, 3, 29, 3, 0, 0));
  for (const WallTime moment : {Utc(2026, 3, 29, 1, 0, 0), Utc(2026, 7, 15, 7, 30, 0)})
    EXPECT_EQ(ToWallTime(ToLocalTime(moment)), moment) << FormatIsoUtc(moment);
}

}  // namespace
}  // namespace engine
