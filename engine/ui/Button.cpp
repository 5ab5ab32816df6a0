/*
 * Raises onClick by two routes: OnClick invokes it directly, while Click, also registered by name,
 * first checks that the button is enabled and interactable.
 */
#include "engine/ui/Button.h"

#include "engine/scene/Methods.h"

namespace engine {

void Button::Reflect(FieldVisitor& v) {
  Selectable::Reflect(v);
  v.Field("onClick", onClick.binding);
}

const MethodTable* Button::Methods() const {
  static const MethodTable table = MethodTable().Add("Click", &Button::Click);
  return &table;
}

void Button::OnClick(UiSystem&) { onClick.Invoke(); }

void Button::Click() {
  if (isActiveAndEnabled() && IsInteractable()) onClick.Invoke();
}

}  // namespace engine
