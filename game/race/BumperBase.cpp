/*
 * Receives trigger contacts and passes the follower of the car that entered to the derived
 * bumper's HitBy, while Reflect fixes the field order around the one field the derived class
 * supplies.
 */
#include "game/race/BumperBase.h"

#include "engine/physics/Collider.h"
#include "engine/scene/GameObject.h"
#include "game/race/AIPathFollower.h"
#include "game/race/CarContact.h"
#include "game/race/PathFollower.h"

namespace game {

void BumperBase::Reflect(engine::FieldVisitor& v) {
  v.Field("type", type);
  ReflectMovements(v);
  v.Field("backBumpSpeedMultiplicator", backBumpSpeedMultiplicator);
  v.Field("backBumpDuration", backBumpDuration);
  v.Field("sideBumpTime", sideBumpTime);
  v.Field("bumpDeviation", bumpDeviation);
}

void BumperBase::OnTriggerEnter(engine::Collider& other) {
  // The generic lambda lets overload resolution choose the HitBy for the follower's type.
  car_contact::WithFollower(other.gameObject(), TypeName(),
                            [this](auto& follower) { HitBy(follower); });
}

}  // namespace game
