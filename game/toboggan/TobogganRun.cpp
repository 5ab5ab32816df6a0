#include "game/toboggan/TobogganRun.h"

#include <string>
#include <string_view>

#include "engine/core/Log.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Methods.h"
#include "engine/scene/Transform.h"
#include "engine/scene/World.h"
#include "game/flow/GameConstants.h"
#include "game/toboggan/Movements.h"

namespace game {

namespace {
// The child of a sled template that the camera aims at, a little ahead of the sled.
constexpr std::string_view kLookAhead = "LookAhead";
}  // namespace

void TobogganRun::Start() {
  if (seedText) seedText->SetText("seed " + std::to_string(world().seed()));
  if (!generator) {
    engine::Log::Error("TobogganRun on '" + gameObject().name() +
                       "' has no generator; no further sleds are placed");
    return;
  }
  // The generator comes first in the scene, so its start has built the track and placed the
  // first sled; the others join it on the first stretch.
  if (TobogganGenerator::TotalPath.size() >= 2) {
    for (int i = 0; i < generator->AINumber; ++i)
      generator->SpawnCharacters();
  }
  ArrangeSleds();
}

void TobogganRun::ArrangeSleds() {
  const std::vector<engine::Vector3>& path = TobogganGenerator::TotalPath;
  if (path.size() < 2) return;
  const engine::Vector3 firstStretch = path[1] - path[0];
  std::size_t placed = 0;
  for (engine::Transform* child : generator->transform().children()) {
    Movements* sled = child->gameObject().GetComponent<Movements>();
    if (!sled) continue;
    placed += 1;
    // Numbered from the back of the field: "Sled1" starts at the top of the first stretch.
    child->gameObject().SetName("Sled" + std::to_string(placed));
    // Placed unturned, a sled would first swing round to the track's heading.
    if (firstStretch.sqrMagnitude() > 0.0f) child->SetForward(firstStretch);
    if (placed <= lanes.size()) {
      sled->deviation = lanes[placed - 1];
      sled->_lastDeviation = sled->deviation;
    }
    if (placed == 1 && virtualCamera) FollowSled(*child);
  }
}

void TobogganRun::FollowSled(engine::Transform& sled) {
  // The camera looks down the track at the sled's look-ahead point where it has one.
  engine::Transform* ahead = sled.Find(kLookAhead);
  virtualCamera->follow = engine::Ref<engine::Transform>(sled);
  virtualCamera->lookAt = engine::Ref<engine::Transform>(ahead ? *ahead : sled);
  virtualCamera->Snap();
}

void TobogganRun::BackToMenu() { world().scenes().LoadScene(kMainMenuBuildIndex); }

void TobogganRun::Reflect(engine::FieldVisitor& v) {
  v.Field("generator", generator);
  v.Field("virtualCamera", virtualCamera);
  v.Field("seedText", seedText);
  v.Field("lanes", lanes);
}

const engine::MethodTable* TobogganRun::Methods() const {
  static const engine::MethodTable table =
      engine::MethodTable().Add("BackToMenu", &TobogganRun::BackToMenu);
  return &table;
}

}  // namespace game
