#pragma once

#include <cstdint>

#include "engine/core/Math.h"
#include "engine/fx/FreshOnCopy.h"
#include "engine/scene/Component.h"

namespace engine {

class Camera;

// A camera rig: where a camera should be and where it should look, worked out from a followed
// target and a look-at target. The CameraSystem updates every live rig once per frame, after all
// LateUpdates, and lets the one with the highest priority drive the main camera.
//
// Placement: target position + followOffset turned by the rig's heading, which follows the
// target's yaw only (its pitch and roll are ignored) and lags behind it by `yawDamping`.
// Aim: towards `lookAt` when set, else along the heading. Without a follow target the rig stays
// where its object is and only aims. On top of that the noise channel adds a smooth, repeatable
// shake scaled by `noiseAmplitudeGain` (0 = still). Damping and noise run in game time, so at
// time scale 0 they hold still.
//
// Damping values are seconds: after `yawDamping` seconds of game time 1% of a sudden turn of the
// target is still to be made up (exponential smoothing, the same for any frame rate); 0 = rigid.
class VirtualCamera final : public Component {
  TOBOGGAN_COMPONENT(VirtualCamera)

 public:
  // The live rig with the highest priority drives the camera; on a tie the one enabled last.
  int priority = 10;
  Ref<Transform> follow;
  Ref<Transform> lookAt;
  // From the follow target to the camera, in the target's heading frame (x right, y up, z ahead).
  Vector3 followOffset{0.0f, 5.0f, -10.0f};
  float yawDamping = 0.0f;
  // Smooths changes of the offset as seen from the target (a new offset, a turn); the camera
  // still keeps up with a target moving at any speed. 0 = rigid.
  float positionDamping = 0.0f;
  // The lens, written to the driven camera.
  float fieldOfView = 60.0f;
  float nearClipPlane = 0.3f;
  float farClipPlane = 1000.0f;
  // Noise channel: gains over the profile below.
  float noiseAmplitudeGain = 0.0f;
  float noiseFrequencyGain = 1.0f;
  // Noise profile: the largest shake along the camera's own axes (metres) and about them
  // (degrees: pitch, yaw, roll) at gain 1, and how many wobbles a second.
  Vector3 noisePositionAmplitude{0.1f, 0.1f, 0.0f};
  Vector3 noiseRotationAmplitude{1.0f, 1.0f, 0.5f};
  float noiseFrequency = 1.0f;
  // Different seeds shake differently; the same seed shakes the same way every run.
  int noiseSeed = 0;

  void Reflect(FieldVisitor& v) override;
  const MethodTable* Methods() const override;

  // Moves the rig on by `dt` seconds of game time and places its own object there (without the
  // shake). Called by the CameraSystem.
  void UpdateRig(float dt);
  // Writes the rig's pose (shake included) and lens to a camera.
  void ApplyTo(Camera& camera) const;
  // The next update places the rig exactly, without damping (after a teleport of the target).
  void Snap() { rig_->placed = false; }

  // The rig's current pose, shake included.
  Vector3 rigPosition() const { return rig_->position; }
  Quaternion rigRotation() const { return rig_->rotation; }
  // The damped heading, degrees in [0, 360).
  float heading() const { return rig_->heading; }
  // Order in which rigs were last enabled, for breaking priority ties.
  std::uint64_t enableOrder() const { return rig_->enableOrder; }

  void OnEnable() override;
  void OnDisable() override;

 private:
  struct Rig {
    bool placed = false;
    float heading = 0.0f;
    // Camera position relative to the follow target, damped.
    Vector3 relative;
    double noiseTime = 0.0;
    // The pose without the shake, and with it.
    Vector3 basePosition;
    Quaternion baseRotation;
    Vector3 position;
    Quaternion rotation;
    std::uint64_t enableOrder = 0;
  };
  float TargetHeading() const;
  Vector3 NoiseVector(int firstChannel) const;

  FreshOnCopy<Rig> rig_;
};

}  // namespace engine
