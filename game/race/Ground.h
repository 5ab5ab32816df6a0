#pragma once

#include "engine/audio/AudioSource.h"
#include "engine/scene/Component.h"
#include "engine/scene/Object.h"
#include "engine/scene/Reflection.h"

namespace game {

class PathFollower;

// The ground below the track. The player's car touching it fails the level: the car stops being
// driven and simulated, the camera shakes, the car bursts, and the game-over panel opens as failed
// two seconds later. Its trigger volume above plays the player's fall sound and ducks the race
// music. AI cars never fail the level; the ground ignores them.
class Ground final : public engine::Component {
  TOBOGGAN_COMPONENT(Ground)

 public:
  // Seconds before the failed panel comes in.
  static constexpr float kFailedPanelDelay = 2.0f;
  // Track music volume while the player's car falls.
  static constexpr float kFallingMusicVolume = 0.05f;

  engine::Ref<engine::AudioSource> playerAudio;

  void Reflect(engine::FieldVisitor& v) override;

  void OnCollisionEnter(const engine::Collision& collision) override;
  void OnTriggerEnter(engine::Collider& other) override;

 private:
  void FailLevel(engine::GameObject& car, PathFollower& follower);
  void OpenFailedPanel();
};

}  // namespace game
