#pragma once

#include <cstdint>
#include <memory>

#include "engine/core/Math.h"
#include "engine/scene/Component.h"

namespace engine {

class PhysicsWorld;
class Rigidbody;
struct MeshData;

namespace physics_detail {
struct ColliderBody;
struct Access;
}  // namespace physics_detail

// The geometry a collider stands for, in its object's space before the object's scale.
struct ColliderShape {
  enum class Kind { Box, Sphere, Mesh };
  Kind kind = Kind::Box;
  Vector3 size = Vector3::one;     // box edge lengths
  float radius = 0.5f;             // sphere radius
  const MeshData* mesh = nullptr;  // triangle mesh

  friend bool operator==(const ColliderShape&, const ColliderShape&) = default;
};

// Base of every collider. A collider joins the simulation of the world's PhysicsWorld while it is
// enabled on an active object and leaves it when disabled, deactivated or destroyed. It moves with
// the nearest enabled Rigidbody on its object or a parent; without one it is static, but still
// follows its transform every physics step (static scenery may be moved by tweens).
//
// Field changes (center, isTrigger, size, radius, the mesh) take effect at the next physics step,
// or at once with Refresh().
class Collider : public Component {
 public:
  // Offset of the shape from the object's origin, in the object's (scaled) space.
  Vector3 center;
  // Triggers report overlaps (OnTriggerEnter/Exit) and never push anything.
  bool isTrigger = false;

  // The rigid body this collider moves with: the nearest enabled one on this object or a parent.
  Rigidbody* attachedRigidbody() const;
  // The shape to simulate, without the object's scale.
  virtual ColliderShape shape() const = 0;
  // Applies changed fields to the simulation now instead of at the next physics step.
  void Refresh();

  void Reflect(FieldVisitor& v) override;
  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;
  // Moved under another rigid body (or out from under one): it now moves with that body.
  void OnTransformParentChanged() override;

 protected:
  Collider() = default;
  // A copy takes the configuration only; it joins a simulation when it is enabled.
  Collider(const Collider& other)
      : Component(other), center(other.center), isTrigger(other.isTrigger) {}

 private:
  friend struct physics_detail::Access;

  PhysicsWorld* physics_ = nullptr;
  physics_detail::ColliderBody* body_ = nullptr;
  // Tells apart this collider's stays in the simulation; 0 while it is outside one.
  std::uint32_t simulationSerial_ = 0;
  bool missingWorldReported_ = false;
};

}  // namespace engine
