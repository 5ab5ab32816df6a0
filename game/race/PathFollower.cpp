/*
 * Adds the player's side to the shared CarFollower motion. Waiting or racing, a step samples the
 * path, places the root on it, derives the body's lean from the deviation, sets the body down by a
 * ground probe and moves the camera's look-at point. Too much deviation leads to StartFly, whose
 * routine takes the car off the path; Land puts it back and raises landed, which
 * CameraLookAtControl consumes. The flags onPath, istransation and landed carry the state between
 * these phases.
 */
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

// The player's car before scene configuration. Its glide goes on while the clock stands still.
constexpr CarFollower::Tuning kPlayerTuning{
    .endOfPathInstruction = engine::EndOfPathInstruction::Loop,
    .maxSpeed = 7.0f,
    .acceleration = 5.0f,
    .tobogganWidth = 2.0f,
    .offsetFromGround = 0.0f,
    .ejectionThresold = 0.0f,
    .ejectionForce = 0.0f,
    .flyingSpeed = 1.0f,
    .fallSpeed = 1.0f,
    .canFly = false,
    .landingProbeLength = 1.0f,
    .glidesOnPhysicsStep = true,
    .pushLocksSteering = true};
// After the landing boost the top speed is fixed.
constexpr float kSpeedAfterLandBoost = 50.0f;
constexpr float kSkidMarkDetachSeconds = 1.0f;

// Gives null when there is no GameManager or it has no camera management; callers test for that
// and skip the camera effect.
CameraManagement* RaceCamera() {
  GameManager* manager = GameManager::Instance.get();
  return manager ? manager->cameraManagement.get() : nullptr;
}

// The angle between two directions in degrees, 0 when either is (nearly) zero.
float AngleBetween(Vector3 from, Vector3 to) {
  const float denominator = std::sqrt(from.sqrMagnitude() * to.sqrMagnitude());
  if (denominator < 1e-15f) return 0.0f;
  // Rounding can push the quotient slightly past 1 or -1, where acos would return NaN, so it is
  // clamped first.
  const float cosine = engine::Mathf::Clamp(Vector3::Dot(from, to) / denominator, -1.0f, 1.0f);
  return std::acos(cosine) * engine::Mathf::Rad2Deg;
}

}  // namespace

PathFollower::PathFollower() : CarFollower(kPlayerTuning) {}

void PathFollower::Reflect(engine::FieldVisitor& v) {
  CarFollower::Reflect(v);
  v.Field("isTutorial", isTutorial);
  v.Field("mainCarRot", mainCarRot);
  v.Field("childCarRot", childCarRot);
  v.Field("minSpeed", minSpeed);
  v.Field("declarationRate", declarationRate);
  v.Field("finishlineDistance", finishlineDistance);
  v.Field("roadCam", roadCam);
  v.Field("skidMark1", skidMark1);
  v.Field("skidMark2", skidMark2);
  v.Field("skidT1", skidT1);
  v.Field("skidT2", skidT2);
  v.Field("warpEffect", warpEffect);
  v.Field("dead", dead);
  v.Field("isCountdown", isCountdown);
  v.Field("falltimeCounter", falltimeCounter);
  v.Field("WingLeft", WingLeft);
  v.Field("WingRight", WingRight);
  v.Field("CameraLookAt", CameraLookAt);
  v.Field("leftWingTrail", leftWingTrail);
  v.Field("RightWingTrail", RightWingTrail);
  v.Field("playerControl", playerControl);
  v.Field("solidcar", solidcar);
  v.Field("brokencar", brokencar);
  v.Field("currentAnimalIndex", currentAnimalIndex);
  v.Field("childSavedPosition", childSavedPosition);
  v.Field("isReturningRight", isReturningRight);
  v.Field("landed", landed);
}

// The table is built on the first call and shared by later ones. IncreaseCamerasmoothness is
// registered through its starter method, so that calling it by name launches the coroutine.
const engine::MethodTable* PathFollower::Methods() const {
  static const engine::MethodTable table =
      SharedMethods()
          .Add("CameraLookAtControl", &PathFollower::CameraLookAtControl)
          .Add("StartFly", &PathFollower::StartFly)
          .Add("Land", &PathFollower::Land)
          .Add("LandDeviation", &PathFollower::LandDeviation)
          .Add("ShakeCamera", &PathFollower::ShakeCamera)
          .Add("WingActivity", &PathFollower::WingActivity)
          .Add("IncreaseCamerasmoothness", &PathFollower::StartIncreaseCamerasmoothness);
  return &table;
}

// ---------------------------------------------------------------------------------------------
// Creation and start

void PathFollower::Awake() {
  instance = engine::Ref<PathFollower>(this);
  CarFollower::Awake();
}

void PathFollower::Start() {
  ReportMissingReferences();
  // The marks' places on the car are remembered because DetachSkidMarks unparents them after a
  // landing and the next Land has to put them back.
  if (skidMark1) skidT1 = skidMark1->transform().localPosition();
  if (skidMark2) skidT2 = skidMark2->transform().localPosition();
  landBoost = false;
  SetSkidMarksEmitting(false);
  isCountdown = false;
  if (Path()) rot = Quaternion::identity();
  WaitOnTheGrid();
}

void PathFollower::ReportMissingReferences() const {
  ReportMissingBody("PathFollower");
  if (!CameraLookAt) engine::Log::Error("PathFollower: CameraLookAt is not set");
  if (!playerControl) engine::Log::Error("PathFollower: playerControl is not set");
}

// ---------------------------------------------------------------------------------------------
// Frame step

void PathFollower::BeforeFrameStep() {
  if (isStart) SetBackLightsEmitting(true);
}

bool PathFollower::ProbeGround(const engine::Transform& root, Vector3& target) const {
  return track_motion::ProbeGround(world(), EvaluatedPosition, root, deviation, tobogganWidth,
                                   offsetFromGround, target);
}

void PathFollower::WaitingPlacement() {
  const Vector3 e = SamplePath();
  // The root takes only the x and y angles, with z at 0; the sideways lean goes to the body alone.
  mainCarRot = Quaternion::Euler(e.x, e.y, 0.0f);
  const track_motion::Lean lean = track_motion::WaitingLean(e, deviation);
  rot = lean.rotation;
  // Has to be set before the probe below, which reads offsetFromGround to place the body.
  offsetFromGround = lean.offsetFromGround;
  transform().SetPositionAndRotation(EvaluatedPosition, mainCarRot);
  CameraLookAtControl(landed);
  Vector3 target;
  if (Car && ProbeGround(transform(), target)) Car->SetPositionAndRotation(target, rot);
}

void PathFollower::OnTrackStep(float dt) {
  const Vector3 e = AdvanceAlongPath(dt);
  mainCarRot = Quaternion::Euler(e.x, e.y, 0.0f);
  // The root moves before the probe, which measures from the root's right axis; the other order
  // would probe from the previous step's place.
  transform().SetPositionAndRotation(EvaluatedPosition, mainCarRot);
  const track_motion::Lean lean = track_motion::RacingLean(e, deviation);
  childCarRot = lean.rotation;
  offsetFromGround = lean.offsetFromGround;

  Vector3 target;
  if (Car) {
    if (ProbeGround(transform(), target)) {
      Car->SetPositionAndRotation(target, childCarRot);
    } else if (landed) {
      // When the probe misses just after a landing, the body goes to the position saved by Land;
      // on other misses it is left alone. CameraLookAtControl clears landed, so it has to come
      // after this check.
      Car->SetPositionAndRotation(childSavedPosition, childCarRot);
    }
  }
  CameraLookAtControl(landed);

  // With MaxSpeed at 45 the effect turns on above 44.9 and off below it. Once the race is finished
  // it is no longer turned on, but slowing down still turns it off.
  const float warpThreshold = MaxSpeed - 0.1f;
  if (speed > warpThreshold && !isfinish) {
    SetObjectActive(warpEffect, true);
  } else if (speed < warpThreshold) {
    SetObjectActive(warpEffect, false);
  }

  track_motion::UpdateSideSparks(spark, deviation);

  // Comes last, so the placement for this step is complete before the flight begins. A deviation
  // exactly at the threshold stays on the track, and a tutorial car is not launched from here at
  // all.
  if (!isTutorial && std::abs(deviation) > ejectionThresold && canFly) StartFly();
}

void PathFollower::AfterFrameStep(float) { TutorialHints(); }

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
    // The trails are cleared before they emit again, so that no streak is drawn from where they
    // last ran to the landing spot.
    for (const engine::Ref<engine::TrailEffect>* mark : {&skidMark1, &skidMark2}) {
      if (*mark) {
        (*mark)->Clear();
        (*mark)->emitting = true;
      }
    }
    // The look-at point jumps to the body, so the easing below starts from where the car came
    // down. The final SetLocalPosition keeps only the eased x and zeroes y and z.
    if (CameraLookAt && Car) CameraLookAt->SetPosition(Car->position());
    if (CameraManagement* camera = RaceCamera()) camera->PlayerFlyLand(false);
    landed = false;
  }
  if (!CameraLookAt) return;
  // Within 0.4 of the centre the camera aims at the middle; beyond that the target is scaled, so a
  // deviation of 0.5 gives 0.675. Each call covers a share of the remaining distance, 4 percent
  // for a frame of 0.02 seconds.
  const float target = std::abs(deviation) < 0.4f ? 0.0f : 1.35f * deviation;
  const float x =
      engine::Mathf::Lerp(CameraLookAt->localPosition().x, target, 2.0f * time().deltaTime());
  CameraLookAt->SetLocalPosition(Vector3{x, 0.0f, 0.0f});
}

// ---------------------------------------------------------------------------------------------
// Flight

void PathFollower::StartFly() {
  ++tally.launches;
  // Runs before the routine starts because it also refreshes Current_Player, whose flight
  // attachment the routine then switches on.
  FireCarTrigger("runtofly");
  LevelForLaunch();
  SetSkidMarksEmitting(false);
  SetObjectActive(warpEffect, false);
  Stop(spark);
  Stop(dropspark);

  if (playerControl) playerControl->DisallowControl();
  StartCoroutine(MakePlayerFly());
  HapticManager::Instance(world()).PlayHaptic(HapticType::LightImpact);
}

engine::Routine PathFollower::MakePlayerFly() {
  // Land sets both of these flags back.
  onPath = false;
  istransation = true;
  if (Car) engine::Tweens(world()).LocalRotate(*Car, Vector3{0.0f, 0.0f, 0.0f}, 0.75f);
  SetFlightAttachmentActive(true);
  if (CameraManagement* camera = RaceCamera()) camera->PlayerFlyLand(true);
  co_await Climb();
  // Runs only once Climb has finished, so the routine does not put the flame out during the climb.
  SetObjectActive(nos, false);
}

void PathFollower::OnClimbFrame(float t) {
  // The look-at point comes in to the centre with the body.
  if (CameraLookAt) {
    CameraLookAt->SetLocalPosition(Vector3::Lerp(CameraLookAt->localPosition(), Vector3::zero, t));
  }
}

void PathFollower::Land() {
  FireCarTrigger("flytorun");

  // The car comes down at its raised top speed: a MaxSpeed of 45 becomes 55, and speed with it,
  // until EndLandingBoost sets the fixed value.
  MaxSpeed += 10.0f;
  speed = MaxSpeed;
  falltimeCounter = 0.0f;
  fallSpeed = 0.0f;
  // A fallback for when the probe misses; a hit further down replaces it with the point on the
  // track.
  if (Car) childSavedPosition = Car->position();

  // Each mark is reparented before its position is set, since the saved offsets are local to the
  // car body.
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
  // The steering target is given the same value, so that it agrees with the actual deviation at
  // touchdown instead of keeping one from before the flight.
  if (playerControl) playerControl->targetDeviation = deviation;

  if (Path()) {
    const Vector3 e = SamplePath();
    childCarRot = track_motion::RacingLean(e, deviation).rotation;
  }
  // A deviation of 0.75 gives an offset of 0.3. This follows LandDeviation and precedes the probe,
  // which reads both values.
  offsetFromGround = 0.4f * std::abs(deviation);
  // The root is not moved here: the probe runs along the gliding root's right axis.
  Vector3 target;
  if (ProbeGround(transform(), target)) childSavedPosition = target;

  SetObjectActive(nos, true);
  StartLandingBoost();
  // The callback captures this, so the call is linked to the component's lifetime.
  engine::Tweens(world())
      .DelayedCall(
          kSkidMarkDetachSeconds, [this] { DetachSkidMarks(); }, true)
      .SetLink(*this);

  SetFlightAttachmentActive(false);
  Play(dust);
  ShakeCamera(2.0f, 0.2f);

  // The car rejoins the path only after its deviation, ground offset and saved position are
  // settled, because OnTrackStep works from them.
  onPath = true;
  SetBackLightsEmitting(true);
  Play(dropspark);

  // Left raised for the next CameraLookAtControl(landed), which restarts the skid marks, tells the
  // camera that the flight is over and clears the flag.
  landed = true;
  istransation = false;
  if (playerControl) playerControl->permitControl = true;
  HapticManager::Instance(world()).PlayHaptic(HapticType::MediumImpact);
}

void PathFollower::EndLandingBoost() {
  // From the first landing on the car's top speed is this fixed value, whatever it was before.
  MaxSpeed = kSpeedAfterLandBoost;
  CarFollower::EndLandingBoost();
}

void PathFollower::DetachSkidMarks() {
  // The marks stay on the track where they were laid instead of following the car.
  if (skidMark1) skidMark1->transform().SetParent(nullptr, true);
  if (skidMark2) skidMark2->transform().SetParent(nullptr, true);
}

// Turns the body's distance from the current path point into a deviation, with its sign taken from
// the side it is on. A distance of 2 gives 2 * 0.77 / 4.15, about 0.37, and from about 4.04 on the
// result is capped at 0.75. Without a path or a body the car lands in the centre.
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
  // With heading (0, 0, 1) and the body at (2, 0, 0) from p, k is -2 and the result is positive,
  // the right side; at (-2, 0, 0) k is 2 and the result is negative.
  return angle > 0.0f && k >= 0.0f ? -m : m;
}

void PathFollower::ShakeCamera(float intensity, float time) {
  if (isfinish) return;
  if (CameraManagement* camera = RaceCamera()) camera->ShakeCamera(intensity, time);
}

// The shake outlasts the boost by 0.4 seconds, so a boost of 2 seconds shakes for 2.4.
void PathFollower::OnBoost(float duration) { ShakeCamera(0.6f, duration + 0.4f); }

// ---------------------------------------------------------------------------------------------
// Wings and the routines the scene may call

void PathFollower::WingActivity(bool open) {
  engine::TweenService& tweens = engine::Tweens(world());
  if (open) {
    if (leftWingTrail) leftWingTrail->SetActive(true);
    if (RightWingTrail) RightWingTrail->SetActive(true);
    if (WingLeft) tweens.LocalRotate(WingLeft->transform(), Vector3{0.0f, 0.0f, 0.0f}, 0.5f);
    if (WingRight) tweens.LocalRotate(WingRight->transform(), Vector3{0.0f, 0.0f, 0.0f}, 0.5f);
    // The trail objects are active at once, but emission is switched on 0.4 seconds later, when
    // the half-second unfolding is nearly done.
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
  // The wings fold in mirrored directions, hence the opposite signs.
  if (WingLeft) tweens.LocalRotate(WingLeft->transform(), Vector3{0.0f, -90.0f, 0.0f}, 0.5f);
  if (WingRight) tweens.LocalRotate(WingRight->transform(), Vector3{0.0f, 90.0f, 0.0f}, 0.5f);
}

engine::Routine PathFollower::IncreaseCamerasmoothness() {
  // Smoothness rises by 40 per second, so going from 35 to 75 takes about a second. The limit is
  // tested before each addition, so the last one can end slightly above 75. The camera reference
  // is tested again after each wait.
  while (roadCam && roadCam->smoothness < 75.0f) {
    roadCam->smoothness += 40.0f * time().deltaTime();
    co_await engine::Seconds(0.0001);
  }
}

void PathFollower::OnStartSignal() { engine::Log::Error("Start.........."); }

// ---------------------------------------------------------------------------------------------
// Helpers

void PathFollower::SetSkidMarksEmitting(bool emitting) {
  SetEmitting(skidMark1, emitting);
  SetEmitting(skidMark2, emitting);
}

// Works on Current_Player as FireCarTrigger last set it, so the trigger has to be fired before
// this is called.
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
  // Read again for each trigger, so a car model chosen since the last one is picked up. Without a
  // Player the reference is emptied and SetFlightAttachmentActive then does nothing.
  Current_Player = player ? player->currentCar : engine::Ref<engine::GameObject>();
  if (engine::Animator* animator = Player::CarAnimator(Current_Player.get())) {
    animator->SetTrigger(trigger);
  } else {
    engine::Log::Error("Animator not found on selected car.");
  }
}

}  // namespace game
