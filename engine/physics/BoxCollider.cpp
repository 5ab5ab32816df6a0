/*
 * Describes the box to the simulation by its unscaled edge lengths; visitors see the base
 * collider's fields before size.
 */
#include "engine/physics/BoxCollider.h"

#include "engine/scene/Reflection.h"

namespace engine {

ColliderShape BoxCollider::shape() const {
  ColliderShape outline;
  outline.kind = ColliderShape::Kind::Box;
  outline.size = size;
  return outline;
}

void BoxCollider::Reflect(FieldVisitor& v) {
  Collider::Reflect(v);
  v.Field("size", size);
}

}  // namespace engine
