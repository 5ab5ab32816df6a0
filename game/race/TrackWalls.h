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

// The slide's walls: along both rims of the track surface a low wall rises from the rim, with a
// flat top and an outer face that drops below the surface, so the slide reads as a solid body
// with edges the light picks out (each face is flat-shaded). Only drawn: nothing collides with
// it, so a car that strays past the rim still launches as before. On start it meshes the
// referenced path and hands the mesh to the MeshRenderer on the same object, in pieces.
class TrackWalls final : public engine::Component {
  TOBOGGAN_COMPONENT(TrackWalls)

 public:
  engine::Ref<engine::TrackPath> trackPath;
  // The surface the walls stand on: the same half-width and rim height as the track surface.
  float halfWidth = 6.5f;
  float rimHeight = 0.8f;
  float wallHeight = 0.6f;  // above the rim
  float thickness = 0.45f;  // across the wall's top
  float skirtDepth = 2.0f;  // how far the outer face drops below the rim
  float step = 2.5f;        // spacing of the rows along the path
  // Stretches with no slide under them (TrackSurface::gaps): no walls there.
  std::vector<engine::Vector2> gaps;
  std::string meshName = "trackWalls";

  void Start() override;
  void Reflect(engine::FieldVisitor& v) override;

  // Both walls' mesh in world space: three flat faces (inner, top, outer) per side and row.
  static std::shared_ptr<engine::MeshData> BuildMesh(const engine::VertexPath& path,
                                                     const TrackWalls& look);
};

}  // namespace game
