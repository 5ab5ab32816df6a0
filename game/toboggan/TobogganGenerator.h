#pragma once

#include <vector>

#include "engine/core/Math.h"
#include "engine/scene/Component.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Object.h"
#include "engine/scene/Reflection.h"
#include "engine/scene/Transform.h"

namespace game {

// The toboggan mode's track builder. At its start it chains `length` modules backwards from the
// end module already in the scene: random picks from `types`, each attached at the end link of
// the one placed before it and turned by that link's heading, and `startModule` last, at the top.
// Their markers make one list of waypoints, `TotalPath`, from the start towards the end; then a
// sled (`playerTemplate`) is placed on the first stretch.
class TobogganGenerator final : public engine::Component {
  TOBOGGAN_COMPONENT(TobogganGenerator)

 public:
  // Longest track the generator builds: each module is one more level of the chaining, and a
  // few hundred modules already run for kilometres.
  static constexpr int kMaxLength = 500;
  // Most further sleds one first stretch is spaced for.
  static constexpr int kMaxAINumber = 31;

  engine::Ref<engine::Transform> endPoint;
  std::vector<engine::Ref<engine::Transform>> types;
  engine::Ref<engine::Transform> startModule;
  // Modules to place, the start module included.
  int length = 10;
  // Further sleds the spacing on the first stretch leaves room for.
  int AINumber = 0;
  engine::Ref<engine::GameObject> playerTemplate;
  int _iterations = 0;
  // Where on the first stretch the next sled goes, as a fraction of it.
  float spawnPosPercent = 0.0f;

  // The whole track's waypoints in driving order, shared with the sleds.
  static inline std::vector<engine::Vector3> TotalPath;

  void Start() override;

  void GenerateParentModule(engine::Transform& module);
  // Places a copy of `type` before `actual` along the track and puts its waypoints at the head of
  // TotalPath. Returns the copy.
  engine::Transform& InstantiateModule(engine::Transform& actual, engine::Transform& type);
  // Places one more `playerTemplate` sled on the first stretch.
  void SpawnCharacters();
  void SpawnOneCharacter(const engine::GameObject& characterTemplate);

  void Reflect(engine::FieldVisitor& v) override;
  const engine::MethodTable* Methods() const override;

 private:
  // False, with one log line, when the configuration cannot make a track.
  bool CanBuild() const;
};

}  // namespace game
