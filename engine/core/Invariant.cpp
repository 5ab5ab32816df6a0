/*
 * Passes a true condition straight through; a false one is logged and returned when NDEBUG is
 * defined, and otherwise printed to stderr before aborting.
 */
#include "engine/core/Invariant.h"

#include <cstdio>
#include <cstdlib>

#include "engine/core/Log.h"

namespace engine {

bool InvariantHolds(bool condition, std::string_view what, const char* file, unsigned line) {
  if (condition) return true;
#ifdef NDEBUG
  Log::Error("Engine misuse: {} ({}:{})", what, file, line);
#else
  std::fprintf(stderr, "Engine misuse: %.*s (%s:%u)\n", static_cast<int>(what.size()), what.data(),
               file, line);
  std::fflush(stderr);
  std::abort();
#endif
  return false;
}

}  // namespace engine
