#pragma once

#include "engine/scene/Component.h"

namespace game {

// A marker the tutorial level carries; it has no behaviour.
class TutorialManager1 final : public engine::Component {
  TOBOGGAN_COMPONENT(TutorialManager1)
};

}  // namespace game
