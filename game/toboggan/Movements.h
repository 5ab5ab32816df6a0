#pragma once

#include <vector>

#include "engine/core/Math.h"
#include "engine/fx/Animator.h"
#include "engine/scene/Component.h"
#include "engine/scene/Object.h"
#include "engine/scene/Reflection.h"
#include "engine/scene/Routine.h"

namespace game {

// A toboggan-mode sled. It slides from waypoint to waypoint of the generated track along straight
// segments, sits on the track surface beside the centre line by its deviation, is thrown off the
// track when the deviation grows past `ejectionThresold`, falls until it touches the track again
// (and rides on from the waypoint nearest to where it came down), and parks for good at the last
// waypoint.
class Movements final : public engine::Component {
  TOBOGGAN_COMPONENT(Movements)

 public:
  std::vector<engine::Vector3> totalPath;
  // The waypoint the current segment starts at.
  int actualWaypoint = 0;
  // The sled's point on the centre line of its segment.
  engine::Vector3 posOnPath;
  // Sleds advance only while this holds; every sled's start sets it.
  static inline bool Moving = false;
  // Lateral offset: the sled sits deviation × tobogganWidth × 0.5 beside posOnPath.
  float deviation = 0.0f;
  bool deviationModifAuthorization = true;
  float absDeviationAcceleration = 0.0f;
  float speedMultiplicator = 1.0f;
  float speed = 1.0f;  // units per second
  bool onPath = true;
  float moveHardness = 1.0f;
  float rotationHardness = 1.0f;
  float tobogganWidth = 2.0f;
  float offsetFromGround = 0.0f;
  float _lastDeviation = 0.0f;
  float ejectionThresold = 0.0f;
  float ejectionForce = 0.0f;
  float flyingSpeed = 1.0f;  // units per second
  float fallSpeed = 1.0f;    // units per frame
  float obstacleSpeedMultiplicator = 0.5f;
  float obstacleReductionTime = 1.0f;

  int nextWaypoint() const { return actualWaypoint + 1; }

  void Start() override;
  void Update() override;

  // Throws the sled off the track, to the side of its deviation and up.
  void StartFly();
  // Parks the sled where it is, under a holder of its own, and stops it for good.
  void PlayEnd();
  // Pushes the deviation by `modification`, spread over `duration` seconds of physics steps.
  void ApplyTempDeviation(float modification, float duration);
  // Multiplies the speed by `multiplicator` for `duration` seconds of game time.
  void ApplyTempMultiplicator(float multiplicator, float duration);

  void Reflect(engine::FieldVisitor& v) override;
  const engine::MethodTable* Methods() const override;

 private:
  void RideStep(float dt);
  void AirStep(float dt);
  // The index of the waypoint nearest to `position` (the first among equals), or -1.
  int NearestWaypoint(engine::Vector3 position) const;
  engine::Routine TempDeviation(float modification, float duration);
  engine::Routine TempMultiplicator(float multiplicator, float duration);

  engine::Ref<engine::Animator> animator_;
};

}  // namespace game
