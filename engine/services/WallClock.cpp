/*
 * Converts between the host's clock, calendar fields and one fixed text layout. The clock and the
 * parser both build their result through MakeLocalTime, which does plain arithmetic, so the parser
 * checks the fields first. Formatting and parsing share the layout and keep milliseconds, so a
 * time in years 1 to 9999 survives the round trip.
 */
#include "engine/services/WallClock.h"

#include <time.h>

#include <cstdio>

namespace engine {

namespace {

using std::chrono::days;
using std::chrono::hours;
using std::chrono::milliseconds;
using std::chrono::minutes;
using std::chrono::seconds;

// The digits of text[at, at + count) as a number; false when any of them is not a digit.
bool Digits(std::string_view text, std::size_t at, std::size_t count, int& out) {
  out = 0;
  for (std::size_t i = at; i < at + count; ++i) {
    if (text[i] < '0' || text[i] > '9') return false;
    out = out * 10 + (text[i] - '0');
  }
  return true;
}

}  // namespace

LocalTime HostClock::Now() const {
  const auto now = std::chrono::system_clock::now();
  const time_t whole = std::chrono::system_clock::to_time_t(now);
  struct tm local {};
  localtime_r(&whole, &local);
  const auto sinceSecond =
      std::chrono::duration_cast<milliseconds>(now.time_since_epoch()) % seconds(1);
  // The remainder is negative for a time before 1970; adding 1000 brings it into 0 to 999, so -250
  // becomes 750.
  const int millisecond = static_cast<int>((sinceSecond.count() + 1000) % 1000);
  // tm counts years from 1900 and months from 0. The offset is added after the zone conversion, so
  // it moves the local reading by exactly that much, even across a daylight-saving change.
  return MakeLocalTime(local.tm_year + 1900, static_cast<unsigned>(local.tm_mon + 1),
                       static_cast<unsigned>(local.tm_mday), local.tm_hour, local.tm_min,
                       local.tm_sec, millisecond) +
         offset;
}

LocalTime MakeLocalTime(int year, unsigned month, unsigned day, int hour, int minute, int second,
                        int millisecond) {
  const std::chrono::local_days date{std::chrono::year{year} / std::chrono::month{month} /
                                     std::chrono::day{day}};
  // The time of day is summed without range checks, so hour 25 on the 1st gives 01:00 on the 2nd.
  return LocalTime{date.time_since_epoch()} + hours(hour) + minutes(minute) + seconds(second) +
         milliseconds(millisecond);
}

std::string FormatLocalTime(LocalTime time) {
  // Rounds down rather than toward zero, so the time of day is never negative: one millisecond
  // before 1970 is 23:59:59.999 on 31 December 1969.
  const auto date = std::chrono::floor<days>(time);
  const std::chrono::year_month_day ymd{date};
  const std::chrono::hh_mm_ss<milliseconds> clock{time - date};
  char text[32];
  std::snprintf(
      text, sizeof text, "%04d-%02u-%02uT%02d:%02d:%02d.%03d", static_cast<int>(ymd.year()),
      static_cast<unsigned>(ymd.month()), static_cast<unsigned>(ymd.day()),
      static_cast<int>(clock.hours().count()), static_cast<int>(clock.minutes().count()),
      static_cast<int>(clock.seconds().count()), static_cast<int>(clock.subseconds().count()));
  return text;
}

std::optional<LocalTime> ParseLocalTime(std::string_view text) {
  // 0123456789012345678901
  // YYYY-MM-DDTHH:MM:SS.mmm
  if (text.size() != 23 || text[4] != '-' || text[7] != '-' || text[10] != 'T' || text[13] != ':' ||
      text[16] != ':' || text[19] != '.')
    return std::nullopt;
  int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0, millisecond = 0;
  // Each field must be digits throughout, so signs and spaces are refused. The length check above
  // keeps every index within the text.
  if (!Digits(text, 0, 4, year) || !Digits(text, 5, 2, month) || !Digits(text, 8, 2, day) ||
      !Digits(text, 11, 2, hour) || !Digits(text, 14, 2, minute) || !Digits(text, 17, 2, second) ||
      !Digits(text, 20, 3, millisecond))
    return std::nullopt;
  const std::chrono::year_month_day date{std::chrono::year{year},
                                         std::chrono::month{static_cast<unsigned>(month)},
                                         std::chrono::day{static_cast<unsigned>(day)}};
  // ok() knows month lengths and leap years: 2024-02-29 passes, 2023-02-29 does not. Milliseconds
  // need no check, as three digits cannot exceed 999.
  if (year < 1 || !date.ok() || hour > 23 || minute > 59 || second > 59) return std::nullopt;
  return MakeLocalTime(year, static_cast<unsigned>(month), static_cast<unsigned>(day), hour, minute,
                       second, millisecond);
}

}  // namespace engine
