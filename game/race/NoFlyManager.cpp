/*
 * Clears a car's canFly when it enters the trigger and sets it when it leaves, with one generic
 * callback that serves whichever follower type the car has.
 */
#include "game/race/NoFlyManager.h"

#include "engine/physics/Collider.h"
#include "engine/scene/GameObject.h"
#include "game/race/AIPathFollower.h"
#include "game/race/CarContact.h"
#include "game/race/PathFollower.h"

namespace game {

void NoFlyManager::OnTriggerEnter(engine::Collider& other) { SetCanFly(other, false); }

void NoFlyManager::OnTriggerExit(engine::Collider& other) { SetCanFly(other, true); }

void NoFlyManager::SetCanFly(const engine::Collider& other, bool canFly) {
  car_contact::WithFollower(other.gameObject(), kTypeName,
                            [canFly](auto& follower) { follower.canFly = canFly; });
}

}  // namespace game
