#pragma once

#include "engine/core/Math.h"

namespace engine {

class Collider;
class GameObject;
class Rigidbody;

// What a collider's object is told when it starts touching another solid collider. Every field
// describes the other side of the contact.
struct Collision {
  // The collider that was touched.
  Collider* collider = nullptr;
  // The object of the other collider's rigid body, or the other collider's own object when it has
  // no rigid body.
  GameObject* gameObject = nullptr;
  // The rigid body the other collider moves with, or null for a static collider.
  Rigidbody* rigidbody = nullptr;
  // A world-space point of the contact.
  Vector3 point;
  // Unit normal of the contact, pointing from the other collider towards the receiving one.
  Vector3 normal;
};

}  // namespace engine
