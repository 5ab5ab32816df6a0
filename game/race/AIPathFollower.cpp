#include "game/race/AIPathFollower.h"

#include <cmath>

#include "engine/core/Log.h"
#include "engine/path/VertexPath.h"
#include "engine/scene/Methods.h"
#include "engine/scene/World.h"
#include "engine/tween/TweenService.h"
#include "game/flow/LevelLoader.h"
#include "game/race/DistanceCounter.h"
#include "game/race/TrackMotion.h"

namespace game {

using engine::Quaternion;
using engine::Vector3;
using track_motion::Play;
using track_motion::SetObjectActive;
using track_motion::Stop;

namespace {

// A gliding AI car looks further down for the track than the player's car does.
constexpr float kLandingProbeLength = 2.0f;
// The ejection and ramp arcs take this long (game time); the flames die this long after an
// ejection (real time).
constexpr float kArcSeconds = 1.25f;
constexpr float kFireSeconds = 3.0f;
// Where the body sits under the root in the air, and how long it takes to level out.
constexpr Vector3 kAirSeat{0.0f, 0.0f, 0.74f};
constexpr float kLevelOutSeconds = 0.75f;
// The landing snap: the root reaches the centre line and its heading, then the car races again.
constexpr float kSnapMoveSeconds = 0.05f;
constexpr float kSnapTurnSeconds = 0.1f;
constexpr float kRejoinSeconds = 0.051f;
constexpr float kLandBoostSeconds = 1.5f;
// The climb routine takes this long (game time).
constexpr float kClimbSeconds = 0.4f;
// After the finish the car eases back to the centre line at this rate (per second).
constexpr float kFinishCentring = 4.5f;

}  // namespace

void AIPathFollower::Reflect(engine::FieldVisitor& v) {
  v.Field("trackPath", trackPath);
  v.Field("endOfPathInstruction", endOfPathInstruction);
  v.Field("speed", speed);
  v.Field("MaxSpeed", MaxSpeed);
  v.Field("acclearionRate", acclearionRate);
  v.Field("distanceTravelled", distanceTravelled);
  v.Field("startDistance", startDistance);
  v.Field("EvaluatedPosition", EvaluatedPosition);
  v.Field("rot", rot);
  v.Field("rot1", rot1);
  v.Field("deviation", deviation);
  v.Field("tobogganWidth", tobogganWidth);
  v.Field("offsetFromGround", offsetFromGround);
  v.Field("onPath", onPath);
  v.Field("deviationModifAuthorization", deviationModifAuthorization);
  v.Field("speedMultiplicator", speedMultiplicator);
  v.Field("absDeviationAcceleration", absDeviationAcceleration);
  v.Field("ejectionThresold", ejectionThresold);
  v.Field("ejectionForce", ejectionForce);
  v.Field("flyingSpeed", flyingSpeed);
  v.Field("fallSpeed", fallSpeed);
  v.Field("istransation", istransation);
  v.Field("backLight1", backLight1);
  v.Field("backLight2", backLight2);
  v.Field("spark", spark);
  v.Field("dropspark", dropspark);
  v.Field("nos", nos);
  v.Field("dust", dust);
  v.Field("fire", fire);
  v.Field("isStart", isStart);
  v.Field("isfinish", isfinish);
  v.Field("canFly", canFly);
  v.Field("Car", Car);
  v.Field("_lastDeviation", _lastDeviation);
  v.Field("distanceCovered", distanceCovered);
  v.Field("distance", distance);
  v.Field("landBoost", landBoost);
  v.Field("finishDistanceTravelled", finishDistanceTravelled);
  v.Field("Current_Player", Current_Player);
}

const engine::MethodTable* AIPathFollower::Methods() const {
  static const engine::MethodTable table =
      engine::MethodTable()
          .Add("OnPathChanged", &AIPathFollower::OnPathChanged)
          .Add("AiStart", &AIPathFollower::AiStart)
          .Add("StartFly", &AIPathFollower::StartFly)
          .Add("StartFlyRamp", &AIPathFollower::StartFlyRamp)
          .Add("Land", &AIPathFollower::Land)
          .Add("ApplyDeviationStop", &AIPathFollower::ApplyDeviationStop)
          .Add("ApplyTempDeviation", &AIPathFollower::ApplyTempDeviation)
          .Add("ApplyTempMultiplicator", &AIPathFollower::ApplyTempMultiplicator)
          .Add("DeviationStop", &AIPathFollower::StartDeviationStop)
          .Add("TempDeviation", &AIPathFollower::StartTempDeviation)
          .Add("TempMultiplicator", &AIPathFollower::StartTempMultiplicator)
          .Add("CountDown", &AIPathFollower::StartCountDown)
          .Add("MakePlayerFly", &AIPathFollower::StartMakePlayerFly);
  return &table;
}

// ---------------------------------------------------------------------------------------------
// Creation and start

void AIPathFollower::Awake() {
  Car = engine::Ref<engine::Transform>(transform().GetChild(0));
  distance = engine::Ref<DistanceCounter>(gameObject().GetComponent<DistanceCounter>());
}

void AIPathFollower::Start() {
  ReportMissingReferences();
  // Every AI car clears the race-start flag, so the cars wait for this scene's first touch.
  if (LevelLoader* loader = LevelLoader::instance()) loader->TouchStart = false;
  SetBackLightsEmitting(false);
  SetFireActive(false);
  isStart = false;
  canFly = true;
  if (const engine::VertexPath* path = Path()) {
    distanceTravelled = startDistance;
    EvaluatedPosition = path->GetPointAtDistance(distanceTravelled, endOfPathInstruction);
    transform().SetPositionAndRotation(EvaluatedPosition, Quaternion::identity());
  }
}

void AIPathFollower::ReportMissingReferences() const {
  // The car cannot be shown without these; the steps that need one skip it.
  if (!Car) engine::Log::Error("AIPathFollower: the car body (the root's first child) is missing");
  if (!distance) engine::Log::Error("AIPathFollower: no DistanceCounter on the car");
}

// ---------------------------------------------------------------------------------------------
// Frame step

void AIPathFollower::LateUpdate() {
  const float dt = time().deltaTime();
  // The race starts on the flag the first touch raises; the lights stay on from then on.
  LevelLoader* loader = LevelLoader::instance();
  if (loader && loader->TouchStart) {
    isStart = true;
    SetBackLightsEmitting(true);
  }

  const engine::VertexPath* path = Path();
  if (!isStart && path) WaitingPlacement();

  if (path && isStart) speed = track_motion::Accelerated(speed, MaxSpeed, acclearionRate, dt);

  if (path && onPath) {
    if (isStart && !istransation) OnTrackStep(dt);
  } else if (!onPath) {
    AirStep(dt);
  }

  Bookkeeping(dt);
}

const engine::VertexPath* AIPathFollower::Path() const {
  return trackPath ? trackPath->path().get() : nullptr;
}

Vector3 AIPathFollower::SamplePath() {
  return track_motion::SamplePath(*Path(), distanceTravelled, endOfPathInstruction,
                                  EvaluatedPosition, rot);
}

void AIPathFollower::WaitingPlacement() {
  const Vector3 e = SamplePath();
  rot1 = Quaternion::Euler(e.x, e.y, 0.0f);
  Place(track_motion::WaitingLean(e, deviation));
}

void AIPathFollower::Place(const track_motion::Lean& lean) {
  // The AI keeps the body's banked rotation in `rot`.
  rot = lean.rotation;
  offsetFromGround = lean.offsetFromGround;
  transform().SetPositionAndRotation(EvaluatedPosition, rot1);
  // On a miss the body stays where it is: the AI car has no landing fallback.
  Vector3 target;
  if (Car && track_motion::ProbeGround(world(), EvaluatedPosition, transform(), deviation,
                                       tobogganWidth, offsetFromGround, target)) {
    Car->SetPositionAndRotation(target, rot);
  }
}

void AIPathFollower::OnTrackStep(float dt) {
  distanceCovered = distanceTravelled - startDistance;
  distanceTravelled = track_motion::Advanced(distanceTravelled, dt, speed, speedMultiplicator,
                                             deviation, isfinish, finishDistanceTravelled);

  const Vector3 e = SamplePath();
  rot1 = Quaternion::Euler(e.x, e.y, 0.0f);
  Place(track_motion::RacingLean(e, deviation));

  track_motion::UpdateSideSparks(spark, deviation);
  if (std::abs(deviation) > ejectionThresold && canFly) StartFly();
}

void AIPathFollower::AirStep(float dt) {
  engine::Transform& root = transform();
  if (istransation) {
    root.SetPosition(root.position() + root.forward() * (flyingSpeed * 0.5f * dt));
    return;
  }
  // The AI glide runs on the frame's time step: paused, the car stops going forward but still
  // sinks by its fall speed every frame.
  const Vector3 position = track_motion::Glide(root, fallSpeed, dt, flyingSpeed);
  const engine::VertexPath* path = Path();
  if (path && track_motion::TrackBelow(world(), position, kLandingProbeLength)) {
    distanceTravelled = path->GetClosestDistanceAlongPath(position);
    distanceCovered = distanceTravelled - startDistance;
    Land();
  }
}

void AIPathFollower::Bookkeeping(float dt) {
  absDeviationAcceleration = track_motion::DeviationChange(_lastDeviation, deviation);
  // After the finish the car drifts back to the centre; the AI's finish lane overrides it before
  // the next placement.
  if (isfinish) deviation = engine::Mathf::Lerp(deviation, 0.0f, kFinishCentring * dt);
  track_motion::ReportDistance(distance, distanceTravelled);
}

void AIPathFollower::OnPathChanged() {
  if (const engine::VertexPath* path = Path()) {
    distanceTravelled = path->GetClosestDistanceAlongPath(transform().position());
  }
}

void AIPathFollower::AiStart() {}

// ---------------------------------------------------------------------------------------------
// Flight

void AIPathFollower::StartFly() {
  const Vector3 euler = transform().eulerAngles();
  transform().SetEulerAngles(Vector3{0.0f, euler.y, 0.0f});
  SetBackLightsEmitting(false);
  Stop(dust);
  SetFireActive(true);
  onPath = false;
  istransation = true;

  // Thrown to the side it was deviating to, up and far ahead.
  const float side = deviation >= 0.0f ? 1.0f : -1.0f;
  const Vector3 bodyForward = Car ? Car->forward() : transform().forward();
  FlyArc((transform().right() * (2.0f * side) + Vector3::up / 1.35f + bodyForward * 6.0f) *
         ejectionForce);

  engine::Tweens(world())
      .DelayedCall(
          kFireSeconds, [this] { SetFireActive(false); }, true)
      .SetLink(*this);
}

void AIPathFollower::StartFlyRamp() {
  const Vector3 euler = transform().eulerAngles();
  transform().SetEulerAngles(Vector3{0.0f, euler.y, 0.0f});
  SetBackLightsEmitting(false);
  Stop(dust);
  SetFireActive(false);
  onPath = false;
  istransation = true;

  // Straight up and ahead: the pad already turned the car's deviation around.
  const Vector3 bodyForward = Car ? Car->forward() : transform().forward();
  FlyArc((Vector3::up / 1.35f + bodyForward * 4.0f) * ejectionForce);
}

void AIPathFollower::FlyArc(Vector3 offset) {
  if (!Car) {
    Reseat();
    return;
  }
  engine::Tweens(world())
      .Move(*Car, Car->position() + offset, kArcSeconds)
      .OnComplete([this] { Reseat(); })
      .SetLink(*this);
}

void AIPathFollower::Reseat() {
  if (Car) {
    transform().SetPosition(Car->position());
    Car->SetLocalPosition(kAirSeat);
    engine::Tweens(world())
        .LocalRotate(*Car, Vector3{0.0f, 0.0f, 0.0f}, kLevelOutSeconds)
        .SetLink(*this);
  }
  istransation = false;
}

void AIPathFollower::Land() {
  fallSpeed = 0.0f;
  landBoost = true;

  if (Path()) {
    const Vector3 e = SamplePath();
    rot1 = Quaternion::Euler(e.x, e.y, 0.0f);
    engine::TweenService& tweens = engine::Tweens(world());
    tweens.Move(transform(), EvaluatedPosition, kSnapMoveSeconds)
        .SetEase(engine::Ease::Linear)
        .SetLink(*this);
    tweens.Rotate(transform(), rot1.eulerAngles(), kSnapTurnSeconds)
        .SetEase(engine::Ease::Linear)
        .SetLink(*this);
  }

  // The AI car lands on the centre line; it stays in the climbing state while the snap runs.
  deviation = 0.0f;
  istransation = true;
  SetObjectActive(nos, true);
  SetFireActive(false);

  engine::TweenService& tweens = engine::Tweens(world());
  tweens
      .DelayedCall(
          kLandBoostSeconds, [this] { EndLandingBoost(); }, true)
      .SetLink(*this);
  tweens
      .DelayedCall(
          kRejoinSeconds, [this] { RejoinTrack(); }, true)
      .SetLink(*this);
}

void AIPathFollower::EndLandingBoost() {
  SetObjectActive(nos, false);
  Stop(dropspark);
  landBoost = false;
}

void AIPathFollower::RejoinTrack() {
  onPath = true;
  istransation = false;
  SetBackLightsEmitting(true);
  Play(dropspark);
}

engine::Routine AIPathFollower::MakePlayerFly() {
  onPath = false;
  istransation = true;
  float t = 0.0f;
  const float currentYPos = transform().position().y;
  const float upflyingSpeed = flyingSpeed / 1.5f;
  Vector3 childPosition = Car ? Car->position() : transform().position();
  const Vector3 childMiddlePosition{0.0f, 0.0f, 0.0f};
  if (Car) {
    engine::Tweens(world())
        .LocalRotate(*Car, Vector3{0.0f, 0.0f, 0.0f}, kLevelOutSeconds)
        .SetLink(*this);
  }

  while (t < 1.0f) {
    const float dt = time().deltaTime();
    t += dt / kClimbSeconds;
    engine::Transform& root = transform();
    childPosition += root.forward() * (dt * upflyingSpeed);
    const Vector3 target =
        Vector3{childPosition.x, currentYPos, childPosition.z} + Vector3{0.0f, ejectionForce, 0.0f};
    root.SetPosition(Vector3::Lerp(root.position(), target, t));
    if (Car) Car->SetLocalPosition(Vector3::Lerp(Car->localPosition(), childMiddlePosition, t));
    co_await engine::NextFrame();
  }
  istransation = false;
  SetObjectActive(nos, true);
}

// ---------------------------------------------------------------------------------------------
// Timed modifiers

void AIPathFollower::ApplyDeviationStop(float duration) { StartCoroutine(DeviationStop(duration)); }

void AIPathFollower::ApplyTempDeviation(float modification, float duration) {
  StartCoroutine(TempDeviation(modification, duration));
}

void AIPathFollower::ApplyTempMultiplicator(float multiplicator, float duration) {
  StartCoroutine(TempMultiplicator(multiplicator, duration));
}

engine::Routine AIPathFollower::DeviationStop(float duration) {
  deviationModifAuthorization = false;
  co_await engine::Seconds(duration);
  deviationModifAuthorization = true;
}

engine::Routine AIPathFollower::TempDeviation(float modification, float duration) {
  // The push leaves the lock flag alone, so the AI keeps steering through it.
  Play(dropspark);
  // Spread over the physics steps of `duration`, the first applied at once.
  const float h = time().fixedDeltaTime;
  float timer = 0.0f;
  while (timer < duration) {
    deviation += h * (modification / duration);
    timer += h;
    co_await engine::NextFixedStep();
  }
  Stop(dropspark);
}

engine::Routine AIPathFollower::TempMultiplicator(float multiplicator, float duration) {
  // Each boost adds its own share and takes back only that, so overlapping boosts add up.
  speedMultiplicator += multiplicator - 1.0f;
  SetObjectActive(nos, true);
  Play(dropspark);
  co_await engine::Seconds(duration);
  speedMultiplicator -= multiplicator - 1.0f;
  co_await engine::Seconds(duration + 0.4f);
  SetObjectActive(nos, false);
  Stop(dropspark);
}

engine::Routine AIPathFollower::CountDown() {
  co_await engine::Seconds(4.0);
  isStart = true;
  SetBackLightsEmitting(true);
}

// ---------------------------------------------------------------------------------------------
// Helpers

void AIPathFollower::SetBackLightsEmitting(bool emitting) {
  track_motion::SetEmitting(backLight1, emitting);
  track_motion::SetEmitting(backLight2, emitting);
}

void AIPathFollower::SetFireActive(bool active) { SetObjectActive(fire, active); }

}  // namespace game
