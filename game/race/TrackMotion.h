#pragma once

#include "engine/core/Math.h"
#include "engine/fx/ParticleEffect.h"
#include "engine/fx/TrailEffect.h"
#include "engine/path/EndOfPathInstruction.h"
#include "engine/scene/Object.h"
#include "game/flow/GameConstants.h"

namespace engine {
class Transform;
class VertexPath;
class World;
}  // namespace engine

namespace game {

class DistanceCounter;

// The motion every car shares on the track, whoever drives it (the player's follower and the AI
// cars' followers): the arc length advance, the lean of the body, the probes that find the track
// surface, the glide, and switching the car's effects.
namespace track_motion {

// --- effects (a missing one is skipped) ---

void SetObjectActive(const engine::Ref<engine::ParticleEffect>& effect, bool active);
void Play(const engine::Ref<engine::ParticleEffect>& effect);
void Stop(const engine::Ref<engine::ParticleEffect>& effect);
void SetEmitting(const engine::Ref<engine::TrailEffect>& trail, bool emitting);
// Sparks fly while the car scrapes the track side (|deviation| past 0.6).
void UpdateSideSparks(const engine::Ref<engine::ParticleEffect>& spark, float deviation);

// --- along the path ---

// The path's point and rotation at an arc length; returns the rotation's Euler angles.
engine::Vector3 SamplePath(const engine::VertexPath& path, float distance,
                           engine::EndOfPathInstruction end, engine::Vector3& point,
                           engine::Quaternion& rotation);

// `speed` after accelerating for `dt` towards `maxSpeed`; a speed already above it is cut to it.
float Accelerated(float speed, float maxSpeed, float acceleration, float dt);

// The arc length after a racing frame. Off-centre driving is slower: at the track edge
// (|deviation| 1) the car covers 5/6 of its centre-line pace. A finished car never passes its
// rest point.
float Advanced(float distanceTravelled, float dt, float speed, float speedMultiplicator,
               float deviation, bool isfinish, float finishDistanceTravelled);

// How the body sits on the track: its rotation and its height above the surface.
struct Lean {
  engine::Quaternion rotation;
  float offsetFromGround = 0.0f;
};
// While racing: the path's pitch and yaw, banked with the square of the deviation (keeping its
// sign), riding higher towards the sides.
Lean RacingLean(engine::Vector3 pathEuler, float deviation);
// Before the start: the body turned and tilted towards its side, more so past 0.48.
Lean WaitingLean(engine::Vector3 pathEuler, float deviation);

// Where the body goes on the track surface: a ray straight down from 1 unit above the offset
// point beside the centre line (along `root`'s right axis), 5 units long. False on a miss.
bool ProbeGround(engine::World& world, engine::Vector3 centre, const engine::Transform& root,
                 float deviation, float tobogganWidth, float offsetFromGround,
                 engine::Vector3& target);

// --- in the air ---

// One glide step of `step` seconds: the root flies along its own forward axis and sinks along its
// up axis by `fallSpeed`, which grows by 0.1 per second of `step` up to 0.525. Returns the root's
// new position.
engine::Vector3 Glide(engine::Transform& root, float& fallSpeed, float step, float flyingSpeed);
// True when the track surface lies within `length` straight below `position`.
bool TrackBelow(engine::World& world, engine::Vector3 position, float length);

// --- bookkeeping ---

// The size of the deviation change since the last frame step; `lastDeviation` becomes `deviation`.
float DeviationChange(float& lastDeviation, float deviation);
// Hands the car's arc length to its standings counter.
void ReportDistance(const engine::Ref<DistanceCounter>& counter, float distanceTravelled);

}  // namespace track_motion
}  // namespace game
