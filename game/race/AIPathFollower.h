#pragma once

#include "engine/core/Math.h"
#include "engine/fx/ParticleEffect.h"
#include "engine/scene/Object.h"
#include "engine/scene/Reflection.h"
#include "engine/scene/Routine.h"
#include "game/race/CarFollower.h"

namespace game {

namespace track_motion {
struct Lean;
}

// An AI car on the track (see CarFollower for the motion it shares with the player's car), with
// its tuning fixed in code. It starts on the race-start flag of the level flow, its launches are
// tweened arcs of the body, and it lands by snapping onto the centre line. Its brain (`AI`, on
// the same object) writes `deviation` and `MaxSpeed` before this frame step runs.
class AIPathFollower final : public CarFollower {
  TOBOGGAN_COMPONENT(AIPathFollower)

 public:
  AIPathFollower();

  // The root's rotation on the centre line (the body's banked rotation is `rot`).
  engine::Quaternion rot1{0.0f, 0.0f, 0.0f, 0.0f};
  engine::Ref<engine::ParticleEffect> fire;

  void Reflect(engine::FieldVisitor& v) override;
  const engine::MethodTable* Methods() const override;

  void Start() override;

  void AiStart();

  // Flight: the ejection arc past the track edge (and from bumps), the jump pad's ramp arc, and
  // the snap back onto the centre line.
  void StartFly();
  void StartFlyRamp();
  void Land() override;

  engine::Routine MakePlayerFly();

 private:
  // Puts the root on the centre line at EvaluatedPosition (rot1) and the body on the track with
  // `lean`.
  void Place(const track_motion::Lean& lean);
  void BeforeFrameStep() override;
  void WaitingPlacement() override;
  void OnTrackStep(float dt) override;
  void AfterFrameStep(float dt) override;
  // Throws the body along an arc to body position + `offset`, then re-seats the car on it.
  void FlyArc(engine::Vector3 offset);
  void Reseat();
  void RejoinTrack();
  void SetFireActive(bool active);

  void StartMakePlayerFly() { StartCoroutine(MakePlayerFly()); }
};

}  // namespace game
