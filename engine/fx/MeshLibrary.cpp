#include "engine/fx/MeshLibrary.h"

#include <utility>

#include "engine/fx/ProceduralMeshes.h"

namespace engine {

MeshLibrary::MeshLibrary() {
  Add("box", std::make_shared<const MeshData>(ProceduralMeshes::Box()));
  Add("sphere", std::make_shared<const MeshData>(ProceduralMeshes::Sphere()));
  Add("cylinder", std::make_shared<const MeshData>(ProceduralMeshes::Cylinder()));
  Add("capsule", std::make_shared<const MeshData>(ProceduralMeshes::Capsule()));
}

void MeshLibrary::Add(std::string name, std::shared_ptr<const MeshData> mesh) {
  if (!mesh) return;
  meshes_.insert_or_assign(std::move(name), std::move(mesh));
}

bool MeshLibrary::Remove(std::string_view name) {
  const auto found = meshes_.find(name);
  if (found == meshes_.end()) return false;
  meshes_.erase(found);
  return true;
}

std::shared_ptr<const MeshData> MeshLibrary::Find(std::string_view name) const {
  const auto found = meshes_.find(name);
  return found == meshes_.end() ? nullptr : found->second;
}

MeshLibrary& MeshLibrary::Shared() {
  static MeshLibrary library;
  return library;
}

}  // namespace engine
