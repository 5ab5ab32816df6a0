#pragma once

#include <coroutine>
#include <cstddef>
#include <cstdint>

#include "engine/scene/RoutineFramePool.h"

namespace engine {

class Component;
struct RoutineState;

// What a suspended routine waits for. The scheduler resumes it in the matching phase of the frame.
enum class RoutineWait : std::uint8_t {
  None,           // not suspended on a wait (starting, or running right now)
  NextFrame,      // resumes with the routines of the next frame
  GameSeconds,    // game time, stalls while the time scale is 0
  RealSeconds,    // real time, runs on while the game stands still
  NextFixedStep,  // resumes after the physics of the next fixed step
  EndOfFrame,     // resumes at the end of the current frame
};

// Identifies a started routine so it can be stopped later. A default handle refers to nothing.
struct RoutineHandle {
  std::uint32_t id = 0;
  explicit operator bool() const { return id != 0; }
  bool operator==(const RoutineHandle&) const = default;
};

// A timed routine: a C++ coroutine that waits with `co_await NextFrame()`, `Seconds(t)`,
// `RealSeconds(t)`, `NextFixedStep()`, `EndOfFrame()`, or another routine. Creating one does not
// run it: it starts when handed to Component::StartCoroutine (and runs at once up to its first
// wait), or when awaited by a running routine. Destroying an unstarted routine discards it.
class [[nodiscard]] Routine {
 public:
  struct promise_type;
  using Handle = std::coroutine_handle<promise_type>;

  struct FinalAwaiter {
    bool await_ready() const noexcept { return false; }
    std::coroutine_handle<> await_suspend(Handle finished) noexcept;
    void await_resume() const noexcept {}
  };

  struct promise_type {
    // The started routine this frame runs under (shared by nested routines).
    RoutineState* state = nullptr;
    // The routine awaiting this one, resumed when this one finishes.
    std::coroutine_handle<> continuation;

    Routine get_return_object() { return Routine(Handle::from_promise(*this)); }
    std::suspend_always initial_suspend() noexcept { return {}; }
    FinalAwaiter final_suspend() noexcept { return {}; }
    void return_void() {}
    void unhandled_exception();

    // Frames come from a pool: starting a routine in a steady frame allocates nothing.
    static void* operator new(std::size_t size) { return AllocateRoutineFrame(size); }
    static void operator delete(void* frame, std::size_t size) noexcept {
      FreeRoutineFrame(frame, size);
    }
  };

  // Awaiting a routine runs it to completion as part of the awaiting one.
  struct NestedAwaiter {
    Handle child;
    bool await_ready() const noexcept { return !child || child.done(); }
    std::coroutine_handle<> await_suspend(Handle parent) noexcept;
    void await_resume() const noexcept {}
  };

  Routine() = default;
  Routine(Routine&& other) noexcept : handle_(other.handle_) { other.handle_ = nullptr; }
  Routine& operator=(Routine&& other) noexcept;
  Routine(const Routine&) = delete;
  Routine& operator=(const Routine&) = delete;
  ~Routine();

  bool valid() const { return static_cast<bool>(handle_); }
  NestedAwaiter operator co_await() && noexcept { return NestedAwaiter{handle_}; }

  // Gives up ownership of the coroutine frame (to the scheduler).
  Handle Release() {
    Handle h = handle_;
    handle_ = nullptr;
    return h;
  }

 private:
  explicit Routine(Handle handle) : handle_(handle) {}
  Handle handle_;
};

// The wait kinds. Each records itself in the running routine's state and suspends it.
struct WaitAwaiter {
  RoutineWait kind;
  double seconds = 0.0;
  bool await_ready() const noexcept { return false; }
  void await_suspend(Routine::Handle waiting) noexcept;
  void await_resume() const noexcept {}
};

inline WaitAwaiter NextFrame() { return {RoutineWait::NextFrame}; }
inline WaitAwaiter Seconds(double seconds) { return {RoutineWait::GameSeconds, seconds}; }
inline WaitAwaiter RealSeconds(double seconds) { return {RoutineWait::RealSeconds, seconds}; }
inline WaitAwaiter NextFixedStep() { return {RoutineWait::NextFixedStep}; }
inline WaitAwaiter EndOfFrame() { return {RoutineWait::EndOfFrame}; }

}  // namespace engine
