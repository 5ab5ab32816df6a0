/*
 * Decides whether a control can be used and which colour shows its state, and names its fields for
 * reflection.
 */
#include "engine/ui/Selectable.h"

#include "engine/scene/GameObject.h"
#include "engine/scene/Reflection.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Graphic.h"

namespace engine {

void Selectable::Reflect(FieldVisitor& v) {
  v.Field("interactable", interactable);
  v.Field("targetGraphic", targetGraphic);
  v.Field("normalColor", normalColor);
  v.Field("pressedColor", pressedColor);
  v.Field("disabledColor", disabledColor);
}

bool Selectable::IsInteractable() const {
  return interactable && GroupsAllowInteraction(gameObject());
}

Color Selectable::CurrentTint() const {
  // Tested before the press, so a control marked pressed whose group gets blocked shows
  // disabledColor.
  if (!IsInteractable()) return disabledColor;
  return isPressed() ? pressedColor : normalColor;
}

}  // namespace engine
