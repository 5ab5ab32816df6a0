/*
 * Runs the motion that player and AI cars share: waiting on the grid, riding the path, climbing,
 * gliding and landing. LateUpdate picks the step from isStart, onPath and istransation, and calls
 * hooks around it for the car kinds to fill in. Position on the track is held as distanceTravelled
 * along the path plus a sideways deviation. Timed effects run as routines beside the frame step
 * and change the same fields, so speedMultiplicator, deviation and deviationModifAuthorization
 * have several writers.
 */
#include "game/race/CarFollower.h"

#include "engine/core/Log.h"
#include "engine/path/VertexPath.h"
#include "engine/scene/World.h"
#include "engine/tween/TweenService.h"
#include "game/race/DistanceCounter.h"
#include "game/race/TrackMotion.h"

namespace game {

using engine::Quaternion;
using engine::Vector3;
using track_motion::Play;
using track_motion::SetObjectActive;
using track_motion::Stop;

namespace {
// The climb takes this long (game time).
constexpr float kClimbSeconds = 0.4f;
// The landing boost lasts this long (real time).
constexpr float kLandBoostSeconds = 1.5f;
}  // namespace

// Of these values, the last three are not visited by Reflect, so they come from the Tuning alone;
// a visitor can replace the others afterwards.
CarFollower::CarFollower(const Tuning& tuning)
    : endOfPathInstruction(tuning.endOfPathInstruction),
      MaxSpeed(tuning.maxSpeed),
      acclearionRate(tuning.acceleration),
      tobogganWidth(tuning.tobogganWidth),
      offsetFromGround(tuning.offsetFromGround),
      ejectionThresold(tuning.ejectionThresold),
      ejectionForce(tuning.ejectionForce),
      flyingSpeed(tuning.flyingSpeed),
      fallSpeed(tuning.fallSpeed),
      canFly(tuning.canFly),
      landingProbeLength_(tuning.landingProbeLength),
      glidesOnPhysicsStep_(tuning.glidesOnPhysicsStep),
      pushLocksSteering_(tuning.pushLocksSteering) {}

void CarFollower::Reflect(engine::FieldVisitor& v) {
  v.Field("trackPath", trackPath);
  v.Field("endOfPathInstruction", endOfPathInstruction);
  v.Field("speed", speed);
  v.Field("MaxSpeed", MaxSpeed);
  v.Field("acclearionRate", acclearionRate);
  v.Field("distanceTravelled", distanceTravelled);
  v.Field("startDistance", startDistance);
  v.Field("EvaluatedPosition", EvaluatedPosition);
  v.Field("rot", rot);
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

// Returned by value, so a caller can add its own entries. The last four names stand for routines
// and are bound to Start functions instead of the routines themselves.
engine::MethodTable CarFollower::SharedMethods() {
  return engine::MethodTable()
      .Add("OnPathChanged", &CarFollower::OnPathChanged)
      .Add("ApplyTempMultiplicator", &CarFollower::ApplyTempMultiplicator)
      .Add("ApplyTempDeviation", &CarFollower::ApplyTempDeviation)
      .Add("ApplyDeviationStop", &CarFollower::ApplyDeviationStop)
      .Add("DeviationStop", &CarFollower::StartDeviationStop)
      .Add("TempDeviation", &CarFollower::StartTempDeviation)
      .Add("TempMultiplicator", &CarFollower::StartTempMultiplicator)
      .Add("CountDown", &CarFollower::StartCountDown);
}

void CarFollower::Awake() {
  // The body must stay the root's first child: Climb moves it separately from the root.
  Car = engine::Ref<engine::Transform>(transform().GetChild(0));
  distance = engine::Ref<DistanceCounter>(gameObject().GetComponent<DistanceCounter>());
}

// ---------------------------------------------------------------------------------------------
// Frame step

void CarFollower::LateUpdate() {
  const float dt = time().deltaTime();
  BeforeFrameStep();

  // Read after the hook, so a track changed there already counts in this frame.
  const engine::VertexPath* path = Path();
  if (!isStart && path) WaitingPlacement();

  // Does not ask for onPath, so a started car goes on gaining speed while it is in the air.
  if (path && isStart) speed = track_motion::Accelerated(speed, MaxSpeed, acclearionRate, dt);

  // A car marked onPath but lacking a path takes neither branch and stays where it is.
  if (path && onPath) {
    if (isStart && !istransation) OnTrackStep(dt);
  } else if (!onPath) {
    AirStep(dt);
  }

  // Refreshed in every frame, on the track or in the air, because Bumper::Push compares the two
  // cars' values to decide on a shove.
  absDeviationAcceleration = track_motion::DeviationChange(_lastDeviation, deviation);
  track_motion::ReportDistance(distance, distanceTravelled);
  AfterFrameStep(dt);
}

void CarFollower::AirStep(float dt) {
  engine::Transform& root = transform();
  if (istransation) {
    // Comes on top of the movement Climb applies: a flyingSpeed of 30 adds 15 units per second.
    // Returning here also keeps a climbing car away from the landing probe.
    root.SetPosition(root.position() + root.forward() * (flyingSpeed * 0.5f * dt));
    return;
  }
  // Gliding on the frame's time step, a paused car stops going forward but still sinks by its fall
  // speed every frame.
  const float step = glidesOnPhysicsStep_ ? time().fixedDeltaTime : dt;
  const Vector3 position = track_motion::Glide(root, fallSpeed, step, flyingSpeed);

  const engine::VertexPath* path = Path();
  if (path && track_motion::TrackBelow(world(), position, landingProbeLength_)) {
    // Gliding moves the transform without advancing distanceTravelled, so the track distance is
    // found again from the touchdown point before Land() runs.
    distanceTravelled = path->GetClosestDistanceAlongPath(position);
    distanceCovered = distanceTravelled - startDistance;
    Land();
  }
}

const engine::VertexPath* CarFollower::Path() const {
  // Null stands both for no track assigned and for a track without a path.
  return trackPath ? trackPath->path().get() : nullptr;
}

Vector3 CarFollower::SamplePath() {
  // Needs a path: callers check Path() first, and the same holds for AdvanceAlongPath.
  return track_motion::SamplePath(*Path(), distanceTravelled, endOfPathInstruction,
                                  EvaluatedPosition, rot);
}

void CarFollower::ReportMissingBody(std::string_view who) const {
  // The car cannot be shown without these; the steps that need one skip it.
  if (!Car) engine::Log::Error("{}: the car body (the root's first child) is missing", who);
  if (!distance) engine::Log::Error("{}: no DistanceCounter on the car", who);
}

void CarFollower::WaitOnTheGrid() {
  // Clearing isStart makes LateUpdate call WaitingPlacement each frame, given a path, until
  // CountDown sets it again.
  SetBackLightsEmitting(false);
  isStart = false;
  canFly = true;
  PlaceAtStartDistance();
}

void CarFollower::PlaceAtStartDistance() {
  const engine::VertexPath* path = Path();
  if (!path) return;
  distanceTravelled = startDistance;
  EvaluatedPosition = path->GetPointAtDistance(distanceTravelled, endOfPathInstruction);
  transform().SetPositionAndRotation(EvaluatedPosition, Quaternion::identity());
}

Vector3 CarFollower::AdvanceAlongPath(float dt) {
  // Taken before the advance, so it covers the distance up to the previous step: 50 travelled from
  // a start at 10 gives 40.
  distanceCovered = distanceTravelled - startDistance;
  distanceTravelled = track_motion::Advanced(distanceTravelled, dt, speed, speedMultiplicator,
                                             deviation, isfinish, finishDistanceTravelled);
  return SamplePath();
}

void CarFollower::OnPathChanged() {
  if (const engine::VertexPath* path = Path()) {
    // The old distance means nothing on another path, so the car's present position is projected
    // onto the new one.
    distanceTravelled = path->GetClosestDistanceAlongPath(transform().position());
  }
}

// ---------------------------------------------------------------------------------------------
// Flight

engine::Routine CarFollower::Climb() {
  // Blends from the current position with a growing t, so the rise is spread unevenly: at 0.02 s a
  // frame, t is 0.05, then 0.10, each applied to the distance still left.
  float t = 0.0f;
  // Fixed at launch so the target height does not climb with the car: from y 2 with an
  // ejectionForce of 5 it stays 7.
  const float currentYPos = transform().position().y;
  const float upflyingSpeed = flyingSpeed / 1.5f;
  Vector3 childPosition = Car ? Car->position() : transform().position();
  const Vector3 childMiddlePosition{0.0f, 0.0f, 0.0f};

  while (t < 1.0f) {
    const float dt = time().deltaTime();
    t += dt / kClimbSeconds;
    engine::Transform& root = transform();
    childPosition += root.forward() * (dt * upflyingSpeed);
    // The horizontal target starts where the body was, so a car launched from the edge first
    // slides sideways onto the line of its body while it rises.
    const Vector3 target =
        Vector3{childPosition.x, currentYPos, childPosition.z} + Vector3{0.0f, ejectionForce, 0.0f};
    root.SetPosition(Vector3::Lerp(root.position(), target, t));
    // The body's own offset fades with the same t, so it ends centred on the root that is moving
    // over to it.
    if (Car) Car->SetLocalPosition(Vector3::Lerp(Car->localPosition(), childMiddlePosition, t));
    OnClimbFrame(t);
    co_await engine::NextFrame();
  }
  // Hands the car to the gliding part of AirStep, where landing becomes possible.
  istransation = false;
}

void CarFollower::LevelForLaunch() {
  const Vector3 euler = transform().eulerAngles();
  // Only the yaw survives; with pitch and roll gone, forward is level and the flight's forward
  // movement adds no height.
  transform().SetEulerAngles(Vector3{0.0f, euler.y, 0.0f});
  SetBackLightsEmitting(false);
  Stop(dust);
}

void CarFollower::StartLandingBoost() {
  // While this is set, RearHit launches the car in front instead of boosting it.
  landBoost = true;
  // The callback captures a bare this, so the link ties the timer to this component's lifetime.
  engine::Tweens(world())
      .DelayedCall(
          kLandBoostSeconds, [this] { EndLandingBoost(); }, true)
      .SetLink(*this);
}

void CarFollower::EndLandingBoost() {
  SetObjectActive(nos, false);
  Stop(dropspark);
  landBoost = false;
}

// ---------------------------------------------------------------------------------------------
// Timed modifiers

void CarFollower::ApplyTempMultiplicator(float multiplicator, float duration) {
  StartCoroutine(TempMultiplicator(multiplicator, duration));
}

void CarFollower::ApplyTempDeviation(float modification, float duration) {
  StartCoroutine(TempDeviation(modification, duration));
}

void CarFollower::ApplyDeviationStop(float duration) { StartCoroutine(DeviationStop(duration)); }

engine::Routine CarFollower::TempMultiplicator(float multiplicator, float duration) {
  // Each boost adds its own share and takes back only that, so overlapping boosts add up.
  speedMultiplicator += multiplicator - 1.0f;
  // From a multiplicator of 1, overlapping boosts of 2.0 and 1.5 give 2.5, and 1.5 once the first
  // has ended.
  SetObjectActive(nos, true);
  Play(dropspark);
  OnBoost(duration);
  co_await engine::Seconds(duration);
  speedMultiplicator -= multiplicator - 1.0f;
  // The effects outlast the speed gain: for a duration of 1 the speed share goes after 1 s and the
  // effects after 2.4 s.
  co_await engine::Seconds(duration + 0.4f);
  SetObjectActive(nos, false);
  Stop(dropspark);
}

engine::Routine CarFollower::TempDeviation(float modification, float duration) {
  // Depends on the car's tuning; without the flag the push is added while steering stays allowed.
  if (pushLocksSteering_) deviationModifAuthorization = false;
  Play(dropspark);
  // The push is spread over the physics steps of `duration`, the first applied at once.
  const float h = time().fixedDeltaTime;
  float timer = 0.0f;
  // A push of 2 over 2 s in steps of 0.02 s adds 0.02 a step. With a duration of zero or less the
  // body never runs, so nothing is divided by zero and the deviation stays.
  while (timer < duration) {
    deviation += h * (modification / duration);
    timer += h;
    co_await engine::NextFixedStep();
  }
  if (pushLocksSteering_) deviationModifAuthorization = true;
  Stop(dropspark);
}

engine::Routine CarFollower::DeviationStop(float duration) {
  // Withdraws only the permission to change the deviation; the deviation itself keeps its value.
  deviationModifAuthorization = false;
  co_await engine::Seconds(duration);
  deviationModifAuthorization = true;
}

engine::Routine CarFollower::CountDown() {
  co_await engine::Seconds(4.0);
  // Called before isStart is set, so the hook still sees a waiting car; acceleration begins with
  // the next LateUpdate that has a path.
  OnStartSignal();
  isStart = true;
  SetBackLightsEmitting(true);
}

// ---------------------------------------------------------------------------------------------
// Helpers

void CarFollower::SetBackLightsEmitting(bool emitting) {
  track_motion::SetEmitting(backLight1, emitting);
  track_motion::SetEmitting(backLight2, emitting);
}

}  // namespace game
