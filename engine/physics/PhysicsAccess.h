#pragma once

// The physics module's own way into the simulation state that colliders and rigid bodies keep
// private. Only the physics sources include this header.

#include <cstdint>

#include "engine/core/Math.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"

namespace engine::physics_detail {

struct Access {
  static PhysicsWorld*& World(Collider& c) { return c.physics_; }
  static ColliderBody*& Body(Collider& c) { return c.body_; }
  static std::uint32_t& Serial(Collider& c) { return c.simulationSerial_; }
  static std::uint32_t Serial(const Collider& c) { return c.simulationSerial_; }

  static PhysicsWorld*& World(Rigidbody& r) { return r.physics_; }
  static BodyState*& Body(Rigidbody& r) { return r.body_; }
  static BodyState* Body(const Rigidbody& r) { return r.body_; }
  static Vector3& Velocity(Rigidbody& r) { return r.velocity_; }
  static Vector3& AngularVelocity(Rigidbody& r) { return r.angularVelocity_; }
};

}  // namespace engine::physics_detail
