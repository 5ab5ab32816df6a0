/*
 * Computes the side shove, flashes sparks and keeps the bump tallies for the bumpers, holding no
 * state of its own.
 */
#include "game/race/BumperType.h"

#include "engine/tween/TweenService.h"
#include "game/race/CarFollower.h"

namespace game::bumper_rules {

float SideBumpPush(BumperType side, float otherAbsDeviationAcceleration, float bumpDeviation) {
  float sign = 0.0f;
  if (side == BumperType::LeftBumper) sign = 1.0f;
  if (side == BumperType::RightBumper) sign = -1.0f;
  // For the left side, 0.2 * 1 * (0.4 + 0.0005) * 25 gives 2.0025; the right side gives -2.0025.
  return otherAbsDeviationAcceleration * sign * (bumpDeviation + 0.0005f) * 25.0f;
}

void FlashDropSpark(engine::World& world, const engine::Ref<engine::ParticleEffect>& dropspark) {
  if (!dropspark) return;
  dropspark->Play();
  // The callback keeps its own Ref and tests it again when it fires.
  engine::Tweens(world).DelayedCall(
      kSparkFlashSeconds,
      [spark = dropspark] {
        if (spark) spark->Stop();
      },
      /*realTime=*/true);
}

void CountBump(CarFollower& hitter, CarFollower& bumped) {
  if (&hitter == &bumped) return;  // a car touching its own bumper is no bump
  ++hitter.tally.bumpsGiven;
  ++bumped.tally.bumpsTaken;
}

}  // namespace game::bumper_rules
