#pragma once

#include <string_view>

namespace engine {
class GameObject;
struct Collision;
}  // namespace engine

namespace game {

class AIPathFollower;
class PathFollower;

// How the track's hazards tell which car touched them: by the tag of the touching object ("Player"
// for the player's car, "Ai" for an AI car), and the car's follower on that object or a parent.
namespace car_contact {

enum class CarKind { None, Player, Ai };

CarKind KindOf(const engine::GameObject& object);

// The object of the collider on the other side of a solid contact.
engine::GameObject* OtherObject(const engine::Collision& collision);

// The follower of the car `object` belongs to, or null. A car tag without a follower above it is
// a scene mistake: one error line names `who` noticed it.
PathFollower* PlayerFollowerOf(const engine::GameObject& object, std::string_view who);
AIPathFollower* AiFollowerOf(const engine::GameObject& object, std::string_view who);

// Calls `visit` with the follower of the car `object` belongs to (a PathFollower& or an
// AIPathFollower&); does nothing for anything that is not a car, or a car without a follower.
// The caller includes both followers' headers.
template <class Visit>
void WithFollower(const engine::GameObject& object, std::string_view who, Visit&& visit) {
  switch (KindOf(object)) {
    case CarKind::Player:
      if (PathFollower* follower = PlayerFollowerOf(object, who)) visit(*follower);
      return;
    case CarKind::Ai:
      if (AIPathFollower* follower = AiFollowerOf(object, who)) visit(*follower);
      return;
    case CarKind::None:
      return;
  }
}

}  // namespace car_contact

}  // namespace game
