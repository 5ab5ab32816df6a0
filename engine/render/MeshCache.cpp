/*
 * Turns mesh data into GPU buffers on first request and hands back the same copy afterwards.
 * Lookup goes by the mesh's address, and a miss leads to an upload whose result is stored beside a
 * weak reference to the source, so the cache keeps no mesh alive. Uploading and dropping entries
 * both touch GL objects, so the context must be current for either.
 */
#include "engine/render/MeshCache.h"

#include <algorithm>

#include <epoxy/gl.h>

#include <vector>

namespace engine {

const GpuMesh* MeshCache::Get(const std::shared_ptr<const MeshData>& mesh) {
  if (!mesh) return nullptr;
  auto it = entries_.find(mesh.get());
  // The same address may belong to a newer mesh once the old one has gone.
  if (it != entries_.end() && it->second.source.lock() == mesh) return it->second.gpu.get();
  Entry entry{mesh, Upload(*mesh)};
  const GpuMesh* gpu = entry.gpu.get();
  // Replacing a stale entry frees its old GPU copy. A mesh with nothing to draw is stored with a
  // null copy, so later calls skip the upload.
  entries_[mesh.get()] = std::move(entry);
  return gpu;
}

void MeshCache::Prune() {
  std::erase_if(entries_, [](const auto& item) { return item.second.source.expired(); });
}

std::unique_ptr<GpuMesh> MeshCache::Upload(const MeshData& mesh) {
  const std::size_t count = mesh.vertices.size();
  if (count == 0 || mesh.indices.size() < 3) return nullptr;
  std::vector<float> interleaved;
  interleaved.reserve(count * 6);
  for (std::size_t i = 0; i < count; ++i) {
    const Vector3 p = mesh.vertices[i];
    const Vector3 n = i < mesh.normals.size() ? mesh.normals[i] : Vector3::up;
    interleaved.insert(interleaved.end(), {p.x, p.y, p.z, n.x, n.y, n.z});
  }
  std::vector<GLuint> indices;
  indices.reserve(mesh.indices.size());
  for (int index : mesh.indices) {
    // An index outside the vertices would read past the buffer; draw vertex 0 instead.
    indices.push_back(
        index >= 0 && static_cast<std::size_t>(index) < count ? static_cast<GLuint>(index) : 0u);
  }

  auto gpu = std::make_unique<GpuMesh>();
  gpu->vao = MakeVertexArray();
  gpu->vertices = MakeBuffer();
  gpu->indices = MakeBuffer();
  // Drops a trailing partial triangle from the draw: 8 uploaded indices give a count of 6.
  gpu->indexCount = static_cast<int>(indices.size() - indices.size() % 3);
  Vector3 low = mesh.vertices[0];
  Vector3 high = mesh.vertices[0];
  for (const Vector3& p : mesh.vertices) {
    low = Vector3::Min(low, p);
    high = Vector3::Max(high, p);
  }
  // The middle of the bounding box, so the sphere holds every vertex but need not be the smallest
  // that does.
  const Vector3 centre = (low + high) * 0.5f;
  gpu->boundsCentre = {centre.x, centre.y, centre.z};
  for (const Vector3& p : mesh.vertices)
    gpu->boundsRadius = std::max(gpu->boundsRadius, (p - centre).magnitude());
  glBindVertexArray(gpu->vao.id());
  glBindBuffer(GL_ARRAY_BUFFER, gpu->vertices.id());
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(interleaved.size() * sizeof(float)),
               interleaved.data(), GL_STATIC_DRAW);
  // The bound vertex array records this binding, so it has to be made before the array is unbound.
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, gpu->indices.id());
  glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(indices.size() * sizeof(GLuint)),
               indices.data(), GL_STATIC_DRAW);
  FloatAttribute(0, 3, 6 * sizeof(float), 0);                  // position
  FloatAttribute(1, 3, 6 * sizeof(float), 3 * sizeof(float));  // normal
  glBindVertexArray(0);
  return gpu;
}

}  // namespace engine
