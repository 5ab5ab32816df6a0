#pragma once

#include <cstddef>

namespace engine {

// Storage for the coroutine frames of routines. A race starts and ends routines all the time
// (every launch, landing, shake and fade), and each frame would otherwise be a heap allocation:
// the pool keeps freed frames in per-thread lists by size class and hands them out again, so
// after the first occurrence of each routine a frame costs no allocation. Frames larger than the
// largest class go to the heap.
void* AllocateRoutineFrame(std::size_t size);
void FreeRoutineFrame(void* frame, std::size_t size) noexcept;

// Frames currently kept for reuse on this thread (for tests and benchmarks).
std::size_t SpareRoutineFrames();

}  // namespace engine
