#pragma once

#include "engine/scene/Component.h"
#include "engine/scene/Reflection.h"

namespace game {

// A jump pad: a trigger volume on the track that throws cars into the air. The player's car takes
// off as from the track edge; an AI car's lane is mirrored across the centre line before it takes
// the ramp jump. In the tutorial, the player's car hitting the pad's solid part arms the pad's
// lesson and ends the follower's tutorial hold.
class PlayerJump final : public engine::Component {
  TOBOGGAN_COMPONENT(PlayerJump)

 public:
  bool canPlayerJump = false;
  bool canAiJump = false;

  void Reflect(engine::FieldVisitor& v) override;

  void OnTriggerEnter(engine::Collider& other) override;
  void OnCollisionEnter(const engine::Collision& collision) override;
};

}  // namespace game
