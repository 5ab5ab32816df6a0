#pragma once

#include "engine/scene/Component.h"

namespace game {

// A zone of the track where cars may not be launched past the edge: a car inside it keeps to the
// track. Zones do not count cars in: leaving any zone allows flight again, even inside another.
class NoFlyManager final : public engine::Component {
  TOBOGGAN_COMPONENT(NoFlyManager)

 public:
  void OnTriggerEnter(engine::Collider& other) override;
  void OnTriggerExit(engine::Collider& other) override;

 private:
  void SetCanFly(const engine::Collider& other, bool canFly);
};

}  // namespace game
