#include "game/race/TrackWalls.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "engine/core/Log.h"
#include "engine/fx/MeshPieces.h"
#include "engine/path/VertexPath.h"
#include "engine/scene/GameObject.h"
#include "game/race/TrackSurface.h"

namespace game {

using engine::Vector3;

namespace {

// The side of the ground cells the walls are cut into for drawing, world units.
constexpr float kPieceSize = 80.0f;
// The inner face starts this far inside the rim and below the surface, so no seam shows.
constexpr float kTuck = 0.05f;
// The inner face leans out by this much over its height, catching more of the light.
constexpr float kLean = 0.12f;

// The wall's cross-section corners, as (outwards from the rim, up from the rim): inner foot,
// inner top, outer top, outer foot.
std::array<std::pair<float, float>, 4> Profile(const TrackWalls& look) {
  const float top = look.wallHeight;
  const float outer = kLean + std::max(look.thickness, 0.05f);
  return {{{-kTuck, -kTuck}, {kLean, top}, {outer, top}, {outer + 0.25f, -look.skirtDepth}}};
}

// Appends the quad a0 a1 b1 b0 (a row and the next one) facing `outside`.
void AddQuad(engine::MeshData& mesh, const std::array<Vector3, 4>& corners, Vector3 outside) {
  const Vector3 normal = outside.normalized();
  const int first = static_cast<int>(mesh.vertices.size());
  for (const Vector3& corner : corners) {
    mesh.vertices.push_back(corner);
    mesh.normals.push_back(normal);
  }
  // Our triangles (a, b, c) face where Cross(c - a, b - a) points.
  const bool along = Vector3::Dot(Vector3::Cross(corners[2] - corners[0], corners[1] - corners[0]),
                                  normal) >= 0.0f;
  const int a = first, b = first + 1, c = first + 2, d = first + 3;
  if (along) {
    mesh.indices.insert(mesh.indices.end(), {a, b, c, a, c, d});
  } else {
    mesh.indices.insert(mesh.indices.end(), {a, c, b, a, d, c});
  }
}

}  // namespace

std::shared_ptr<engine::MeshData> TrackWalls::BuildMesh(const engine::VertexPath& path,
                                                        const TrackWalls& look) {
  auto mesh = std::make_shared<engine::MeshData>();
  const float length = path.length();
  const int rows = std::max(2, static_cast<int>(std::ceil(length / std::max(look.step, 0.1f))) + 1);
  const auto rule = engine::EndOfPathInstruction::Stop;
  const auto profile = Profile(look);
  // Each row's four corners on each side, kept from the row before.
  std::array<std::array<Vector3, 4>, 2> previous{};
  mesh->vertices.reserve(static_cast<std::size_t>(rows) * 24);
  mesh->normals.reserve(mesh->vertices.capacity());
  for (int r = 0; r < rows; ++r) {
    const float d = length * static_cast<float>(r) / static_cast<float>(rows - 1);
    const TrackSurface::Frame frame = TrackSurface::FrameAt(path, d, rule);
    for (int side = 0; side < 2; ++side) {
      const float u = side == 0 ? -1.0f : 1.0f;
      const Vector3 rim = TrackSurface::PointAt(frame, u, look.halfWidth, look.rimHeight);
      const Vector3 out = frame.right * u;
      std::array<Vector3, 4> row{};
      for (std::size_t k = 0; k < profile.size(); ++k)
        row[k] = rim + out * profile[k].first + frame.up * profile[k].second;
      const float previousD = length * static_cast<float>(r - 1) / static_cast<float>(rows - 1);
      if (r > 0 && !TrackSurface::InGap(look.gaps, previousD, d)) {
        const std::array<Vector3, 4>& last = previous[static_cast<std::size_t>(side)];
        // Inner face towards the track, top face up, outer face away and a little down.
        const Vector3 inward = Vector3::Cross(row[1] - row[0], last[0] - row[0]);
        const Vector3 inner = Vector3::Dot(inward, out) < 0.0f ? inward : inward * -1.0f;
        AddQuad(*mesh, {last[0], last[1], row[1], row[0]}, inner);
        AddQuad(*mesh, {last[1], last[2], row[2], row[1]}, frame.up);
        const Vector3 outward = Vector3::Cross(row[3] - row[2], last[2] - row[2]);
        const Vector3 outer = Vector3::Dot(outward, out) > 0.0f ? outward : outward * -1.0f;
        AddQuad(*mesh, {last[2], last[3], row[3], row[2]}, outer);
      }
      previous[static_cast<std::size_t>(side)] = row;
    }
  }
  return mesh;
}

void TrackWalls::Start() {
  const engine::TrackPath* holder = trackPath.get();
  if (!holder || !holder->path()) {
    engine::Log::Error("TrackWalls on '" + gameObject().name() + "' has no track path to follow");
    return;
  }
  const std::shared_ptr<engine::MeshData> mesh = BuildMesh(*holder->path(), *this);
  // Drawn in pieces, so the renderer leaves out the walls that are out of view.
  engine::MeshPieces::ShowInWorldSpace(gameObject(), *mesh, kPieceSize, meshName);
}

void TrackWalls::Reflect(engine::FieldVisitor& v) {
  v.Field("trackPath", trackPath);
  v.Field("halfWidth", halfWidth);
  v.Field("rimHeight", rimHeight);
  v.Field("wallHeight", wallHeight);
  v.Field("thickness", thickness);
  v.Field("skirtDepth", skirtDepth);
  v.Field("step", step);
  v.Field("meshName", meshName);
  v.Field("gaps", gaps);
}

}  // namespace game
