/*
 * Derives memory size from sysconf's page count and page size, giving 1 when either is
 * unavailable.
 */
#include "engine/services/DeviceInfo.h"

#include <unistd.h>

#include <algorithm>
#include <climits>

namespace engine {

int HostDeviceInfo::SystemMemoryMegabytes() const {
  const long pages = sysconf(_SC_PHYS_PAGES);
  const long pageSize = sysconf(_SC_PAGE_SIZE);
  if (pages <= 0 || pageSize <= 0) return 1;
  // Widened before multiplying: 2097152 pages of 4096 bytes give 8192.
  const long long megabytes =
      static_cast<long long>(pages) * static_cast<long long>(pageSize) / (1024 * 1024);
  return static_cast<int>(std::clamp<long long>(megabytes, 1, INT_MAX));
}

}  // namespace engine
