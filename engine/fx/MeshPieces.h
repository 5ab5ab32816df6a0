#pragma once

#include <string>
#include <vector>

#include "engine/core/MeshData.h"

namespace engine {

class GameObject;

// Long world-space meshes (a whole track) cut into pieces, so the renderer can leave out the
// pieces that are out of view instead of drawing the whole mesh every frame.
namespace MeshPieces {

// The triangles of `mesh` grouped by the square cell of the ground plane (x, z) their centre
// lies in, `cellSize` units on a side; each piece keeps only the vertices it uses, in their
// original order. Empty cells give no piece.
std::vector<MeshData> SplitIntoCells(const MeshData& mesh, float cellSize);

// Shows `mesh` through pieces: each joins the shared mesh library as "<name>#<k>" and is drawn
// by a MeshRenderer on a new child of `owner` with the colour of owner's MeshRenderer, which is
// switched off. Nothing happens when `owner` has no MeshRenderer.
void Show(GameObject& owner, const MeshData& mesh, float cellSize, const std::string& name);

// Show for a mesh built in world space: `owner` itself is put back at the origin, unrotated and
// unscaled, so the pieces draw where the mesh says.
void ShowInWorldSpace(GameObject& owner, const MeshData& mesh, float cellSize,
                      const std::string& name);

}  // namespace MeshPieces
}  // namespace engine
