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

// The wall clock the game reads "now" from. The program provides the system's; tests set one.
class WallClock {
 public:
  virtual ~WallClock() = default;
  virtual WallTime Now() const = 0;
};

class SystemWallClock final : public WallClock {
 public:
  WallTime Now() const override {
    return std::chrono::floor<std::chrono::seconds>(std::chrono::system_clock::now());
  }
};

// A clock that shows what it is told, for tests.
class ManualWallClock final : public WallClock {
 public:
  explicit ManualWallClock(WallTime now) : now_(now) {}
  WallTime Now() const override { return now_; }
  void Set(WallTime now) { now_ = now; }
  void Advance(std::chrono::seconds by) { now_ += by; }

 private:
  WallTime now_;
};

}  // namespace engine
