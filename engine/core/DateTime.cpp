/*
 * Turns date and time text into moments and back. ParseDateTime takes ISO or everyday notation and
 * gives a WallTime in UTC, which FormatIsoUtc writes out; ParseLocalTime and FormatLocalTime share
 * one fixed-width local form with milliseconds. ToWallTime and ToLocalTime cross between the two
 * kinds through the machine's time zone. The flexible parsers fill a Fields through a Cursor,
 * check its ranges and only then convert it.
 */
#include "engine/core/DateTime.h"

#include <fmt/core.h>

#include <cctype>
#include <ctime>

namespace engine {

namespace {

using namespace std::chrono;

// The digits of text[at, at + count) as a number; false when any of them is not a digit.
bool Digits(std::string_view text, std::size_t at, std::size_t count, int& out) {
  // There is no bounds check here, so the caller must make sure that the text reaches to at +
  // count.
  out = 0;
  for (std::size_t i = at; i < at + count; ++i) {
    if (text[i] < '0' || text[i] > '9') return false;
    out = out * 10 + (text[i] - '0');
  }
  return true;
}

// Reads a text left to right; every reader leaves the cursor where it stopped.
class Cursor {
 public:
  explicit Cursor(std::string_view text) : text_(text) {}

  bool done() const { return at_ == text_.size(); }
  // The '\0' given at the end matches no digit, space or separator, so the readers below stop
  // there without a bounds check of their own.
  char peek() const { return done() ? '\0' : text_[at_]; }

  bool Skip(char c) {
    if (peek() != c) return false;
    ++at_;
    return true;
  }
  void SkipSpaces() {
    while (peek() == ' ')
      ++at_;
  }
  // A run of 1 to `maxDigits` decimal digits; its length is kept in `digits`.
  bool Number(int maxDigits, int& value, int& digits) {
    value = 0;
    digits = 0;
    // Digits beyond the limit stay for the next reader: with a limit of 4, "12345" gives 1234 and
    // leaves the 5, which a following Skip('-') then refuses. The limit also keeps the value
    // within an int, as callers ask for at most 9 digits.
    while (digits < maxDigits && std::isdigit(static_cast<unsigned char>(peek()))) {
      value = value * 10 + (peek() - '0');
      ++at_;
      ++digits;
    }
    return digits > 0;
  }
  bool Number(int maxDigits, int& value) {
    int digits = 0;
    return Number(maxDigits, value, digits);
  }
  // The AM/PM mark, either case: 0 for none, 1 for AM, 2 for PM.
  int Meridiem() {
    // These spaces are used up even when no mark follows; apart from them the cursor moves only
    // when a whole mark is found.
    SkipSpaces();
    const std::string_view rest = text_.substr(at_);
    if (rest.size() < 2 || std::toupper(static_cast<unsigned char>(rest[1])) != 'M') return 0;
    const char first = static_cast<char>(std::toupper(static_cast<unsigned char>(rest[0])));
    if (first != 'A' && first != 'P') return 0;
    at_ += 2;
    return first == 'A' ? 1 : 2;
  }

 private:
  std::string_view text_;
  std::size_t at_ = 0;
};

struct Fields {
  int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0;
};

// The calendar check knows month lengths and leap years, so 2023-02-29 is refused and 2024-02-29
// passes. It has to come before FromLocal, where mktime would quietly roll an impossible date over
// into the next month.
bool ValidDate(const Fields& f) {
  return f.year >= 1900 && f.year <= 9999 &&
         year_month_day{year{f.year}, month{static_cast<unsigned>(f.month)},
                        day{static_cast<unsigned>(f.day)}}
             .ok();
}

bool ValidTime(const Fields& f) {
  return f.hour >= 0 && f.hour <= 23 && f.minute >= 0 && f.minute <= 59 && f.second >= 0 &&
         f.second <= 59;
}

// Takes the fields as they stand, with no time zone; ParseIso applies a written offset to the
// result afterwards.
WallTime AsUtc(const Fields& f) {
  const sys_days date = year_month_day{year{f.year}, month{static_cast<unsigned>(f.month)},
                                       day{static_cast<unsigned>(f.day)}};
  return date + hours{f.hour} + minutes{f.minute} + seconds{f.second};
}

// The moment a local date and time names in this machine's time zone (its own rules for
// daylight saving decide an ambiguous hour).
std::optional<WallTime> FromLocal(const Fields& f) {
  std::tm local{};
  // std::tm counts years from 1900 and months from 0, so March 2024 is stored as 124 and 2.
  local.tm_year = f.year - 1900;
  local.tm_mon = f.month - 1;
  local.tm_mday = f.day;
  local.tm_hour = f.hour;
  local.tm_min = f.minute;
  local.tm_sec = f.second;
  // A negative value makes mktime work out for itself whether daylight saving applies on that
  // date.
  local.tm_isdst = -1;
  const std::time_t t = std::mktime(&local);
  if (t == static_cast<std::time_t>(-1)) return std::nullopt;
  return WallTime{seconds{t}};
}

// "H:mm[:ss]" with an optional fraction of a second after the seconds.
bool ReadTime(Cursor& c, Fields& f) {
  // Only the shape is read here: "25:00" gets through and is turned down later by ValidTime.
  // Seconds stay 0 when they are not written.
  if (!c.Number(2, f.hour) || !c.Skip(':') || !c.Number(2, f.minute)) return false;
  if (c.Skip(':')) {
    if (!c.Number(2, f.second)) return false;
    if (c.Skip('.') || c.Skip(',')) {
      // The fraction must have at least one digit and is then dropped, so 10:00:00.9 reads as
      // 10:00:00.
      int ignored = 0;
      if (!c.Number(9, ignored)) return false;
    }
  }
  return true;
}

// "Z", "+HH:MM", "+HHMM", "+HH" (or with "-"): the offset from UTC in seconds.
bool ReadOffset(Cursor& c, bool& present, int& offsetSeconds) {
  present = false;
  offsetSeconds = 0;
  if (c.Skip('Z') || c.Skip('z')) {
    present = true;
    return true;
  }
  // The sign is noted before Skip moves past it. Text with neither sign nor Z is no error:
  // `present` stays false and the caller takes the time as local.
  const bool east = c.peek() == '+';
  if (!c.Skip('+') && !c.Skip('-')) return true;
  present = true;
  int hh = 0, mm = 0, digits = 0;
  // Number also accepts a single digit, so the digit count is checked to insist on two.
  if (!c.Number(2, hh, digits) || digits != 2 || hh > 14) return false;
  c.Skip(':');
  if (!c.done() && (!c.Number(2, mm, digits) || digits != 2 || mm > 59)) return false;
  // "+05:30" gives 5 * 3600 + 30 * 60 = 19800, and "-0800" gives -28800.
  offsetSeconds = (hh * 3600 + mm * 60) * (east ? 1 : -1);
  return true;
}

std::optional<WallTime> ParseIso(std::string_view text) {
  Cursor c(text);
  Fields f;
  int digits = 0;
  // The year needs exactly four digits, while month and day may have one or two.
  if (!c.Number(4, f.year, digits) || digits != 4 || !c.Skip('-') || !c.Number(2, f.month) ||
      !c.Skip('-') || !c.Number(2, f.day))
    return std::nullopt;
  if (!c.Skip('T') && !c.Skip('t') && !c.Skip(' ')) return std::nullopt;
  bool hasOffset = false;
  int offset = 0;
  if (!ReadTime(c, f) || !ReadOffset(c, hasOffset, offset) || !c.done()) return std::nullopt;
  if (!ValidDate(f) || !ValidTime(f)) return std::nullopt;
  if (!hasOffset) return FromLocal(f);
  // An offset east of UTC means the local clock is ahead, so it is subtracted: 05:30 at +05:30 is
  // 00:00 UTC.
  return AsUtc(f) - seconds{offset};
}

// Reads three numbers with the same separator between them, then a time and an optional AM or PM.
// Which number is the year is settled by its digit count, so the numbers are held apart until the
// whole text has been read.
std::optional<WallTime> ParseCultural(std::string_view text) {
  Cursor c(text);
  int a = 0, b = 0, y = 0, firstDigits = 0;
  if (!c.Number(4, a, firstDigits)) return std::nullopt;
  const char separator = c.peek();
  if (separator != '/' && separator != '.' && separator != '-') return std::nullopt;
  c.Skip(separator);
  int lastDigits = 0;
  if (!c.Number(2, b) || !c.Skip(separator) || !c.Number(4, y, lastDigits)) return std::nullopt;
  c.SkipSpaces();
  Fields f;
  if (!ReadTime(c, f)) return std::nullopt;
  const int meridiem = c.Meridiem();
  c.SkipSpaces();
  if (!c.done()) return std::nullopt;

  if (firstDigits == 4) {  // year first: yyyy/MM/dd
    f.year = a;
    f.month = b;
    f.day = y;
  } else if (lastDigits == 4) {
    f.year = y;
    // A 12-hour clock goes with the month-first order of US English; the 24-hour cultures put
    // the day first. A second number above 12 can only be a day.
    const bool monthFirst = separator == '/' && (meridiem != 0 || b > 12);
    // "3/4/2024 2:05 PM" is March 4, while "3/4/2024 14:05" is 3 April. "3/14/2024 14:05" is March
    // 14, since 14 cannot be a month.
    f.month = monthFirst ? a : b;
    f.day = monthFirst ? b : a;
  } else {
    return std::nullopt;
  }
  if (meridiem != 0) {
    if (f.hour < 1 || f.hour > 12) return std::nullopt;
    // The remainder turns 12 into 0 first, so 12 AM becomes 0, 12 PM becomes 12 and 2 PM becomes
    // 14.
    f.hour = f.hour % 12 + (meridiem == 2 ? 12 : 0);
  }
  if (!ValidDate(f) || !ValidTime(f)) return std::nullopt;
  return FromLocal(f);
}

}  // namespace

std::string FormatIsoUtc(WallTime moment) {
  // Rounding down rather than towards zero keeps the time of day from going negative for moments
  // before 1970.
  const sys_days date = floor<days>(moment);
  const year_month_day ymd{date};
  const hh_mm_ss<seconds> time{moment - date};
  return fmt::format("{:04}-{:02}-{:02}T{:02}:{:02}:{:02}Z", static_cast<int>(ymd.year()),
                     static_cast<unsigned>(ymd.month()), static_cast<unsigned>(ymd.day()),
                     time.hours().count(), time.minutes().count(), time.seconds().count());
}

std::optional<WallTime> ParseDateTime(std::string_view text) {
  constexpr std::size_t kMaxLength = 64;
  while (!text.empty() && text.front() == ' ')
    text.remove_prefix(1);
  while (!text.empty() && text.back() == ' ')
    text.remove_suffix(1);
  // The length is measured after the outer spaces are gone, so padding does not count towards the
  // limit.
  if (text.empty() || text.size() > kMaxLength) return std::nullopt;
  // ISO goes first, and what it refuses gets a second try: "2024-3-14 9:05 PM" fails there on the
  // PM and is then read as year first.
  if (auto iso = ParseIso(text)) return iso;
  return ParseCultural(text);
}

WallTime ToWallTime(LocalTime local) {
  const local_days date = floor<days>(local);
  const year_month_day ymd{date};
  // Milliseconds are rounded down here, since a WallTime is built from whole seconds.
  const hh_mm_ss<seconds> time{floor<seconds>(local) - date};
  Fields f;
  f.year = static_cast<int>(ymd.year());
  f.month = static_cast<int>(static_cast<unsigned>(ymd.month()));
  f.day = static_cast<int>(static_cast<unsigned>(ymd.day()));
  f.hour = static_cast<int>(time.hours().count());
  f.minute = static_cast<int>(time.minutes().count());
  f.second = static_cast<int>(time.seconds().count());
  // Outside what the machine's calendar covers, the local time is taken as UTC.
  if (const std::optional<WallTime> moment = FromLocal(f)) return *moment;
  return AsUtc(f);
}

LocalTime ToLocalTime(WallTime moment) {
  const std::time_t whole = static_cast<std::time_t>(moment.time_since_epoch().count());
  std::tm local{};
  // When the system cannot convert the moment, its UTC reading is returned as the local time, the
  // counterpart of the fallback in ToWallTime.
  if (!localtime_r(&whole, &local)) return LocalTime{moment.time_since_epoch()};
  return MakeLocalTime(local.tm_year + 1900, static_cast<unsigned>(local.tm_mon + 1),
                       static_cast<unsigned>(local.tm_mday), local.tm_hour, local.tm_min,
                       local.tm_sec);
}

// The date is not checked, so callers must pass one that exists. The clock parts are simply added,
// so an hour of 24 lands on the next day.
LocalTime MakeLocalTime(int year, unsigned month, unsigned day, int hour, int minute, int second,
                        int millisecond) {
  const std::chrono::local_days date{std::chrono::year{year} / std::chrono::month{month} /
                                     std::chrono::day{day}};
  return LocalTime{date.time_since_epoch()} + hours(hour) + minutes(minute) + seconds(second) +
         milliseconds(millisecond);
}

// For years 1 to 9999 the result is the 23 characters that ParseLocalTime reads back, such as
// 2024-03-14T09:05:07.250.
std::string FormatLocalTime(LocalTime time) {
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
  // The length test above makes these fixed positions valid. Signs and spaces are refused because
  // each place must hold a digit, so none of the numbers can be negative.
  if (!Digits(text, 0, 4, year) || !Digits(text, 5, 2, month) || !Digits(text, 8, 2, day) ||
      !Digits(text, 11, 2, hour) || !Digits(text, 14, 2, minute) || !Digits(text, 17, 2, second) ||
      !Digits(text, 20, 3, millisecond))
    return std::nullopt;
  const std::chrono::year_month_day date{std::chrono::year{year},
                                         std::chrono::month{static_cast<unsigned>(month)},
                                         std::chrono::day{static_cast<unsigned>(day)}};
  // The date is checked before MakeLocalTime, which relies on it. Year 0000 is refused, and three
  // digits cannot push the milliseconds above 999.
  if (year < 1 || !date.ok() || hour > 23 || minute > 59 || second > 59) return std::nullopt;
  return MakeLocalTime(year, static_cast<unsigned>(month), static_cast<unsigned>(day), hour, minute,
                       second, millisecond);
}

}  // namespace engine
