/*
 * Decides how an obstacle reacts to a car and what the hit costs that car. OnCollisionEnter finds
 * the follower, derives an impulse from its speed and hands it to Kick, which pushes the rigidbody
 * looked up in Awake. The collided flag is shared by player and AI hits, so whichever car comes
 * first gets the first-hit treatment.
 */
#include "game/race/ObstacleControl.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Collision.h"
#include "engine/scene/GameObject.h"
#include "game/race/AIPathFollower.h"
#include "game/race/CarContact.h"
#include "game/race/PathFollower.h"
#include "game/settings/HapticManager.h"

namespace game {

namespace {

// Share of the car's speed the first hit passes on, and of later hits.
constexpr float kFirstHitDivisor = 1.25f;
constexpr float kLaterHitShare = 0.5f;

}  // namespace

void ObstacleControl::Reflect(engine::FieldVisitor& v) {
  v.Field("rigidbody", rigidbody);
  v.Field("collided", collided);
  v.Field("minForce", minForce);
  v.Field("currentSpeed", currentSpeed);
}

void ObstacleControl::Awake() {
  rigidbody = engine::Ref<engine::Rigidbody>(gameObject().GetComponent<engine::Rigidbody>());
  if (!rigidbody) {
    engine::Log::Error("ObstacleControl on '{}' has no Rigidbody: hits will not move it",
                       gameObject().name());
  }
}

void ObstacleControl::OnCollisionEnter(const engine::Collision& collision) {
  const engine::GameObject* car = car_contact::OtherObject(collision);
  if (!car) return;
  const car_contact::CarKind kind = car_contact::KindOf(*car);
  if (kind == car_contact::CarKind::Player) {
    PathFollower* player = car_contact::PlayerFollowerOf(*car, kTypeName);
    if (!player) return;
    if (!collided) {
      collided = true;
      // The impulse is taken before the car is slowed below: at speed 45 it is 45 / 1.25 = 36,
      // while the reduced speed of 5 would give only 4.
      currentSpeed = player->speed / kFirstHitDivisor;
      Kick(collision, currentSpeed);
      if (!player->landBoost) player->speed = kFirstHitCarSpeed;
    } else {
      // With minForce at 10, a car at 45 kicks with 22.5, and one at 12 with 10 instead of 6.
      currentSpeed = std::max(player->speed * kLaterHitShare, minForce);
      Kick(collision, currentSpeed);
    }
    HapticManager::Instance(world()).PlayHaptic(HapticType::MediumImpact);
  } else if (kind == car_contact::CarKind::Ai) {
    AIPathFollower* ai = car_contact::AiFollowerOf(*car, kTypeName);
    if (!ai) return;
    if (!collided) {
      collided = true;
      Kick(collision, ai->speed / kFirstHitDivisor);
      ai->speed = kFirstHitCarSpeed;
    } else {
      Kick(collision, std::max(ai->speed * kLaterHitShare, minForce));
    }
  }
}

// The obstacle flies off along the hitting car's heading.
void ObstacleControl::Kick(const engine::Collision& collision, float impulse) {
  if (!rigidbody) return;
  // The fallback cannot leave car null, because OnCollisionEnter has already checked that
  // OtherObject finds one.
  const engine::GameObject* car =
      collision.gameObject ? collision.gameObject : car_contact::OtherObject(collision);
  rigidbody->AddForce(car->transform().forward() * impulse, engine::ForceMode::Impulse);
}

}  // namespace game
