#pragma once

#include "engine/scene/Component.h"
#include "engine/scene/Reflection.h"
#include "engine/scene/Transform.h"

namespace game {

// A smooth follow-and-look camera: each frame, after every update, it drifts towards
// `placeHolder` and turns to look at `target`.
class CameraFollow final : public engine::Component {
  TOBOGGAN_COMPONENT(CameraFollow)

 public:
  float moveHardness = 1.0f;
  float lookHardness = 1.0f;
  engine::Ref<engine::Transform> placeHolder;
  engine::Ref<engine::Transform> target;

  void LateUpdate() override;

  void Reflect(engine::FieldVisitor& v) override;
};

}  // namespace game
