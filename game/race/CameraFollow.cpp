/*
 * Moves the camera part of the way to its placeholder in LateUpdate, then turns it part of the way
 * towards the target.
 */
#include "game/race/CameraFollow.h"

#include "engine/core/Math.h"
#include "engine/core/Time.h"

namespace game {

void CameraFollow::LateUpdate() {
  if (!target || !placeHolder) return;
  const float dt = time().deltaTime();
  engine::Transform& self = transform();
  // A moveHardness of 1 and a 0.02 s frame give a blend of 0.02.
  const engine::Vector3 position =
      engine::Vector3::Lerp(self.position(), placeHolder->position(), moveHardness * dt);
  // Aimed from the new position, so the turn matches this frame's move.
  const engine::Quaternion look =
      engine::Quaternion::LookRotation(target->position() - position, engine::Vector3::up);
  const engine::Quaternion rotation =
      engine::Quaternion::Slerp(self.rotation(), look, lookHardness * dt);
  self.SetPositionAndRotation(position, rotation);
}

void CameraFollow::Reflect(engine::FieldVisitor& v) {
  v.Field("moveHardness", moveHardness);
  v.Field("lookHardness", lookHardness);
  v.Field("placeHolder", placeHolder);
  v.Field("target", target);
}

}  // namespace game
