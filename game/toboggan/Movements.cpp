/*
 * Drives one sled through two states held in onPath. On the track, each update advances a point
 * along the centre line, draws the sled towards the surface beneath that point and turns it along
 * the segment; too large a deviation switches to the air, where the sled glides and drops until a
 * short probe meets the track. Start copies the generator's waypoints, so the track must be
 * complete before a sled starts. Temporary pushes on deviation and speed run as coroutines beside
 * the updates.
 */
#include "game/toboggan/Movements.h"

#include <cmath>

#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Methods.h"
#include "engine/scene/Transform.h"
#include "engine/scene/World.h"
#include "game/flow/GameConstants.h"
#include "game/toboggan/TobogganGenerator.h"

namespace game {

using engine::Vector3;

namespace {
// How far below the sled's point the ground probe on the track reaches, and the landing probe in
// the air.
constexpr float kGroundProbeLength = 10.0f;
constexpr float kLandingProbeLength = 0.5f;
// Segments shorter than this have no direction.
constexpr float kShortestSegment = 0.00001f;
}  // namespace

void Movements::Start() {
  animator_ =
      engine::Ref<engine::Animator>(gameObject().GetComponentInChildren<engine::Animator>());
  // This is a copy: a track generated later does not reach a sled that has already started.
  totalPath = TobogganGenerator::TotalPath;
  Moving = true;
  if (totalPath.size() < 2) {
    engine::Log::Warning(
        "Movements on '{}': a ride needs two waypoints, the track has {}; the sled "
        "stays where it is",
        gameObject().name(), totalPath.size());
  }
}

void Movements::Update() {
  const float dt = time().deltaTime();
  if (onPath) {
    RideStep(dt);
  } else {
    AirStep(dt);
  }
  // The change since the previous update, per frame and not divided by time: going from 0.2 to 0.5
  // gives 0.3.
  absDeviationAcceleration = std::fabs(_lastDeviation - deviation);
  _lastDeviation = deviation;
}

void Movements::RideStep(float dt) {
  // At the last waypoint (or on a track too short to ride) nothing moves.
  if (static_cast<std::size_t>(actualWaypoint) + 1 >= totalPath.size()) return;
  const Vector3 a = totalPath[static_cast<std::size_t>(actualWaypoint)];
  const Vector3 d = totalPath[static_cast<std::size_t>(actualWaypoint) + 1] - a;
  const Vector3 direction = d.magnitude() < kShortestSegment ? Vector3::zero : d.normalized();
  engine::Transform& sled = transform();

  if (Moving) {
    // Progress is the length of the point's projection on the segment. On a 10-unit segment a
    // point at 9.9 with a step of 0.3 goes to 10.2; the next frame only moves the index on, and
    // the overshoot stays in posOnPath.
    if (Vector3::Project(posOnPath - a, d).magnitude() < d.magnitude()) {
      posOnPath += direction * (speed * speedMultiplicator * dt);
    } else {
      actualWaypoint += 1;
      if (static_cast<std::size_t>(actualWaypoint) == totalPath.size() - 1) PlayEnd();
    }
  }

  // The probe starts one unit above the point, so its 10 units reach 9 below it. A deviation of
  // 0.5 at width 2 shifts it 0.5 to the sled's right. On a miss the sled keeps its position while
  // posOnPath goes on advancing.
  const Vector3 probe = posOnPath + Vector3::up + sled.right() * (deviation * tobogganWidth * 0.5f);
  engine::RaycastHit hit;
  if (engine::Physics::Raycast(world(), probe, Vector3::down, kGroundProbeLength, kTrackLayerMask,
                               hit)) {
    sled.SetPosition(Vector3::Slerp(sled.position(), hit.point + hit.normal * offsetFromGround,
                                    dt * moveHardness));
  }

  const Vector3 forward = sled.forward();
  const Vector3 heading =
      forward + (direction - forward) * engine::Mathf::Clamp01(dt * rotationHardness);
  // Opposite vectors can cancel halfway through the blend, and a zero vector has no direction to
  // face.
  if (heading.sqrMagnitude() > 0.0f) sled.SetForward(heading);

  if (std::fabs(deviation) > ejectionThresold) StartFly();
}

void Movements::AirStep(float dt) {
  engine::Transform& sled = transform();
  // The fall is a distance per frame, the glide forward a speed.
  const Vector3 position =
      sled.position() + sled.forward() * (dt * flyingSpeed) - sled.up() * fallSpeed;
  sled.SetPosition(position);
  engine::RaycastHit hit;
  if (!engine::Physics::Raycast(world(), position, Vector3::down, kLandingProbeLength,
                                kTrackLayerMask, hit))
    return;
  const int nearest = NearestWaypoint(position);
  if (nearest < 0) return;  // no waypoints to land on: the sled stays in the air
  actualWaypoint = nearest;
  onPath = true;
  posOnPath = totalPath[static_cast<std::size_t>(nearest)];
}

int Movements::NearestWaypoint(Vector3 position) const {
  int nearest = -1;
  float best = 0.0f;
  for (std::size_t i = 0; i < totalPath.size(); ++i) {
    const float distance = Vector3::Distance(position, totalPath[i]);
    // The first waypoint is taken at any distance; after that the strict comparison keeps the
    // earlier of equals: distances 4, 2, 2 give index 1.
    if (nearest < 0 || distance < best) {
      nearest = static_cast<int>(i);
      best = distance;
    }
  }
  return nearest;
}

void Movements::StartFly() {
  onPath = false;
  engine::Transform& sled = transform();
  const Vector3 euler = sled.eulerAngles();
  // Clearing the pitch makes the glide level, since AirStep moves along forward; it also has to
  // come before right() is read for the throw.
  sled.SetEulerAngles(Vector3{0.0f, euler.y, euler.z});
  const float side = deviation >= 0.0f ? 1.0f : -1.0f;
  // The force is a distance covered at once: with 2 and a deviation of -1.2 the sled jumps 2 to
  // its left and 2 up.
  sled.SetPosition(sled.position() + (sled.right() * side + Vector3::up) * ejectionForce);
}

void Movements::PlayEnd() {
  engine::Transform& sled = transform();
  engine::GameObject& holder = world().CreateObject(gameObject().name() + " End", sled.parent());
  holder.transform().SetPosition(sled.position());
  const float stretch = random().Range(1.0f, 1.2f);
  Vector3 scale = holder.transform().localScale();
  scale.z *= stretch;
  holder.transform().SetLocalScale(scale);
  const float turn = random().Range(-5.0f, 5.0f);
  holder.transform().SetLocalEulerAngles(Vector3{0.0f, sled.eulerAngles().y + turn, 0.0f});
  sled.SetParent(&holder.transform(), true);
  // Disabling ends the updates; nothing in this class enables it again.
  SetEnabled(false);
}

void Movements::ApplyTempDeviation(float modification, float duration) {
  StartCoroutine(TempDeviation(modification, duration));
}

void Movements::ApplyTempMultiplicator(float multiplicator, float duration) {
  StartCoroutine(TempMultiplicator(multiplicator, duration));
}

engine::Routine Movements::TempDeviation(float modification, float duration) {
  deviationModifAuthorization = false;
  const float step = time().fixedDeltaTime;
  float timer = 0.0f;
  while (timer < duration) {
    co_await engine::NextFixedStep();
    // A push of 1 over 0.5 s with 0.02 s steps adds 0.04 about 25 times. A duration of zero or
    // less never enters the loop, so the division is not reached with zero.
    deviation += step * modification / duration;
    timer += step;
  }
  deviationModifAuthorization = true;
}

// A multiplicator of 0.5 takes the factor from 1 to 0.5 and back; two that overlap bring it to 0,
// not 0.25.
engine::Routine Movements::TempMultiplicator(float multiplicator, float duration) {
  // Each push adds its own share and takes back only that, so overlapping pushes add up.
  speedMultiplicator += multiplicator - 1.0f;
  co_await engine::Seconds(duration);
  speedMultiplicator -= multiplicator - 1.0f;
}

void Movements::Reflect(engine::FieldVisitor& v) {
  v.Field("totalPath", totalPath);
  v.Field("actualWaypoint", actualWaypoint);
  v.Field("posOnPath", posOnPath);
  v.Field("deviation", deviation);
  v.Field("deviationModifAuthorization", deviationModifAuthorization);
  v.Field("absDeviationAcceleration", absDeviationAcceleration);
  v.Field("speedMultiplicator", speedMultiplicator);
  v.Field("speed", speed);
  v.Field("onPath", onPath);
  v.Field("moveHardness", moveHardness);
  v.Field("rotationHardness", rotationHardness);
  v.Field("tobogganWidth", tobogganWidth);
  v.Field("offsetFromGround", offsetFromGround);
  v.Field("_lastDeviation", _lastDeviation);
  v.Field("ejectionThresold", ejectionThresold);
  v.Field("ejectionForce", ejectionForce);
  v.Field("flyingSpeed", flyingSpeed);
  v.Field("fallSpeed", fallSpeed);
  v.Field("obstacleSpeedMultiplicator", obstacleSpeedMultiplicator);
  v.Field("obstacleReductionTime", obstacleReductionTime);
}

const engine::MethodTable* Movements::Methods() const {
  static const engine::MethodTable table =
      engine::MethodTable()
          .Add("StartFly", &Movements::StartFly)
          .Add("PlayEnd", &Movements::PlayEnd)
          .Add("ApplyTempDeviation", &Movements::ApplyTempDeviation)
          .Add("ApplyTempMultiplicator", &Movements::ApplyTempMultiplicator)
          .Add("nextWaypoint", &Movements::nextWaypoint);
  return &table;
}

}  // namespace game
