/*
 * Completes a toboggan run around the track its generator has built. Start depends on the
 * generator's own Start having run first, since it reads the shared TotalPath and then searches
 * the generator's children for a sled to follow.
 */
#include "game/race/TobogganRun.h"

#include <string>

#include "engine/core/Log.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Methods.h"
#include "engine/scene/Transform.h"
#include "engine/scene/World.h"
#include "game/race/Movements.h"

namespace game {

void TobogganRun::Start() {
  // Comes before the generator check, so the seed shows even when the run cannot be set up.
  if (seedText) seedText->SetText("seed " + std::to_string(world().seed()));
  if (!generator) {
    engine::Log::Error("TobogganRun on '" + gameObject().name() + "' has no generator");
    return;
  }
  // The generator's start has placed the first sled; the others join it on the first stretch.
  if (!TobogganGenerator::TotalPath.empty()) {
    for (int i = 0; i < generator->AINumber; ++i)
      generator->SpawnCharacters();
  }
  FollowFirstSled();
}

// Takes the first child that carries Movements; if there is none, the camera keeps its targets.
// Uses `generator` unchecked, so Start must have tested it.
void TobogganRun::FollowFirstSled() {
  if (!virtualCamera) return;
  for (engine::Transform* child : generator->transform().children()) {
    if (!child->gameObject().GetComponent<Movements>()) continue;
    virtualCamera->follow = engine::Ref<engine::Transform>(*child);
    virtualCamera->lookAt = engine::Ref<engine::Transform>(*child);
    virtualCamera->Snap();
    return;
  }
}

void TobogganRun::BackToMenu() { world().scenes().LoadScene(kMainMenuBuildIndex); }

void TobogganRun::Reflect(engine::FieldVisitor& v) {
  v.Field("generator", generator);
  v.Field("virtualCamera", virtualCamera);
  v.Field("seedText", seedText);
}

const engine::MethodTable* TobogganRun::Methods() const {
  static const engine::MethodTable table =
      engine::MethodTable().Add("BackToMenu", &TobogganRun::BackToMenu);
  return &table;
}

}  // namespace game
