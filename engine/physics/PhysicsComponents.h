#pragma once

namespace engine {

class ComponentRegistry;

// Registers the physics components for scene files: BoxCollider, SphereCollider, MeshCollider,
// Rigidbody.
void RegisterPhysicsComponents(ComponentRegistry& registry);

}  // namespace engine
