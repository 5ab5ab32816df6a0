#pragma once

#include <memory>
#include <span>
#include <string>
#include <vector>

#include "engine/core/MeshData.h"
#include "engine/path/EndOfPathInstruction.h"
#include "engine/path/TrackPath.h"
#include "engine/scene/Component.h"
#include "engine/scene/Reflection.h"

namespace engine {
class VertexPath;
}

namespace game {

// Builds the track's surface along its path: a shallow half-pipe ribbon that the cars' ground
// probes land on (the object sits on layer 9) and the renderer draws. On start it meshes the
// referenced path, hands the mesh to a MeshCollider and a MeshRenderer on the same object, and
// publishes it in the shared mesh library under `meshName`.
class TrackSurface final : public engine::Component {
  TOBOGGAN_COMPONENT(TrackSurface)

 public:
  engine::Ref<engine::TrackPath> trackPath;
  float halfWidth = 6.5f;  // from the centre line to each rim, world units
  float rimHeight = 0.8f;  // how far the rims rise above the centre line
  // Limits on the mesh's size, so a broken scene cannot ask for more memory than a track needs
  // (the game's track has 12 across and some 20 000 vertices).
  static constexpr int kMaxCrossSections = 256;
  static constexpr int kMaxVertices = 1 << 21;

  int crossSections = 12;  // quads across the surface, 1 to kMaxCrossSections
  float step = 1.0f;       // spacing of the cross-sections along the path
  std::string meshName = "track";
  // Stretches of the path with no surface, each [from, to] in arc length: the gaps a jump pad
  // carries the cars over. A car that comes down in one falls to the ground.
  std::vector<engine::Vector2> gaps;

  void Start() override;
  void Reflect(engine::FieldVisitor& v) override;

  // The track's frame at an arc length: its centre point and the right and up axes across it.
  struct Frame {
    engine::Vector3 centre;
    engine::Vector3 right;
    engine::Vector3 up;
  };
  static Frame FrameAt(const engine::VertexPath& path, float distance,
                       engine::EndOfPathInstruction rule);
  // The surface point at lateral position u (−1 left rim .. 1 right rim) across a frame: it rises
  // as the square of u to the rim height. NormalAt is the surface's unit normal there.
  static engine::Vector3 PointAt(const Frame& frame, float u, float halfWidth, float rimHeight);
  static engine::Vector3 NormalAt(const Frame& frame, float u, float halfWidth, float rimHeight);

  // The surface mesh of a path, in world space: rows of `crossSections + 1` vertices across the
  // track at every `step` along it, rising as the square of the distance from the centre line.
  // The step widens (with an error logged) where it would make more than kMaxVertices.
  static std::shared_ptr<engine::MeshData> BuildMesh(const engine::VertexPath& path,
                                                     float halfWidth, float rimHeight,
                                                     int crossSections, float step,
                                                     std::span<const engine::Vector2> gaps = {});
  // Whether the stretch [from, to] of the path touches one of `gaps`; the slide's paint and walls
  // leave out the same stretches.
  static bool InGap(std::span<const engine::Vector2> gaps, float from, float to);
};

}  // namespace game
