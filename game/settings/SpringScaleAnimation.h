#pragma once

#include "engine/core/Math.h"
#include "engine/scene/Component.h"
#include "engine/scene/Reflection.h"

namespace game {

// A continuous vertical wobble of an object's scale (a button that breathes): only the height
// swings, by an amount proportional to the frame time.
class SpringScaleAnimation final : public engine::Component {
  TOBOGGAN_COMPONENT(SpringScaleAnimation)

 public:
  float scaleFactor = 0.5f;
  // Radians per second.
  float frequency = 1.0f;
  float damping = 0.1f;
  engine::Vector3 originalScale;
  float timeElapsed = 0.0f;

  void Start() override;
  void Update() override;

  void Reflect(engine::FieldVisitor& v) override;
};

}  // namespace game
