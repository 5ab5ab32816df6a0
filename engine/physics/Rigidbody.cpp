/*
 * Gives game code control of one rigid body: velocity reads and pushes go to the Bullet body while
 * one is simulated, and velocities otherwise come from the component's own fields. Enabling joins
 * the world's PhysicsWorld, disabling or destroying leaves it. The velocity setters and AddForce
 * first have pending field changes applied, then look up the body, since those changes can decide
 * whether it is dynamic. Moves go through the transform instead.
 */
#include "engine/physics/Rigidbody.h"

#include <string>

#include "engine/core/Log.h"
#include "engine/physics/PhysicsBodies.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Methods.h"
#include "engine/scene/Transform.h"

namespace engine {

using physics_detail::ToBullet;
using physics_detail::ToEngine;

namespace {

// The simulated dynamic body, or null (kinematic, disabled or outside a simulation).
btRigidBody* DynamicBody(physics_detail::BodyState* state) {
  return state ? state->body.get() : nullptr;
}

}  // namespace

Vector3 Rigidbody::velocity() const {
  if (const btRigidBody* body = DynamicBody(body_)) return ToEngine(body->getLinearVelocity());
  return velocity_;
}

void Rigidbody::SetVelocity(Vector3 velocity) {
  if (physics_) physics_->ApplyRigidbodySettings(*this);
  // Stored even without a dynamic body, so velocity() still returns it then.
  velocity_ = velocity;
  if (btRigidBody* body = DynamicBody(body_)) {
    body->setLinearVelocity(ToBullet(velocity));
    // Bullet doesn't wake a sleeping body when its velocity is set; without this it would stay
    // put.
    body->activate(true);
  }
}

Vector3 Rigidbody::angularVelocity() const {
  if (const btRigidBody* body = DynamicBody(body_)) return ToEngine(body->getAngularVelocity());
  return angularVelocity_;
}

void Rigidbody::SetAngularVelocity(Vector3 angularVelocity) {
  if (physics_) physics_->ApplyRigidbodySettings(*this);
  angularVelocity_ = angularVelocity;
  if (btRigidBody* body = DynamicBody(body_)) {
    body->setAngularVelocity(ToBullet(angularVelocity));
    body->activate(true);
  }
}

void Rigidbody::AddForce(Vector3 force, ForceMode mode) {
  // A field changed since the last step (isKinematic, mass) must count for this push.
  if (physics_) physics_->ApplyRigidbodySettings(*this);
  btRigidBody* body = DynamicBody(body_);
  if (!body) return;
  // Bullet keeps the inverse: 0.25 gives back mass 4. Zero means immovable and must not be divided
  // by.
  const btScalar bodyMass = body->getInvMass() > 0 ? 1 / body->getInvMass() : 0;
  body->activate(true);  // a push wakes a body at rest
  switch (mode) {
    case ForceMode::Force:
      body->applyCentralForce(ToBullet(force));
      break;
    case ForceMode::Acceleration:
      // Bullet divides forces by mass, so this cancels it: acceleration 3 on mass 4 applies 12,
      // which yields 3 again.
      body->applyCentralForce(ToBullet(force) * bodyMass);
      break;
    case ForceMode::Impulse:
      // Changes velocity at once by impulse over mass: 8 on mass 4 adds 2.
      body->applyCentralImpulse(ToBullet(force));
      break;
    case ForceMode::VelocityChange:
      body->setLinearVelocity(body->getLinearVelocity() + ToBullet(force));
      break;
  }
}

// The simulation picks this up at the next physics step or SyncTransforms; a dynamic body is
// teleported there.
void Rigidbody::MovePosition(Vector3 position) { transform().SetPosition(position); }

void Rigidbody::MoveRotation(Quaternion rotation) { transform().SetRotation(rotation); }

void Rigidbody::Reflect(FieldVisitor& v) {
  v.Field("mass", mass);
  v.Field("isKinematic", isKinematic);
  v.Field("useGravity", useGravity);
}

const MethodTable* Rigidbody::Methods() const {
  // Built on the first call and shared by every instance, so the returned pointer stays valid.
  static const MethodTable table = MethodTable()
                                       .Add("AddForce", &Rigidbody::AddForce)
                                       .Add("SetVelocity", &Rigidbody::SetVelocity)
                                       .Add("MovePosition", &Rigidbody::MovePosition)
                                       .Add("MoveRotation", &Rigidbody::MoveRotation);
  return &table;
}

void Rigidbody::OnEnable() {
  PhysicsWorld* physics = world().GetSystem<PhysicsWorld>();
  if (!physics) {
    // Logs once per component, however often it is enabled again.
    if (!missingWorldReported_) {
      missingWorldReported_ = true;
      Log::Error("Rigidbody on '" + gameObject().name() +
                 "' has no PhysicsWorld to join; register one with the world first");
    }
    return;
  }
  physics->AddRigidbody(*this);
}

void Rigidbody::OnDisable() {
  // Null when OnEnable found no PhysicsWorld to join.
  if (physics_) physics_->RemoveRigidbody(*this);
}

void Rigidbody::OnDestroy() {
  if (physics_) physics_->RemoveRigidbody(*this);
}

}  // namespace engine
