#include "game/race/PathFollower.h"

#include <cmath>

#include "engine/core/Log.h"
#include "engine/path/VertexPath.h"
#include "engine/scene/Methods.h"
#include "engine/scene/World.h"
#include "engine/tween/TweenService.h"
#include "game/ports/TutorialPort.h"
#include "game/race/CameraFollowRotate.h"
#include "game/race/CameraManagement.h"
#include "game/race/DistanceCounter.h"
#include "game/race/GameManager.h"
#include "game/race/Player.h"
#include "game/race/TrackMotion.h"
#include "game/settings/HapticManager.h"

namespace game {

using engine::Quaternion;
using engine::Vector3;

using track_motion::Play;
using track_motion::SetEmitting;
using track_motion::SetObjectActive;
using track_motion::Stop;

namespace {

// The landing probe reaches this far below the gliding root.
constexpr float kLandingProbeLength = 1.0f;
// The climb takes this long (game time).
constexpr float kClimbSeconds = 0.4f;
// The landing boost lasts this long (real time), after which the top speed is fixed.
constexpr float kLandBoostSeconds = 1.5f;
constexpr float kSpeedAfterLandBoost = 50.0f;
constexpr float kSkidMarkDetachSeconds = 1.0f;

CameraManagement* RaceCamera() {
  GameManager* manager = GameManager::Instance.get();
  return manager ? manager->cameraManagement.get() : nullptr;
}

// The angle between two directions in degrees, 0 when either is (nearly) zero.
float AngleBetween(Vector3 from, Vector3 to) {
  const float denominator = std::sqrt(from.sqrMagnitude() * to.sqrMagnitude());
  if (denominator < 1e-15f) return 0.0f;
  const float cosine = engine::Mathf::Clamp(Vector3::Dot(from, to) / denominator, -1.0f, 1.0f);
  return std::acos(cosine) * engine::Mathf::Rad2Deg;
}

}  // namespace

void PathFollower::Reflect(engine::FieldVisitor& v) {
  v.Field("isTutorial", isTutorial);
  v.Field("trackPath", trackPath);
  v.Field("Current_Player", Current_Player);
  v.Field("endOfPathInstruction", endOfPathInstruction);
  v.Field("speed", speed);
  v.Field("MaxSpeed", MaxSpeed);
  v.Field("acclearionRate", acclearionRate);
  v.Field("minSpeed", minSpeed);
  v.Field("declarationRate", declarationRate);
  v.Field("distanceTravelled", distanceTravelled);
  v.Field("finishlineDistance", finishlineDistance);
  v.Field("distanceCovered", distanceCovered);
  v.Field("startDistance", startDistance);
  v.Field("EvaluatedPosition", EvaluatedPosition);
  v.Field("rot", rot);
  v.Field("mainCarRot", mainCarRot);
  v.Field("childCarRot", childCarRot);
  v.Field("deviation", deviation);
  v.Field("tobogganWidth", tobogganWidth);
  v.Field("offsetFromGround", offsetFromGround);
  v.Field("absDeviationAcceleration", absDeviationAcceleration);
  v.Field("onPath", onPath);
  v.Field("deviationModifAuthorization", deviationModifAuthorization);
  v.Field("speedMultiplicator", speedMultiplicator);
  v.Field("ejectionThresold", ejectionThresold);
  v.Field("ejectionForce", ejectionForce);
  v.Field("_lastDeviation", _lastDeviation);
  v.Field("flyingSpeed", flyingSpeed);
  v.Field("fallSpeed", fallSpeed);
  v.Field("roadCam", roadCam);
  v.Field("istransation", istransation);
  v.Field("backLight1", backLight1);
  v.Field("backLight2", backLight2);
  v.Field("skidMark1", skidMark1);
  v.Field("skidMark2", skidMark2);
  v.Field("skidT1", skidT1);
  v.Field("skidT2", skidT2);
  v.Field("warpEffect", warpEffect);
  v.Field("spark", spark);
  v.Field("dropspark", dropspark);
  v.Field("nos", nos);
  v.Field("dust", dust);
  v.Field("dead", dead);
  v.Field("isCountdown", isCountdown);
  v.Field("isStart", isStart);
  v.Field("isfinish", isfinish);
  v.Field("canFly", canFly);
  v.Field("falltimeCounter", falltimeCounter);
  v.Field("WingLeft", WingLeft);
  v.Field("WingRight", WingRight);
  v.Field("Car", Car);
  v.Field("CameraLookAt", CameraLookAt);
  v.Field("leftWingTrail", leftWingTrail);
  v.Field("RightWingTrail", RightWingTrail);
  v.Field("distance", distance);
  v.Field("playerControl", playerControl);
  v.Field("landBoost", landBoost);
  v.Field("solidcar", solidcar);
  v.Field("brokencar", brokencar);
  v.Field("finishDistanceTravelled", finishDistanceTravelled);
  v.Field("currentAnimalIndex", currentAnimalIndex);
  v.Field("childSavedPosition", childSavedPosition);
  v.Field("isReturningRight", isReturningRight);
  v.Field("landed", landed);
}

const engine::MethodTable* PathFollower::Methods() const {
  static const engine::MethodTable table =
      engine::MethodTable()
          .Add("CameraLookAtControl", &PathFollower::CameraLookAtControl)
          .Add("OnPathChanged", &PathFollower::OnPathChanged)
          .Add("StartFly", &PathFollower::StartFly)
          .Add("Land", &PathFollower::Land)
          .Add("LandDeviation", &PathFollower::LandDeviation)
          .Add("ShakeCamera", &PathFollower::ShakeCamera)
          .Add("ApplyTempMultiplicator", &PathFollower::ApplyTempMultiplicator)
          .Add("ApplyTempDeviation", &PathFollower::ApplyTempDeviation)
          .Add("ApplyDeviationStop", &PathFollower::ApplyDeviationStop)
          .Add("WingActivity", &PathFollower::WingActivity)
          .Add("DeviationStop", &PathFollower::StartDeviationStop)
          .Add("TempDeviation", &PathFollower::StartTempDeviation)
          .Add("TempMultiplicator", &PathFollower::StartTempMultiplicator)
          .Add("IncreaseCamerasmoothness", &PathFollower::StartIncreaseCamerasmoothness)
          .Add("CountDown", &PathFollower::StartCountDown);
  return &table;
}

// ---------------------------------------------------------------------------------------------
// Creation and start

void PathFollower::Awake() {
  instance = engine::Ref<PathFollower>(this);
  distance = engine::Ref<DistanceCounter>(gameObject().GetComponent<DistanceCounter>());
  Car = engine::Ref<engine::Transform>(transform().GetChild(0));
}

void PathFollower::Start() {
  ReportMissingReferences();
  if (skidMark1) skidT1 = skidMark1->transform().localPosition();
  if (skidMark2) skidT2 = skidMark2->transform().localPosition();
  landBoost = false;
  SetBackLightsEmitting(false);
  SetSkidMarksEmitting(false);
  isCountdown = false;
  isStart = false;
  canFly = true;
  if (const engine::VertexPath* path = Path()) {
    distanceTravelled = startDistance;
    EvaluatedPosition = path->GetPointAtDistance(distanceTravelled, endOfPathInstruction);
    rot = Quaternion::identity();
    transform().SetPositionAndRotation(EvaluatedPosition, Quaternion::identity());
  }
}

void PathFollower::ReportMissingReferences() const {
  // The car cannot be shown without these; the steps that need one skip it.
  if (!Car) engine::Log::Error("PathFollower: the car body (the root's first child) is missing");
  if (!CameraLookAt) engine::Log::Error("PathFollower: CameraLookAt is not set");
  if (!playerControl) engine::Log::Error("PathFollower: playerControl is not set");
  if (!distance) engine::Log::Error("PathFollower: no DistanceCounter on the car");
}

// ---------------------------------------------------------------------------------------------
// Frame step

void PathFollower::LateUpdate() {
  const float dt = time().deltaTime();
  if (isStart) SetBackLightsEmitting(true);

  const engine::VertexPath* path = Path();
  if (!isStart && path) WaitingPlacement();

  if (path && isStart) speed = track_motion::Accelerated(speed, MaxSpeed, acclearionRate, dt);

  if (path && onPath) {
    if (isStart && !istransation) OnTrackStep(dt);
  } else if (!onPath) {
    AirStep(dt);
  }

  Bookkeeping();
}

const engine::VertexPath* PathFollower::Path() const {
  return trackPath ? trackPath->path().get() : nullptr;
}

Vector3 PathFollower::SamplePath() {
  return track_motion::SamplePath(*Path(), distanceTravelled, endOfPathInstruction,
                                  EvaluatedPosition, rot);
}

bool PathFollower::ProbeGround(const engine::Transform& root, Vector3& target) const {
  return track_motion::ProbeGround(world(), EvaluatedPosition, root, deviation, tobogganWidth,
                                   offsetFromGround, target);
}

void PathFollower::WaitingPlacement() {
  const Vector3 e = SamplePath();
  mainCarRot = Quaternion::Euler(e.x, e.y, 0.0f);
  const track_motion::Lean lean = track_motion::WaitingLean(e, deviation);
  rot = lean.rotation;
  offsetFromGround = lean.offsetFromGround;
  transform().SetPositionAndRotation(EvaluatedPosition, mainCarRot);
  CameraLookAtControl(landed);
  Vector3 target;
  if (Car && ProbeGround(transform(), target)) Car->SetPositionAndRotation(target, rot);
}

void PathFollower::OnTrackStep(float dt) {
  distanceCovered = distanceTravelled - startDistance;
  distanceTravelled = track_motion::Advanced(distanceTravelled, dt, speed, speedMultiplicator,
                                             deviation, isfinish, finishDistanceTravelled);

  const Vector3 e = SamplePath();
  mainCarRot = Quaternion::Euler(e.x, e.y, 0.0f);
  transform().SetPositionAndRotation(EvaluatedPosition, mainCarRot);
  const track_motion::Lean lean = track_motion::RacingLean(e, deviation);
  childCarRot = lean.rotation;
  offsetFromGround = lean.offsetFromGround;

  Vector3 target;
  if (Car) {
    if (ProbeGround(transform(), target)) {
      Car->SetPositionAndRotation(target, childCarRot);
    } else if (landed) {
      Car->SetPositionAndRotation(childSavedPosition, childCarRot);
    }
  }
  CameraLookAtControl(landed);

  const float warpThreshold = MaxSpeed - 0.1f;
  if (speed > warpThreshold && !isfinish) {
    SetObjectActive(warpEffect, true);
  } else if (speed < warpThreshold) {
    SetObjectActive(warpEffect, false);
  }

  track_motion::UpdateSideSparks(spark, deviation);

  if (!isTutorial && std::abs(deviation) > ejectionThresold && canFly) StartFly();
}

void PathFollower::AirStep(float dt) {
  engine::Transform& root = transform();
  if (istransation) {
    root.SetPosition(root.position() + root.forward() * (flyingSpeed * 0.5f * dt));
    return;
  }
  // The glide moves by the physics step length every frame, so it goes on at time scale 0.
  const Vector3 position = track_motion::Glide(root, fallSpeed, time().fixedDeltaTime, flyingSpeed);

  const engine::VertexPath* path = Path();
  if (path && track_motion::TrackBelow(world(), position, kLandingProbeLength)) {
    distanceTravelled = path->GetClosestDistanceAlongPath(position);
    distanceCovered = distanceTravelled - startDistance;
    Land();
  }
}

void PathFollower::Bookkeeping() {
  absDeviationAcceleration = track_motion::DeviationChange(_lastDeviation, deviation);
  track_motion::ReportDistance(distance, distanceTravelled);
  TutorialHints();
}

void PathFollower::TutorialHints() {
  // Only the tutorial level has a tutorial; each hint goes once the car has moved to its side.
  TutorialPort* tutorial = Tutorial::Live();
  if (!tutorial) return;
  if (tutorial->IsRaised(TutorialFlag::isTrigerDone) && deviation > 0.2f) {
    tutorial->HideRightIndication();
  }
  if (tutorial->IsRaised(TutorialFlag::isSwiptRight) && deviation > 0.2f) {
    tutorial->HideRightIndicationRight();
  }
  if (tutorial->IsRaised(TutorialFlag::isSwiptLeft) && deviation < -0.2f) {
    tutorial->HideRightIndicationLeft();
  }
}

void PathFollower::CameraLookAtControl(bool _landed) {
  if (_landed) {
    for (const engine::Ref<engine::TrailEffect>* mark : {&skidMark1, &skidMark2}) {
      if (*mark) {
        (*mark)->Clear();
        (*mark)->emitting = true;
      }
    }
    if (CameraLookAt && Car) CameraLookAt->SetPosition(Car->position());
    if (CameraManagement* camera = RaceCamera()) camera->PlayerFlyLand(false);
    landed = false;
  }
  if (!CameraLookAt) return;
  const float target = std::abs(deviation) < 0.4f ? 0.0f : 1.35f * deviation;
  const float x =
      engine::Mathf::Lerp(CameraLookAt->localPosition().x, target, 2.0f * time().deltaTime());
  CameraLookAt->SetLocalPosition(Vector3{x, 0.0f, 0.0f});
}

void PathFollower::OnPathChanged() {
  if (const engine::VertexPath* path = Path()) {
    distanceTravelled = path->GetClosestDistanceAlongPath(transform().position());
  }
}

// ---------------------------------------------------------------------------------------------
// Flight

void PathFollower::StartFly() {
  FireCarTrigger("runtofly");
  const Vector3 euler = transform().eulerAngles();
  transform().SetEulerAngles(Vector3{0.0f, euler.y, 0.0f});

  SetBackLightsEmitting(false);
  SetSkidMarksEmitting(false);
  Stop(dust);
  SetObjectActive(warpEffect, false);
  Stop(spark);
  Stop(dropspark);

  if (playerControl) playerControl->DisallowControl();
  StartCoroutine(MakePlayerFly());
  HapticManager::Instance(world()).PlayHaptic(HapticType::LightImpact);
}

engine::Routine PathFollower::MakePlayerFly() {
  onPath = false;
  istransation = true;
  float t = 0.0f;
  const float currentYPos = transform().position().y;
  const float upflyingSpeed = flyingSpeed / 1.5f;
  Vector3 childPosition = Car ? Car->position() : transform().position();
  const Vector3 childMiddlePosition{0.0f, 0.0f, 0.0f};
  if (Car) engine::Tweens(world()).LocalRotate(*Car, Vector3{0.0f, 0.0f, 0.0f}, 0.75f);
  SetFlightAttachmentActive(true);
  if (CameraManagement* camera = RaceCamera()) camera->PlayerFlyLand(true);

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
    if (Car) Car->SetLocalPosition(Vector3::Lerp(Car->localPosition(), childMiddlePosition, t));
    if (CameraLookAt) {
      CameraLookAt->SetLocalPosition(
          Vector3::Lerp(CameraLookAt->localPosition(), childMiddlePosition, t));
    }
    co_await engine::NextFrame();
  }
  istransation = false;
  SetObjectActive(nos, false);
}

void PathFollower::Land() {
  FireCarTrigger("flytorun");

  MaxSpeed += 10.0f;
  speed = MaxSpeed;
  landBoost = true;
  falltimeCounter = 0.0f;
  fallSpeed = 0.0f;
  if (Car) childSavedPosition = Car->position();

  if (Car) {
    if (skidMark1) {
      skidMark1->transform().SetParent(Car.get());
      skidMark1->transform().SetLocalPosition(skidT1);
    }
    if (skidMark2) {
      skidMark2->transform().SetParent(Car.get());
      skidMark2->transform().SetLocalPosition(skidT2);
    }
  }

  deviation = LandDeviation();
  if (playerControl) playerControl->targetDeviation = deviation;

  if (Path()) {
    const Vector3 e = SamplePath();
    childCarRot = track_motion::RacingLean(e, deviation).rotation;
  }
  offsetFromGround = 0.4f * std::abs(deviation);
  // The root is not moved here: the probe runs along the gliding root's right axis.
  Vector3 target;
  if (ProbeGround(transform(), target)) childSavedPosition = target;

  SetObjectActive(nos, true);
  engine::TweenService& tweens = engine::Tweens(world());
  tweens
      .DelayedCall(
          kLandBoostSeconds, [this] { EndLandingBoost(); }, true)
      .SetLink(*this);
  tweens
      .DelayedCall(
          kSkidMarkDetachSeconds, [this] { DetachSkidMarks(); }, true)
      .SetLink(*this);

  SetFlightAttachmentActive(false);
  Play(dust);
  ShakeCamera(2.0f, 0.2f);

  onPath = true;
  SetBackLightsEmitting(true);
  Play(dropspark);

  landed = true;
  istransation = false;
  if (playerControl) playerControl->permitControl = true;
  HapticManager::Instance(world()).PlayHaptic(HapticType::MediumImpact);
}

void PathFollower::EndLandingBoost() {
  // From the first landing on the car's top speed is this fixed value, whatever it was before.
  MaxSpeed = kSpeedAfterLandBoost;
  SetObjectActive(nos, false);
  Stop(dropspark);
  landBoost = false;
}

void PathFollower::DetachSkidMarks() {
  // The marks stay on the track where they were laid instead of following the car.
  if (skidMark1) skidMark1->transform().SetParent(nullptr, true);
  if (skidMark2) skidMark2->transform().SetParent(nullptr, true);
}

float PathFollower::LandDeviation() {
  const engine::VertexPath* path = Path();
  if (!path || !Car) return 0.0f;
  const Vector3 p = path->GetPointAtDistance(distanceTravelled, endOfPathInstruction);
  const Vector3 v = Car->position() - p;
  const Vector3 f = Car->forward();
  const float m = std::min(v.magnitude() * 0.77f / 4.15f, 0.75f);
  const float angle = AngleBetween(v, f);
  // The y component of v x f: negative when the body is to the right of p along its own heading.
  const float k = v.z * f.x - v.x * f.z;
  return angle > 0.0f && k >= 0.0f ? -m : m;
}

void PathFollower::ShakeCamera(float intensity, float time) {
  if (isfinish) return;
  if (CameraManagement* camera = RaceCamera()) camera->ShakeCamera(intensity, time);
}

// ---------------------------------------------------------------------------------------------
// Timed modifiers

void PathFollower::ApplyTempMultiplicator(float multiplicator, float duration) {
  StartCoroutine(TempMultiplicator(multiplicator, duration));
}

void PathFollower::ApplyTempDeviation(float modification, float duration) {
  StartCoroutine(TempDeviation(modification, duration));
}

void PathFollower::ApplyDeviationStop(float duration) { StartCoroutine(DeviationStop(duration)); }

engine::Routine PathFollower::TempMultiplicator(float multiplicator, float duration) {
  // Each boost adds its own share and takes back only that, so overlapping boosts add up.
  speedMultiplicator += multiplicator - 1.0f;
  SetObjectActive(nos, true);
  Play(dropspark);
  ShakeCamera(0.6f, duration + 0.4f);
  co_await engine::Seconds(duration);
  speedMultiplicator -= multiplicator - 1.0f;
  co_await engine::Seconds(duration + 0.4f);
  SetObjectActive(nos, false);
  Stop(dropspark);
}

engine::Routine PathFollower::TempDeviation(float modification, float duration) {
  deviationModifAuthorization = false;
  Play(dropspark);
  // The push is spread over the physics steps of `duration`, the first applied at once.
  const float h = time().fixedDeltaTime;
  float timer = 0.0f;
  while (timer < duration) {
    deviation += h * (modification / duration);
    timer += h;
    co_await engine::NextFixedStep();
  }
  deviationModifAuthorization = true;
  Stop(dropspark);
}

engine::Routine PathFollower::DeviationStop(float duration) {
  deviationModifAuthorization = false;
  co_await engine::Seconds(duration);
  deviationModifAuthorization = true;
}

// ---------------------------------------------------------------------------------------------
// Wings and the routines the scene may call

void PathFollower::WingActivity(bool open) {
  engine::TweenService& tweens = engine::Tweens(world());
  if (open) {
    if (leftWingTrail) leftWingTrail->SetActive(true);
    if (RightWingTrail) RightWingTrail->SetActive(true);
    if (WingLeft) tweens.LocalRotate(WingLeft->transform(), Vector3{0.0f, 0.0f, 0.0f}, 0.5f);
    if (WingRight) tweens.LocalRotate(WingRight->transform(), Vector3{0.0f, 0.0f, 0.0f}, 0.5f);
    tweens
        .DelayedCall(
            0.4f,
            [this] {
              for (const engine::Ref<engine::GameObject>* wing :
                   {&leftWingTrail, &RightWingTrail}) {
                if (!*wing) continue;
                if (auto* trail = (*wing)->GetComponent<engine::TrailEffect>())
                  trail->emitting = true;
              }
            },
            true)
        .SetLink(*this);
    return;
  }
  if (leftWingTrail) leftWingTrail->SetActive(false);
  if (RightWingTrail) RightWingTrail->SetActive(false);
  if (WingLeft) tweens.LocalRotate(WingLeft->transform(), Vector3{0.0f, -90.0f, 0.0f}, 0.5f);
  if (WingRight) tweens.LocalRotate(WingRight->transform(), Vector3{0.0f, 90.0f, 0.0f}, 0.5f);
}

engine::Routine PathFollower::IncreaseCamerasmoothness() {
  while (roadCam && roadCam->smoothness < 75.0f) {
    roadCam->smoothness += 40.0f * time().deltaTime();
    co_await engine::Seconds(0.0001);
  }
}

engine::Routine PathFollower::CountDown() {
  co_await engine::Seconds(4.0);
  engine::Log::Error("Start..........");
  isStart = true;
  SetBackLightsEmitting(true);
}

// ---------------------------------------------------------------------------------------------
// Helpers

void PathFollower::SetBackLightsEmitting(bool emitting) {
  SetEmitting(backLight1, emitting);
  SetEmitting(backLight2, emitting);
}

void PathFollower::SetSkidMarksEmitting(bool emitting) {
  SetEmitting(skidMark1, emitting);
  SetEmitting(skidMark2, emitting);
}

void PathFollower::SetFlightAttachmentActive(bool active) {
  // The flight attachment is the first child of the car model's second child, when there is one.
  engine::GameObject* model = Current_Player.get();
  if (!model) return;
  engine::Transform* second = model->transform().GetChild(1);
  if (!second) return;
  if (engine::Transform* attachment = second->GetChild(0)) {
    attachment->gameObject().SetActive(active);
  }
}

void PathFollower::FireCarTrigger(const char* trigger) {
  Player* player = Player::instance.get();
  Current_Player = player ? player->currentCar : engine::Ref<engine::GameObject>();
  if (engine::Animator* animator = Player::CarAnimator(Current_Player.get())) {
    animator->SetTrigger(trigger);
  } else {
    engine::Log::Error("Animator not found on selected car.");
  }
}

}  // namespace game
