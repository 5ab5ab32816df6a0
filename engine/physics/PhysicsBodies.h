#pragma once

#include <array>
#include <cstdint>

// Bullet-side state of colliders and rigid bodies, and the rules that decide which pairs interact
// and what a ray may hit. Only the physics sources include this header, so code that uses the
// physics components never sees Bullet.

#include <btBulletDynamicsCommon.h>

#include <BulletCollision/CollisionShapes/btScaledBvhTriangleMeshShape.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Math.h"
#include "engine/core/MeshData.h"
#include "engine/physics/Collider.h"
#include "engine/physics/MeshRayGrid.h"
#include "engine/physics/MeshTreeCache.h"

namespace engine {

class Rigidbody;
class Transform;

namespace physics_detail {

inline btVector3 ToBullet(Vector3 v) { return btVector3(v.x, v.y, v.z); }
inline Vector3 ToEngine(const btVector3& v) { return Vector3{v.x(), v.y(), v.z()}; }
inline btQuaternion ToBullet(Quaternion q) { return btQuaternion(q.x, q.y, q.z, q.w); }
inline Quaternion ToEngine(const btQuaternion& q) { return Quaternion{q.x(), q.y(), q.z(), q.w()}; }

// Placement of a collider's shape: position (centre included), rotation and the absolute scale.
struct ShapePose {
  Vector3 position;
  Quaternion rotation;
  Vector3 scale = Vector3::one;

  btTransform ToTransform() const { return btTransform(ToBullet(rotation), ToBullet(position)); }
};

// The collider's shape in the world.
ShapePose WorldPose(const Collider& collider);
// The collider's shape relative to an ancestor's unscaled frame (position and rotation only), the
// ancestor's scale applied. Computed from local values alone, so it does not drift while the
// ancestor moves.
ShapePose PoseRelativeTo(const Collider& collider, const Transform& ancestor);

// The Bullet shape built for one collider. Box and sphere sizes and the object's scale are applied
// in place, without allocating; only a different mesh needs a new shape.
class ShapeGeometry {
 public:
  // Builds the shape for `outline` at `scale`. False, with nothing built, when there is nothing to
  // simulate; `error` then says why, or stays empty when that is expected (no mesh yet).
  bool Build(const ColliderShape& outline, std::shared_ptr<const MeshData> mesh, Vector3 scale,
             std::string& error);
  // True when `outline` can be applied to the built shape (or to the failed attempt) in place.
  bool SameSource(const ColliderShape& outline) const {
    return outline.kind == outline_.kind && outline.mesh == outline_.mesh;
  }
  // Applies a new size or scale in place; true when the shape changed.
  bool Adapt(const ColliderShape& outline, Vector3 scale);
  void Clear();

  btCollisionShape* shape() const { return shape_.get(); }
  // The x-z grid of a mesh shape's triangles for casting rays at; null for other shapes and for
  // meshes too small to need one.
  const MeshRayGrid* rayGrid() const {
    return meshTree_ ? MeshTreeCache::RayGridOf(*meshTree_) : nullptr;
  }

 private:
  ColliderShape outline_;
  Vector3 scale_ = Vector3::one;
  // Declared in dependency order, so the shape goes before the tree it wraps. The tree (with
  // the mesh data it points into) comes from MeshTreeCache and may be shared with other colliders
  // of the same mesh; nobody changes it.
  std::shared_ptr<const MeshTreeCache::Tree> meshTree_;
  std::unique_ptr<btCollisionShape> shape_;
};

struct BodyState;

// What btCollisionObject::getUserIndex says its user pointer points at.
enum ObjectTag : int { kColliderObject = 1, kBodyObject = 2 };

// One collider in the simulation. It is either an object of its own (static colliders, the
// colliders of kinematic bodies, triggers, meshes) or a part of a dynamic body's compound shape.
struct ColliderBody {
  Collider* collider = nullptr;
  std::uint32_t serial = 0;
  BodyState* owner = nullptr;      // the rigid body it moves with, or null
  Rigidbody* rigidbody = nullptr;  // owner's component, or null
  bool trigger = false;            // isTrigger as simulated
  bool inCompound = false;         // a part of owner's compound shape
  int layer = -1;                  // its object's layer as the broadphase last paired it
  // The physics step (PairDispatcher::step) in which its object was last placed or resized.
  std::uint64_t placedInStep = 0;
  // What its object was last placed from: the transform's pose version and the collider's
  // centre and outline. While all three stay, so does the placement.
  std::uint64_t placedPoseVersion = 0;
  Vector3 placedCenter;
  ColliderShape placedOutline;
  ShapeGeometry geometry;
  std::unique_ptr<btRigidBody> object;  // its own object, or null
};

// One enabled Rigidbody. Only a dynamic body has a Bullet body; a kinematic one lets each of its
// colliders follow its own transform.
struct BodyState {
  Rigidbody* rigidbody = nullptr;
  std::vector<ColliderBody*> attached;
  int layer = -1;  // its object's layer as the broadphase last paired it
  bool kinematic = false;
  float mass = 1.0f;
  bool useGravity = true;
  std::unique_ptr<btCompoundShape> compound;
  std::unique_ptr<btRigidBody> body;
  // The transform's pose after the last write-back; any other pose means it was teleported.
  Vector3 lastPosition;
  Quaternion lastRotation;
  // The ray cast that last tested it, so a ray against several of its parts' layers tests it
  // once.
  std::uint64_t lastRayCast = 0;
};

// The collider behind a Bullet object; `part` picks the compound child for a dynamic body.
ColliderBody* ColliderBodyOf(const btCollisionObject& object, int part);
// The rigid body a Bullet object moves with, or null for static ones.
Rigidbody* RigidbodyOf(const btCollisionObject& object);

// Which pairs of layers never touch: bit b of row a set means layers a and b ignore each other.
using LayerMatrix = std::array<std::uint32_t, 32>;

// Two objects interact only when at least one moves with a rigid body, never when both belong to
// the same body, and never when their layers ignore each other (a dynamic body counts with its
// rigid body's layer).
bool MayInteract(const btCollisionObject& a, const btCollisionObject& b,
                 const LayerMatrix& ignored);

// Bullet's own grouping keeps static and kinematic objects apart, and its narrowphase rule looks
// at sleep states. Our cars are kinematic and need their contacts with the static world and with
// each other, so every object joins every group and MayInteract decides, in the broadphase
// (PairFilter) and again before each narrowphase test. Bullet still applies no contact response
// between two static or kinematic objects.
//
// Two objects the solver never moves (static or kinematic colliders, triggers included) that
// have not been placed anew since their pair was last tested would be found touching exactly as
// before, so their contact is kept as it stands instead of being worked out again: a prop held
// in place on the track costs nothing while it waits.
class PairDispatcher final : public btCollisionDispatcher {
 public:
  PairDispatcher(btCollisionConfiguration* configuration, const LayerMatrix* ignored);
  bool needsCollision(const btCollisionObject* a, const btCollisionObject* b) override;

  // The number of the physics step under way, or of the next one between steps; it counts from
  // 1, so a collider placed before the first step is taken as placed in it.
  std::uint64_t step() const { return step_; }
  void FinishStep() { ++step_; }
  // True when `object` is a collider of its own not placed anew in this step.
  bool Unplaced(const btCollisionObject& object) const;

 private:
  static void NearCallback(btBroadphasePair& pair, btCollisionDispatcher& dispatcher,
                           const btDispatcherInfo& info);

  const LayerMatrix* ignored_;
  std::uint64_t step_ = 1;
};

// The same rule for the broadphase, so pairs that can never matter are not even tracked. Objects
// change what they move with only by leaving and rejoining, so deciding once per pair is enough;
// a layer change is caught by the dispatcher's test before every narrowphase run.
class PairFilter final : public btOverlapFilterCallback {
 public:
  explicit PairFilter(const LayerMatrix* ignored) : ignored_(ignored) {}
  bool needBroadphaseCollision(btBroadphaseProxy* a, btBroadphaseProxy* b) const override;

 private:
  const LayerMatrix* ignored_;
};

// The closest hit among solid colliders on the masked layers. Layers are read from the objects at
// query time, so a layer changed since the last step already counts.
class LayerRayCallback final : public btCollisionWorld::ClosestRayResultCallback {
 public:
  LayerRayCallback(const btVector3& from, const btVector3& to, int layerMask);
  btScalar addSingleResult(btCollisionWorld::LocalRayResult& result,
                           bool normalInWorldSpace) override;

  Collider* collider = nullptr;
};

}  // namespace physics_detail
}  // namespace engine
