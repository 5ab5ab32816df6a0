#include "engine/physics/PhysicsWorld.h"

#include <BulletCollision/NarrowPhaseCollision/btRaycastCallback.h>

#include <algorithm>
#include <array>
#include <bit>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/physics/Collider.h"
#include "engine/physics/ContactTracker.h"
#include "engine/physics/MeshCollider.h"
#include "engine/physics/PhysicsAccess.h"
#include "engine/physics/PhysicsBodies.h"
#include "engine/physics/Rigidbody.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"

namespace engine {

using physics_detail::Access;
using physics_detail::BodyState;
using physics_detail::ColliderBody;
using physics_detail::LayerRayCallback;
using physics_detail::PairDispatcher;
using physics_detail::PairFilter;
using physics_detail::ShapePose;
using physics_detail::ToBullet;
using physics_detail::ToEngine;

namespace {

// Colliders this close count as touching. Resting contacts hover around zero distance; without
// this allowance a box lying on the ground would start touching it again and again.
constexpr float kContactOffset = 0.01f;
// Bullet needs a finite end point; rays are cut at 100 km.
constexpr float kMaxRayDistance = 1.0e5f;
constexpr int kEveryGroup = -1;
// The broadphase spans this far from the origin each way; beyond it objects still collide, only
// less efficiently.
constexpr float kWorldReach = 50000.0f;

// During a deactivation, the objects below the deactivated one are marked inactive only after its
// components heard OnDisable; looking at every ancestor tells what is about to go.
bool StaysActive(const GameObject& object) {
  for (const Transform* t = &object.transform(); t; t = t->parent()) {
    if (!t->gameObject().activeInHierarchy()) return false;
  }
  return true;
}

btTransform PoseOf(const Transform& transform) {
  return btTransform(ToBullet(transform.rotation()), ToBullet(transform.position()));
}

std::shared_ptr<const MeshData> MeshOf(const Collider& collider) {
  const auto* meshCollider = dynamic_cast<const MeshCollider*>(&collider);
  return meshCollider ? meshCollider->mesh() : nullptr;
}

std::string Describe(const Collider& collider) {
  return std::string(collider.TypeName()) + " on '" + collider.gameObject().name() + "'";
}

// Bullet refreshes the broadphase bounds of every object on every step, the static ones too.
// Colliders not placed anew since the last step keep the bounds it gave them; the pairs found are
// the same.
class SparingDynamicsWorld final : public btDiscreteDynamicsWorld {
 public:
  using btDiscreteDynamicsWorld::btDiscreteDynamicsWorld;

  void updateAabbs() override {
    const auto& pairs = static_cast<const PairDispatcher&>(*m_dispatcher1);
    for (int i = 0; i < m_collisionObjects.size(); ++i) {
      btCollisionObject* object = m_collisionObjects[i];
      if (!m_forceUpdateAllAabbs && !object->isActive()) continue;
      // A collider not placed since the last step still has the bounds that step gave it.
      if (pairs.Unplaced(*object)) continue;
      updateSingleAabb(object);
    }
  }

 protected:
  // A kinematic object's velocity, worked out from its last move, only pushes the dynamic bodies
  // it touches. It is worked out just before the solver runs, for the objects touching one
  // (solveConstraints); the others merely remember where they are once the step is over
  // (RememberKinematicPlaces), so the next velocity worked out still spans one step.
  void saveKinematicState(btScalar timeStep) override { kinematicStep_ = timeStep; }

  void solveConstraints(btContactSolverInfo& info) override {
    constexpr std::size_t kTypicalMoving = 64;  // room for a race's cars from the first step
    moving_.reserve(kTypicalMoving);
    moving_.clear();
    for (int i = 0, n = m_dispatcher1->getNumManifolds(); i < n; ++i) {
      const btPersistentManifold& manifold = *m_dispatcher1->getManifoldByIndexInternal(i);
      WorkOutVelocity(*manifold.getBody0(), *manifold.getBody1());
      WorkOutVelocity(*manifold.getBody1(), *manifold.getBody0());
    }
    btDiscreteDynamicsWorld::solveConstraints(info);
  }

 public:
  void RememberKinematicPlaces() {
    for (int i = 0; i < m_nonStaticRigidBodies.size(); ++i) {
      btRigidBody* body = m_nonStaticRigidBodies[i];
      if (body->isKinematicObject())
        body->setInterpolationWorldTransform(body->getWorldTransform());
    }
  }

 private:
  void WorkOutVelocity(const btCollisionObject& object, const btCollisionObject& other) {
    if (!object.isKinematicObject() || other.isStaticOrKinematicObject()) return;
    btRigidBody* body = btRigidBody::upcast(const_cast<btCollisionObject*>(&object));
    if (!body || body->getActivationState() == ISLAND_SLEEPING) return;
    if (std::find(moving_.begin(), moving_.end(), body) != moving_.end()) return;
    body->saveKinematicState(kinematicStep_);
    moving_.push_back(body);
  }

  btScalar kinematicStep_ = 0;
  // The kinematic objects whose velocity this step's solver needs, kept for its capacity.
  std::vector<btRigidBody*> moving_;
};

}  // namespace

struct PhysicsWorld::Impl {
  PhysicsWorld* self;
  btDefaultCollisionConfiguration configuration;
  physics_detail::LayerMatrix ignoredLayers{};
  PairDispatcher dispatcher{&configuration, &ignoredLayers};
  // Sweep and prune: a car sliding down the track passes few other objects' bounds in a step,
  // and each step's pairs come from those crossings alone. Rays go through the layers' own lists
  // (rayTargets), so the broadphase keeps no tree for them.
  bt32BitAxisSweep3 broadphase{btVector3(-kWorldReach, -kWorldReach, -kWorldReach),
                               btVector3(kWorldReach, kWorldReach, kWorldReach),
                               PhysicsWorld::kMostObjects + 1,  // a slot of its own
                               nullptr, true};
  btSequentialImpulseConstraintSolver solver;
  SparingDynamicsWorld dynamics{&dispatcher, &broadphase, &solver, &configuration};
  PairFilter filter{&ignoredLayers};
  Vector3 gravity{0.0f, -9.81f, 0.0f};

  std::vector<std::unique_ptr<ColliderBody>> colliders;
  std::vector<std::unique_ptr<BodyState>> bodies;
  physics_detail::ContactTracker contacts;
  std::uint32_t nextSerial = 0;
  // Set when objects joined or changed since the broadphase bounds were last refreshed.
  bool boundsStale = false;
  // Set when the layer rules changed: the broadphase looks for every pair afresh, since it only
  // looks again for the pairs of objects that move, and drops the pairs (and contacts) of layers
  // that no longer meet.
  bool refindAllPairs = false;
  // Set when the scenery changed (a static collider came, went or was moved, a layer rule
  // changed): a body asleep against the old scenery is woken to meet the new.
  bool wakeBodies = false;
  // Scratch lists, kept for their capacity.
  std::vector<ColliderBody*> regrouped;
  std::vector<Collider*> found;
  // The objects a ray cast against each layer may hit (a dynamic body under each layer of its
  // parts), so that a ground probe meets the few track pieces instead of every car, prop and
  // trigger. Sorted again after objects come or go, or any object changes layer.
  std::array<std::vector<btCollisionObject*>, 32> rayTargets;
  bool rayTargetsStale = true;
  std::uint64_t rayTargetsLayerChanges = 0;
  std::uint64_t raysCast = 0;

  explicit Impl(PhysicsWorld& owner) : self(&owner) {
    // Room for a race's objects on every layer, so a prop joining mid-race does not allocate.
    constexpr std::size_t kTypicalTargets = 64;
    for (auto& targets : rayTargets)
      targets.reserve(kTypicalTargets);
    dynamics.getPairCache()->setOverlapFilterCallback(&filter);
    dynamics.setGravity(ToBullet(gravity));
  }

  BodyState* FindOwner(const Collider& collider) const;
  void Attach(ColliderBody& body);
  void Detach(ColliderBody& body);
  void AddStandalone(ColliderBody& body, const ShapePose& pose, bool kinematic);
  void AddToCompound(BodyState& owner, ColliderBody& body, const ShapePose& pose);
  void RegroupAttached(BodyState& state);
  void CreateDynamicBody(BodyState& state);
  void DestroyDynamicBody(BodyState& state);
  void UpdateMass(BodyState& state);
  void ApplyGravity(BodyState& state);
  void ApplySettings(BodyState& state);
  void ApplySettings(ColliderBody& body);
  void SyncPose(ColliderBody& body);
  void SyncParts(BodyState& state);
  void SyncTeleport(BodyState& state);
  void SyncAll();
  void WakeBodiesIfSceneryChanged();
  void RefindPairsOnLayerChange(btCollisionObject& object, int& pairedLayer, int layer);
  void WriteBack();
  void CollectTouches();
  // Contact points are cached in each shape's own frame; after a shape changed size they would
  // describe the old surface, so its pairs start over.
  void ForgetContacts(btCollisionObject& object) {
    if (object.getBroadphaseHandle())
      dynamics.getPairCache()->cleanProxyFromPairs(object.getBroadphaseHandle(), &dispatcher);
  }
  void RefreshBounds() {
    dynamics.updateAabbs();
    boundsStale = false;
  }
  // The broadphase has no room for another object: what would join is left out, with an error.
  bool Full() const { return dynamics.getNumCollisionObjects() >= kMostObjects; }
  static void LeaveOut(const std::string& what) {
    Log::Error("physics: the simulation holds its most objects (" + std::to_string(kMostObjects) +
               "); " + what + " is left out of it");
  }
  void SortRayTargets();
  void CastAtRayTargets(const btVector3& from, const btVector3& to, int layerMask,
                        LayerRayCallback& callback);
};

// ---- Joining and leaving -------------------------------------------------------------------

BodyState* PhysicsWorld::Impl::FindOwner(const Collider& collider) const {
  for (const Transform* t = &collider.transform(); t; t = t->parent()) {
    for (const auto& component : t->gameObject().components()) {
      auto* rigidbody = dynamic_cast<Rigidbody*>(component.get());
      if (!rigidbody) continue;
      if (Access::World(*rigidbody) == self && Access::Body(*rigidbody))
        return Access::Body(*rigidbody);
    }
  }
  return nullptr;
}

void PhysicsWorld::Impl::Attach(ColliderBody& body) {
  Collider& collider = *body.collider;
  body.trigger = collider.isTrigger;
  BodyState* owner = FindOwner(collider);
  body.owner = owner;
  body.rigidbody = owner ? owner->rigidbody : nullptr;
  if (owner) owner->attached.push_back(&body);

  const ColliderShape outline = collider.shape();
  const bool dynamicOwner = owner && owner->body;
  const bool part = dynamicOwner && !body.trigger && outline.kind != ColliderShape::Kind::Mesh;
  if (dynamicOwner && !body.trigger && outline.kind == ColliderShape::Kind::Mesh)
    Log::Warning(Describe(collider) +
                 " is a triangle mesh on a dynamic rigid body; it follows the body but takes no "
                 "part in its motion");

  const ShapePose pose =
      part ? physics_detail::PoseRelativeTo(collider, owner->rigidbody->transform())
           : physics_detail::WorldPose(collider);
  std::string error;
  if (!body.geometry.Build(outline, MeshOf(collider), pose.scale, error)) {
    if (!error.empty()) Log::Error(Describe(collider) + ": the mesh " + error);
    return;
  }
  if (part) {
    AddToCompound(*owner, body, pose);
  } else {
    AddStandalone(body, pose, owner != nullptr);
  }
  boundsStale = true;
  wakeBodies = true;
}

void PhysicsWorld::Impl::Detach(ColliderBody& body) {
  if (body.object) {
    dynamics.removeRigidBody(body.object.get());
    body.object.reset();
  }
  if (body.owner) {
    if (body.inCompound) {
      body.owner->compound->removeChildShape(body.geometry.shape());
      UpdateMass(*body.owner);
    }
    std::erase(body.owner->attached, &body);
  }
  body.inCompound = false;
  body.owner = nullptr;
  body.rigidbody = nullptr;
  body.geometry.Clear();
  rayTargetsStale = true;
  boundsStale = true;
  wakeBodies = true;
}

void PhysicsWorld::Impl::AddStandalone(ColliderBody& body, const ShapePose& pose, bool kinematic) {
  if (Full()) {
    LeaveOut(Describe(*body.collider));
    return;
  }
  // Static and kinematic objects have no motion state: we place them ourselves every step, and a
  // motion state would have Bullet overwrite a kinematic object's placement.
  btRigidBody::btRigidBodyConstructionInfo info(0, nullptr, body.geometry.shape());
  body.object = std::make_unique<btRigidBody>(info);
  btRigidBody& object = *body.object;
  int flags = object.getCollisionFlags() &
              ~(btCollisionObject::CF_STATIC_OBJECT | btCollisionObject::CF_KINEMATIC_OBJECT |
                btCollisionObject::CF_NO_CONTACT_RESPONSE);
  // A kinematic object must not be flagged static too, or Bullet never computes its velocity
  // from its moves and it could not push dynamic bodies.
  flags |= kinematic ? btCollisionObject::CF_KINEMATIC_OBJECT : btCollisionObject::CF_STATIC_OBJECT;
  if (body.trigger) flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
  object.setCollisionFlags(flags);
  object.setUserPointer(&body);
  object.setUserIndex(physics_detail::kColliderObject);
  object.setWorldTransform(pose.ToTransform());
  object.setInterpolationWorldTransform(pose.ToTransform());
  body.placedInStep = dispatcher.step();
  body.placedPoseVersion = 0;  // the next step reads the placement afresh
  if (kinematic) object.setActivationState(DISABLE_DEACTIVATION);
  dynamics.addRigidBody(&object, kEveryGroup, kEveryGroup);
  rayTargetsStale = true;
}

void PhysicsWorld::Impl::AddToCompound(BodyState& owner, ColliderBody& body,
                                       const ShapePose& pose) {
  body.geometry.shape()->setUserPointer(&body);
  owner.compound->addChildShape(pose.ToTransform(), body.geometry.shape());
  rayTargetsStale = true;
  body.inCompound = true;
  UpdateMass(owner);
}

// Rebuilds every collider of a body, after the body changed kind or left.
void PhysicsWorld::Impl::RegroupAttached(BodyState& state) {
  regrouped.assign(state.attached.begin(), state.attached.end());
  for (ColliderBody* body : regrouped)
    Detach(*body);
  for (ColliderBody* body : regrouped) {
    if (StaysActive(body->collider->gameObject())) Attach(*body);
  }
  regrouped.clear();
}

// ---- Dynamic bodies ------------------------------------------------------------------------

void PhysicsWorld::Impl::CreateDynamicBody(BodyState& state) {
  Rigidbody& rigidbody = *state.rigidbody;
  if (Full()) {
    LeaveOut("the rigid body on '" + rigidbody.gameObject().name() + "'");
    return;
  }
  state.mass = rigidbody.mass;
  state.useGravity = rigidbody.useGravity;
  state.compound = std::make_unique<btCompoundShape>();
  btRigidBody::btRigidBodyConstructionInfo info(std::max(state.mass, 1.0e-6f), nullptr,
                                                state.compound.get());
  state.body = std::make_unique<btRigidBody>(info);
  btRigidBody& body = *state.body;
  body.setUserPointer(&state);
  body.setUserIndex(physics_detail::kBodyObject);
  // A body at rest falls asleep, and is no longer tested against the static world until
  // something moves it or the scenery around it changes (see WakeBodiesIfSceneryChanged).
  const btTransform pose = PoseOf(rigidbody.transform());
  body.setWorldTransform(pose);
  body.setInterpolationWorldTransform(pose);
  state.lastPosition = rigidbody.transform().position();
  state.lastRotation = rigidbody.transform().rotation();
  dynamics.addRigidBody(&body, kEveryGroup, kEveryGroup);
  UpdateMass(state);
  ApplyGravity(state);
  body.setLinearVelocity(ToBullet(Access::Velocity(rigidbody)));
  body.setAngularVelocity(ToBullet(Access::AngularVelocity(rigidbody)));
  boundsStale = true;
}

void PhysicsWorld::Impl::DestroyDynamicBody(BodyState& state) {
  if (!state.body) return;
  Access::Velocity(*state.rigidbody) = ToEngine(state.body->getLinearVelocity());
  Access::AngularVelocity(*state.rigidbody) = ToEngine(state.body->getAngularVelocity());
  dynamics.removeRigidBody(state.body.get());
  rayTargetsStale = true;
  state.body.reset();
  state.compound.reset();
}

void PhysicsWorld::Impl::UpdateMass(BodyState& state) {
  if (!state.body) return;
  const btScalar mass = std::max(state.mass, 1.0e-6f);
  btVector3 inertia(0, 0, 0);
  if (state.compound->getNumChildShapes() > 0) {
    state.compound->calculateLocalInertia(mass, inertia);
  } else {
    // No solid parts: spin it like a ball half a metre across.
    const btScalar ball = btScalar(0.4) * mass * btScalar(0.25) * btScalar(0.25);
    inertia.setValue(ball, ball, ball);
  }
  state.body->setMassProps(mass, inertia);
  state.body->updateInertiaTensor();
  ApplyGravity(state);  // Bullet keeps gravity as a force, which depends on the mass
}

void PhysicsWorld::Impl::ApplyGravity(BodyState& state) {
  if (!state.body) return;
  btRigidBody& body = *state.body;
  const int flags = body.getFlags();
  body.setFlags(state.useGravity ? flags & ~BT_DISABLE_WORLD_GRAVITY
                                 : flags | BT_DISABLE_WORLD_GRAVITY);
  body.setGravity(state.useGravity ? ToBullet(gravity) : btVector3(0, 0, 0));
  body.activate(true);
}

// ---- Each step -----------------------------------------------------------------------------

void PhysicsWorld::Impl::ApplySettings(BodyState& state) {
  Rigidbody& rigidbody = *state.rigidbody;
  if (rigidbody.isKinematic != state.kinematic) {
    regrouped.assign(state.attached.begin(), state.attached.end());
    for (ColliderBody* body : regrouped)
      Detach(*body);
    DestroyDynamicBody(state);
    state.kinematic = rigidbody.isKinematic;
    if (state.kinematic) {
      // A kinematic body does not carry on the motion it had.
      Access::Velocity(rigidbody) = Vector3::zero;
      Access::AngularVelocity(rigidbody) = Vector3::zero;
    } else {
      CreateDynamicBody(state);
    }
    for (ColliderBody* body : regrouped)
      Attach(*body);
    regrouped.clear();
  }
  if (!state.body) return;
  if (rigidbody.mass != state.mass) {
    state.mass = rigidbody.mass;
    UpdateMass(state);
  }
  if (rigidbody.useGravity != state.useGravity) {
    state.useGravity = rigidbody.useGravity;
    ApplyGravity(state);
  }
}

void PhysicsWorld::Impl::ApplySettings(ColliderBody& body) {
  const Collider& collider = *body.collider;
  // Becoming a trigger or taking another mesh changes what kind of object it is; sizes and
  // scales are applied in place while placing it.
  if (collider.isTrigger != body.trigger || !body.geometry.SameSource(collider.shape())) {
    Detach(body);
    Attach(body);
  }
}

void PhysicsWorld::Impl::SyncPose(ColliderBody& body) {
  if (!body.object) return;
  const Collider& collider = *body.collider;
  const std::uint64_t poseVersion = collider.transform().poseVersion();
  const ColliderShape outline = collider.shape();
  if (poseVersion == body.placedPoseVersion && collider.center == body.placedCenter &&
      outline == body.placedOutline)
    return;
  body.placedPoseVersion = poseVersion;
  body.placedCenter = collider.center;
  body.placedOutline = outline;
  const ShapePose pose = physics_detail::WorldPose(collider);
  const bool resized = body.geometry.Adapt(outline, pose.scale);
  if (resized) ForgetContacts(*body.object);
  const btTransform placement = pose.ToTransform();
  if (!resized && placement == body.object->getWorldTransform()) return;
  body.placedInStep = dispatcher.step();
  // Kinematic objects wake what they touch themselves; moved or resized scenery must say so.
  if (!body.owner) wakeBodies = true;
  body.object->setWorldTransform(placement);
}

void PhysicsWorld::Impl::WakeBodiesIfSceneryChanged() {
  if (!wakeBodies) return;
  wakeBodies = false;
  for (const auto& state : bodies) {
    if (state->body) state->body->activate(true);
  }
}

// Places the parts of a dynamic body where their objects sit relative to the body's object.
void PhysicsWorld::Impl::SyncParts(BodyState& state) {
  btCompoundShape& compound = *state.compound;
  const Transform& root = state.rigidbody->transform();
  bool changed = false;
  for (int i = 0; i < compound.getNumChildShapes(); ++i) {
    auto& body = *static_cast<ColliderBody*>(compound.getChildShape(i)->getUserPointer());
    const ShapePose pose = physics_detail::PoseRelativeTo(*body.collider, root);
    const bool resized = body.geometry.Adapt(body.collider->shape(), pose.scale);
    const btTransform placement = pose.ToTransform();
    if (resized || !(placement == compound.getChildTransform(i))) {
      compound.updateChildTransform(i, placement, false);
      changed = true;
    }
  }
  if (changed) {
    compound.recalculateLocalAabb();
    UpdateMass(state);
    // A part moved within the body changes the body's shape just as a resize does.
    ForgetContacts(*state.body);
  }
}

// Setting a dynamic body's transform from code moves the body there.
void PhysicsWorld::Impl::SyncTeleport(BodyState& state) {
  const Transform& transform = state.rigidbody->transform();
  const Vector3 position = transform.position();
  const Quaternion rotation = transform.rotation();
  if (position == state.lastPosition && rotation == state.lastRotation) return;
  const btTransform pose(ToBullet(rotation), ToBullet(position));
  state.body->setWorldTransform(pose);
  state.body->setInterpolationWorldTransform(pose);
  state.body->activate(true);
  state.lastPosition = position;
  state.lastRotation = rotation;
}

// An object whose layer changed may now meet objects it was kept from, or the other way round.
void PhysicsWorld::Impl::RefindPairsOnLayerChange(btCollisionObject& object, int& pairedLayer,
                                                  int layer) {
  if (layer == pairedLayer) return;
  if (pairedLayer >= 0 && !refindAllPairs) dynamics.refreshBroadphaseProxy(&object);
  if (pairedLayer >= 0) wakeBodies = true;
  pairedLayer = layer;
}

void PhysicsWorld::Impl::SyncAll() {
  for (std::size_t i = 0; i < bodies.size(); ++i)
    ApplySettings(*bodies[i]);
  for (std::size_t i = 0; i < colliders.size(); ++i)
    ApplySettings(*colliders[i]);
  for (const auto& body : colliders) {
    if (body->object)
      RefindPairsOnLayerChange(*body->object, body->layer, body->collider->gameObject().layer());
  }
  for (const auto& state : bodies) {
    if (state->body)
      RefindPairsOnLayerChange(*state->body, state->layer, state->rigidbody->gameObject().layer());
  }
  if (refindAllPairs) {
    refindAllPairs = false;
    btCollisionObjectArray& objects = dynamics.getCollisionObjectArray();
    for (int i = 0; i < objects.size(); ++i)
      dynamics.refreshBroadphaseProxy(objects[i]);
  }
  for (const auto& body : colliders)
    SyncPose(*body);
  for (const auto& state : bodies) {
    if (!state->body) continue;
    SyncTeleport(*state);
    SyncParts(*state);
  }
}

void PhysicsWorld::Impl::WriteBack() {
  for (const auto& state : bodies) {
    if (!state->body) continue;
    const btTransform& pose = state->body->getWorldTransform();
    Transform& transform = state->rigidbody->transform();
    transform.SetPositionAndRotation(ToEngine(pose.getOrigin()), ToEngine(pose.getRotation()));
    // Remember the pose as the transform reads it back, so only a move from code counts as one.
    state->lastPosition = transform.position();
    state->lastRotation = transform.rotation();
  }
}

void PhysicsWorld::Impl::CollectTouches() {
  for (int i = 0, n = dispatcher.getNumManifolds(); i < n; ++i) {
    const btPersistentManifold& manifold = *dispatcher.getManifoldByIndexInternal(i);
    for (int j = 0; j < manifold.getNumContacts(); ++j) {
      const btManifoldPoint& point = manifold.getContactPoint(j);
      if (point.getDistance() > kContactOffset) continue;
      ColliderBody* a = physics_detail::ColliderBodyOf(*manifold.getBody0(), point.m_index0);
      ColliderBody* b = physics_detail::ColliderBodyOf(*manifold.getBody1(), point.m_index1);
      if (!a || !b || a == b) continue;
      physics_detail::Touch touch;
      touch.first = a->collider;
      touch.second = b->collider;
      touch.firstSerial = a->serial;
      touch.secondSerial = b->serial;
      touch.trigger = a->trigger || b->trigger;
      touch.point = ToEngine((point.getPositionWorldOnA() + point.getPositionWorldOnB()) * 0.5f);
      // Bullet's normal points from the second object towards the first.
      touch.normal = ToEngine(point.m_normalWorldOnB).normalized();
      touch.depth = -point.getDistance();
      contacts.Add(touch);
    }
  }
  contacts.FinishStep();
}

// ---- Ray casts -----------------------------------------------------------------------------

namespace {

// Hands a mesh triangle's hit on to the ray's own callback the way Bullet's ray test does: the
// triangle's index with it, the normal turned into world space.
class MeshHitRelay final : public btTriangleRaycastCallback {
 public:
  MeshHitRelay(const btVector3& from, const btVector3& to,
               btCollisionWorld::RayResultCallback& target, const btCollisionObject& object)
      : btTriangleRaycastCallback(from, to, target.m_flags), target_(&target), object_(&object) {
    m_hitFraction = target.m_closestHitFraction;
  }

  btScalar reportHit(const btVector3& normal, btScalar fraction, int part, int triangle) override {
    btCollisionWorld::LocalShapeInfo info;
    info.m_shapePart = part;
    info.m_triangleIndex = triangle;
    btCollisionWorld::LocalRayResult result(
        object_, &info, object_->getWorldTransform().getBasis() * normal, fraction);
    return target_->addSingleResult(result, true);
  }

 private:
  btCollisionWorld::RayResultCallback* target_;
  const btCollisionObject* object_;
};

// Casts at a scaled mesh through its x-z grid, in the mesh's unscaled space as Bullet's own ray
// test does. False, with nothing cast, when the mesh has no grid or the ray crosses cells.
bool CastThroughGrid(const btCollisionObject& object, const btVector3& from, const btVector3& to,
                     LayerRayCallback& callback) {
  const btCollisionShape& shape = *object.getCollisionShape();
  if (shape.getShapeType() != SCALED_TRIANGLE_MESH_SHAPE_PROXYTYPE ||
      object.getUserIndex() != physics_detail::kColliderObject)
    return false;
  const auto& body = *static_cast<const ColliderBody*>(object.getUserPointer());
  const physics_detail::MeshRayGrid* grid = body.geometry.rayGrid();
  if (!grid) return false;
  const btTransform toMesh = object.getWorldTransform().inverse();
  const btVector3 scale = shape.getLocalScaling();
  const btVector3 start = (toMesh * from) / scale;
  const btVector3 end = (toMesh * to) / scale;
  MeshHitRelay relay(start, end, callback, object);
  return grid->Cast(start, end, relay);
}

}  // namespace

void PhysicsWorld::Impl::SortRayTargets() {
  for (auto& targets : rayTargets)
    targets.clear();
  for (const auto& body : colliders) {
    if (body->object && !body->trigger)
      rayTargets[static_cast<std::size_t>(body->collider->gameObject().layer())].push_back(
          body->object.get());
  }
  for (const auto& state : bodies) {
    if (!state->body) continue;
    std::uint32_t layers = 0;
    for (const ColliderBody* part : state->attached) {
      if (part->inCompound) layers |= 1u << part->collider->gameObject().layer();
    }
    for (std::size_t layer = 0; layer < rayTargets.size(); ++layer) {
      if (layers & (1u << layer)) rayTargets[layer].push_back(state->body.get());
    }
  }
  rayTargetsStale = false;
  rayTargetsLayerChanges = GameObject::layerChanges();
}

// Casts at the objects on the mask's layers, each in turn, the nearest hit winning. A dynamic
// body with parts on several of those layers is cast at once.
void PhysicsWorld::Impl::CastAtRayTargets(const btVector3& from, const btVector3& to, int layerMask,
                                          LayerRayCallback& callback) {
  if (rayTargetsStale || rayTargetsLayerChanges != GameObject::layerChanges()) SortRayTargets();
  ++raysCast;
  const btTransform start(btQuaternion::getIdentity(), from);
  const btTransform end(btQuaternion::getIdentity(), to);
  for (auto layers = static_cast<std::uint32_t>(layerMask); layers != 0; layers &= layers - 1) {
    for (btCollisionObject* object :
         rayTargets[static_cast<std::size_t>(std::countr_zero(layers))]) {
      if (object->getUserIndex() == physics_detail::kBodyObject) {
        auto& state = *static_cast<BodyState*>(object->getUserPointer());
        if (state.lastRayCast == raysCast) continue;
        state.lastRayCast = raysCast;
      }
      const btBroadphaseProxy* proxy = object->getBroadphaseHandle();
      if (!proxy) continue;
      // Only a hit nearer than the nearest so far counts; a box entered beyond it holds none.
      btScalar entry = callback.m_closestHitFraction;
      btVector3 normal;
      if (!btRayAabb(from, to, proxy->m_aabbMin, proxy->m_aabbMax, entry, normal)) continue;
      if (!CastThroughGrid(*object, from, to, callback))
        btCollisionWorld::rayTestSingle(start, end, object, object->getCollisionShape(),
                                        object->getWorldTransform(), callback);
    }
  }
}

// ---- PhysicsWorld --------------------------------------------------------------------------

PhysicsWorld::PhysicsWorld() : impl_(std::make_unique<Impl>(*this)) {}

PhysicsWorld::~PhysicsWorld() {
  // Components may outlive the simulation; they find themselves outside one afterwards.
  for (const auto& body : impl_->colliders) {
    impl_->Detach(*body);
    Access::World(*body->collider) = nullptr;
    Access::Body(*body->collider) = nullptr;
    Access::Serial(*body->collider) = 0;
  }
  for (const auto& state : impl_->bodies) {
    impl_->DestroyDynamicBody(*state);
    Access::World(*state->rigidbody) = nullptr;
    Access::Body(*state->rigidbody) = nullptr;
  }
}

void PhysicsWorld::PhysicsStep(World& world) {
  Impl& impl = *impl_;
  impl.SyncAll();
  impl.WakeBodiesIfSceneryChanged();
  const float step = world.time().fixedDeltaTime;
  // One step of exactly fixedDeltaTime: no substeps, no interpolation.
  impl.dynamics.stepSimulation(step, 0, step);
  impl.dynamics.RememberKinematicPlaces();
  // The step refreshed every bound, but dynamic bodies have moved on since.
  impl.boundsStale = std::any_of(impl.bodies.begin(), impl.bodies.end(),
                                 [](const auto& state) { return state->body != nullptr; });
  impl.WriteBack();
  impl.CollectTouches();
  impl.dispatcher.FinishStep();
}

Vector3 PhysicsWorld::gravity() const { return impl_->gravity; }

void PhysicsWorld::SetGravity(Vector3 gravity) {
  impl_->gravity = gravity;
  impl_->dynamics.setGravity(ToBullet(gravity));
  for (const auto& state : impl_->bodies)
    impl_->ApplyGravity(*state);
}

void PhysicsWorld::IgnoreLayerCollision(int layer1, int layer2, bool ignore) {
  if (layer1 < 0 || layer1 > 31 || layer2 < 0 || layer2 > 31) {
    Log::Error("PhysicsWorld: layers run from 0 to 31, not " + std::to_string(layer1) + " and " +
               std::to_string(layer2));
    return;
  }
  auto set = [&](int row, int column) {
    std::uint32_t& bits = impl_->ignoredLayers[static_cast<std::size_t>(row)];
    bits = ignore ? bits | (1u << column) : bits & ~(1u << column);
  };
  const bool wasIgnored = GetIgnoreLayerCollision(layer1, layer2);
  set(layer1, layer2);
  set(layer2, layer1);
  if (wasIgnored != ignore) {
    impl_->refindAllPairs = true;
    impl_->wakeBodies = true;
  }
}

bool PhysicsWorld::GetIgnoreLayerCollision(int layer1, int layer2) const {
  if (layer1 < 0 || layer1 > 31 || layer2 < 0 || layer2 > 31) return false;
  return (impl_->ignoredLayers[static_cast<std::size_t>(layer1)] & (1u << layer2)) != 0;
}

bool PhysicsWorld::Raycast(Vector3 origin, Vector3 direction, float maxDistance, int layerMask,
                           RaycastHit& hit) const {
  ++raycasts_;
  const float length = direction.magnitude();
  if (!(length > 1.0e-6f) || !(maxDistance > 0.0f)) return false;
  const float reach = std::min(maxDistance, kMaxRayDistance);
  const Vector3 unit = direction / length;
  // Objects that joined since the last step have placements but possibly stale bounds.
  if (impl_->boundsStale) impl_->RefreshBounds();
  const btVector3 from = ToBullet(origin);
  const btVector3 to = ToBullet(origin + unit * reach);
  LayerRayCallback callback(from, to, layerMask);
  impl_->CastAtRayTargets(from, to, layerMask, callback);
  if (!callback.hasHit() || !callback.collider) return false;
  hit.point = ToEngine(callback.m_hitPointWorld);
  hit.normal = ToEngine(callback.m_hitNormalWorld).normalized();
  hit.distance = callback.m_closestHitFraction * reach;
  hit.collider = callback.collider;
  return true;
}

void PhysicsWorld::SyncTransforms() {
  impl_->SyncAll();
  impl_->RefreshBounds();
}

int PhysicsWorld::colliderCount() const {
  return static_cast<int>(
      std::count_if(impl_->colliders.begin(), impl_->colliders.end(),
                    [](const auto& body) { return body->object != nullptr || body->inCompound; }));
}

void PhysicsWorld::AddCollider(Collider& collider) {
  if (Access::Body(collider)) return;
  auto body = std::make_unique<ColliderBody>();
  body->collider = &collider;
  body->serial = ++impl_->nextSerial;
  Access::World(collider) = this;
  Access::Body(collider) = body.get();
  Access::Serial(collider) = body->serial;
  ColliderBody& added = *body;
  impl_->colliders.push_back(std::move(body));
  // A body changing kind regroups at most every collider: the room for that comes with the
  // scene's colliders, not with the first such change in a race.
  impl_->regrouped.reserve(impl_->colliders.size());
  impl_->Attach(added);
}

void PhysicsWorld::RemoveCollider(Collider& collider) {
  ColliderBody* body = Access::Body(collider);
  if (!body) return;
  impl_->Detach(*body);
  impl_->contacts.Forget(body->serial);
  Access::World(collider) = nullptr;
  Access::Body(collider) = nullptr;
  Access::Serial(collider) = 0;
  std::erase_if(impl_->colliders, [body](const auto& b) { return b.get() == body; });
}

void PhysicsWorld::ReparentCollider(Collider& collider) {
  const ColliderBody* body = Access::Body(collider);
  if (!body || impl_->FindOwner(collider) == body->owner) return;
  // Joining another body is leaving the simulation and coming back: overlaps start afresh.
  RemoveCollider(collider);
  AddCollider(collider);
}

void PhysicsWorld::RefreshCollider(Collider& collider) {
  ColliderBody* body = Access::Body(collider);
  if (!body) return;
  if (body->owner) impl_->ApplySettings(*body->owner);
  impl_->ApplySettings(*body);
  impl_->SyncPose(*body);
  if (body->inCompound) impl_->SyncParts(*body->owner);
  impl_->boundsStale = true;
}

void PhysicsWorld::AddRigidbody(Rigidbody& rigidbody) {
  if (Access::Body(rigidbody)) return;
  auto state = std::make_unique<BodyState>();
  state->rigidbody = &rigidbody;
  state->kinematic = rigidbody.isKinematic;
  state->mass = rigidbody.mass;
  state->useGravity = rigidbody.useGravity;
  Access::World(rigidbody) = this;
  Access::Body(rigidbody) = state.get();
  BodyState& added = *state;
  impl_->bodies.push_back(std::move(state));
  if (!added.kinematic) impl_->CreateDynamicBody(added);
  // Colliders already simulated below this object now move with it.
  impl_->found.clear();
  rigidbody.gameObject().GetComponentsInChildren(impl_->found);
  for (Collider* collider : impl_->found) {
    if (ColliderBody* body = Access::Body(*collider); body && Access::World(*collider) == this) {
      impl_->Detach(*body);
      impl_->Attach(*body);
    }
  }
  impl_->found.clear();
}

void PhysicsWorld::RemoveRigidbody(Rigidbody& rigidbody) {
  BodyState* state = Access::Body(rigidbody);
  if (!state) return;
  // Out of the simulation first, so its colliders look for another body (or none) when
  // re-attached.
  std::unique_ptr<BodyState> owned;
  for (auto& b : impl_->bodies) {
    if (b.get() == state) owned = std::move(b);
  }
  std::erase(impl_->bodies, nullptr);
  Access::Body(rigidbody) = nullptr;
  impl_->RegroupAttached(*state);
  impl_->DestroyDynamicBody(*state);
  Access::World(rigidbody) = nullptr;
  Access::Body(rigidbody) = nullptr;
}

void PhysicsWorld::ApplyRigidbodySettings(Rigidbody& rigidbody) {
  if (BodyState* state = Access::Body(rigidbody)) impl_->ApplySettings(*state);
}

bool Physics::Raycast(World& world, Vector3 origin, Vector3 direction, float maxDistance,
                      int layerMask, RaycastHit& hit) {
  const PhysicsWorld* physics = world.GetSystem<PhysicsWorld>();
  return physics && physics->Raycast(origin, direction, maxDistance, layerMask, hit);
}

}  // namespace engine
