#pragma once

#include "engine/core/Math.h"
#include "engine/scene/Component.h"
#include "engine/scene/Object.h"

namespace engine {

class Graphic;
class UiSystem;

// Runtime state that a copied template must not inherit: a copy starts from the default.
template <class T>
struct RuntimeState {
  T value{};
  RuntimeState() = default;
  RuntimeState(const RuntimeState&) {}
  RuntimeState& operator=(const RuntimeState&) {
    value = T{};
    return *this;
  }
};

// A control the pointer can press (a button, a drop-down). It takes the press of a tap that lands
// on it or on anything inside it, so a panel around it does not see that pointer-down. A
// non-interactable control still takes the press, and ignores it.
class Selectable : public Component {
 public:
  static constexpr const char* kTypeName = "Selectable";

  bool interactable = true;
  // The graphic tinted to show the control's state; usually the image on the same object.
  Ref<Graphic> targetGraphic;
  Color normalColor = Color::white;
  Color pressedColor{0.78f, 0.78f, 0.78f, 1.0f};
  Color disabledColor{0.78f, 0.78f, 0.78f, 0.5f};

  void Reflect(FieldVisitor& v) override;

  // The control's own flag and every canvas group above it allow interaction.
  bool IsInteractable() const;
  // Pressed while the pointer that went down on it is held over it.
  bool isPressed() const { return pressed_.value; }
  // The tint for the current state: disabled, pressed or normal.
  Color CurrentTint() const;

  // A completed tap: the pointer went down and came up on this control while it was interactable.
  virtual void OnClick(UiSystem& ui) = 0;

 private:
  friend class UiSystem;
  RuntimeState<bool> pressed_;
};

}  // namespace engine
