/*
 * The HitBy overrides pass both kinds of car to one Hit template, which chooses by bumper type
 * between a rear hit and a side push. Overloads on the follower type then pick the rear-hit rules,
 * while side pushes share Push. Each outcome is written straight into the two followers as speeds,
 * temporary boosts or deviation changes.
 */
#include "game/race/PlayerBumper.h"

#include "engine/core/Log.h"
#include "engine/scene/GameObject.h"
#include "game/race/AIPathFollower.h"
#include "game/race/PathFollower.h"
#include "game/settings/HapticManager.h"

namespace game {

void PlayerBumper::ReflectMovements(engine::FieldVisitor& v) {
  v.Field("movementsComponent", movementsComponent);
}

void PlayerBumper::HitBy(PathFollower& player) { Hit(player); }

void PlayerBumper::HitBy(AIPathFollower& ai) { Hit(ai); }

template <class Other>
void PlayerBumper::Hit(Other& other) {
  if (!movementsComponent) {
    engine::Log::Error("PlayerBumper on '{}' has no movementsComponent", gameObject().name());
    return;
  }
  if (type == BumperType::BackBumper) {
    RearHit(other);
    return;
  }
  // The spark flashes on every side contact, even when Push returns early and moves nobody.
  SideBumper(other);
  bumper_rules::FlashDropSpark(world(), other.dropspark);
}

void PlayerBumper::RearHit(AIPathFollower& other) {
  PathFollower& own = *movementsComponent;
  if (own.isfinish || other.isfinish) return;
  bumper_rules::CountBump(other, own);
  // Order matters, because the AI car's new speed is derived from the player's new one: a MaxSpeed
  // of 40 gives the player 37.5, and the AI car kRearHitSlowdown less than that.
  own.speed = other.MaxSpeed - kRearHitMargin;
  other.speed = own.speed - bumper_rules::kRearHitSlowdown;
  own.ApplyTempMultiplicator(backBumpSpeedMultiplicator, backBumpDuration);
  HapticManager::Instance(world()).PlayHaptic(HapticType::MediumImpact);
}

// Another player-tagged car behind the player's: it is slowed below the player's car whatever the
// race state, and the player's car surges.
void PlayerBumper::RearHit(PathFollower& other) {
  PathFollower& own = *movementsComponent;
  bumper_rules::CountBump(other, own);
  other.speed = own.speed - kRearHitMargin;
  own.ApplyTempMultiplicator(backBumpSpeedMultiplicator, backBumpDuration);
}

void PlayerBumper::SideBumper(PathFollower& other) { Push(other); }

void PlayerBumper::SideBumper(AIPathFollower& other) { Push(other); }

template <class Other>
void PlayerBumper::Push(Other& other) {
  PathFollower* own = movementsComponent.get();
  if (!own) return;
  // Equal accelerations give no push, and the negated comparison also turns away a NaN.
  if (!(other.absDeviationAcceleration > own->absDeviationAcceleration) || other.isfinish) return;
  const float push =
      bumper_rules::SideBumpPush(type, other.absDeviationAcceleration, bumpDeviation);
  bumper_rules::CountBump(other, *own);
  own->ApplyTempDeviation(push, sideBumpTime);
  other.ApplyDeviationStop(sideBumpTime);
}

}  // namespace game
