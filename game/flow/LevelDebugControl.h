#pragma once

#include "engine/scene/Component.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Object.h"
#include "engine/scene/Reflection.h"

namespace engine {
class Text;
}

namespace game {

// A debug panel that jumps to any level.
class LevelDebugControl final : public engine::Component {
  TOBOGGAN_COMPONENT(LevelDebugControl)

 public:
  bool permitDebugging = false;
  // The typed level number. The UI has no text-entry widget yet, so the field is the Text whose
  // `text` holds what was typed.
  engine::Ref<engine::Text> levelInput;
  engine::Ref<engine::GameObject> bottomPanel;

  // Shows or hides the bottom panel, when debugging is permitted.
  void OnPanelActivateButtonPressed();
  // Stores the typed level and loads it; text that is not an integer does nothing.
  void OnLevelLoadButtonPressed();

  void Reflect(engine::FieldVisitor& v) override;
  const engine::MethodTable* Methods() const override;
};

}  // namespace game
