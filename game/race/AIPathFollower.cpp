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

// An AI car before scene configuration. A gliding AI car looks further down for the track than
// the player's car does, its glide stops while the clock stands still, and a push leaves its
// steering free.
constexpr CarFollower::Tuning kAiTuning{.endOfPathInstruction = engine::EndOfPathInstruction::Stop,
                                        .maxSpeed = 48.0f,
                                        .acceleration = 10.0f,
                                        .tobogganWidth = 11.0f,
                                        .offsetFromGround = 0.035f,
                                        .ejectionThresold = 0.9f,
                                        .ejectionForce = 12.0f,
                                        .flyingSpeed = 40.0f,
                                        .fallSpeed = 0.525f,
                                        .canFly = true,
                                        .landingProbeLength = 2.0f,
                                        .glidesOnPhysicsStep = false,
                                        .pushLocksSteering = false};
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
// After the finish the car eases back to the centre line at this rate (per second).
constexpr float kFinishCentring = 4.5f;

}  // namespace

AIPathFollower::AIPathFollower() : CarFollower(kAiTuning) {}

void AIPathFollower::Reflect(engine::FieldVisitor& v) {
  CarFollower::Reflect(v);
  v.Field("rot1", rot1);
  v.Field("fire", fire);
}

const engine::MethodTable* AIPathFollower::Methods() const {
  static const engine::MethodTable table =
      SharedMethods()
          .Add("AiStart", &AIPathFollower::AiStart)
          .Add("StartFly", &AIPathFollower::StartFly)
          .Add("StartFlyRamp", &AIPathFollower::StartFlyRamp)
          .Add("Land", &AIPathFollower::Land)
          .Add("MakePlayerFly", &AIPathFollower::StartMakePlayerFly);
  return &table;
}

// ---------------------------------------------------------------------------------------------
// Creation and start

void AIPathFollower::Start() {
  ReportMissingBody("AIPathFollower");
  // Every AI car clears the race-start flag, so the cars wait for this scene's first touch.
  if (LevelLoader* loader = LevelLoader::instance()) loader->TouchStart = false;
  SetFireActive(false);
  WaitOnTheGrid();
}

// ---------------------------------------------------------------------------------------------
// Frame step

void AIPathFollower::BeforeFrameStep() {
  // The race starts on the flag the first touch raises; the lights stay on from then on.
  LevelLoader* loader = LevelLoader::instance();
  if (loader && loader->TouchStart) {
    isStart = true;
    SetBackLightsEmitting(true);
  }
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
  const Vector3 e = AdvanceAlongPath(dt);
  rot1 = Quaternion::Euler(e.x, e.y, 0.0f);
  Place(track_motion::RacingLean(e, deviation));

  track_motion::UpdateSideSparks(spark, deviation);
  if (std::abs(deviation) > ejectionThresold && canFly) StartFly();
}

void AIPathFollower::AfterFrameStep(float dt) {
  // After the finish the car drifts back to the centre; the AI's finish lane overrides it before
  // the next placement.
  if (isfinish) deviation = engine::Mathf::Lerp(deviation, 0.0f, kFinishCentring * dt);
}

void AIPathFollower::AiStart() {}

// ---------------------------------------------------------------------------------------------
// Flight

void AIPathFollower::StartFly() {
  ++tally.launches;
  LevelForLaunch();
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
  ++tally.launches;
  LevelForLaunch();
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

  StartLandingBoost();
  engine::Tweens(world())
      .DelayedCall(
          kRejoinSeconds, [this] { RejoinTrack(); }, true)
      .SetLink(*this);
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
  if (Car) {
    engine::Tweens(world())
        .LocalRotate(*Car, Vector3{0.0f, 0.0f, 0.0f}, kLevelOutSeconds)
        .SetLink(*this);
  }
  co_await Climb();
  SetObjectActive(nos, true);
}

// ---------------------------------------------------------------------------------------------
// Helpers

void AIPathFollower::SetFireActive(bool active) { SetObjectActive(fire, active); }

}  // namespace game
