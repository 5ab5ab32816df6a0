#pragma once

#include <glm/vec3.hpp>

#include <memory>
#include <unordered_map>

#include "engine/core/MeshData.h"
#include "engine/render/GlResources.h"

namespace engine {

// A mesh uploaded to the GPU: interleaved positions and normals, and 32-bit indices.
struct GpuMesh {
  GlVertexArray vao;
  GlBuffer vertices;
  GlBuffer indices;
  int indexCount = 0;
  // A sphere around every vertex, in the mesh's own space: what the view test checks.
  glm::vec3 boundsCentre{0.0f};
  float boundsRadius = 0.0f;
};

// GPU copies of the meshes the renderer meets, made on first use and kept while the mesh lives.
// Meshes never change once shared (MeshLibrary), so a mesh is known by its address; a mesh that
// has gone (replaced in the library and let go by everyone) is dropped at the next Prune.
class MeshCache {
 public:
  // The GPU copy of `mesh`, uploading it the first time; null for a mesh with nothing to draw.
  const GpuMesh* Get(const std::shared_ptr<const MeshData>& mesh);
  // Frees the copies of meshes nobody holds any more.
  void Prune();
  std::size_t size() const { return entries_.size(); }

 private:
  struct Entry {
    std::weak_ptr<const MeshData> source;
    std::unique_ptr<GpuMesh> gpu;
  };
  static std::unique_ptr<GpuMesh> Upload(const MeshData& mesh);

  std::unordered_map<const MeshData*, Entry> entries_;
};

}  // namespace engine
