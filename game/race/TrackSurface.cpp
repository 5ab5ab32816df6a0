#include "game/race/TrackSurface.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Log.h"
#include "engine/fx/MeshLibrary.h"
#include "engine/fx/MeshPieces.h"
#include "engine/path/VertexPath.h"
#include "engine/physics/MeshCollider.h"
#include "engine/scene/GameObject.h"

namespace game {

using engine::Vector3;

namespace {
// The side of the ground cells the drawn track is cut into, world units.
constexpr float kPieceSize = 80.0f;
}  // namespace

TrackSurface::Frame TrackSurface::FrameAt(const engine::VertexPath& path, float distance,
                                          engine::EndOfPathInstruction rule) {
  Frame frame;
  frame.centre = path.GetPointAtDistance(distance, rule);
  frame.up = path.GetNormalAtDistance(distance, rule);
  frame.right = Vector3::Cross(frame.up, path.GetDirectionAtDistance(distance, rule)).normalized();
  return frame;
}

Vector3 TrackSurface::PointAt(const Frame& frame, float u, float halfWidth, float rimHeight) {
  return frame.centre + frame.right * (u * halfWidth) + frame.up * (rimHeight * u * u);
}

Vector3 TrackSurface::NormalAt(const Frame& frame, float u, float halfWidth, float rimHeight) {
  // The height u²·rim has the slope 2u·rim/halfWidth, which tilts the normal towards the centre.
  const float slope = 2.0f * u * rimHeight / halfWidth;
  return (frame.up - frame.right * slope).normalized();
}

std::shared_ptr<engine::MeshData> TrackSurface::BuildMesh(const engine::VertexPath& path,
                                                          float halfWidth, float rimHeight,
                                                          int crossSections, float step,
                                                          std::span<const engine::Vector2> gaps) {
  auto mesh = std::make_shared<engine::MeshData>();
  const int across = std::clamp(crossSections, 1, kMaxCrossSections);
  const float length = path.length();
  // Counted in double: a long path at a fine step must not overflow the row count.
  const double wanted = std::ceil(static_cast<double>(length) / std::max(step, 0.05f)) + 1.0;
  const int maxRows = kMaxVertices / (across + 1);
  if (!(wanted <= maxRows)) {
    engine::Log::Error(
        "TrackSurface: {} cross-sections of {} vertices would pass the {} vertices "
        "a track surface may have; the cross-sections are spaced wider",
        wanted, across + 1, kMaxVertices);
  }
  const int rows = std::max(2, wanted <= maxRows ? static_cast<int>(wanted) : maxRows);
  const auto rule = engine::EndOfPathInstruction::Stop;
  mesh->vertices.reserve(static_cast<std::size_t>(rows) * static_cast<std::size_t>(across + 1));
  mesh->normals.reserve(mesh->vertices.capacity());
  for (int r = 0; r < rows; ++r) {
    const float d = length * static_cast<float>(r) / static_cast<float>(rows - 1);
    const Frame frame = FrameAt(path, d, rule);
    for (int c = 0; c <= across; ++c) {
      const float u = -1.0f + 2.0f * static_cast<float>(c) / static_cast<float>(across);
      mesh->vertices.push_back(PointAt(frame, u, halfWidth, rimHeight));
      mesh->normals.push_back(NormalAt(frame, u, halfWidth, rimHeight));
    }
  }
  // Triangles face up: for (a, b, c), Cross(c - a, b - a) points along the surface normal.
  const int stride = across + 1;
  for (int r = 0; r + 1 < rows; ++r) {
    const float from = length * static_cast<float>(r) / static_cast<float>(rows - 1);
    const float to = length * static_cast<float>(r + 1) / static_cast<float>(rows - 1);
    if (InGap(gaps, from, to)) continue;
    for (int c = 0; c < across; ++c) {
      const int a = r * stride + c;
      const int b = a + 1;           // to the right
      const int ahead = a + stride;  // further along the path
      const int aheadRight = ahead + 1;
      mesh->indices.insert(mesh->indices.end(), {a, b, ahead, b, aheadRight, ahead});
    }
  }
  return mesh;
}

bool TrackSurface::InGap(std::span<const engine::Vector2> gaps, float from, float to) {
  for (const engine::Vector2& gap : gaps) {
    if (to > gap.x && from < gap.y) return true;
  }
  return false;
}

void TrackSurface::Start() {
  const engine::TrackPath* holder = trackPath.get();
  if (!holder || !holder->path()) {
    engine::Log::Error("TrackSurface on '" + gameObject().name() + "' has no track path to follow");
    return;
  }
  std::shared_ptr<const engine::MeshData> mesh =
      BuildMesh(*holder->path(), halfWidth, rimHeight, crossSections, step, gaps);
  engine::MeshLibrary::Shared().Add(meshName, mesh);
  // The mesh is in world space: the surface object itself stays at the origin.
  transform().SetPosition(Vector3::zero);
  transform().SetRotation(engine::Quaternion::identity());
  transform().SetLocalScale(Vector3::one);
  if (auto* collider = gameObject().GetComponent<engine::MeshCollider>()) {
    collider->meshName = meshName;
    collider->SetMesh(mesh);
  }
  // Drawn in pieces, so the renderer leaves out the stretches of track that are out of view.
  engine::MeshPieces::Show(gameObject(), *mesh, kPieceSize, meshName);
}

void TrackSurface::Reflect(engine::FieldVisitor& v) {
  v.Field("trackPath", trackPath);
  v.Field("halfWidth", halfWidth);
  v.Field("rimHeight", rimHeight);
  v.Field("crossSections", crossSections, 1, kMaxCrossSections);
  v.Field("step", step);
  v.Field("meshName", meshName);
  v.Field("gaps", gaps);
}

}  // namespace game
