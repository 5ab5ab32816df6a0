#pragma once

#include "engine/core/Math.h"
#include "engine/fx/VirtualCamera.h"
#include "engine/scene/Component.h"
#include "engine/scene/Reflection.h"
#include "engine/scene/Routine.h"

namespace game {

// The race camera's director, on the virtual camera's object. It changes the view as the race
// goes on: raised and widened while the player's car flies, back down after the landing, swung
// to the side at the finish, shaken on impacts; and it switches the motion blur (reached through
// GameManager::Instance) off in flight and at the finish and back on after a landing.
//
// The rig offers the follow offset, yaw damping and lens on one component; its noise channel is
// the amplitude gain on the same component. So `virtualCamera`, `cameraNoise` and `followRig` all
// name that one VirtualCamera, each for the part of it the views change.
class CameraManagement final : public engine::Component {
  TOBOGGAN_COMPONENT(CameraManagement)

 public:
  // Flight view: raised, and entered a moment after take-off.
  static constexpr engine::Vector3 kFlyOffset{0.0f, 8.0f, -10.0f};
  static constexpr float kFlyDelay = 0.3f;
  static constexpr float kFlyFarClip = 500.0f;
  // How long the yaw lag takes to fade out at take-off.
  static constexpr float kFlyYawEaseSeconds = 0.4f;
  // Ground view after a landing.
  static constexpr engine::Vector3 kLandOffset{0.0f, 7.0f, -10.0f};
  static constexpr float kLandFarClip = 250.0f;
  static constexpr float kLandYawDamping = 1.5f;
  // How long the offset eases take.
  static constexpr float kOffsetEaseSeconds = 3.0f;
  static constexpr float kFinishEaseSeconds = 1.0f;

  // A routine that is made first and started later, and the handle it runs under once started.
  struct HeldRoutine {
    engine::Routine pending;
    engine::RoutineHandle running;
  };

  engine::Ref<engine::VirtualCamera> virtualCamera;
  engine::Ref<engine::VirtualCamera> cameraNoise;
  engine::Ref<engine::VirtualCamera> followRig;
  HeldRoutine FlyRoutine;
  HeldRoutine LandRoutine;

  // The copy carries the configuration only; routines belong to the original.
  CameraManagement() = default;
  CameraManagement(const CameraManagement& other)
      : engine::Component(other),
        virtualCamera(other.virtualCamera),
        cameraNoise(other.cameraNoise),
        followRig(other.followRig) {}

  void Awake() override;
  void Start() override;

  // With true when the player's car starts its launch climb, with false when a landing is done.
  void PlayerFlyLand(bool fly);
  void ShakeCamera(float intensity, float time);
  void RaceFinish(engine::Vector3 newVal, float startDelay);

  // Routines.
  engine::Routine ChangeCamOffset(engine::Vector3 newVal, float startDelay);
  engine::Routine FinishActivity(engine::Vector3 newVal, float startDelay);
  engine::Routine CameraShake(float intensity, float time);
  engine::Routine PlayerFlyCameraActivity(bool fly);

  void Reflect(engine::FieldVisitor& v) override;
  const engine::MethodTable* Methods() const override;

 private:
  // Eases the follow offset towards newVal over `seconds`, blending from the current offset each
  // frame and snapping onto newVal once the time is up.
  engine::Routine EaseOffset(engine::Vector3 newVal, float seconds);
  void Restart(HeldRoutine& routine);
  void Stop(HeldRoutine& routine);
  void SetMotionBlur(bool on);
};

}  // namespace game
