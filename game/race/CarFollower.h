#pragma once

#include <string_view>

#include "engine/core/Math.h"
#include "engine/fx/ParticleEffect.h"
#include "engine/fx/TrailEffect.h"
#include "engine/path/EndOfPathInstruction.h"
#include "engine/path/TrackPath.h"
#include "engine/scene/Component.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Methods.h"
#include "engine/scene/Object.h"
#include "engine/scene/Reflection.h"
#include "engine/scene/Routine.h"
#include "engine/scene/Transform.h"
#include "game/race/CarTally.h"

namespace engine {
class VertexPath;
}

namespace game {

class DistanceCounter;

// What every car's follower shares, the player's (PathFollower) and the AI cars'
// (AIPathFollower): the car lives at an arc length along the track path (`distanceTravelled`) and a
// lateral offset from its centre line (`deviation`, a fraction of the half-width). After all frame
// updates the follower advances it along the path, keeps the root on the centre line and drops the
// body (`Car`, the root's first child) onto the track surface; past the track edge it launches
// the car, and in the air it glides it forward until the track is under it again. The bumpers and
// boosts put timed modifiers on it.
//
// Motion states: waiting (isStart false), racing, climbing (istransation), gliding (onPath false),
// finished (isfinish, distance held at finishDistanceTravelled).
class CarFollower : public engine::Component {
 public:
  // How a kind of car starts out before scene configuration, and how it moves where the two
  // kinds differ.
  struct Tuning {
    engine::EndOfPathInstruction endOfPathInstruction;
    float maxSpeed;
    float acceleration;
    float tobogganWidth;
    float offsetFromGround;
    float ejectionThresold;
    float ejectionForce;
    float flyingSpeed;
    float fallSpeed;
    bool canFly;
    // How far below the gliding root the landing probe looks for the track.
    float landingProbeLength;
    // The glide moves by the physics step length every frame (and so goes on at time scale 0),
    // else by the frame's time step.
    bool glidesOnPhysicsStep;
    // A sideways push locks the car's own steering while it runs.
    bool pushLocksSteering;
  };

  engine::Ref<engine::TrackPath> trackPath;
  engine::EndOfPathInstruction endOfPathInstruction;
  float speed = 5.0f;
  float MaxSpeed;
  float acclearionRate;
  float distanceTravelled = 0.0f;
  float startDistance = 0.0f;
  engine::Vector3 EvaluatedPosition;
  engine::Quaternion rot{0.0f, 0.0f, 0.0f, 0.0f};
  float deviation = 0.0f;
  float tobogganWidth;
  float offsetFromGround;
  bool onPath = true;
  bool deviationModifAuthorization = true;
  float speedMultiplicator = 1.0f;
  float absDeviationAcceleration = 0.0f;
  float ejectionThresold;
  float ejectionForce;
  float flyingSpeed;
  float fallSpeed;
  bool istransation = false;
  engine::Ref<engine::TrailEffect> backLight1;
  engine::Ref<engine::TrailEffect> backLight2;
  engine::Ref<engine::ParticleEffect> spark;
  engine::Ref<engine::ParticleEffect> dropspark;
  engine::Ref<engine::ParticleEffect> nos;
  engine::Ref<engine::ParticleEffect> dust;
  bool isStart = false;
  bool isfinish = false;
  bool canFly;
  engine::Ref<engine::Transform> Car;
  float _lastDeviation = 0.0f;
  float distanceCovered = 0.0f;
  engine::Ref<DistanceCounter> distance;
  bool landBoost = false;
  float finishDistanceTravelled = 0.0f;
  engine::Ref<engine::GameObject> Current_Player;
  // The race's bumps and launches of this car, for tools; the game itself never reads them.
  CarTally tally;

  // The shared fields; each kind of car adds its own after them.
  void Reflect(engine::FieldVisitor& v) override;

  // Finds the body (the root's first child) and the car's standings counter.
  void Awake() override;
  // The frame step: runs after every Update and after the routines of the frame.
  void LateUpdate() final;

  // Puts the car at the arc length nearest to where its root stands now.
  void OnPathChanged();
  virtual void Land() = 0;

  // Timed modifiers the bumpers and boosts put on the car. Each Apply* starts the routine of the
  // same name and returns at once.
  void ApplyTempMultiplicator(float multiplicator, float duration);
  void ApplyTempDeviation(float modification, float duration);
  void ApplyDeviationStop(float duration);
  engine::Routine DeviationStop(float duration);
  engine::Routine TempDeviation(float modification, float duration);
  engine::Routine TempMultiplicator(float multiplicator, float duration);
  // The start signal 4 s after the countdown begins: the car races from then on.
  engine::Routine CountDown();

 protected:
  explicit CarFollower(const Tuning& tuning);

  // The methods both kinds offer by name; each kind adds its own.
  static engine::MethodTable SharedMethods();

  // The sampled track path, or null before one is assigned and built.
  const engine::VertexPath* Path() const;
  // The path's pitch and yaw at `distanceTravelled` (EvaluatedPosition and rot refreshed).
  engine::Vector3 SamplePath();
  // Logs the references a car of kind `who` cannot be shown without.
  void ReportMissingBody(std::string_view who) const;
  // Back to waiting on the grid: lights off, not started, free to fly, the root at `startDistance`
  // on the path facing the world's forward.
  void WaitOnTheGrid();
  // Moves the car along the path for one racing frame; returns the path's Euler angles there.
  engine::Vector3 AdvanceAlongPath(float dt);
  // The rise off the track at a launch: the root climbs `ejectionForce` above where it was,
  // drifting forward, while the body settles onto it. Ends the climbing state.
  engine::Routine Climb();
  void SetBackLightsEmitting(bool emitting);
  // The launch's first step: the root keeps only its heading, and the lights and dust go out.
  void LevelForLaunch();
  // The landing boost: the flag is up now and EndLandingBoost follows 1.5 s later (real time).
  void StartLandingBoost();
  // The landing boost is over.
  virtual void EndLandingBoost();

  // Steps of the frame that each kind of car fills in.
  virtual void BeforeFrameStep() {}
  virtual void WaitingPlacement() = 0;
  virtual void OnTrackStep(float dt) = 0;
  virtual void AfterFrameStep(float) {}
  // A speed boost has just started.
  virtual void OnBoost(float) {}
  // The countdown's start signal, just before the car starts.
  virtual void OnStartSignal() {}
  // A frame of the climb, at progress `t` (past 0, up to a little over 1).
  virtual void OnClimbFrame(float) {}

  // Named entry points for the routines, so scene wiring and scenarios can start them by name.
  void StartDeviationStop(float duration) { StartCoroutine(DeviationStop(duration)); }
  void StartTempDeviation(float modification, float duration) {
    StartCoroutine(TempDeviation(modification, duration));
  }
  void StartTempMultiplicator(float multiplicator, float duration) {
    StartCoroutine(TempMultiplicator(multiplicator, duration));
  }
  void StartCountDown() { StartCoroutine(CountDown()); }

 private:
  void AirStep(float dt);
  void PlaceAtStartDistance();

  float landingProbeLength_;
  bool glidesOnPhysicsStep_;
  bool pushLocksSteering_;
};

}  // namespace game
