#pragma once

#include <vector>

#include "engine/core/Math.h"
#include "engine/scene/Component.h"
#include "engine/scene/Object.h"
#include "engine/scene/Reflection.h"
#include "engine/scene/Transform.h"

namespace game {

// One piece of a toboggan track (a straight, a bend, a drop…), as the track generator chains
// them. The module's own origin is its downstream end; `endLink` marks its upstream end, where the
// module that comes before it along the track is attached. The markers under `pathHolder` are the
// sled's waypoints across the module, in driving order.
class TobogganModule final : public engine::Component {
  TOBOGGAN_COMPONENT(TobogganModule)

 public:
  engine::Ref<engine::Transform> pathHolder;
  engine::Ref<engine::Transform> endLink;

  // The world positions of the path holder and its active descendants, depth first in child
  // order, without the first one equal to the holder's own position (the holder itself). Empty
  // without a path holder.
  std::vector<engine::Vector3> Path() const;

  void Reflect(engine::FieldVisitor& v) override;
};

}  // namespace game
