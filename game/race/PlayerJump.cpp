/*
 * Both callbacks classify the other object through car_contact first, so a non-car has no effect.
 * Entering the trigger launches a car if the flag for its kind is set, while a solid collision by
 * the player's car only advances the tutorial.
 */
#include "game/race/PlayerJump.h"

#include "engine/physics/Collider.h"
#include "engine/physics/Collision.h"
#include "engine/scene/GameObject.h"
#include "game/ports/TutorialPort.h"
#include "game/race/AIPathFollower.h"
#include "game/race/CarContact.h"
#include "game/race/PathFollower.h"

namespace game {

void PlayerJump::Reflect(engine::FieldVisitor& v) {
  v.Field("canPlayerJump", canPlayerJump);
  v.Field("canAiJump", canAiJump);
}

void PlayerJump::OnTriggerEnter(engine::Collider& other) {
  const engine::GameObject& car = other.gameObject();
  const car_contact::CarKind kind = car_contact::KindOf(car);
  if (kind == car_contact::CarKind::Player && canPlayerJump) {
    if (PathFollower* follower = car_contact::PlayerFollowerOf(car, kTypeName))
      follower->StartFly();
  }
  if (kind == car_contact::CarKind::Ai && canAiJump) {
    if (AIPathFollower* follower = car_contact::AiFollowerOf(car, kTypeName)) {
      // Mirrored before the launch, so the jump starts from the opposite lane: 0.6 becomes -0.6,
      // and 0 stays centred.
      follower->deviation = -follower->deviation;
      follower->StartFlyRamp();
    }
  }
}

void PlayerJump::OnCollisionEnter(const engine::Collision& collision) {
  const engine::GameObject* car = car_contact::OtherObject(collision);
  if (!car || car_contact::KindOf(*car) != car_contact::CarKind::Player) return;
  RaiseTutorialFlag(TutorialFlag::isTrigerDoneUp);
  // This goes through the shared follower instance, not the car that was hit; the tutorial flag is
  // raised even when there is none.
  if (PathFollower* follower = PathFollower::instance.get()) follower->isTutorial = false;
}

}  // namespace game
