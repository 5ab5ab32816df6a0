#pragma once

#include <span>

#include "engine/core/Math.h"
#include "engine/scene/Component.h"
#include "engine/scene/Reflection.h"

namespace engine {

class PhysicsWorld;
namespace physics_detail {
struct BodyState;
struct Access;
}  // namespace physics_detail

// How AddForce applies its vector.
enum class ForceMode {
  Force = 0,           // a force in newtons over the next physics step (mass matters)
  Impulse = 1,         // a change of momentum, at once (mass matters)
  VelocityChange = 2,  // a change of velocity, at once (mass ignored)
  Acceleration = 5,    // an acceleration over the next physics step (mass ignored)
};

inline constexpr EnumEntry kForceModes[] = {
    {"Force", 0}, {"Impulse", 1}, {"VelocityChange", 2}, {"Acceleration", 5}};
inline std::span<const EnumEntry> EnumEntries(ForceMode) { return kForceModes; }

// Makes its object and the colliders below it move as one body. A dynamic body is moved by the
// simulation, which writes its pose back to the transform after every physics step; setting the
// transform teleports it. A kinematic body is moved by its transform (code, tweens) and the
// simulation follows it each step; it pushes dynamic bodies and reports contacts and trigger
// overlaps, but ignores forces. The centre of mass is the object's origin.
class Rigidbody final : public Component {
  TOBOGGAN_COMPONENT(Rigidbody)

 public:
  Rigidbody() = default;
  // A copy takes the configuration only (no velocity, no simulation).
  Rigidbody(const Rigidbody& other)
      : Component(other),
        mass(other.mass),
        isKinematic(other.isKinematic),
        useGravity(other.useGravity) {}

  float mass = 1.0f;
  bool isKinematic = false;
  bool useGravity = true;

  // Linear velocity in units per second. A kinematic body keeps what is set but does not use it.
  Vector3 velocity() const;
  void SetVelocity(Vector3 velocity);
  // Angular velocity in radians per second about the world axes.
  Vector3 angularVelocity() const;
  void SetAngularVelocity(Vector3 angularVelocity);

  // Pushes a dynamic body through its centre of mass; kinematic bodies ignore forces.
  void AddForce(Vector3 force, ForceMode mode = ForceMode::Force);
  // Moves the body's object. A kinematic body sweeps there in the next physics step (so it pushes
  // what is in the way); a dynamic body is teleported and keeps its velocity.
  void MovePosition(Vector3 position);
  void MoveRotation(Quaternion rotation);

  void Reflect(FieldVisitor& v) override;
  const MethodTable* Methods() const override;
  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;

 private:
  friend struct physics_detail::Access;

  PhysicsWorld* physics_ = nullptr;
  physics_detail::BodyState* body_ = nullptr;
  // Kept while there is no simulated dynamic body (kinematic, disabled, not yet simulated).
  Vector3 velocity_;
  Vector3 angularVelocity_;
  bool missingWorldReported_ = false;
};

}  // namespace engine
