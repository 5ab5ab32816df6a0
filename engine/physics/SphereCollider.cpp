/*
 * Describes a sphere collider to the rest of the engine: its outline for physics and its radius
 * for reflection.
 */
#include "engine/physics/SphereCollider.h"

#include "engine/scene/Reflection.h"

namespace engine {

ColliderShape SphereCollider::shape() const {
  ColliderShape outline;
  outline.kind = ColliderShape::Kind::Sphere;
  outline.radius = radius;
  return outline;
}

void SphereCollider::Reflect(FieldVisitor& v) {
  Collider::Reflect(v);
  v.Field("radius", radius);
}

}  // namespace engine
