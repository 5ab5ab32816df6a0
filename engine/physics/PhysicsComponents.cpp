/*
 * Enters the concrete collider types and the rigid body in the caller's registry.
 */
#include "engine/physics/PhysicsComponents.h"

#include "engine/physics/BoxCollider.h"
#include "engine/physics/MeshCollider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"
#include "engine/scene/ComponentRegistry.h"

namespace engine {

void RegisterPhysicsComponents(ComponentRegistry& registry) {
  // A new shape kind also needs its cases in ShapeGeometry's Build and Adapt.
  registry.Register<BoxCollider>();
  registry.Register<SphereCollider>();
  registry.Register<MeshCollider>();
  registry.Register<Rigidbody>();
}

}  // namespace engine
