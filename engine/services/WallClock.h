#pragma once

#include <chrono>

#include "engine/core/DateTime.h"

namespace engine {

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

}  // namespace engine
