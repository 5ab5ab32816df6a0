#pragma once

#include <vector>

#include "engine/scene/Component.h"
#include "engine/scene/Reflection.h"
#include "engine/scene/Transform.h"

namespace game {

// The finish line of a gameplay scene. For now it only carries the points that extend the track
// path past the line; the finish line's behaviour (parking the cars, freezing the standings,
// opening the game-over panel) comes with the standings work.
class Finish : public engine::Component {
  TOBOGGAN_COMPONENT(Finish)

 public:
  // Points after the finish trigger, in driving order; the race setup appends their world
  // positions to the track path so finished cars keep driving to their finish spots.
  std::vector<engine::Ref<engine::Transform>> finishLineWayPoints;

  void Reflect(engine::FieldVisitor& v) override;
};

}  // namespace game
