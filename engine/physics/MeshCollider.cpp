/*
 * Shares ownership of the mesh but gives the simulation a bare pointer, which mesh_ keeps valid
 * until SetMesh replaces it.
 */
#include "engine/physics/MeshCollider.h"

#include <utility>

#include "engine/scene/Reflection.h"

namespace engine {

void MeshCollider::SetMesh(std::shared_ptr<const MeshData> mesh) {
  mesh_ = std::move(mesh);
  Refresh();
}

ColliderShape MeshCollider::shape() const {
  ColliderShape outline;
  outline.kind = ColliderShape::Kind::Mesh;
  outline.mesh = mesh_.get();
  return outline;
}

void MeshCollider::Reflect(FieldVisitor& v) {
  Collider::Reflect(v);
  // Only the name is visited, never the triangles.
  v.Field("meshName", meshName);
}

}  // namespace engine
