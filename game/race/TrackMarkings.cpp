#include "game/race/TrackMarkings.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Log.h"
#include "engine/fx/MeshPieces.h"
#include "engine/fx/MeshRenderer.h"
#include "engine/path/VertexPath.h"
#include "engine/scene/GameObject.h"
#include "game/race/TrackSurface.h"

namespace game {

using engine::Vector3;

namespace {

// Rows of a dash are this far apart along the path, so paint follows the bends.
constexpr float kRowSpacing = 2.5f;
// The side of the ground cells the paint is cut into for drawing, world units.
constexpr float kPieceSize = 80.0f;
// Paint is drawn before the other solid meshes (MeshRenderer::drawOrder).
constexpr int kPaintDrawOrder = -1;

}  // namespace

std::shared_ptr<engine::MeshData> TrackMarkings::BuildMesh(const engine::VertexPath& path,
                                                           const TrackMarkings& look) {
  auto mesh = std::make_shared<engine::MeshData>();
  const float length = path.length();
  const float dash = std::max(look.dashLength, 0.1f);
  const float period = dash + std::max(look.gapLength, 0.0f);
  const float halfStripe = 0.5f * look.stripeWidth / std::max(look.halfWidth, 0.01f);
  const auto rule = engine::EndOfPathInstruction::Stop;
  const int across = std::max(look.crossSections, 1);
  for (const float lane : look.lanes) {
    const bool solid = look.gapLength <= 0.0f;
    for (float start = 0.0f; start < length; start += solid ? length : period) {
      const float end = solid ? length : std::min(start + dash, length);
      const int rows = std::max(2, static_cast<int>(std::ceil((end - start) / kRowSpacing)) + 1);
      const int first = static_cast<int>(mesh->vertices.size());
      for (int r = 0; r < rows; ++r) {
        const float d =
            start + (end - start) * static_cast<float>(r) / static_cast<float>(rows - 1);
        const TrackSurface::Frame frame = TrackSurface::FrameAt(path, d, rule);
        for (int c = 0; c <= across; ++c) {
          const float u = lane - halfStripe +
                          2.0f * halfStripe * static_cast<float>(c) / static_cast<float>(across);
          const Vector3 normal = TrackSurface::NormalAt(frame, u, look.halfWidth, look.rimHeight);
          mesh->vertices.push_back(TrackSurface::PointAt(frame, u, look.halfWidth, look.rimHeight) +
                                   normal * look.lift);
          mesh->normals.push_back(normal);
        }
      }
      for (int r = 0; r + 1 < rows; ++r) {
        const float step = (end - start) / static_cast<float>(rows - 1);
        const float from = start + step * static_cast<float>(r);
        if (TrackSurface::InGap(look.gaps, from, from + step)) continue;
        for (int c = 0; c < across; ++c) {
          const int a = first + r * (across + 1) + c;
          const int ahead = a + across + 1;
          mesh->indices.insert(mesh->indices.end(), {a, a + 1, ahead, a + 1, ahead + 1, ahead});
        }
      }
    }
  }
  return mesh;
}

void TrackMarkings::Start() {
  const engine::TrackPath* holder = trackPath.get();
  if (!holder || !holder->path()) {
    engine::Log::Error("TrackMarkings on '" + gameObject().name() +
                       "' has no track path to follow");
    return;
  }
  const std::shared_ptr<engine::MeshData> mesh = BuildMesh(*holder->path(), *this);
  // The paint floats just above the slide: drawn before it, it hides the surface underneath
  // from the depth test rather than being drawn over it.
  if (auto* renderer = gameObject().GetComponent<engine::MeshRenderer>())
    renderer->drawOrder = kPaintDrawOrder;
  // Drawn in pieces, so the renderer leaves out the paint that is out of view.
  engine::MeshPieces::ShowInWorldSpace(gameObject(), *mesh, kPieceSize, meshName);
}

void TrackMarkings::Reflect(engine::FieldVisitor& v) {
  v.Field("trackPath", trackPath);
  v.Field("halfWidth", halfWidth);
  v.Field("rimHeight", rimHeight);
  v.Field("lanes", lanes);
  v.Field("stripeWidth", stripeWidth);
  v.Field("dashLength", dashLength);
  v.Field("gapLength", gapLength);
  v.Field("lift", lift);
  v.Field("crossSections", crossSections);
  v.Field("meshName", meshName);
  v.Field("gaps", gaps);
}

}  // namespace game
