#include "engine/physics/MeshRayGrid.h"

#include <LinearMath/btAabbUtil2.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <memory>
#include <unordered_map>

namespace engine::physics_detail {

namespace {

// Below this many triangles Bullet's tree is as quick as anything.
constexpr std::size_t kFewestTriangles = 64;
// A cell the size of a typical triangle holds a handful of them.
constexpr float kCellsPerTriangle = 1.0f;
constexpr float kSmallestCell = 0.05f;
// A triangle reaching over more cells than this is offered to every ray instead.
constexpr std::int64_t kMostCellsPerTriangle = 16;
// The tree widens a leaf thinner than this along an axis by a margin on each side.
constexpr btScalar kThinnestLeaf = btScalar(0.002);
constexpr btScalar kThinLeafMargin = btScalar(0.001);

btVector3 Vertex(const MeshData& mesh, int index) {
  const Vector3& v = mesh.vertices[static_cast<std::size_t>(index)];
  return btVector3(v.x, v.y, v.z);
}

// The bounds the tree gives a triangle's leaf before quantising them.
void LeafBounds(const MeshData& mesh, std::size_t triangle, btVector3& lower, btVector3& upper) {
  lower.setValue(BT_LARGE_FLOAT, BT_LARGE_FLOAT, BT_LARGE_FLOAT);
  upper.setValue(-BT_LARGE_FLOAT, -BT_LARGE_FLOAT, -BT_LARGE_FLOAT);
  for (std::size_t corner = 0; corner < 3; ++corner) {
    const btVector3 v = Vertex(mesh, mesh.indices[3 * triangle + corner]);
    lower.setMin(v);
    upper.setMax(v);
  }
  for (int axis = 0; axis < 3; ++axis) {
    if (upper[axis] - lower[axis] < kThinnestLeaf) {
      upper[axis] = upper[axis] + kThinLeafMargin;
      lower[axis] = lower[axis] - kThinLeafMargin;
    }
  }
}

}  // namespace

// The ray as the tree walk prepares it: its bounds, quantised too, its direction's inverse (a
// huge value along an axis it does not move on), the signs of that, and its length.
struct MeshRayGrid::Ray {
  btVector3 from;
  unsigned short quantizedLower[3];
  unsigned short quantizedUpper[3];
  btVector3 inverseDirection;
  unsigned sign[3];
  btScalar length;
};

std::unique_ptr<MeshRayGrid> MeshRayGrid::Build(const MeshData& mesh, btQuantizedBvh& tree) {
  const std::size_t triangles = mesh.indices.size() / 3;
  if (triangles < kFewestTriangles || !tree.isQuantized()) return nullptr;
  double extent = 0.0;
  for (std::size_t t = 0; t < triangles; ++t) {
    btVector3 lower, upper;
    LeafBounds(mesh, t, lower, upper);
    extent += std::max(upper.x() - lower.x(), upper.z() - lower.z());
  }
  const float cell =
      static_cast<float>(extent / static_cast<double>(triangles)) * kCellsPerTriangle;
  if (!(cell < 1.0e6f)) return nullptr;  // a mesh far too spread out for a grid
  return std::unique_ptr<MeshRayGrid>(new MeshRayGrid(mesh, tree, std::max(cell, kSmallestCell)));
}

MeshRayGrid::MeshRayGrid(const MeshData& mesh, const btQuantizedBvh& tree, float cellSize)
    : mesh_(&mesh), tree_(&tree), cellSize_(cellSize) {
  const std::size_t triangles = mesh.indices.size() / 3;
  leaves_.resize(triangles);
  // Cell by cell, the triangles whose leaf bounds reach into it, in triangle order.
  std::unordered_map<std::uint64_t, std::vector<std::uint32_t>> byCell;
  for (std::size_t t = 0; t < triangles; ++t) {
    btVector3 lower, upper;
    LeafBounds(mesh, t, lower, upper);
    Leaf& leaf = leaves_[t];
    tree.quantize(leaf.quantizedLower, lower, 0);
    tree.quantize(leaf.quantizedUpper, upper, 1);
    leaf.bounds[0] = tree.unQuantize(leaf.quantizedLower);
    leaf.bounds[1] = tree.unQuantize(leaf.quantizedUpper);
    const std::int32_t x0 = CellOf(leaf.bounds[0].x()), x1 = CellOf(leaf.bounds[1].x());
    const std::int32_t z0 = CellOf(leaf.bounds[0].z()), z1 = CellOf(leaf.bounds[1].z());
    const auto index = static_cast<std::uint32_t>(t);
    if ((std::int64_t{x1} - x0 + 1) * (std::int64_t{z1} - z0 + 1) > kMostCellsPerTriangle) {
      large_.push_back(index);
      continue;
    }
    for (std::int32_t x = x0; x <= x1; ++x) {
      for (std::int32_t z = z0; z <= z1; ++z)
        byCell[KeyOf(x, z)].push_back(index);
    }
  }
  cells_.resize(std::bit_ceil(std::max<std::size_t>(byCell.size() * 2, 16)));
  for (auto& [key, list] : byCell) {
    std::size_t slot = SlotOf(key);
    while (cells_[slot].count != 0)
      slot = (slot + 1) & (cells_.size() - 1);
    std::sort(list.begin(), list.end());
    cells_[slot] = Cell{key, static_cast<std::uint32_t>(members_.size()),
                        static_cast<std::uint32_t>(list.size())};
    members_.insert(members_.end(), list.begin(), list.end());
  }
}

std::int32_t MeshRayGrid::CellOf(float coordinate) const {
  const float cell = std::floor(coordinate / cellSize_);
  return static_cast<std::int32_t>(std::clamp(cell, -1.0e9f, 1.0e9f));
}

// Cell keys hold x in the high half and z in the low half; mixing spreads both over the slots.
std::size_t MeshRayGrid::SlotOf(std::uint64_t key) const {
  return static_cast<std::size_t>((key * 0x9E3779B97F4A7C15ull) >> 32) & (cells_.size() - 1);
}

std::uint64_t MeshRayGrid::KeyOf(std::int32_t x, std::int32_t z) {
  return (std::uint64_t{static_cast<std::uint32_t>(x)} << 32) | static_cast<std::uint32_t>(z);
}

const MeshRayGrid::Cell* MeshRayGrid::Find(std::uint64_t key) const {
  std::size_t slot = SlotOf(key);
  while (cells_[slot].count != 0) {
    if (cells_[slot].key == key) return &cells_[slot];
    slot = (slot + 1) & (cells_.size() - 1);
  }
  return nullptr;
}

bool MeshRayGrid::Cast(const btVector3& from, const btVector3& to,
                       btTriangleCallback& callback) const {
  const std::int32_t x = CellOf(from.x());
  const std::int32_t z = CellOf(from.z());
  if (CellOf(to.x()) != x || CellOf(to.z()) != z) return false;

  Ray ray;
  ray.from = from;
  btVector3 lower = from;
  btVector3 upper = from;
  lower.setMin(to);
  upper.setMax(to);
  tree_->quantizeWithClamp(ray.quantizedLower, lower, 0);
  tree_->quantizeWithClamp(ray.quantizedUpper, upper, 1);
  btVector3 direction = to - from;
  direction.safeNormalize();
  ray.length = direction.dot(to - from);
  for (int axis = 0; axis < 3; ++axis) {
    ray.inverseDirection[axis] =
        direction[axis] == btScalar(0) ? btScalar(BT_LARGE_FLOAT) : btScalar(1) / direction[axis];
    ray.sign[axis] = ray.inverseDirection[axis] < 0;
  }

  if (const Cell* cell = Find(KeyOf(x, z))) {
    for (std::uint32_t i = cell->begin; i < cell->begin + cell->count; ++i)
      Offer(members_[i], ray, callback);
  }
  for (std::uint32_t triangle : large_)
    Offer(triangle, ray, callback);
  return true;
}

void MeshRayGrid::Offer(std::uint32_t triangle, const Ray& ray,
                        btTriangleCallback& callback) const {
  const Leaf& leaf = leaves_[triangle];
  if (!testQuantizedAabbAgainstQuantizedAabb(ray.quantizedLower, ray.quantizedUpper,
                                             leaf.quantizedLower, leaf.quantizedUpper))
    return;
  btScalar entry = 1;
  if (!btRayAabb2(ray.from, ray.inverseDirection, ray.sign, leaf.bounds, entry, 0, ray.length))
    return;
  btVector3 corners[3];
  for (std::size_t corner = 0; corner < 3; ++corner)
    corners[corner] = Vertex(*mesh_, mesh_->indices[3 * std::size_t{triangle} + corner]);
  callback.processTriangle(corners, 0, static_cast<int>(triangle));
}

}  // namespace engine::physics_detail
