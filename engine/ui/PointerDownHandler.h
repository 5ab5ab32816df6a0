#pragma once

#include "engine/scene/Component.h"
#include "engine/ui/UiEvent.h"

namespace engine {

// Lets a panel react to the pointer going down on it or on anything inside it that is not a
// button or drop-down (those take their own presses). onPointerUp follows when that same press
// ends, wherever the pointer is by then.
class PointerDownHandler final : public Component {
  TOBOGGAN_COMPONENT(PointerDownHandler)

 public:
  UiEvent<> onPointerDown;
  UiEvent<> onPointerUp;

  void Reflect(FieldVisitor& v) override;
};

}  // namespace engine
