#include "game/race/CameraManagement.h"

#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Methods.h"
#include "game/race/GameManager.h"

namespace game {

namespace {

// The blends below run in game time: a frame in which no game time passes (the game paused at
// time scale 0) leaves the camera as it is.
bool GameTimeStands(float dt) { return dt <= 0.0f; }

}  // namespace

void CameraManagement::Awake() {
  virtualCamera =
      engine::Ref<engine::VirtualCamera>(gameObject().GetComponent<engine::VirtualCamera>());
  if (!virtualCamera) {
    engine::Log::Error("CameraManagement: no virtual camera on {}", gameObject().name());
    return;
  }
  // The rig carries its noise channel and its follow settings itself.
  cameraNoise = virtualCamera;
  followRig = virtualCamera;
}

void CameraManagement::Start() {
  FlyRoutine.pending = ChangeCamOffset(kFlyOffset, kFlyDelay);
  LandRoutine.pending = ChangeCamOffset(kLandOffset, 0.0f);
}

void CameraManagement::PlayerFlyLand(bool fly) { StartCoroutine(PlayerFlyCameraActivity(fly)); }

void CameraManagement::ShakeCamera(float intensity, float time) {
  StartCoroutine(CameraShake(intensity, time));
}

void CameraManagement::RaceFinish(engine::Vector3 newVal, float startDelay) {
  StartCoroutine(FinishActivity(newVal, startDelay));
}

engine::Routine CameraManagement::ChangeCamOffset(engine::Vector3 newVal, float startDelay) {
  co_await engine::Seconds(startDelay);
  co_await EaseOffset(newVal, kOffsetEaseSeconds);
}

engine::Routine CameraManagement::FinishActivity(engine::Vector3 newVal, float startDelay) {
  co_await engine::Seconds(startDelay);
  Stop(FlyRoutine);
  Stop(LandRoutine);
  SetMotionBlur(false);
  co_await EaseOffset(newVal, kFinishEaseSeconds);
}

engine::Routine CameraManagement::EaseOffset(engine::Vector3 newVal, float seconds) {
  if (!followRig) {
    engine::Log::Error("CameraManagement: no follow rig to move");
    co_return;
  }
  float t = 0.0f;
  for (;;) {
    if (!followRig) co_return;
    const float dt = time().deltaTime();
    if (!GameTimeStands(dt)) t += dt / seconds;
    if (t >= 1.0f) {
      followRig->followOffset = newVal;
      co_return;
    }
    // Blending from where the offset is now makes most of the move happen early; the rest is
    // snapped once the time is up.
    if (!GameTimeStands(dt))
      followRig->followOffset = engine::Vector3::Lerp(followRig->followOffset, newVal, t);
    co_await engine::NextFrame();
  }
}

engine::Routine CameraManagement::CameraShake(float intensity, float time) {
  if (!cameraNoise) {
    engine::Log::Error("CameraManagement: no camera noise to shake");
    co_return;
  }
  // Shakes are not queued: a new one overwrites the gain, and whichever ends first stills it.
  cameraNoise->noiseAmplitudeGain = intensity;
  float left = time;
  while (left >= 0.0f) {
    left -= this->time().deltaTime();
    co_await engine::NextFrame();
  }
  if (cameraNoise) cameraNoise->noiseAmplitudeGain = 0.0f;
}

engine::Routine CameraManagement::PlayerFlyCameraActivity(bool fly) {
  if (!fly) {
    LandRoutine.pending = ChangeCamOffset(kLandOffset, 0.0f);
    Stop(FlyRoutine);
    Restart(LandRoutine);
    if (virtualCamera && followRig) {
      virtualCamera->farClipPlane = kLandFarClip;
      followRig->yawDamping = kLandYawDamping;
    } else {
      engine::Log::Error("CameraManagement: no virtual camera for the ground view");
    }
    SetMotionBlur(true);
    co_return;
  }

  SetMotionBlur(false);
  FlyRoutine.pending = ChangeCamOffset(kFlyOffset, kFlyDelay);
  Stop(LandRoutine);
  Restart(FlyRoutine);
  if (!virtualCamera) {
    engine::Log::Error("CameraManagement: no virtual camera for the flight view");
    co_return;
  }
  virtualCamera->farClipPlane = kFlyFarClip;
  // The yaw lag fades out quickly, so the camera turns with the car in the air.
  float t = 0.0f;
  while (t < 1.0f) {
    if (!followRig) co_return;
    const float dt = time().deltaTime();
    if (!GameTimeStands(dt)) {
      t += dt / kFlyYawEaseSeconds;
      followRig->yawDamping = engine::Mathf::Lerp(followRig->yawDamping, 0.0f, t);
    }
    co_await engine::NextFrame();
  }
}

// Starting a held routine replaces the handle; an earlier run it held goes on until it ends.
void CameraManagement::Restart(HeldRoutine& routine) {
  if (!routine.pending.valid()) return;
  routine.running = StartCoroutine(std::move(routine.pending));
}

// Only a started run can be stopped; a routine made but never started stays as it is.
void CameraManagement::Stop(HeldRoutine& routine) {
  if (routine.running) StopCoroutine(routine.running);
  routine.running = {};
}

void CameraManagement::SetMotionBlur(bool on) {
  GameManager* race = GameManager::Instance.get();
  if (!race || !race->motionBlur) {
    engine::Log::Error("CameraManagement: no motion blur to switch {}", on ? "on" : "off");
    return;
  }
  race->motionBlur->active = on;
}

void CameraManagement::Reflect(engine::FieldVisitor& v) {
  v.Field("virtualCamera", virtualCamera);
  v.Field("cameraNoise", cameraNoise);
  v.Field("followRig", followRig);
}

const engine::MethodTable* CameraManagement::Methods() const {
  static const engine::MethodTable table =
      engine::MethodTable()
          .Add("PlayerFlyLand", &CameraManagement::PlayerFlyLand)
          .Add("ShakeCamera", &CameraManagement::ShakeCamera)
          .Add("RaceFinish", &CameraManagement::RaceFinish);
  return &table;
}

}  // namespace game
