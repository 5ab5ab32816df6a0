#pragma once

#include <vector>

#include "engine/scene/Component.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Reflection.h"
#include "engine/scene/Routine.h"

namespace game {

// Keeps one level of a scene that holds every level's object, all inactive. When first enabled it
// switches the shared environment on and then walks the levels in index order: the level the
// player has reached ("CurrentLevel") is activated together with the player's rig, the AI racers
// and the game canvas; every other level object is destroyed, one every 0.2 s of game time, so
// the clean-up never costs one long frame. Numbers past the last distinct level replay one of
// levels 1..15 at random.
//
// Routine states: removing lower levels, chosen level active, removing higher levels, done.
// Deactivating the object stops the routine and leaves the remaining levels in place.
class ORLA_LevelHandler final : public engine::Component {
  TOBOGGAN_COMPONENT(ORLA_LevelHandler)

 public:
  // Stored levels from here on are replayed as a random one of 1..kLastDistinctLevel.
  static constexpr int kFirstReplayedLevel = 16;
  static constexpr int kLastDistinctLevel = 15;
  static constexpr float kRemovalSeconds = 0.2f;

  std::vector<engine::Ref<engine::GameObject>> levelData;
  engine::Ref<engine::GameObject> gameMainCanvas;
  engine::Ref<engine::GameObject> player;
  engine::Ref<engine::GameObject> aIObject;
  engine::Ref<engine::GameObject> env;

  // The level index this scene start plays (-1 before the first enable).
  int chosenLevel() const { return chosen_; }

  void OnEnable() override;

  // The stored level, or a random replay past the distinct levels.
  int ChooseLevel();
  engine::Routine ActivateCurrentLevel();

  void Reflect(engine::FieldVisitor& v) override;

 private:
  // Activates the chosen level and the shared objects; false on a missing one.
  bool ActivateChosen(engine::GameObject& level);

  bool started_ = false;
  int chosen_ = -1;
};

}  // namespace game
