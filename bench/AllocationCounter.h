#pragma once

#include <cstdint>

namespace bench {

// Counts every heap allocation made through operator new in this process (the counting
// operators are defined in AllocationCounter.cpp, linked into each benchmark).
std::uint64_t AllocationCount();

// Runs `step` once per benchmark iteration and records the heap allocations made by the steps,
// per iteration, as the counter `counter`, and the number of steps that allocated at all as
// "allocating_steps" (a Google Benchmark state; kept generic so this header stays light).
template <class State, class Step>
void StepCountingAllocations(State& state, const char* counter, Step step) {
  // Only the steps are counted: the benchmark library allocates for itself inside the loop.
  std::uint64_t allocations = 0;
  std::int64_t iterations = 0;
  std::int64_t allocatingSteps = 0;
  for (auto _ : state) {
    const std::uint64_t before = AllocationCount();
    step();
    const std::uint64_t made = AllocationCount() - before;
    allocations += made;
    allocatingSteps += made > 0 ? 1 : 0;
    ++iterations;
  }
  state.counters[counter] =
      iterations > 0 ? static_cast<double>(allocations) / static_cast<double>(iterations) : 0.0;
  // How many steps allocated at all: one-off events (a launch, a landing) show up here as a few
  // steps, a steady leak as every step.
  state.counters["allocating_steps"] = static_cast<double>(allocatingSteps);
}

}  // namespace bench
