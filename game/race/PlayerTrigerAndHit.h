#pragma once

#include "engine/physics/Collider.h"
#include "engine/scene/Component.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Object.h"
#include "engine/scene/Reflection.h"
#include "engine/scene/Routine.h"

namespace game {

// The tutorial's first teaching point: an AI car (`aiPlayers`) is held still a moment after the
// start, and the player's car running into this object's solid collider lets it go and arms the
// tutorial's first lesson. It works once.
//
// States: waiting (the AI car held after 2 s), released.
class PlayerTrigerAndHit final : public engine::Component {
  TOBOGGAN_COMPONENT(PlayerTrigerAndHit)

 public:
  // Seconds of game time from the start to holding the AI car.
  static constexpr float kHoldDelay = 2.0f;

  engine::Ref<engine::GameObject> player;
  engine::Ref<engine::GameObject> aiPlayers;
  engine::Ref<engine::Collider> collider;
  bool nearestFound = false;

  void Reflect(engine::FieldVisitor& v) override;

  void Start() override;
  void OnCollisionEnter(const engine::Collision& collision) override;

 private:
  engine::Routine HoldAiCar();
  // Switches the AI car's follower and brain on or off.
  void SetAiCarRunning(bool running);
};

}  // namespace game
