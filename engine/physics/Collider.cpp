/*
 * Ties a collider's place in the simulation to its component's life: enabling looks up the world's
 * PhysicsWorld and asks it to add the collider, while refreshing, reparenting, disabling and
 * destroying go through physics_ and do nothing when that is null.
 */
#include "engine/physics/Collider.h"

#include <string>

#include "engine/core/Log.h"
#include "engine/physics/PhysicsBodies.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Reflection.h"
#include "engine/scene/Transform.h"

namespace engine {

Rigidbody* Collider::attachedRigidbody() const {
  // A set body_ answers without a search; otherwise the walk starts at the collider's own object
  // and climbs, so the nearest active, enabled Rigidbody wins.
  if (body_) return body_->rigidbody;
  for (Transform* t = &transform(); t; t = t->parent()) {
    for (const auto& component : t->gameObject().components()) {
      auto* body = dynamic_cast<Rigidbody*>(component.get());
      if (body && body->isActiveAndEnabled()) return body;
    }
  }
  return nullptr;
}

void Collider::Refresh() {
  if (physics_) physics_->RefreshCollider(*this);
}

void Collider::Reflect(FieldVisitor& v) {
  v.Field("center", center);
  v.Field("isTrigger", isTrigger);
}

void Collider::OnEnable() {
  PhysicsWorld* physics = world().GetSystem<PhysicsWorld>();
  if (!physics) {
    // Logged once per collider, so enabling it repeatedly without a PhysicsWorld doesn't flood the
    // log.
    if (!missingWorldReported_) {
      missingWorldReported_ = true;
      Log::Error(std::string(TypeName()) + " on '" + gameObject().name() +
                 "' has no PhysicsWorld to join; register one with the world first");
    }
    return;
  }
  physics->AddCollider(*this);
}

void Collider::OnDisable() {
  if (physics_) physics_->RemoveCollider(*this);
}

void Collider::OnDestroy() {
  if (physics_) physics_->RemoveCollider(*this);
}

void Collider::OnTransformParentChanged() {
  if (physics_) physics_->ReparentCollider(*this);
}

}  // namespace engine
