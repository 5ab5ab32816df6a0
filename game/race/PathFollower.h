#pragma once

#include <vector>

#include "engine/core/Math.h"
#include "engine/fx/ParticleEffect.h"
#include "engine/fx/TrailEffect.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Object.h"
#include "engine/scene/Reflection.h"
#include "engine/scene/Routine.h"
#include "engine/scene/Transform.h"
#include "game/race/CarFollower.h"

namespace game {

class CameraFollowRotate;
class Player;

// The player's car on the track (see CarFollower for the motion it shares with the AI cars). On
// top of it the player's car runs its skid marks, wings and effects, keeps the camera's look-at
// point beside the car, lands where the track is under it, and hides the tutorial's steering
// hints.
class PathFollower final : public CarFollower {
  TOBOGGAN_COMPONENT(PathFollower)

 public:
  PathFollower();

  bool isTutorial = false;
  engine::Quaternion mainCarRot{0.0f, 0.0f, 0.0f, 0.0f};
  engine::Quaternion childCarRot{0.0f, 0.0f, 0.0f, 0.0f};
  float minSpeed = 0.5f;
  float declarationRate = 10.0f;
  float finishlineDistance = 0.0f;
  engine::Ref<CameraFollowRotate> roadCam;
  engine::Ref<engine::TrailEffect> skidMark1;
  engine::Ref<engine::TrailEffect> skidMark2;
  engine::Vector3 skidT1;
  engine::Vector3 skidT2;
  engine::Ref<engine::ParticleEffect> warpEffect;
  std::vector<engine::Ref<engine::ParticleEffect>> dead;
  bool isCountdown = false;
  float falltimeCounter = 0.0f;
  engine::Ref<engine::GameObject> WingLeft;
  engine::Ref<engine::GameObject> WingRight;
  engine::Ref<engine::Transform> CameraLookAt;
  engine::Ref<engine::GameObject> leftWingTrail;
  engine::Ref<engine::GameObject> RightWingTrail;
  engine::Ref<Player> playerControl;
  engine::Ref<engine::GameObject> solidcar;
  engine::Ref<engine::GameObject> brokencar;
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

  // Keeps the camera's look-at point beside the car; with `_landed` also finishes a landing.
  void CameraLookAtControl(bool _landed);

  // Flight.
  void StartFly();
  engine::Routine MakePlayerFly();
  void Land() override;
  float LandDeviation();
  void ShakeCamera(float intensity, float time);

  void WingActivity(bool open);
  engine::Routine IncreaseCamerasmoothness();

 private:
  void ReportMissingReferences() const;
  // Where the ground probe from `root`'s right axis puts the body; false on a miss.
  bool ProbeGround(const engine::Transform& root, engine::Vector3& target) const;
  void BeforeFrameStep() override;
  void WaitingPlacement() override;
  void OnTrackStep(float dt) override;
  void AfterFrameStep(float dt) override;
  void OnBoost(float duration) override;
  void OnClimbFrame(float t) override;
  void OnStartSignal() override;
  // Hides the tutorial's steering hints the car has just followed.
  void TutorialHints();
  void SetSkidMarksEmitting(bool emitting);
  void SetFlightAttachmentActive(bool active);
  void FireCarTrigger(const char* trigger);
  void EndLandingBoost() override;
  void DetachSkidMarks();

  void StartIncreaseCamerasmoothness() { StartCoroutine(IncreaseCamerasmoothness()); }
};

}  // namespace game
