#pragma once

#include <utility>

namespace game {

// A member that belongs to the running component only (event subscriptions, a loaded ad): a copy
// of the component, which carries its configuration only, starts with a fresh value.
template <class T>
class RunState {
 public:
  RunState() = default;
  RunState(const RunState&) {}
  RunState& operator=(const RunState&) { return *this; }

  T& operator*() { return value_; }
  const T& operator*() const { return value_; }
  T* operator->() { return &value_; }
  const T* operator->() const { return &value_; }

 private:
  T value_{};
};

}  // namespace game
