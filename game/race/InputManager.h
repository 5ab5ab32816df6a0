#pragma once

#include "engine/scene/Component.h"
#include "engine/scene/Reflection.h"

namespace game {

// Measures the finger's horizontal drag from frame to frame and publishes it in MouseX.
class InputManager final : public engine::Component {
  TOBOGGAN_COMPONENT(InputManager)

 public:
  // Screen pixels the held pointer moved along x over the last frame; 0 after a release.
  static inline float MouseX = 0.0f;

  float lastTouchX = 0.0f;

  void Update() override;

  void Reflect(engine::FieldVisitor& v) override;
};

}  // namespace game
