/*
 * Moves a car one frame step at a time without keeping any state of its own. Whatever lasts
 * between frames belongs to the caller, which gets it back as a return value or, like `fallSpeed`
 * and `lastDeviation`, changed through a reference. On the track, SamplePath's angles suit the
 * lean functions, and the height in a Lean suits ProbeGround's `offsetFromGround`.
 */
#include "game/race/TrackMotion.h"

#include <algorithm>
#include <cmath>

#include "engine/path/VertexPath.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "game/race/DistanceCounter.h"

namespace game::track_motion {

using engine::Quaternion;
using engine::Vector3;

namespace {
// The ground probe starts this far above the centre line and reaches this far down.
constexpr float kProbeLift = 1.0f;
// Counted from the lifted origin, so the ray ends 4 units below the centre line's height.
constexpr float kProbeLength = 5.0f;
// The glide never sinks faster than this per frame step.
constexpr float kMaxFallSpeed = 0.525f;
}  // namespace

void SetObjectActive(const engine::Ref<engine::ParticleEffect>& effect, bool active) {
  if (effect) effect->gameObject().SetActive(active);
}

void Play(const engine::Ref<engine::ParticleEffect>& effect) {
  if (effect) effect->Play();
}

void Stop(const engine::Ref<engine::ParticleEffect>& effect) {
  if (effect) effect->Stop();
}

void SetEmitting(const engine::Ref<engine::TrailEffect>& trail, bool emitting) {
  if (trail) trail->emitting = emitting;
}

void UpdateSideSparks(const engine::Ref<engine::ParticleEffect>& spark, float deviation) {
  if (std::abs(deviation) > 0.6f) {
    // Checked first so that sparks already flying are not started again every frame.
    if (spark && !spark->isPlaying()) spark->Play();
  } else {
    Stop(spark);
  }
}

Vector3 SamplePath(const engine::VertexPath& path, float distance, engine::EndOfPathInstruction end,
                   Vector3& point, Quaternion& rotation) {
  point = path.GetPointAtDistance(distance, end);
  rotation = path.GetRotationAtDistance(distance, end);
  return rotation.eulerAngles();
}

float Accelerated(float speed, float maxSpeed, float acceleration, float dt) {
  speed += acceleration * dt;
  return speed > maxSpeed ? maxSpeed : speed;
}

float Advanced(float distanceTravelled, float dt, float speed, float speedMultiplicator,
               float deviation, bool isfinish, float finishDistanceTravelled) {
  // At deviation 0.6 the factor is 0.9: speed 20 over 0.1 seconds adds 1.8 units instead of 2.
  distanceTravelled += dt * (speed * speedMultiplicator * (1.0f + std::abs(deviation) / -6.0f));
  // Before `isfinish` is set, the car may run past the rest distance without being held.
  if (isfinish && distanceTravelled >= finishDistanceTravelled) {
    distanceTravelled = finishDistanceTravelled;
  }
  return distanceTravelled;
}

Lean RacingLean(Vector3 pathEuler, float deviation) {
  // Deviation 0.5 banks by 11.25 degrees and -0.5 by -11.25, both at height 0.2.
  return Lean{Quaternion::Euler(pathEuler.x, pathEuler.y, 45.0f * deviation * std::abs(deviation)),
              0.4f * std::abs(deviation)};
}

Lean WaitingLean(Vector3 pathEuler, float deviation) {
  // The lean is wide only past 0.48; the threshold is a double, so a deviation of 0.48f (a hair
  // below 0.48) is not wide.
  const bool wide = std::abs(static_cast<double>(deviation)) > 0.48;
  // Jumps at the threshold instead of blending: deviation 0.4 rolls 4 degrees at height 0.035,
  // while 0.5 rolls 17.5 degrees at height 0.18.
  return Lean{Quaternion::Euler(pathEuler.x, pathEuler.y - 10.0f * deviation,
                                wide ? 35.0f * deviation : 10.0f * deviation),
              wide ? 0.18f : 0.035f};
}

bool ProbeGround(engine::World& world, Vector3 centre, const engine::Transform& root,
                 float deviation, float tobogganWidth, float offsetFromGround, Vector3& target) {
  const Vector3 origin =
      centre + root.right() * (deviation * tobogganWidth * 0.5f) + Vector3{0.0f, kProbeLift, 0.0f};
  engine::RaycastHit hit;
  // A miss leaves `target` untouched, so the result has to be checked before using it.
  if (!engine::Physics::Raycast(world, origin, Vector3::down, kProbeLength, kTrackLayerMask, hit)) {
    return false;
  }
  target = hit.point + hit.normal * offsetFromGround;
  return true;
}

Vector3 Glide(engine::Transform& root, float& fallSpeed, float step, float flyingSpeed) {
  // Starting from 0, the cap is reached after 5.25 seconds of steps. Nothing here resets the value
  // for a new flight; that is left to the caller.
  fallSpeed = std::min(fallSpeed + 0.1f * step, kMaxFallSpeed);
  const Vector3 position =
      root.position() + root.forward() * (step * flyingSpeed) - root.up() * fallSpeed;
  root.SetPosition(position);
  return position;
}

bool TrackBelow(engine::World& world, Vector3 position, float length) {
  engine::RaycastHit hit;
  return engine::Physics::Raycast(world, position, Vector3::down, length, kTrackLayerMask, hit);
}

float DeviationChange(float& lastDeviation, float deviation) {
  // Must be taken before `lastDeviation` is overwritten, or the change would come out as 0.
  const float change = std::abs(lastDeviation - deviation);
  lastDeviation = deviation;
  return change;
}

void ReportDistance(const engine::Ref<DistanceCounter>& counter, float distanceTravelled) {
  // RaceManager orders the standings by this value.
  if (counter) counter->distance = distanceTravelled;
}

}  // namespace game::track_motion
