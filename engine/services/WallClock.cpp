#include "engine/services/WallClock.h"

namespace engine {

LocalTime HostClock::Now() const {
  using std::chrono::milliseconds;
  const auto now = std::chrono::floor<milliseconds>(std::chrono::system_clock::now());
  const WallTime whole = std::chrono::floor<std::chrono::seconds>(now);
  return ToLocalTime(whole) + (now - whole) + offset;
}

}  // namespace engine
