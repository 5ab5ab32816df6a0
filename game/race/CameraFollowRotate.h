#pragma once

#include "engine/core/Math.h"
#include "engine/path/TrackPath.h"
#include "engine/scene/Component.h"
#include "engine/scene/Reflection.h"
#include "engine/scene/Transform.h"

namespace game {

// A rig that keeps its object at a fixed offset from a target, turned with the track's heading
// at the target's place on `midPath`, pitched 50 degrees down.
class CameraFollowRotate final : public engine::Component {
  TOBOGGAN_COMPONENT(CameraFollowRotate)

 public:
  static constexpr float kPitch = 50.0f;

  engine::Ref<engine::Transform> target;
  engine::Vector3 offsetPosition;
  engine::Vector3 velocity;
  engine::Ref<engine::TrackPath> midPath;
  float distanceTravelled = 0.0f;
  bool isFinish = false;
  float smoothness = 0.0f;
  bool isfly = false;
  float moveHardness = 1.0f;
  float lookHardness = 1.0f;
  engine::Ref<engine::Transform> placeHolder;
  engine::Vector2 deviationChangeTimeRange;
  float _timer = 0.0f;
  float _currentDeviationDuration = 0.0f;
  float initoffsetz = 0.0f;

  void Start() override;
  void LateUpdate() override { Refresh(); }

  void Refresh();
  // `vec` turned by `angle` degrees about the world up axis.
  engine::Vector3 ApplyRotationToVector(engine::Vector3 vec, float angle) const;

  void Reflect(engine::FieldVisitor& v) override;
  const engine::MethodTable* Methods() const override;
};

}  // namespace game
