#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/MeshData.h"

namespace engine {

// A coarser stand-in for a mesh, drawn while the mesh looks small: while its bounding sphere
// spans less than `belowScreenHeight` of the screen's height.
struct CoarserMesh {
  std::shared_ptr<const MeshData> mesh;
  float belowScreenHeight = 0.0f;
};

// Meshes by name, for MeshRenderer. A new library holds the built-in primitives "box", "sphere",
// "cylinder" and "capsule" (see ProceduralMeshes; the round ones with coarser stand-ins for when
// they are drawn small); the game adds its own (the track) by name. Meshes are shared and never
// change once added: adding under a taken name replaces the entry, and whoever still holds the
// old mesh keeps it.
class MeshLibrary {
 public:
  // A mesh and its stand-ins, coarsest (smallest threshold) first.
  struct Entry {
    std::shared_ptr<const MeshData> mesh;
    std::vector<CoarserMesh> coarser;

    // What to draw for a mesh spanning `screenHeightFraction` of the screen's height: the
    // coarsest stand-in whose threshold that is under, else the mesh itself.
    const std::shared_ptr<const MeshData>& ForScreenHeight(float screenHeightFraction) const;
  };

  MeshLibrary();

  // A null mesh is not added; stand-ins without a mesh or a threshold above 0 are left out.
  void Add(std::string name, std::shared_ptr<const MeshData> mesh,
           std::vector<CoarserMesh> coarser = {});
  bool Remove(std::string_view name);
  // The named mesh, or null.
  std::shared_ptr<const MeshData> Find(std::string_view name) const;
  // The named mesh with its stand-ins, or null; valid until the name is added or removed again.
  const Entry* FindEntry(std::string_view name) const;
  bool Has(std::string_view name) const { return meshes_.find(name) != meshes_.end(); }

  // The game's library, which the renderer draws from. Main thread only.
  static MeshLibrary& Shared();

 private:
  std::map<std::string, Entry, std::less<>> meshes_;
};

}  // namespace engine
