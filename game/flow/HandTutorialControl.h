#pragma once

#include "engine/scene/Component.h"
#include "engine/scene/Object.h"
#include "engine/scene/Reflection.h"
#include "engine/tween/Tween.h"

namespace engine {
class Image;
}

namespace game {

// The hand-slider hint: a hand that sways left and right over a slider track until the race
// starts.
class HandTutorialControl final : public engine::Component {
  TOBOGGAN_COMPONENT(HandTutorialControl)

 public:
  engine::Ref<engine::Image> Hand;
  engine::Ref<engine::Image> HandSlider;

  // Starts the endless sway of the hand.
  void EnableHandAnimation();
  // Fades the hand and the track out, then hides the hint.
  void DisablePanel();

  void Reflect(engine::FieldVisitor& v) override;
  const engine::MethodTable* Methods() const override;

 private:
  engine::Sequence sway_;
};

}  // namespace game
