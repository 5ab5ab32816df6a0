#pragma once

#include <cstdint>
#include <vector>

#include "engine/core/Math.h"

namespace engine {

class Collider;

namespace physics_detail {

// Two colliders found touching in one physics step.
struct Touch {
  Collider* first = nullptr;
  Collider* second = nullptr;
  std::uint32_t firstSerial = 0;
  std::uint32_t secondSerial = 0;
  bool trigger = false;
  Vector3 point;
  // Unit, pointing from `second` towards `first`.
  Vector3 normal;
  float depth = 0.0f;
};

// Remembers which pairs of colliders touched in the last physics step and turns the differences
// into trigger and collision events. Its lists keep their capacity, so a steady step allocates
// nothing.
class ContactTracker {
 public:
  ContactTracker();
  // Records a touch of this step (in any order of the two colliders; each pair is kept once).
  void Add(const Touch& touch);
  // Compares this step's touches with the last step's and delivers the events: exits first, then
  // enters. An event whose collider left the simulation meanwhile is dropped.
  void FinishStep();
  // Drops every pair of a collider leaving the simulation, with no exit event for either side.
  void Forget(std::uint32_t serial);
  void Clear();

 private:
  std::vector<Touch> previous_;
  std::vector<Touch> current_;
  std::vector<Touch> exits_;
  std::vector<Touch> enters_;
};

}  // namespace physics_detail
}  // namespace engine
