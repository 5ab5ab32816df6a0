#include "engine/fx/MeshLibrary.h"

#include <algorithm>
#include <utility>

#include "engine/fx/ProceduralMeshes.h"

namespace engine {

namespace {
std::shared_ptr<const MeshData> Share(MeshData mesh) {
  return std::make_shared<const MeshData>(std::move(mesh));
}

// Where the round primitives step down: a sphere of 720 triangles spanning a 25th of the
// screen's height shows no more roundness than one of 100, and every triangle costs the rasteriser
// the same setup however few pixels it covers.
constexpr float kMediumBelow = 0.12f;
constexpr float kCoarseBelow = 0.04f;
}  // namespace

const std::shared_ptr<const MeshData>& MeshLibrary::Entry::ForScreenHeight(
    float screenHeightFraction) const {
  for (const CoarserMesh& standIn : coarser)
    if (screenHeightFraction < standIn.belowScreenHeight) return standIn.mesh;
  return mesh;
}

MeshLibrary::MeshLibrary() {
  Add("box", Share(ProceduralMeshes::Box()));
  Add("sphere", Share(ProceduralMeshes::Sphere()),
      {{Share(ProceduralMeshes::Sphere(16, 10)), kMediumBelow},
       {Share(ProceduralMeshes::Sphere(10, 6)), kCoarseBelow}});
  Add("cylinder", Share(ProceduralMeshes::Cylinder()),
      {{Share(ProceduralMeshes::Cylinder(16)), kMediumBelow},
       {Share(ProceduralMeshes::Cylinder(10)), kCoarseBelow}});
  Add("capsule", Share(ProceduralMeshes::Capsule()),
      {{Share(ProceduralMeshes::Capsule(16, 5)), kMediumBelow},
       {Share(ProceduralMeshes::Capsule(10, 3)), kCoarseBelow}});
}

void MeshLibrary::Add(std::string name, std::shared_ptr<const MeshData> mesh,
                      std::vector<CoarserMesh> coarser) {
  if (!mesh) return;
  // The negated comparison drops a NaN threshold as well, which would break the strict ordering
  // std::sort needs.
  std::erase_if(coarser,
                [](const CoarserMesh& c) { return !c.mesh || !(c.belowScreenHeight > 0); });
  std::sort(coarser.begin(), coarser.end(), [](const CoarserMesh& a, const CoarserMesh& b) {
    return a.belowScreenHeight < b.belowScreenHeight;
  });
  meshes_.insert_or_assign(std::move(name), Entry{std::move(mesh), std::move(coarser)});
}

bool MeshLibrary::Remove(std::string_view name) {
  const auto found = meshes_.find(name);
  if (found == meshes_.end()) return false;
  meshes_.erase(found);
  return true;
}

std::shared_ptr<const MeshData> MeshLibrary::Find(std::string_view name) const {
  const Entry* entry = FindEntry(name);
  return entry ? entry->mesh : nullptr;
}

const MeshLibrary::Entry* MeshLibrary::FindEntry(std::string_view name) const {
  const auto found = meshes_.find(name);
  // std::map leaves its elements in place, so this pointer survives changes to other names.
  return found == meshes_.end() ? nullptr : &found->second;
}

MeshLibrary& MeshLibrary::Shared() {
  static MeshLibrary library;
  return library;
}

}  // namespace engine
