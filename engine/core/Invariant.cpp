#include "engine/core/Invariant.h"

#include <cstdio>
#include <cstdlib>

#include "engine/core/Log.h"

namespace engine {

bool InvariantHolds(bool condition, std::string_view what, std::source_location where) {
  if (condition) return true;
#ifdef NDEBUG
  Log::Error("Engine misuse: {} ({}:{})", what, where.file_name(), where.line());
#else
  std::fprintf(stderr, "Engine misuse: %.*s (%s:%u)\n", static_cast<int>(what.size()), what.data(),
               where.file_name(), static_cast<unsigned>(where.line()));
  std::fflush(stderr);
  std::abort();
#endif
  return false;
}

}  // namespace engine
