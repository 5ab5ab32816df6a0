#pragma once

#include "engine/scene/Object.h"
#include "game/race/BumperBase.h"

namespace game {

class AIPathFollower;
class PathFollower;

// One of the three bumpers around an AI car: a trigger volume on a side or at the rear of the car
// (`movementsComponent` is that car's follower). A car sliding sideways faster that runs into a
// side shoves this car aside and stops sliding itself; a car running into the rear sends this car
// off at its top speed under a short boost and is left slower, unless the hitter is fresh from a
// landing, which launches this car into the air. A player landing from behind into the left side
// launches it too. Finished cars take no part.
class Bumper final : public BumperBase {
  TOBOGGAN_COMPONENT(Bumper)

 public:
  engine::Ref<AIPathFollower> movementsComponent;

  // The side push: when `other` slides sideways strictly faster than the own car and has not
  // finished, the own car is pushed aside for `sideBumpTime` and other's sliding stops as long.
  // The player pushing gets a medium vibration.
  void SideBumper(PathFollower& other);
  void SideBumper(AIPathFollower& other);

 private:
  void ReflectMovements(engine::FieldVisitor& v) override;
  void HitBy(PathFollower& player) override;
  void HitBy(AIPathFollower& ai) override;
  template <class Other>
  void Hit(Other& other);
  template <class Other>
  void SideHit(Other& other);
  template <class Other>
  void RearHit(Other& other);
  template <class Other>
  void Push(Other& other);
};

}  // namespace game
