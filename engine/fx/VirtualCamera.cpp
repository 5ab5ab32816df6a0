#include "engine/fx/VirtualCamera.h"

#include "engine/fx/CameraSystem.h"

#include <algorithm>
#include <cmath>

#include "engine/fx/Camera.h"
#include "engine/scene/Methods.h"
#include "engine/scene/Transform.h"

namespace engine {

namespace {

// ln(100): after `damping` seconds, 1% of a step is left.
constexpr float kDampingRate = 4.60517019f;

// The share of the remaining distance made up in `dt`; 1 for no damping.
float DampingStep(float damping, float dt) {
  if (damping <= 0.0f) return 1.0f;
  return 1.0f - std::exp(-kDampingRate * dt / damping);
}

std::uint32_t Mix(std::uint32_t x) {
  x ^= x >> 16;
  x *= 0x7feb352dU;
  x ^= x >> 15;
  x *= 0x846ca68bU;
  x ^= x >> 16;
  return x;
}

// A repeatable value in [-1, 1] for each whole step of noise time, channel and seed.
float LatticeValue(std::int64_t step, int channel, int seed) {
  const std::uint32_t key = static_cast<std::uint32_t>(step) * 0x9E3779B1U +
                            static_cast<std::uint32_t>(channel) * 0x85EBCA77U +
                            static_cast<std::uint32_t>(seed) * 0xC2B2AE3DU;
  return static_cast<float>(Mix(key) >> 8) / static_cast<float>(1U << 24) * 2.0f - 1.0f;
}

// Value noise: the lattice values eased into each other, smooth in time (no jumps, no kinks).
float SmoothNoise(double t, int channel, int seed) {
  const double whole = std::floor(t);
  const float f = static_cast<float>(t - whole);
  const auto step = static_cast<std::int64_t>(whole);
  const float eased = f * f * (3.0f - 2.0f * f);
  return Mathf::LerpUnclamped(LatticeValue(step, channel, seed),
                              LatticeValue(step + 1, channel, seed), eased);
}

std::uint64_t nextEnableOrder = 0;

}  // namespace

void VirtualCamera::Reflect(FieldVisitor& v) {
  v.Field("priority", priority);
  v.Field("follow", follow);
  v.Field("lookAt", lookAt);
  v.Field("followOffset", followOffset);
  v.Field("yawDamping", yawDamping);
  v.Field("positionDamping", positionDamping);
  v.Field("fieldOfView", fieldOfView);
  v.Field("nearClipPlane", nearClipPlane);
  v.Field("farClipPlane", farClipPlane);
  v.Field("noiseAmplitudeGain", noiseAmplitudeGain);
  v.Field("noiseFrequencyGain", noiseFrequencyGain);
  v.Field("noisePositionAmplitude", noisePositionAmplitude);
  v.Field("noiseRotationAmplitude", noiseRotationAmplitude);
  v.Field("noiseFrequency", noiseFrequency);
  v.Field("noiseSeed", noiseSeed);
}

const MethodTable* VirtualCamera::Methods() const {
  static const MethodTable table = MethodTable().Add("Snap", &VirtualCamera::Snap);
  return &table;
}

void VirtualCamera::OnEnable() {
  rig_->placed = false;
  rig_->enableOrder = ++nextEnableOrder;
  if (CameraSystem* cameras = CameraSystem::Of(world())) cameras->AddRig(*this);
}

void VirtualCamera::OnDisable() {
  if (CameraSystem* cameras = CameraSystem::Of(world())) cameras->RemoveRig(*this);
}

// The target's yaw: the heading of its forward axis over the ground. Pointing straight up or down
// it has none, and the yaw of its Euler angles stands in.
float VirtualCamera::TargetHeading() const {
  const Vector3 forward = follow->forward();
  if (forward.x * forward.x + forward.z * forward.z < 1e-8f) return follow->eulerAngles().y;
  return Mathf::Repeat(std::atan2(forward.x, forward.z) * Mathf::Rad2Deg, 360.0f);
}

Vector3 VirtualCamera::NoiseVector(int firstChannel) const {
  const double t = rig_->noiseTime;
  return {SmoothNoise(t, firstChannel, noiseSeed), SmoothNoise(t, firstChannel + 1, noiseSeed),
          SmoothNoise(t, firstChannel + 2, noiseSeed)};
}

void VirtualCamera::UpdateRig(float dt) {
  Rig& r = *rig_;
  dt = std::max(dt, 0.0f);
  Transform& self = transform();
  const Transform* target = follow.get();
  const Transform* aim = lookAt.get();

  // Without a follow target the rig stands where its object is. When the rig's object is also
  // the camera it drives, the object holds last frame's shaken pose; the unshaken one is used
  // then, so the shake never builds up.
  const bool holdsShakenPose = r.placed && Vector3::Distance(self.position(), r.position) < 1e-4f &&
                               Quaternion::Angle(self.rotation(), r.rotation) < 0.1f;
  Vector3 base = holdsShakenPose ? r.basePosition : self.position();
  Quaternion rotation = holdsShakenPose ? r.baseRotation : self.rotation();

  if (target) {
    const float wanted = TargetHeading();
    r.heading = r.placed ? Mathf::Repeat(r.heading + Mathf::DeltaAngle(r.heading, wanted) *
                                                         DampingStep(yawDamping, dt),
                                         360.0f)
                         : wanted;
    const Vector3 offset = Quaternion::AngleAxis(r.heading, Vector3::up) * followOffset;
    r.relative =
        r.placed ? r.relative + (offset - r.relative) * DampingStep(positionDamping, dt) : offset;
    base = target->position() + r.relative;
    rotation = Quaternion::AngleAxis(r.heading, Vector3::up);
  }
  if (aim) {
    const Vector3 towards = aim->position() - base;
    if (towards.sqrMagnitude() > 1e-12f) rotation = Quaternion::LookRotation(towards);
  }
  r.placed = true;
  self.SetPositionAndRotation(base, rotation);

  r.noiseTime += static_cast<double>(dt) * noiseFrequency * noiseFrequencyGain;
  r.basePosition = base;
  r.baseRotation = rotation;
  r.position = base;
  r.rotation = rotation;
  if (noiseAmplitudeGain != 0.0f) {
    const Vector3 shift = Vector3::Scale(noisePositionAmplitude, NoiseVector(0));
    const Vector3 turn = Vector3::Scale(noiseRotationAmplitude, NoiseVector(3));
    r.position = base + rotation * (shift * noiseAmplitudeGain);
    r.rotation = rotation * Quaternion::Euler(turn * noiseAmplitudeGain);
  }
}

void VirtualCamera::ApplyTo(Camera& camera) const {
  camera.transform().SetPositionAndRotation(rig_->position, rig_->rotation);
  camera.fieldOfView = fieldOfView;
  camera.nearClipPlane = nearClipPlane;
  camera.farClipPlane = farClipPlane;
}

}  // namespace engine
