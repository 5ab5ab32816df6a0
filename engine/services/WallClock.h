#pragma once

#include <chrono>
#include <optional>
#include <string>
#include <string_view>

namespace engine {

// A date and time on the device's wall clock, in its own time zone, to the millisecond.
using LocalTime = std::chrono::local_time<std::chrono::milliseconds>;

// The device's wall clock, as its local date and time. Provided to the world by the runtime;
// tests set it by hand, scenarios move it forward.
class WallClock {
 public:
  virtual ~WallClock() = default;
  virtual LocalTime Now() const = 0;
};

// The host's clock, moved by `offset` (how far a scenario has put the time forward).
class HostClock final : public WallClock {
 public:
  LocalTime Now() const override;
  std::chrono::milliseconds offset{0};
};

// A clock that shows the time it is set to.
class ManualClock final : public WallClock {
 public:
  explicit ManualClock(LocalTime now) : now_(now) {}
  LocalTime Now() const override { return now_; }
  void Set(LocalTime now) { now_ = now; }
  void Advance(std::chrono::milliseconds by) { now_ += by; }

 private:
  LocalTime now_;
};

// The local date and time of a calendar date and a time of day.
LocalTime MakeLocalTime(int year, unsigned month, unsigned day, int hour = 0, int minute = 0,
                        int second = 0, int millisecond = 0);

// "YYYY-MM-DDTHH:MM:SS.mmm": one layout, whatever the device's language or region, so a time
// written under one setting reads back under any other.
std::string FormatLocalTime(LocalTime time);
// The time of a text in FormatLocalTime's layout; nothing for any other text (another layout,
// a date or time of day that does not exist, a year outside 1..9999).
std::optional<LocalTime> ParseLocalTime(std::string_view text);

}  // namespace engine
