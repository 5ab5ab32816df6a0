/*
 * Turns the player's car hitting the ground into a failed level, and its pass through the trigger
 * into a fall sound. A collision has to resolve to the player's follower before FailLevel runs;
 * that method first shuts the car down, then plays the crash and opens the panel. The trigger path
 * shares no state with it and touches only audio.
 */
#include "game/race/Ground.h"

#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Collision.h"
#include "engine/scene/GameObject.h"
#include "game/flow/GameCanvasControl.h"
#include "game/flow/GameOverPanelControl.h"
#include "game/race/Ai_ID.h"
#include "game/race/CarContact.h"
#include "game/race/PathFollower.h"
#include "game/race/Player.h"
#include "game/settings/HapticManager.h"

namespace game {

namespace {

constexpr float kDeathShakeIntensity = 2.5f;
constexpr float kDeathShakeSeconds = 0.5f;

}  // namespace

void Ground::Reflect(engine::FieldVisitor& v) { v.Field("playerAudio", playerAudio); }

void Ground::OnCollisionEnter(const engine::Collision& collision) {
  engine::GameObject* car = car_contact::OtherObject(collision);
  if (!car || car_contact::KindOf(*car) != car_contact::CarKind::Player) return;
  PathFollower* follower = car_contact::PlayerFollowerOf(*car, kTypeName);
  if (!follower) return;
  FailLevel(*car, *follower);
}

void Ground::FailLevel(engine::GameObject& car, PathFollower& follower) {
  // 1-2. The car leaves the simulation and is no longer driven.
  if (auto* box = car.GetComponent<engine::BoxCollider>()) box->SetEnabled(false);
  follower.SetEnabled(false);
  // The Player component on the follower's own object is preferred; playerControl is used only
  // when that lookup finds none. With neither, the level still fails.
  Player* control = follower.gameObject().GetComponent<Player>();
  if (!control) control = follower.playerControl.get();
  if (control) control->SetEnabled(false);
  // 3-4. It stops in the air and its boost flame goes out.
  follower.flyingSpeed = 0.0f;
  follower.fallSpeed = 0.0f;
  if (follower.nos) follower.nos->gameObject().SetActive(false);
  // 5-6. The crash.
  follower.ShakeCamera(kDeathShakeIntensity, kDeathShakeSeconds);
  if (!follower.dead.empty()) {
    // The pick is used directly as an index, so the upper bound has to be exclusive: with 3 bursts
    // the valid picks are 0 to 2.
    const int pick = random().Range(0, static_cast<int>(follower.dead.size()));
    if (engine::ParticleEffect* burst = follower.dead[static_cast<std::size_t>(pick)].get())
      burst->Play();
  }
  // 7-8.
  OpenFailedPanel();
  HapticManager::Instance(world()).PlayHaptic(HapticType::Failure);
}

// The game canvas's game-over panel.
void Ground::OpenFailedPanel() {
  GameOverPanelControl* panel = GameOverPanelControl::Instance.get();
  if (!panel && GameCanvasControl::Instance) {
    // The cast gives null when the canvas holds some other type, and that case then ends in the
    // error below.
    panel = dynamic_cast<GameOverPanelControl*>(
        GameCanvasControl::Instance->gameOverPanelControl.get());
  }
  if (!panel) {
    engine::Log::Error("Ground: no game-over panel to open for the failed level");
    return;
  }
  panel->EnablePanel(GameState::LevelFailed, kFailedPanelDelay);
}

void Ground::OnTriggerEnter(engine::Collider& other) {
  if (car_contact::KindOf(other.gameObject()) != car_contact::CarKind::Player) return;
  // Without a fall sound the method ends here, so the music keeps its volume too.
  if (!playerAudio) return;
  playerAudio->Play();
  Ai_ID* contact = Ai_ID::instance.get();
  if (!contact) {
    engine::Log::Error("Ground: no Ai_ID in the scene to duck the track music");
    return;
  }
  if (contact->trackAudio) contact->trackAudio->volume = kFallingMusicVolume;
}

}  // namespace game
