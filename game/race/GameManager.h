#pragma once

#include <vector>

#include "engine/core/Math.h"
#include "engine/fx/MotionBlur.h"
#include "engine/path/TrackPath.h"
#include "engine/scene/Component.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Reflection.h"
#include "game/race/CameraManagement.h"
#include "game/race/Finish.h"

namespace game {

class AIPathFollower;
class PathFollower;

// The race setup of a gameplay scene. At creation it registers itself as the scene's Instance,
// asks for 60 frames per second and threads the track path through the points laid out in the
// scene: every segment's WayPoints, then the finish line's points. When enabled it hands that one
// shared path to the player's follower and every AI follower, and sets the race's haze. Other
// race components reach the camera director, the motion blur, the finish line and the player's
// follower through it.
class GameManager final : public engine::Component {
  TOBOGGAN_COMPONENT(GameManager)

 public:
  static constexpr int kTargetFrameRate = 60;
  // The race's fog, and the last part of the camera's far clip distance that fades into it.
  static constexpr float kFogDensity = 0.0015f;
  static constexpr float kFarFade = 0.4f;

  // Set at creation by each gameplay scene's race setup; reads null once it is destroyed.
  static inline engine::Ref<GameManager> Instance;

  std::vector<engine::Ref<engine::GameObject>> Paths;
  // Points already configured here stay at the head; ConstructLine appends the scene's points.
  std::vector<engine::Vector3> mainControlPoints;
  engine::Ref<Finish> finish;
  engine::Ref<engine::TrackPath> path;
  engine::Ref<CameraManagement> cameraManagement;
  engine::Ref<engine::MotionBlur> motionBlur;
  engine::Ref<PathFollower> playerPathFollower;
  // The AI cars' followers; each gets the same path after the player's.
  std::vector<engine::Ref<AIPathFollower>> aIPathFollower;

  void Awake() override;
  void OnEnable() override;

  void ConstructLine();
  void SetPlayer_AiPaths();

  void Reflect(engine::FieldVisitor& v) override;
  const engine::MethodTable* Methods() const override;
};

}  // namespace game
