#pragma once

#include <utility>

namespace engine {

// Runtime state of a component that a copy does not inherit. Copying a component (cloning a
// template) carries its configuration; what it is doing right now (a playing effect, recorded
// trail points, fired triggers, camera smoothing) starts over in the copy.
template <class T>
class FreshOnCopy {
 public:
  FreshOnCopy() = default;
  FreshOnCopy(const FreshOnCopy&) {}
  FreshOnCopy& operator=(const FreshOnCopy&) {
    value = T();
    return *this;
  }

  T* operator->() { return &value; }
  const T* operator->() const { return &value; }
  T& operator*() { return value; }
  const T& operator*() const { return value; }

  T value{};
};

}  // namespace engine
