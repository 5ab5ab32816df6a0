#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "engine/core/MeshData.h"

namespace engine {

// Meshes by name, for MeshRenderer. A new library holds the built-in primitives "box", "sphere",
// "cylinder" and "capsule" (see ProceduralMeshes); the game adds its own (the track) by name.
// Meshes are shared and never change once added: adding under a taken name replaces the entry,
// and whoever still holds the old mesh keeps it.
class MeshLibrary {
 public:
  MeshLibrary();

  // A null mesh is not added.
  void Add(std::string name, std::shared_ptr<const MeshData> mesh);
  bool Remove(std::string_view name);
  // The named mesh, or null.
  std::shared_ptr<const MeshData> Find(std::string_view name) const;
  bool Has(std::string_view name) const { return meshes_.find(name) != meshes_.end(); }

  // The game's library, which the renderer draws from. Main thread only.
  static MeshLibrary& Shared();

 private:
  std::map<std::string, std::shared_ptr<const MeshData>, std::less<>> meshes_;
};

}  // namespace engine
