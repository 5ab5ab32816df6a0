#include "engine/scene/RoutineScheduler.h"

#include <algorithm>

#include "engine/core/Time.h"

namespace engine {

RoutineScheduler::RoutineScheduler(const Time& time) : time_(time) {
  // States for the routines a race keeps running at once, made before the first frame so that
  // starting one mid-race does not allocate.
  constexpr std::size_t kTypicalRoutines = 64;
  routines_.reserve(kTypicalRoutines);
  spare_.reserve(kTypicalRoutines);
  for (std::size_t i = 0; i < kTypicalRoutines; ++i)
    spare_.push_back(std::make_unique<RoutineState>());
}

RoutineScheduler::~RoutineScheduler() {
  for (auto& state : routines_)
    DestroyFrames(*state);
}

RoutineHandle RoutineScheduler::Start(Component& owner, Routine routine) {
  Routine::Handle root = routine.Release();
  if (!root) return {};
  std::unique_ptr<RoutineState> state = TakeState();
  state->id = nextId_++;
  if (nextId_ == 0) nextId_ = 1;
  state->scheduler = this;
  state->owner = &owner;
  state->root = root;
  state->leaf = root;
  root.promise().state = state.get();
  RoutineState& started = *state;
  const RoutineHandle handle{started.id};
  routines_.push_back(std::move(state));
  // A started routine runs at once up to its first wait.
  Run(started);
  if (resumeDepth_ == 0) RemoveEnded();
  return handle;
}

void RoutineScheduler::Stop(RoutineHandle handle) {
  for (auto& state : routines_) {
    if (state->id != handle.id) continue;
    state->stopped = true;
    // A routine that stops itself is torn down once it has suspended.
    if (!state->running) DestroyFrames(*state);
    return;
  }
}

void RoutineScheduler::StopAllOf(const Component& owner) {
  for (auto& state : routines_) {
    if (state->owner != &owner || state->finished || state->stopped) continue;
    state->stopped = true;
    if (!state->running) DestroyFrames(*state);
  }
}

bool RoutineScheduler::IsRunning(RoutineHandle handle) const {
  for (const auto& state : routines_) {
    if (state->id == handle.id) return !state->finished && !state->stopped;
  }
  return false;
}

void RoutineScheduler::BeginWait(RoutineState& state, RoutineWait kind, double seconds,
                                 std::coroutine_handle<> leaf) {
  state.wait = kind;
  state.leaf = leaf;
  state.waitTick = tick_;
  state.waitFrame = time_.frameCount();
  const double now = kind == RoutineWait::RealSeconds ? time_.unscaledTime() : time_.time();
  state.wakeTime = now + seconds;
}

bool RoutineScheduler::WaitOver(const RoutineState& state, RoutineWait kind) const {
  if (state.wait != kind || state.waitTick >= tick_) return false;
  switch (kind) {
    case RoutineWait::NextFrame:
      return time_.frameCount() > state.waitFrame;
    case RoutineWait::GameSeconds:
      return time_.frameCount() > state.waitFrame && Time::Reached(time_.time(), state.wakeTime);
    case RoutineWait::RealSeconds:
      return time_.frameCount() > state.waitFrame &&
             Time::Reached(time_.unscaledTime(), state.wakeTime);
    case RoutineWait::NextFixedStep:
    case RoutineWait::EndOfFrame:
      return true;
    case RoutineWait::None:
      return false;
  }
  return false;
}

void RoutineScheduler::Resume(RoutineWait kind) {
  ++tick_;
  ++resumeDepth_;
  // Routines started during this pass sit past `count` and wait for a later pass.
  const std::size_t count = routines_.size();
  for (std::size_t i = 0; i < count; ++i) {
    RoutineState& state = *routines_[i];
    if (state.finished || state.stopped || state.running) continue;
    if (WaitOver(state, kind)) Run(state);
  }
  --resumeDepth_;
  if (resumeDepth_ == 0) RemoveEnded();
}

void RoutineScheduler::Run(RoutineState& state) {
  state.running = true;
  state.wait = RoutineWait::None;
  ++resumeDepth_;
  state.leaf.resume();
  --resumeDepth_;
  state.running = false;
  if (state.stopped) DestroyFrames(state);
}

void RoutineScheduler::DestroyFrames(RoutineState& state) {
  // Destroying the outermost frame also destroys the nested routines it is awaiting.
  if (state.root) state.root.destroy();
  state.root = nullptr;
  state.leaf = nullptr;
}

std::unique_ptr<RoutineState> RoutineScheduler::TakeState() {
  if (spare_.empty()) return std::make_unique<RoutineState>();
  std::unique_ptr<RoutineState> state = std::move(spare_.back());
  spare_.pop_back();
  *state = RoutineState{};
  return state;
}

void RoutineScheduler::RemoveEnded() {
  // Ended states are kept for the next routines, so starting one in a steady frame allocates
  // nothing.
  std::size_t kept = 0;
  for (std::unique_ptr<RoutineState>& state : routines_) {
    if (state->running || !(state->finished || state->stopped)) {
      if (&routines_[kept] != &state) routines_[kept] = std::move(state);
      ++kept;
      continue;
    }
    DestroyFrames(*state);
    spare_.push_back(std::move(state));
  }
  routines_.resize(kept);
}

}  // namespace engine
