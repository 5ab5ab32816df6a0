#pragma once

#include <cstdint>
#include <memory>

#include "engine/core/Math.h"
#include "engine/scene/World.h"

namespace engine {

class Collider;
class Rigidbody;

// The first thing a ray met.
struct RaycastHit {
  Vector3 point;
  // Unit normal of the surface, facing the side the ray came from.
  Vector3 normal;
  // From the ray's origin to `point`.
  float distance = 0.0f;
  Collider* collider = nullptr;
};

// The physics simulation of a world (Bullet underneath). Register it with `world.AddSystem(...)`
// before objects with colliders wake up; colliders and rigid bodies find it with
// `world().GetSystem<PhysicsWorld>()`. Unregister it before destroying it if the world lives on.
//
// Each fixed step, after FixedUpdate, it
//  1. applies changed collider and rigid-body fields,
//  2. places every static and kinematic collider where its transform is (world position,
//     rotation, lossy scale and the collider's centre) and teleports dynamic bodies whose
//     transform was moved,
//  3. advances the simulation by fixedDeltaTime in one step,
//  4. writes dynamic bodies back to their transforms,
//  5. delivers trigger and collision events by comparing the touching pairs with the last step's.
//
// Events: OnTriggerEnter/Exit when a trigger and another collider start or stop overlapping and at
// least one of them moves with a rigid body (kinematic counts); OnCollisionEnter when two solid
// colliders start touching and at least one moves with a rigid body (kinematic against static or
// kinematic included). Colliders of the same rigid body never interact. Each event goes to every
// component of the collider's object, disabled components included, and also to the components of
// the collider's rigid-body object when that is another object. A collider that leaves the
// simulation (disabled, deactivated, destroyed) ends its overlaps silently: neither side gets an
// exit; when it comes back, overlaps start afresh with new enter events.
//
// Queries see the poses of the last physics step (plus whatever joined since); SyncTransforms
// brings every collider up to date with its transform first.
class PhysicsWorld final : public FrameSystem {
 public:
  // The most objects one simulation holds: colliders standing alone (static, kinematic, triggers,
  // meshes) and dynamic bodies. Past that a collider is left out, with an error.
  static constexpr int kMostObjects = 4095;

  PhysicsWorld();
  ~PhysicsWorld() override;
  PhysicsWorld(const PhysicsWorld&) = delete;
  PhysicsWorld& operator=(const PhysicsWorld&) = delete;

  void PhysicsStep(World& world) override;

  Vector3 gravity() const;
  void SetGravity(Vector3 gravity);

  // Colliders on these two layers (0..31) never touch: no contacts, no trigger or collision
  // events. Ray casts choose their layers themselves. A dynamic body counts with its own object's
  // layer; a collider of a kinematic or static object with its own.
  void IgnoreLayerCollision(int layer1, int layer2, bool ignore = true);
  bool GetIgnoreLayerCollision(int layer1, int layer2) const;

  // The first non-trigger collider whose object's layer bit is set in `layerMask`, along the ray
  // from `origin` in `direction` (need not be unit) up to `maxDistance`. False on a miss.
  bool Raycast(Vector3 origin, Vector3 direction, float maxDistance, int layerMask,
               RaycastHit& hit) const;
  // How many rays have been cast: the benchmarks weigh a race frame against its ray casts.
  std::uint64_t raycastCount() const { return raycasts_; }

  // Places every collider where its transform is now, for queries between physics steps.
  void SyncTransforms();

  // Colliders currently simulated (enabled, on active objects, with a usable shape).
  int colliderCount() const;

 private:
  friend class Collider;
  friend class Rigidbody;

  void AddCollider(Collider& collider);
  void RemoveCollider(Collider& collider);
  void RefreshCollider(Collider& collider);
  void ReparentCollider(Collider& collider);
  void AddRigidbody(Rigidbody& rigidbody);
  void RemoveRigidbody(Rigidbody& rigidbody);
  void ApplyRigidbodySettings(Rigidbody& rigidbody);

  struct Impl;
  std::unique_ptr<Impl> impl_;
  mutable std::uint64_t raycasts_ = 0;
};

// Queries on a world's PhysicsWorld.
struct Physics {
  static constexpr int AllLayers = -1;
  // PhysicsWorld::Raycast on the world's physics; false when the world has none.
  static bool Raycast(World& world, Vector3 origin, Vector3 direction, float maxDistance,
                      int layerMask, RaycastHit& hit);
};

}  // namespace engine
