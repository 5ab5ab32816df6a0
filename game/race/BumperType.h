#pragma once

#include <span>

#include "engine/fx/ParticleEffect.h"
#include "engine/scene/Object.h"
#include "engine/scene/Reflection.h"

namespace engine {
class World;
}

namespace game {

class CarFollower;

// Where a bumper sits on its car: a trigger volume on the left or right side, or at the rear.
enum class BumperType { LeftBumper = 0, RightBumper = 1, BackBumper = 2 };

inline constexpr engine::EnumEntry kBumperTypes[] = {
    {"LeftBumper", 0}, {"RightBumper", 1}, {"BackBumper", 2}};
inline std::span<const engine::EnumEntry> EnumEntries(BumperType) { return kBumperTypes; }

// The rules both bumper kinds share.
namespace bumper_rules {

// Speed change of the car that runs into the back of another: it ends this much slower than the
// car it hit.
inline constexpr float kRearHitSlowdown = 4.5f;
// How long the hitting car's sparks flash on a side contact, seconds of real time.
inline constexpr float kSparkFlashSeconds = 0.1f;

// The sideways shove a bumper gives its own car when a car that slides sideways faster
// (`otherAbsDeviationAcceleration`) runs into that side: towards +deviation from the left side,
// towards -deviation from the right side. Zero for the rear bumper.
float SideBumpPush(BumperType side, float otherAbsDeviationAcceleration, float bumpDeviation);

// Flashes the hitting car's sparks: they play now and stop 0.1 s of real time later, so a slowed
// game clock (the pause easing) never stretches the flash.
void FlashDropSpark(engine::World& world, const engine::Ref<engine::ParticleEffect>& dropspark);

// Counts a bump that took effect in both cars' tallies: `hitter` ran into `bumped`.
void CountBump(CarFollower& hitter, CarFollower& bumped);

}  // namespace bumper_rules

}  // namespace game
