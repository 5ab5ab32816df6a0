#pragma once

#include <string_view>

namespace engine {

// Checks an engine invariant that a caller's misuse can break (an EndBatch without its BeginBatch,
// a reused slot that is still in use). A debug or test build stops at once with `what` and the
// place, so the misuse is found where it happens; a release build logs it once per call and
// returns false, and the caller's guard keeps the frame safe.
//
//   if (!InvariantHolds(depth > 0, "EndBatch without a matching BeginBatch")) return;
//
// The place comes from the compiler builtins rather than std::source_location, which clang 14
// (the fuzz build's compiler) cannot provide with this standard library.
bool InvariantHolds(bool condition, std::string_view what, const char* file = __builtin_FILE(),
                    unsigned line = __builtin_LINE());

}  // namespace engine
