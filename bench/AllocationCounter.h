#pragma once

#include <cstdint>

namespace bench {

// Counts every heap allocation made through operator new in this process (the counting
// operators are defined in AllocationCounter.cpp, linked into each benchmark).
std::uint64_t AllocationCount();

}  // namespace bench
