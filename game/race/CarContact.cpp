/*
 * Identifies the car behind a contact in two steps: the tag of the touching object gives the kind,
 * then a search up its parents gives the follower. WithFollower in the header joins both steps.
 */
#include "game/race/CarContact.h"

#include "engine/core/Log.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Collision.h"
#include "engine/scene/GameObject.h"
#include "game/race/AIPathFollower.h"
#include "game/race/PathFollower.h"

namespace game::car_contact {

namespace {

template <class Follower>
Follower* FollowerOf(const engine::GameObject& object, std::string_view who) {
  // The tagged object may be a child of the car, so the search includes its parents.
  Follower* follower = object.GetComponentInParent<Follower>();
  if (!follower) {
    engine::Log::Error("{}: '{}' is tagged {} but has no {} on it or its parents", who,
                       object.name(), object.tag(), Follower::kTypeName);
  }
  return follower;
}

}  // namespace

CarKind KindOf(const engine::GameObject& object) {
  if (object.CompareTag("Player")) return CarKind::Player;
  if (object.CompareTag("Ai")) return CarKind::Ai;
  return CarKind::None;
}

engine::GameObject* OtherObject(const engine::Collision& collision) {
  // The collider's object takes precedence; collision.gameObject is the fallback and is returned
  // as it is, null included.
  if (collision.collider) return &collision.collider->gameObject();
  return collision.gameObject;
}

PathFollower* PlayerFollowerOf(const engine::GameObject& object, std::string_view who) {
  return FollowerOf<PathFollower>(object, who);
}

AIPathFollower* AiFollowerOf(const engine::GameObject& object, std::string_view who) {
  return FollowerOf<AIPathFollower>(object, who);
}

}  // namespace game::car_contact
