/*
 * Picks one level per scene start and spreads the removal of the others over time. OnEnable starts
 * the ActivateCurrentLevel routine, which takes its index from ChooseLevel, hands the matching
 * entry to ActivateChosen and destroys the rest. A missing level or shared object ends the routine
 * early, so the entries after it stay as they are; a missing env is only logged.
 */
#include "game/cloud/ORLA_LevelHandler.h"

#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/scene/World.h"
#include "game/flow/SavedState.h"

namespace game {

void ORLA_LevelHandler::OnEnable() {
  if (started_) return;  // one pass per scene start
  started_ = true;
  if (env) {
    env->SetActive(true);
  } else {
    engine::Log::Error("ORLA_LevelHandler: env is missing");
  }
  StartCoroutine(ActivateCurrentLevel());
}

int ORLA_LevelHandler::ChooseLevel() {
  const int stored = SavedState::Read(world(), SavedState::kCurrentLevel);
  // A stored 15 is played as it is, while 16 or more draws from Range(1, 16), whose upper end is
  // excluded. A negative number also passes here and is caught by the routine's range check.
  if (stored < kFirstReplayedLevel) return stored;
  return random().Range(1, kLastDistinctLevel + 1);
}

bool ORLA_LevelHandler::ActivateChosen(engine::GameObject& level) {
  level.SetActive(true);
  const std::pair<const char*, engine::GameObject*> shared[] = {
      {"player", player.get()},
      {"aIObject", aIObject.get()},
      {"gameMainCanvas", gameMainCanvas.get()},
  };
  for (const auto& [name, object] : shared) {
    // The first missing object ends the activation: the level and the objects before it stay
    // active, those after it are not switched on.
    if (!object) {
      engine::Log::Error("ORLA_LevelHandler: {} is missing", name);
      return false;
    }
    object->SetActive(true);
  }
  return true;
}

engine::Routine ORLA_LevelHandler::ActivateCurrentLevel() {
  chosen_ = ChooseLevel();
  const int chosen = chosen_;
  if (chosen < 0 || chosen >= static_cast<int>(levelData.size())) {
    engine::Log::Warning("ORLA_LevelHandler: level {} is not among the {} levels; none is played",
                         chosen, levelData.size());
  }
  // The size is read afresh each step: an entry stays in the list after its object is destroyed.
  for (int i = 0; i < static_cast<int>(levelData.size()); ++i) {
    engine::GameObject* level = levelData[static_cast<std::size_t>(i)].get();
    if (i == chosen) {
      if (!level) {
        engine::Log::Error("ORLA_LevelHandler: level {} of levelData is missing", i);
        co_return;
      }
      if (!ActivateChosen(*level)) co_return;
      continue;
    }
    // With level 3 chosen, levels 0, 1 and 2 each wait 0.2 s first, so level 3 becomes active
    // after about 0.6 s.
    co_await engine::Seconds(kRemovalSeconds);
    // Fetched again because the object may have been destroyed during the wait.
    level = levelData[static_cast<std::size_t>(i)].get();
    if (!level) {
      engine::Log::Error("ORLA_LevelHandler: level {} of levelData is missing", i);
      co_return;
    }
    world().Destroy(*level);
    co_await engine::NextFrame();
  }
}

void ORLA_LevelHandler::Reflect(engine::FieldVisitor& v) {
  v.Field("levelData", levelData);
  v.Field("gameMainCanvas", gameMainCanvas);
  v.Field("player", player);
  v.Field("aIObject", aIObject);
  v.Field("env", env);
}

}  // namespace game
