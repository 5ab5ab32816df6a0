/*
 * A coroutine begun in Start switches the AI car off after a delay, and the player's collision
 * switches it on again through the same helper. The nearestFound flag makes the release happen
 * once.
 */
#include "game/race/PlayerTrigerAndHit.h"

#include "engine/core/Log.h"
#include "engine/physics/Collision.h"
#include "game/ports/TutorialPort.h"
#include "game/race/AI.h"
#include "game/race/AIPathFollower.h"
#include "game/race/CarContact.h"

namespace game {

void PlayerTrigerAndHit::Reflect(engine::FieldVisitor& v) {
  v.Field("player", player);
  v.Field("aiPlayers", aiPlayers);
  v.Field("collider", collider);
  v.Field("nearestFound", nearestFound);
}

void PlayerTrigerAndHit::Start() { StartCoroutine(HoldAiCar()); }

engine::Routine PlayerTrigerAndHit::HoldAiCar() {
  co_await engine::Seconds(kHoldDelay);
  SetAiCarRunning(false);
}

void PlayerTrigerAndHit::OnCollisionEnter(const engine::Collision& collision) {
  const engine::GameObject* other = car_contact::OtherObject(collision);
  if (!other || car_contact::KindOf(*other) != car_contact::CarKind::Player) return;
  if (nearestFound) return;
  // With the collider off, the player's car is no longer blocked by this object. The reference is
  // optional, since nearestFound alone already stops a second release.
  if (collider) collider->SetEnabled(false);
  nearestFound = true;
  engine::Log::Info("PlayerTriger");
  SetAiCarRunning(true);
  RaiseTutorialFlag(TutorialFlag::isTrigerDone);
}

void PlayerTrigerAndHit::SetAiCarRunning(bool running) {
  // A missing AI car is only logged, so a collision still raises the tutorial flag.
  if (!aiPlayers) {
    engine::Log::Error("PlayerTrigerAndHit on '{}' has no aiPlayers", gameObject().name());
    return;
  }
  if (auto* follower = aiPlayers->GetComponentInChildren<AIPathFollower>(true))
    follower->SetEnabled(running);
  if (auto* brain = aiPlayers->GetComponentInChildren<AI>(true)) brain->SetEnabled(running);
}

}  // namespace game
