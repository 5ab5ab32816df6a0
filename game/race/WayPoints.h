#pragma once

#include <vector>

#include "engine/scene/Component.h"
#include "engine/scene/Reflection.h"
#include "engine/scene/Transform.h"

namespace game {

// The points of one hand-laid track segment, in driving order. Only their world positions are
// used: the race setup threads the track path through them.
class WayPoints final : public engine::Component {
  TOBOGGAN_COMPONENT(WayPoints)

 public:
  std::vector<engine::Ref<engine::Transform>> waypoints;

  void Reflect(engine::FieldVisitor& v) override;
};

}  // namespace game
