#pragma once

#include "engine/scene/Component.h"

namespace engine {

// The race camera's motion-blur effect: a switch and a strength that the renderer applies to the
// camera on the same object. The race turns it off in flight and at the finish.
class MotionBlur final : public Component {
  TOBOGGAN_COMPONENT(MotionBlur)

 public:
  bool active = true;
  // 0 (none) to 1 (strongest).
  float intensity = 0.5f;

  void Reflect(FieldVisitor& v) override;

  // Whether the renderer blurs: switched on, and the component enabled on an active object.
  bool isOn() const { return active && isActiveAndEnabled(); }
};

}  // namespace engine
