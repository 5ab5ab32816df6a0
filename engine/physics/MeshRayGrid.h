#pragma once

// Only the physics sources include this header: it speaks Bullet's types.

#include <btBulletDynamicsCommon.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/MeshData.h"

namespace engine::physics_detail {

// A flat grid over a triangle mesh's x-z plane, in the mesh's own unscaled space: each cell lists
// the triangles whose bounds reach into it. A ray whose footprint stays inside one cell (a probe
// cast straight down onto the track, say) meets that cell's few triangles instead of walking the
// mesh's whole tree. Triangles are offered under the very bounds test the tree applies to its
// leaves, with the leaves' quantised bounds, so a ray finds exactly the hits the tree would find.
class MeshRayGrid {
 public:
  // The grid of `mesh`, whose quantised tree is `tree`; null when the mesh is too small for a
  // grid to pay off, or its tree is not quantised.
  static std::unique_ptr<MeshRayGrid> Build(const MeshData& mesh, btQuantizedBvh& tree);

  // Offers `callback` each triangle of the ray's cell that the ray from `from` to `to` (mesh
  // space) passes through the bounds of, as Bullet's tree walk would. False, with nothing
  // offered, when the ray leaves the cell it starts in.
  bool Cast(const btVector3& from, const btVector3& to, btTriangleCallback& callback) const;

  float cellSize() const { return cellSize_; }
  // What it holds, roughly, in bytes.
  std::size_t bytes() const {
    return leaves_.size() * sizeof(Leaf) + cells_.size() * sizeof(Cell) +
           (members_.size() + large_.size()) * sizeof(std::uint32_t);
  }

 private:
  // A slot of the table; every cell has at least one triangle, so a count of 0 marks a free one.
  struct Cell {
    std::uint64_t key = 0;
    std::uint32_t begin = 0;
    std::uint32_t count = 0;
  };

  // A triangle's bounds as the tree's leaf holds them: quantised, and turned back into space.
  struct Leaf {
    unsigned short quantizedLower[3];
    unsigned short quantizedUpper[3];
    btVector3 bounds[2];
  };

  MeshRayGrid(const MeshData& mesh, const btQuantizedBvh& tree, float cellSize);
  std::int32_t CellOf(float coordinate) const;
  static std::uint64_t KeyOf(std::int32_t x, std::int32_t z);
  std::size_t SlotOf(std::uint64_t key) const;
  const Cell* Find(std::uint64_t key) const;
  struct Ray;
  void Offer(std::uint32_t triangle, const Ray& ray, btTriangleCallback& callback) const;

  const MeshData* mesh_;
  const btQuantizedBvh* tree_;
  float cellSize_;
  std::vector<Leaf> leaves_;
  // The cells, an open-addressed table of power-of-two size, each naming a run of `members_`.
  std::vector<Cell> cells_;
  std::vector<std::uint32_t> members_;
  // Triangles too large to list cell by cell; every ray is offered them.
  std::vector<std::uint32_t> large_;
};

}  // namespace engine::physics_detail
