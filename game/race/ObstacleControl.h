#pragma once

#include "engine/physics/Rigidbody.h"
#include "engine/scene/Component.h"
#include "engine/scene/Object.h"
#include "engine/scene/Reflection.h"

namespace game {

// A loose obstacle on the track that cars knock away. The first car to hit it sends it flying at
// most of the car's speed and is nearly stopped (the player's car keeps its speed when fresh from
// a landing); later hits only kick it on, at least by `minForce`, and leave the car alone.
class ObstacleControl final : public engine::Component {
  TOBOGGAN_COMPONENT(ObstacleControl)

 public:
  // A car that knocks the obstacle away first is left at this speed.
  static constexpr float kFirstHitCarSpeed = 5.0f;

  engine::Ref<engine::Rigidbody> rigidbody;
  bool collided = false;
  float minForce = 10.0f;
  float currentSpeed = 0.0f;

  void Reflect(engine::FieldVisitor& v) override;

  void Awake() override;
  void OnCollisionEnter(const engine::Collision& collision) override;

 private:
  void Kick(const engine::Collision& collision, float impulse);
};

}  // namespace game
