/*
 * Turns pointer input into rotation and lifting of the preview. Update sorts each frame into
 * press, hold and release; Press starts a drag only if IsUnder finds this object, and Drag applies
 * the movement since the last recorded position. The two flags carry the drag from frame to frame
 * until the release clears them.
 */
#include "game/menus/CharacterPreviewController.h"

#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/fx/Camera.h"
#include "engine/input/Input.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "engine/scene/World.h"
#include "engine/ui/UiSystem.h"

namespace game {

namespace {
// Far enough for any menu camera to reach the preview.
constexpr float kRayLength = 1000.0f;
}  // namespace

// The pointer is the first touch or mouse button 0, whichever the device has.
void CharacterPreviewController::Update() {
  const engine::InputSystem* input = engine::InputSystem::Of(world());
  if (!input) return;
  const engine::Vector2 position = input->pointerPosition();
  // The press frame does not drag as well, so movement is measured from the next frame on. The
  // release is tested separately below, so a press and release in the same frame still leaves no
  // drag behind.
  if (input->GetPointerDown()) {
    Press(position);
  } else if (input->GetPointer()) {
    Drag(position);
  }
  if (input->GetPointerUp()) {
    isDragging = false;
    isTouchingCharacter = false;
  }
}

void CharacterPreviewController::Press(engine::Vector2 position) {
  // Recorded before any drag, or the first step would be measured from where the previous drag
  // ended and the character would jump.
  lastTouchPosition = position;
  if (IsUnder(position)) {
    isDragging = true;
    isTouchingCharacter = true;
  }
}

void CharacterPreviewController::Drag(engine::Vector2 position) {
  // Keeps a press that began elsewhere from grabbing the character when the pointer later slides
  // over it.
  if (!isDragging || !isTouchingCharacter) return;
  const float dt = time().deltaTime();
  const float dx = position.x - lastTouchPosition.x;
  // Screen y grows downwards; dragging up lifts the character.
  const float dy = lastTouchPosition.y - position.y;
  const engine::Vector3 up{0.0f, 1.0f, 0.0f};
  // Negated, so dragging right gives a negative angle: 10 pixels at speed 200 and a frame of 0.02
  // s turn it by -40 degrees.
  transform().Rotate(up, -dx * rotationSpeed * dt, engine::Space::World);
  // The same 10 pixels upwards at moveSpeed 0.01 lift it by 10 * 0.01 * 0.02 = 0.002 units. The
  // height is not limited here.
  transform().SetPosition(transform().position() + up * (dy * moveSpeed * dt));
  lastTouchPosition = position;
}

bool CharacterPreviewController::IsUnder(engine::Vector2 position) const {
  engine::World& w = world();
  const engine::Camera* camera = engine::Camera::Main(w);
  const engine::UiSystem* ui = w.GetSystem<engine::UiSystem>();
  // Without a main camera or a UI system there is no ray to cast, so the press counts as a miss.
  if (!camera || !ui) return false;
  const engine::Vector2 screen{static_cast<float>(ui->screenWidth()),
                               static_cast<float>(ui->screenHeight())};
  const engine::ScreenRay ray = camera->ScreenPointToRay(position, screen);
  engine::RaycastHit hit;
  // All layers take part, so another collider in front of the character blocks the press.
  if (!engine::Physics::Raycast(w, ray.origin, ray.direction, kRayLength,
                                engine::Physics::AllLayers, hit) ||
      !hit.collider)
    return false;
  engine::Log::Info("Preview press at ({}, {}) hit {}", position.x, position.y,
                    hit.collider->gameObject().name());
  // Compares transforms, so the collider must sit on this very object; a hit on a child's collider
  // does not count.
  return &hit.collider->transform() == &transform();
}

void CharacterPreviewController::Reflect(engine::FieldVisitor& v) {
  v.Field("rotationSpeed", rotationSpeed);
  v.Field("moveSpeed", moveSpeed);
  v.Field("lastTouchPosition", lastTouchPosition);
  v.Field("isDragging", isDragging);
  v.Field("isTouchingCharacter", isTouchingCharacter);
}

}  // namespace game
