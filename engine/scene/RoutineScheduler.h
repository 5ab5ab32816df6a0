#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/scene/Routine.h"

namespace engine {

class Component;
class RoutineScheduler;
class Time;

// One started routine: its coroutine frames and what it waits for.
struct RoutineState {
  std::uint32_t id = 0;
  RoutineScheduler* scheduler = nullptr;
  Component* owner = nullptr;
  Routine::Handle root;
  // The innermost routine of the chain, the one suspended on a wait.
  std::coroutine_handle<> leaf;
  RoutineWait wait = RoutineWait::None;
  double wakeTime = 0.0;
  // The scheduler tick and frame in which the wait began: a wait never ends in the pass that set
  // it.
  std::uint64_t waitTick = 0;
  std::int64_t waitFrame = 0;
  bool running = false;
  bool finished = false;
  bool stopped = false;
};

// Owns every started routine and resumes each in its phase of the frame.
class RoutineScheduler {
 public:
  explicit RoutineScheduler(const Time& time);
  ~RoutineScheduler();
  RoutineScheduler(const RoutineScheduler&) = delete;
  RoutineScheduler& operator=(const RoutineScheduler&) = delete;

  RoutineHandle Start(Component& owner, Routine routine);
  void Stop(RoutineHandle handle);
  void StopAllOf(const Component& owner);
  bool IsRunning(RoutineHandle handle) const;

  // Resumes every routine whose wait of this kind has ended.
  void Resume(RoutineWait kind);

  std::size_t count() const { return routines_.size(); }

  // Called by the wait awaiters of the running routine.
  void BeginWait(RoutineState& state, RoutineWait kind, double seconds,
                 std::coroutine_handle<> leaf);

 private:
  bool WaitOver(const RoutineState& state, RoutineWait kind) const;
  void Run(RoutineState& state);
  static void DestroyFrames(RoutineState& state);
  void RemoveEnded();
  std::unique_ptr<RoutineState> TakeState();

  const Time& time_;
  std::vector<std::unique_ptr<RoutineState>> routines_;
  std::vector<std::unique_ptr<RoutineState>> spare_;
  std::uint32_t nextId_ = 1;
  std::uint64_t tick_ = 0;
  int resumeDepth_ = 0;
};

}  // namespace engine
