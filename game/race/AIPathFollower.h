#pragma once

#include "engine/core/Math.h"
#include "engine/fx/ParticleEffect.h"
#include "engine/fx/TrailEffect.h"
#include "engine/path/EndOfPathInstruction.h"
#include "engine/path/TrackPath.h"
#include "engine/scene/Component.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Object.h"
#include "engine/scene/Reflection.h"
#include "engine/scene/Routine.h"
#include "engine/scene/Transform.h"

namespace engine {
class VertexPath;
}

namespace game {

namespace track_motion {
struct Lean;
}

class DistanceCounter;

// An AI car on the track: the same arc-length-plus-deviation motion as the player's car, with its
// tuning fixed in code. It starts on the race-start flag of the level flow, its launches are
// tweened arcs of the body, and it lands by snapping onto the centre line. Its brain (`AI`, on
// the same object) writes `deviation` and `MaxSpeed` before this frame step runs.
//
// Motion states: waiting (isStart false), racing, climbing (istransation), gliding (onPath false),
// finished (isfinish, distance held at finishDistanceTravelled).
class AIPathFollower : public engine::Component {
  TOBOGGAN_COMPONENT(AIPathFollower)

 public:
  engine::Ref<engine::TrackPath> trackPath;
  engine::EndOfPathInstruction endOfPathInstruction = engine::EndOfPathInstruction::Stop;
  float speed = 5.0f;
  float MaxSpeed = 48.0f;
  float acclearionRate = 10.0f;
  float distanceTravelled = 0.0f;
  float startDistance = 0.0f;
  engine::Vector3 EvaluatedPosition;
  engine::Quaternion rot{0.0f, 0.0f, 0.0f, 0.0f};
  engine::Quaternion rot1{0.0f, 0.0f, 0.0f, 0.0f};
  float deviation = 0.0f;
  float tobogganWidth = 11.0f;
  float offsetFromGround = 0.035f;
  bool onPath = true;
  bool deviationModifAuthorization = true;
  float speedMultiplicator = 1.0f;
  float absDeviationAcceleration = 0.0f;
  float ejectionThresold = 0.9f;
  float ejectionForce = 12.0f;
  float flyingSpeed = 40.0f;
  float fallSpeed = 0.525f;
  bool istransation = false;
  engine::Ref<engine::TrailEffect> backLight1;
  engine::Ref<engine::TrailEffect> backLight2;
  engine::Ref<engine::ParticleEffect> spark;
  engine::Ref<engine::ParticleEffect> dropspark;
  engine::Ref<engine::ParticleEffect> nos;
  engine::Ref<engine::ParticleEffect> dust;
  engine::Ref<engine::ParticleEffect> fire;
  bool isStart = false;
  bool isfinish = false;
  bool canFly = true;
  engine::Ref<engine::Transform> Car;
  float _lastDeviation = 0.0f;
  float distanceCovered = 0.0f;
  engine::Ref<DistanceCounter> distance;
  bool landBoost = false;
  float finishDistanceTravelled = 0.0f;
  engine::Ref<engine::GameObject> Current_Player;

  void Reflect(engine::FieldVisitor& v) override;
  const engine::MethodTable* Methods() const override;

  void Awake() override;
  void Start() override;
  // The frame step: runs after every Update (the AI's decisions) and after the frame's routines.
  void LateUpdate() override;

  // Puts the car at the arc length nearest to where its root stands now.
  void OnPathChanged();
  void AiStart();

  // Flight: the ejection arc past the track edge (and from bumps), the jump pad's ramp arc, and
  // the snap back onto the centre line.
  void StartFly();
  void StartFlyRamp();
  void Land();

  // Timed modifiers the bumpers put on the car. Each Apply* starts the routine of the same name
  // and returns at once.
  void ApplyDeviationStop(float duration);
  void ApplyTempDeviation(float modification, float duration);
  void ApplyTempMultiplicator(float multiplicator, float duration);
  engine::Routine DeviationStop(float duration);
  engine::Routine TempDeviation(float modification, float duration);
  engine::Routine TempMultiplicator(float multiplicator, float duration);

  engine::Routine CountDown();
  engine::Routine MakePlayerFly();

 private:
  // The sampled track path, or null before one is assigned and built.
  const engine::VertexPath* Path() const;
  void ReportMissingReferences() const;
  // Puts the root on the centre line at EvaluatedPosition (rot1) and the body on the track with
  // `lean`.
  void Place(const track_motion::Lean& lean);
  void WaitingPlacement();
  void OnTrackStep(float dt);
  void AirStep(float dt);
  void Bookkeeping(float dt);
  // The path's pitch and yaw at `distanceTravelled` (EvaluatedPosition and rot refreshed).
  engine::Vector3 SamplePath();
  // Throws the body along an arc to body position + `offset`, then re-seats the car on it.
  void FlyArc(engine::Vector3 offset);
  void Reseat();
  void EndLandingBoost();
  void RejoinTrack();
  void SetBackLightsEmitting(bool emitting);
  void SetFireActive(bool active);

  // Named entry points for the routines, so scene wiring and scenarios can start them by name.
  void StartDeviationStop(float duration) { StartCoroutine(DeviationStop(duration)); }
  void StartTempDeviation(float modification, float duration) {
    StartCoroutine(TempDeviation(modification, duration));
  }
  void StartTempMultiplicator(float multiplicator, float duration) {
    StartCoroutine(TempMultiplicator(multiplicator, duration));
  }
  void StartCountDown() { StartCoroutine(CountDown()); }
  void StartMakePlayerFly() { StartCoroutine(MakePlayerFly()); }
};

}  // namespace game
