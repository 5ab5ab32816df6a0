#pragma once

#include "engine/ui/Selectable.h"
#include "engine/ui/UiEvent.h"

namespace engine {

// A tappable control. onClick runs its bound calls, then its code listeners, on every completed
// tap while the button is interactable.
class Button final : public Selectable {
  TOBOGGAN_COMPONENT(Button)

 public:
  UiEvent<> onClick;

  void Reflect(FieldVisitor& v) override;
  const MethodTable* Methods() const override;

  void OnClick(UiSystem& ui) override;
  // A tap from code (the scenario runner, tests): clicks when the button is live and interactable.
  void Click();
};

}  // namespace engine
