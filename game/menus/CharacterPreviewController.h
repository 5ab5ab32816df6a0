#pragma once

#include "engine/core/Math.h"
#include "engine/scene/Component.h"
#include "engine/scene/Reflection.h"

namespace game {

// Lets the player turn the menu's 3D character preview by dragging it: a press that lands on the
// character (a ray from the main camera hits this object's own collider) starts a drag; moving
// sideways turns it about the world's up axis, moving up and down lifts and lowers it a little.
class CharacterPreviewController final : public engine::Component {
  TOBOGGAN_COMPONENT(CharacterPreviewController)

 public:
  // Degrees per pixel per second.
  float rotationSpeed = 200.0f;
  // World units per pixel per second.
  float moveSpeed = 0.01f;
  // Screen pixels.
  engine::Vector2 lastTouchPosition;
  bool isDragging = false;
  bool isTouchingCharacter = false;

  void Update() override;

  void Reflect(engine::FieldVisitor& v) override;

 private:
  void Press(engine::Vector2 position);
  void Drag(engine::Vector2 position);
  // Whether the first thing under the screen point is this object.
  bool IsUnder(engine::Vector2 position) const;
};

}  // namespace game
