#include "game/race/InputManager.h"

#include "engine/input/Input.h"

namespace game {

void InputManager::Update() {
  const engine::InputSystem* input = engine::InputSystem::Of(world());
  if (!input) return;
  const float x = input->pointerPosition().x;
  if (input->GetPointerDown()) {
    // A new touch only sets the reference point; the drag starts with the next held frame.
    lastTouchX = x;
  } else if (input->GetPointer()) {
    MouseX = x - lastTouchX;
    lastTouchX = x;
  } else if (input->GetPointerUp()) {
    MouseX = 0.0f;
  }
}

void InputManager::Reflect(engine::FieldVisitor& v) {
  v.Field("MouseX", MouseX);
  v.Field("lastTouchX", lastTouchX);
}

}  // namespace game
