/*
 * Passes control between a routine and the one awaiting it, keeping the shared state's leaf on the
 * innermost frame, the one the scheduler resumes. Awaiting a routine moves the leaf down to the
 * child, finishing moves it back up, and a wait records itself with the scheduler.
 */
#include "engine/scene/Routine.h"

#include <exception>
#include <string>

#include "engine/core/Log.h"
#include "engine/scene/RoutineScheduler.h"

namespace engine {

Routine& Routine::operator=(Routine&& other) noexcept {
  if (this != &other) {
    if (handle_) handle_.destroy();
    handle_ = other.handle_;
    other.handle_ = nullptr;
  }
  return *this;
}

Routine::~Routine() {
  if (handle_) handle_.destroy();
}

void Routine::promise_type::unhandled_exception() {
  // Nothing throws across a frame: a failing routine ends and says why.
  try {
    std::rethrow_exception(std::current_exception());
  } catch (const std::exception& e) {
    Log::Error(std::string("A routine stopped on an exception: ") + e.what());
  } catch (...) {
    Log::Error("A routine stopped on an unknown exception");
  }
}

std::coroutine_handle<> Routine::FinalAwaiter::await_suspend(Handle finished) noexcept {
  promise_type& promise = finished.promise();
  if (promise.continuation) {
    if (promise.state) promise.state->leaf = promise.continuation;
    return promise.continuation;
  }
  // Only a routine nobody awaits gets here, so the whole chain has ended; the noop coroutine hands
  // control back to whoever called resume.
  if (promise.state) promise.state->finished = true;
  return std::noop_coroutine();
}

std::coroutine_handle<> Routine::NestedAwaiter::await_suspend(Handle parent) noexcept {
  promise_type& childPromise = child.promise();
  // Set before the child runs, because its own waits find the scheduler through this state.
  childPromise.state = parent.promise().state;
  childPromise.continuation = parent;
  if (childPromise.state) childPromise.state->leaf = child;
  return child;
}

void WaitAwaiter::await_suspend(Routine::Handle waiting) noexcept {
  RoutineState* state = waiting.promise().state;
  if (state) state->scheduler->BeginWait(*state, kind, seconds, waiting);
}

}  // namespace engine
