#pragma once

#include "engine/scene/Object.h"
#include "game/race/BumperBase.h"

namespace game {

class AIPathFollower;
class PathFollower;

// One of the three bumpers around the player's car (`movementsComponent` is the player's
// follower). A car sliding sideways faster that runs into a side shoves the player's car aside and
// stops sliding itself; an AI car running into the rear sends the player's car off just below that
// AI car's top speed under a short boost and leaves the AI car slower. The player's bumpers never
// launch the player's car and never vibrate on a side push.
class PlayerBumper final : public BumperBase {
  TOBOGGAN_COMPONENT(PlayerBumper)

 public:
  // The player's car leaves a rear hit this much below the hitting AI car's top speed.
  static constexpr float kRearHitMargin = 2.5f;

  engine::Ref<PathFollower> movementsComponent;

  // The side push: when `other` slides sideways strictly faster than the player's car and has not
  // finished, the player's car is pushed aside for `sideBumpTime` and other's sliding stops as
  // long.
  void SideBumper(PathFollower& other);
  void SideBumper(AIPathFollower& other);

 private:
  void ReflectMovements(engine::FieldVisitor& v) override;
  void HitBy(PathFollower& player) override;
  void HitBy(AIPathFollower& ai) override;
  template <class Other>
  void Hit(Other& other);
  void RearHit(AIPathFollower& other);
  void RearHit(PathFollower& other);
  template <class Other>
  void Push(Other& other);
};

}  // namespace game
