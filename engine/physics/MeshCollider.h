#pragma once

#include <memory>
#include <string>

#include "engine/core/MeshData.h"
#include "engine/physics/Collider.h"

namespace engine {

// A static triangle mesh (track surfaces, scenery). The mesh is set from code with SetMesh; scene
// files name it in `meshName`, which whoever loads the meshes resolves. A mesh collider on a
// non-kinematic rigid body does not take part in that body's dynamics; it only follows the body.
// The mesh data is treated as immutable: after changing it, pass it to SetMesh again.
class MeshCollider final : public Collider {
  TOBOGGAN_COMPONENT(MeshCollider)

 public:
  std::string meshName;

  const std::shared_ptr<const MeshData>& mesh() const { return mesh_; }
  // Replaces the mesh; the simulation uses the new one at once. Null removes the shape.
  void SetMesh(std::shared_ptr<const MeshData> mesh);

  ColliderShape shape() const override;
  void Reflect(FieldVisitor& v) override;

 private:
  std::shared_ptr<const MeshData> mesh_;
};

}  // namespace engine
