/*
 * Turns a car running into an AI car's bumper into a shove, a boost or a launch. HitBy, called
 * from BumperBase::OnTriggerEnter, leads through Hit to SideHit or RearHit, and a plain side
 * contact goes on through SideBumper to Push. The templates serve player and AI hitters alike.
 * Effects land on both followers as direct changes or as timed routines, each started on the car
 * it alters.
 */
#include "game/race/Bumper.h"

#include <type_traits>

#include "engine/core/Log.h"
#include "engine/scene/GameObject.h"
#include "game/race/AIPathFollower.h"
#include "game/race/PathFollower.h"
#include "game/settings/HapticManager.h"

namespace game {

namespace {

// Resolved at compile time, so the player-only branches drop out of the AI instantiations.
template <class Follower>
constexpr bool kIsPlayer = std::is_same_v<Follower, PathFollower>;

}  // namespace

void Bumper::ReflectMovements(engine::FieldVisitor& v) {
  v.Field("movementsComponent", movementsComponent);
}

void Bumper::HitBy(PathFollower& player) { Hit(player); }

void Bumper::HitBy(AIPathFollower& ai) { Hit(ai); }

template <class Other>
void Bumper::Hit(Other& other) {
  if (!movementsComponent) {
    engine::Log::Error("Bumper on '{}' has no movementsComponent", gameObject().name());
    return;
  }
  if (type == BumperType::BackBumper) {
    RearHit(other);
  } else {
    SideHit(other);
  }
}

template <class Other>
void Bumper::SideHit(Other& other) {
  AIPathFollower& own = *movementsComponent;
  bool handled = false;
  if constexpr (kIsPlayer<Other>) {
    // A player fresh from a landing coming from behind into the left side launches this car; from
    // ahead it is an ordinary push; level with it, nothing happens.
    if (type == BumperType::LeftBumper && other.landBoost) {
      handled = true;
      if (other.distanceTravelled < own.distanceTravelled) {
        bumper_rules::CountBump(other, own);
        own.StartFly();
      } else if (other.distanceTravelled > own.distanceTravelled) {
        SideBumper(other);
      }
    }
  }
  if (!handled) SideBumper(other);
  // The flash follows side contacts of either outcome, even when Push turned the shove down.
  bumper_rules::FlashDropSpark(world(), other.dropspark);
}

template <class Other>
void Bumper::RearHit(Other& other) {
  AIPathFollower& own = *movementsComponent;
  // Tested before anything is counted or changed, so one finished car is enough to leave both
  // untouched.
  if (own.isfinish || other.isfinish) return;
  bumper_rules::CountBump(other, own);
  if (other.landBoost) {
    own.StartFly();
  } else {
    // The order matters because the next line reads this value: with a MaxSpeed of 20 the hitter
    // drops to 15.5.
    own.speed = own.MaxSpeed;
    other.speed = own.speed - bumper_rules::kRearHitSlowdown;
    own.StartCoroutine(own.TempMultiplicator(backBumpSpeedMultiplicator, backBumpDuration));
  }
  if constexpr (kIsPlayer<Other>) {
    HapticManager::Instance(world()).PlayHaptic(HapticType::MediumImpact);
  }
}

void Bumper::SideBumper(PathFollower& other) { Push(other); }

void Bumper::SideBumper(AIPathFollower& other) { Push(other); }

template <class Other>
void Bumper::Push(Other& other) {
  AIPathFollower* own = movementsComponent.get();
  // SideBumper is public and can be called without passing the check in Hit.
  if (!own) return;
  // Written as a negated comparison so that equal values, and NaN, also end here without a shove
  // or a count.
  if (!(other.absDeviationAcceleration > own->absDeviationAcceleration) || other.isfinish) return;
  const float push =
      bumper_rules::SideBumpPush(type, other.absDeviationAcceleration, bumpDeviation);
  bumper_rules::CountBump(other, *own);
  own->StartCoroutine(own->TempDeviation(push, sideBumpTime));
  other.StartCoroutine(other.DeviationStop(sideBumpTime));
  if constexpr (kIsPlayer<Other>) {
    HapticManager::Instance(world()).PlayHaptic(HapticType::MediumImpact);
  }
}

}  // namespace game
