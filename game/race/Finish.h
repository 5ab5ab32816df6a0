#pragma once

#include <vector>

#include "engine/core/Math.h"
#include "engine/fx/ParticleEffect.h"
#include "engine/scene/Component.h"
#include "engine/scene/Object.h"
#include "engine/scene/Reflection.h"
#include "engine/scene/Transform.h"

namespace engine {
class BoxCollider;
class GameObject;
class VertexPath;
}  // namespace engine

namespace game {

class RaceManager;

// The finish-line trigger of a gameplay scene. Each car that drives into it is counted once (its
// body's box collider is switched off), told where to park (the k-th car at the k-th finish
// position, on alternating sides of the track) and slowed to a speed that drops with its place.
// The player's crossing also freezes the standings, swings the camera to the side, opens the
// level-completed panel and buzzes the success haptic; crossing always completes the level,
// whatever the place. A car that a long frame carried through the trigger between two physics
// steps is counted as soon as its arc length is past the line's, so no car drives on unfinished;
// cars carried over in the same frame are placed by how far past the line they are.
class Finish final : public engine::Component {
  TOBOGGAN_COMPONENT(Finish)

 public:
  static constexpr engine::Vector3 kFinishCameraOffset{5.0f, 9.0f, -10.0f};
  static constexpr float kFinishCameraDelay = 0.0f;
  // Lane of a finished car: odd places park to one side, even places to the other.
  static constexpr float kFinishLane = 0.3f;
  // A finished car's speed: kBaseSpeed - kSpeedStep * its place (37, 34, ... 22).
  static constexpr float kBaseSpeed = 40.0f;
  static constexpr float kSpeedStep = 3.0f;
  // Seconds of real time before the level-completed panel comes in.
  static constexpr float kPanelDelay = 3.0f;

  // Points after the finish trigger, in driving order; the race setup appends their world
  // positions to the track path so finished cars keep driving to their finish spots.
  std::vector<engine::Ref<engine::Transform>> finishLineWayPoints;
  // Parking spots of the first, second, ... sixth car to cross.
  std::vector<engine::Ref<engine::Transform>> finishLineFinishPositions;
  // Played when the first car crosses.
  engine::Ref<engine::ParticleEffect> finishParticle;
  // Cars that have crossed so far.
  int playerCount = 0;
  engine::Ref<RaceManager> raceManager;

  void OnTriggerEnter(engine::Collider& other) override;
  // Counts the cars whose arc length is past the line but that the trigger never saw.
  void LateUpdate() override;

  void Reflect(engine::FieldVisitor& v) override;

 private:
  void PlayerCrossed(engine::GameObject& car);
  void AiCrossed(engine::GameObject& car);
  // The crossing car ranks by its place over the line from now on.
  void RankByPlace(engine::GameObject& car);
  // Switches the crossing car's box collider off so it is never counted again.
  static void StopCounting(engine::GameObject& car);
  // +0.3 for odd places, -0.3 for even ones.
  float FinishLane() const;
  float FinishSpeed() const;
  void PlayParticleForFirst();
  // The arc length of `track` closest to the parking spot of the car that just crossed; false,
  // logged, when the spot or the track is missing.
  bool ParkingDistance(const engine::VertexPath* track, float& distance) const;
  struct Crossing {
    float distance;  // the car's arc length
    engine::BoxCollider* box;
  };

  float lineDistance_ = -1.0f;
  std::vector<Crossing> crossing_;  // kept between frames, so a frame allocates nothing
};

}  // namespace game
