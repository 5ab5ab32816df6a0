#pragma once

#include "engine/scene/Component.h"
#include "engine/scene/Object.h"
#include "engine/scene/Reflection.h"

namespace game {

// Hides one object whenever its own object is shown (a panel that covers another).
class UIOverlap final : public engine::Component {
  TOBOGGAN_COMPONENT(UIOverlap)

 public:
  engine::Ref<engine::GameObject> overlap;

  void OnEnable() override;

  void Reflect(engine::FieldVisitor& v) override;
};

}  // namespace game
