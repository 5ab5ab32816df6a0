/*
 * Gathers a module's waypoints by walking the active markers under its path holder, and lists the
 * module's two references for reflection.
 */
#include "game/toboggan/TobogganModule.h"

#include <algorithm>

#include "engine/scene/GameObject.h"

namespace game {

using engine::Vector3;

namespace {
void CollectActive(const engine::Transform& node, std::vector<Vector3>& out) {
  if (!node.gameObject().activeInHierarchy()) return;
  out.push_back(node.position());
  for (const engine::Transform* child : node.children())
    CollectActive(*child, out);
}
}  // namespace

std::vector<Vector3> TobogganModule::Path() const {
  std::vector<Vector3> points;
  const engine::Transform* holder = pathHolder.get();
  if (!holder) return points;
  CollectActive(*holder, points);
  // The search goes by position, but the walk puts an active holder first, so the holder's own
  // point is the one removed.
  const auto own = std::find(points.begin(), points.end(), holder->position());
  if (own != points.end()) points.erase(own);
  return points;
}

void TobogganModule::Reflect(engine::FieldVisitor& v) {
  v.Field("pathHolder", pathHolder);
  v.Field("endLink", endLink);
}

}  // namespace game
