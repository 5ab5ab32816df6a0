#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/core/MeshData.h"
#include "engine/path/TrackPath.h"
#include "engine/scene/Component.h"
#include "engine/scene/Reflection.h"

namespace engine {
class VertexPath;
}

namespace game {

// Paint on the track: stripes that run along the path on the track surface's shape, a hair
// above it, so lanes and edges read at speed. Each stripe sits at a lateral position `lanes`
// (−1 left rim .. 1 right rim) and is dashed when `gapLength` is above zero. On start it meshes
// the stripes and hands the mesh to the MeshRenderer on the same object. Nothing collides with
// it.
class TrackMarkings final : public engine::Component {
  TOBOGGAN_COMPONENT(TrackMarkings)

 public:
  engine::Ref<engine::TrackPath> trackPath;
  // The surface the paint lies on: the same half-width and rim height as the track surface.
  float halfWidth = 6.5f;
  float rimHeight = 0.8f;
  std::vector<float> lanes{-1.0f / 3.0f, 1.0f / 3.0f};
  float stripeWidth = 0.25f;  // world units across
  float dashLength = 4.0f;    // world units along the path
  float gapLength = 4.0f;     // 0: a solid line
  // How far the paint floats above the surface; paint laid over other paint floats higher.
  float lift = 0.03f;
  // Stretches with no slide under them (TrackSurface::gaps): no paint there.
  std::vector<engine::Vector2> gaps;
  // Quads across each stripe, so a wide one follows the rise of the half-pipe.
  int crossSections = 1;
  std::string meshName = "trackMarkings";

  void Start() override;
  void Reflect(engine::FieldVisitor& v) override;

  // The stripes' mesh in world space: one strip of `crossSections` quads across per dash of
  // each lane.
  static std::shared_ptr<engine::MeshData> BuildMesh(const engine::VertexPath& path,
                                                     const TrackMarkings& look);
};

}  // namespace game
