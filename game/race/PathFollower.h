#pragma once

#include <vector>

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

class CameraFollowRotate;
class DistanceCounter;
class Player;

// The player's car on the track. The car lives at an arc length along the track path
// (`distanceTravelled`) and a lateral offset from its centre line (`deviation`, a fraction of the
// half-width). After all frame updates it advances along the path, keeps the root on the centre
// line, drops the body (`Car`, the root's first child) onto the track surface at the offset, runs
// the trails and effects, and keeps the camera's look-at point beside the car. Past the track
// edge it launches the car; in the air it glides it forward until the track is under it again.
//
// Motion states: waiting (isStart false), racing, climbing (istransation), gliding (onPath false),
// finished (isfinish, distance held at finishDistanceTravelled).
class PathFollower : public engine::Component {
  TOBOGGAN_COMPONENT(PathFollower)

 public:
  bool isTutorial = false;
  engine::Ref<engine::TrackPath> trackPath;
  engine::Ref<engine::GameObject> Current_Player;
  engine::EndOfPathInstruction endOfPathInstruction = engine::EndOfPathInstruction::Loop;
  float speed = 5.0f;
  float MaxSpeed = 7.0f;
  float acclearionRate = 5.0f;
  float minSpeed = 0.5f;
  float declarationRate = 10.0f;
  float distanceTravelled = 0.0f;
  float finishlineDistance = 0.0f;
  float distanceCovered = 0.0f;
  float startDistance = 0.0f;
  engine::Vector3 EvaluatedPosition;
  engine::Quaternion rot{0.0f, 0.0f, 0.0f, 0.0f};
  engine::Quaternion mainCarRot{0.0f, 0.0f, 0.0f, 0.0f};
  engine::Quaternion childCarRot{0.0f, 0.0f, 0.0f, 0.0f};
  float deviation = 0.0f;
  float tobogganWidth = 2.0f;
  float offsetFromGround = 0.0f;
  float absDeviationAcceleration = 0.0f;
  bool onPath = true;
  bool deviationModifAuthorization = true;
  float speedMultiplicator = 1.0f;
  float ejectionThresold = 0.0f;
  float ejectionForce = 0.0f;
  float _lastDeviation = 0.0f;
  float flyingSpeed = 1.0f;
  float fallSpeed = 1.0f;
  engine::Ref<CameraFollowRotate> roadCam;
  bool istransation = false;
  engine::Ref<engine::TrailEffect> backLight1;
  engine::Ref<engine::TrailEffect> backLight2;
  engine::Ref<engine::TrailEffect> skidMark1;
  engine::Ref<engine::TrailEffect> skidMark2;
  engine::Vector3 skidT1;
  engine::Vector3 skidT2;
  engine::Ref<engine::ParticleEffect> warpEffect;
  engine::Ref<engine::ParticleEffect> spark;
  engine::Ref<engine::ParticleEffect> dropspark;
  engine::Ref<engine::ParticleEffect> nos;
  engine::Ref<engine::ParticleEffect> dust;
  std::vector<engine::Ref<engine::ParticleEffect>> dead;
  bool isCountdown = false;
  bool isStart = false;
  bool isfinish = false;
  // Set true by the start step; no-fly zones clear it while the car is inside them.
  bool canFly = false;
  float falltimeCounter = 0.0f;
  engine::Ref<engine::GameObject> WingLeft;
  engine::Ref<engine::GameObject> WingRight;
  engine::Ref<engine::Transform> Car;
  engine::Ref<engine::Transform> CameraLookAt;
  engine::Ref<engine::GameObject> leftWingTrail;
  engine::Ref<engine::GameObject> RightWingTrail;
  engine::Ref<DistanceCounter> distance;
  engine::Ref<Player> playerControl;
  bool landBoost = false;
  engine::Ref<engine::GameObject> solidcar;
  engine::Ref<engine::GameObject> brokencar;
  float finishDistanceTravelled = 0.0f;
  // The most recently created follower (the jump pad reaches the player's car through it).
  static inline engine::Ref<PathFollower> instance;
  int currentAnimalIndex = 0;
  engine::Vector3 childSavedPosition;
  bool isReturningRight = false;
  bool landed = false;

  void Reflect(engine::FieldVisitor& v) override;
  const engine::MethodTable* Methods() const override;

  void Awake() override;
  void Start() override;
  // The frame step: runs after every Update and after the routines of the frame.
  void LateUpdate() override;

  // Keeps the camera's look-at point beside the car; with `_landed` also finishes a landing.
  void CameraLookAtControl(bool _landed);
  // Puts the car at the arc length nearest to where its root stands now.
  void OnPathChanged();

  // Flight.
  void StartFly();
  engine::Routine MakePlayerFly();
  void Land();
  float LandDeviation();
  void ShakeCamera(float intensity, float time);

  // Timed modifiers the bumpers and boosts put on the car. Each Apply* starts the routine of the
  // same name and returns at once.
  void ApplyTempMultiplicator(float multiplicator, float duration);
  void ApplyTempDeviation(float modification, float duration);
  void ApplyDeviationStop(float duration);
  engine::Routine DeviationStop(float duration);
  engine::Routine TempDeviation(float modification, float duration);
  engine::Routine TempMultiplicator(float multiplicator, float duration);

  void WingActivity(bool open);
  engine::Routine IncreaseCamerasmoothness();
  engine::Routine CountDown();

 private:
  // The sampled track path, or null before one is assigned and built.
  const engine::VertexPath* Path() const;
  void ReportMissingReferences() const;
  // Where the ground probe from `root`'s right axis puts the body; false on a miss.
  bool ProbeGround(const engine::Transform& root, engine::Vector3& target) const;
  void WaitingPlacement();
  void OnTrackStep(float dt);
  void AirStep(float dt);
  void Bookkeeping();
  // Hides the tutorial's steering hints the car has just followed.
  void TutorialHints();
  // The path's pitch and yaw at `distanceTravelled` (EvaluatedPosition and rot refreshed).
  engine::Vector3 SamplePath();
  void SetBackLightsEmitting(bool emitting);
  void SetSkidMarksEmitting(bool emitting);
  void SetFlightAttachmentActive(bool active);
  void FireCarTrigger(const char* trigger);
  void EndLandingBoost();
  void DetachSkidMarks();

  // Named entry points for the routines, so scene wiring and scenarios can start them by name.
  void StartDeviationStop(float duration) { StartCoroutine(DeviationStop(duration)); }
  void StartTempDeviation(float modification, float duration) {
    StartCoroutine(TempDeviation(modification, duration));
  }
  void StartTempMultiplicator(float multiplicator, float duration) {
    StartCoroutine(TempMultiplicator(multiplicator, duration));
  }
  void StartIncreaseCamerasmoothness() { StartCoroutine(IncreaseCamerasmoothness()); }
  void StartCountDown() { StartCoroutine(CountDown()); }
};

}  // namespace game
