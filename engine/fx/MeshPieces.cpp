/*
 * Cuts a triangle mesh into one mesh per occupied ground cell and shows those through child
 * objects in place of the owner's own renderer. SplitIntoCells works in two passes: it sorts
 * triangles into cells, then builds the vertices, normals and indices of each cell. Show gets the
 * pieces through MeshCellCache and publishes each in MeshLibrary under the name that its child's
 * renderer carries.
 */
#include "engine/fx/MeshPieces.h"

#include <cmath>
#include <map>
#include <memory>
#include <utility>

#include "engine/fx/MeshCellCache.h"
#include "engine/fx/MeshLibrary.h"
#include "engine/fx/MeshRenderer.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "engine/scene/World.h"

namespace engine::MeshPieces {

std::vector<MeshData> SplitIntoCells(const MeshData& mesh, float cellSize) {
  // A size of zero, below zero or NaN becomes 1, so the divisions below have a usable divisor.
  const float size = cellSize > 0.0f ? cellSize : 1.0f;
  const int vertexCount = static_cast<int>(mesh.vertices.size());
  // Cells in the order they are first met, so the pieces follow the mesh's own order.
  std::map<std::pair<int, int>, std::size_t> cellIndex;
  std::vector<std::vector<int>> cellTriangles;
  // The bound ignores one or two leftover indices that make no full triangle.
  for (std::size_t t = 0; t + 2 < mesh.indices.size(); t += 3) {
    Vector3 centre;
    bool valid = true;
    for (std::size_t k = 0; k < 3; ++k) {
      const int index = mesh.indices[t + k];
      if (index < 0 || index >= vertexCount)
        valid = false;
      else
        centre += mesh.vertices[static_cast<std::size_t>(index)] / 3.0f;
    }
    // A triangle with an index out of range is dropped whole, which lets the second pass use its
    // indices unchecked.
    if (!valid) continue;
    // floor rather than a plain cast keeps cells the same width across zero: with size 10, x = -3
    // falls in cell -1 and x = 3 in cell 0.
    const std::pair<int, int> cell{static_cast<int>(std::floor(centre.x / size)),
                                   static_cast<int>(std::floor(centre.z / size))};
    const auto [it, added] = cellIndex.try_emplace(cell, cellTriangles.size());
    if (added) cellTriangles.emplace_back();
    cellTriangles[it->second].push_back(static_cast<int>(t));
  }

  std::vector<MeshData> pieces(cellTriangles.size());
  std::vector<int> remap(static_cast<std::size_t>(vertexCount), -1);
  for (std::size_t p = 0; p < pieces.size(); ++p) {
    MeshData& piece = pieces[p];
    // Each piece numbers its vertices from 0, and -1 marks one not copied yet; a vertex shared by
    // two pieces is copied into both.
    std::fill(remap.begin(), remap.end(), -1);
    for (const int t : cellTriangles[p]) {
      for (int k = 0; k < 3; ++k) {
        const auto source = static_cast<std::size_t>(mesh.indices[static_cast<std::size_t>(t + k)]);
        if (remap[source] < 0) {
          remap[source] = static_cast<int>(piece.vertices.size());
          piece.vertices.push_back(mesh.vertices[source]);
          piece.normals.push_back(source < mesh.normals.size() ? mesh.normals[source]
                                                               : Vector3::up);
        }
        piece.indices.push_back(remap[source]);
      }
    }
  }
  return pieces;
}

void ShowInWorldSpace(GameObject& owner, const MeshData& mesh, float cellSize,
                      const std::string& name) {
  Transform& transform = owner.transform();
  transform.SetPosition(Vector3::zero);
  transform.SetRotation(Quaternion::identity());
  transform.SetLocalScale(Vector3::one);
  Show(owner, mesh, cellSize, name);
}

void Show(GameObject& owner, const MeshData& mesh, float cellSize, const std::string& name) {
  auto* whole = owner.GetComponent<MeshRenderer>();
  if (!whole) return;
  // Only the switch changes here; the colour, shadow and order settings are still read below.
  whole->SetEnabled(false);
  // The same track in the next race is cut into the same pieces: they come from the cache.
  const std::shared_ptr<const MeshCellCache::Pieces> pieces =
      MeshCellCache::Shared().Get(mesh, cellSize);
  for (std::size_t k = 0; k < pieces->size(); ++k) {
    const std::string pieceName = name + "#" + std::to_string(k);
    MeshLibrary::Shared().Add(pieceName, (*pieces)[k]);
    GameObject& child = owner.world().CreateObject(pieceName, &owner.transform());
    auto& renderer = child.AddComponent<MeshRenderer>();
    renderer.mesh = pieceName;
    renderer.color = whole->color;
    renderer.castShadows = whole->castShadows;
    renderer.drawOrder = whole->drawOrder;
  }
}

}  // namespace engine::MeshPieces
