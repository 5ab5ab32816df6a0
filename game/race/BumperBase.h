#pragma once

#include "engine/scene/Component.h"
#include "engine/scene/Reflection.h"
#include "game/race/BumperType.h"

namespace engine {
class Collider;
}

namespace game {

class AIPathFollower;
class PathFollower;

// What both bumper kinds have in common: where the bumper sits, the sizes of its effects, and
// telling which car ran into it. Each kind names its own car's follower (`movementsComponent`)
// and decides what a hit by the player's car or by an AI car does.
class BumperBase : public engine::Component {
 public:
  BumperType type = BumperType::LeftBumper;
  float backBumpSpeedMultiplicator = 2.0f;
  float backBumpDuration = 1.0f;
  float sideBumpTime = 2.0f;
  float bumpDeviation = 0.4f;

  // type, movementsComponent, then the four sizes, as scene files list them.
  void Reflect(engine::FieldVisitor& v) final;
  void OnTriggerEnter(engine::Collider& other) final;

 protected:
  BumperBase() = default;
  virtual void ReflectMovements(engine::FieldVisitor& v) = 0;
  // A car entered the bumper; anything that is not a car never gets here.
  virtual void HitBy(PathFollower& player) = 0;
  virtual void HitBy(AIPathFollower& ai) = 0;
};

}  // namespace game
