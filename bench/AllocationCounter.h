#pragma once

#include <cstdint>

namespace bench {

// Counts every heap allocation made through operator new in this process (the counting
// operators are defined in AllocationCounter.cpp, linked into each benchmark).
std::uint64_t AllocationCount();

// Runs `step` once per benchmark iteration and records the heap allocations per iteration as
// the counter `counter` (a Google Benchmark state; kept generic so this header stays light).
template <class State, class Step>
void StepCountingAllocations(State& state, const char* counter, Step step) {
  const std::uint64_t before = AllocationCount();
  std::int64_t iterations = 0;
  for (auto _ : state) {
    step();
    ++iterations;
  }
  const std::uint64_t allocations = AllocationCount() - before;
  state.counters[counter] =
      iterations > 0 ? static_cast<double>(allocations) / static_cast<double>(iterations) : 0.0;
}

}  // namespace bench
