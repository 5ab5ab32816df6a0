#pragma once

#include <chrono>
#include <optional>
#include <string>
#include <string_view>

namespace engine {

// A moment on the wall clock, to the second.
using WallTime = std::chrono::sys_seconds;

// The one form the game writes moments in: ISO 8601 in UTC, "2026-12-25T14:32:28Z". It reads the
// same under every locale and time zone.
std::string FormatIsoUtc(WallTime moment);

// Reads a moment the game or an earlier version of it may have written:
// - ISO 8601: "2026-12-25T14:32:28Z", with an offset ("+01:00", "-0500") or, without either, as
//   local time; a space may stand for the "T", fractions of a second are ignored;
// - the general date-and-time patterns of the common phone cultures, as local time:
//   "12/25/2026 2:32:28 PM" (month first when there is an AM/PM mark), "25/12/2026 14:32:28"
//   (day first without one, unless the second number cannot be a month), "25.12.2026 14:32:28",
//   "2026/12/25 14:32:28"; seconds may be left out.
// Anything else, or an impossible date or time, is nothing. Texts over 64 characters are refused.
std::optional<WallTime> ParseDateTime(std::string_view text);

// A date and time on the device's wall clock, in its own time zone, to the millisecond: what the
// wall clock shows.
using LocalTime = std::chrono::local_time<std::chrono::milliseconds>;

// The moment a local date and time names in this machine's time zone, to the second (its own
// rules for daylight saving decide an hour that occurs twice; one skipped over moves forward).
WallTime ToWallTime(LocalTime local);
// The local date and time of a moment in this machine's time zone.
LocalTime ToLocalTime(WallTime moment);

// The local date and time of a calendar date and a time of day.
LocalTime MakeLocalTime(int year, unsigned month, unsigned day, int hour = 0, int minute = 0,
                        int second = 0, int millisecond = 0);

// "YYYY-MM-DDTHH:MM:SS.mmm", local time without a zone: one layout, whatever the device's
// language or region, so a time written under one setting reads back under any other.
// ParseDateTime reads it too (as local time, the milliseconds dropped).
std::string FormatLocalTime(LocalTime time);
// The time of a text in FormatLocalTime's layout; nothing for any other text (another layout,
// a date or time of day that does not exist, a year outside 1..9999).
std::optional<LocalTime> ParseLocalTime(std::string_view text);

}  // namespace engine
