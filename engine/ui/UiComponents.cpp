/*
 * Enters the concrete UI component types in the registry it is given. Selectable is not among them
 * because it is abstract: its OnClick is pure virtual, so no plain Selectable can be created.
 */
#include "engine/ui/UiComponents.h"

#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Dropdown.h"
#include "engine/ui/Image.h"
#include "engine/ui/PointerDownHandler.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/WorldText.h"

namespace engine {

void RegisterUiComponents(ComponentRegistry& registry) {
  registry.Register<Canvas>();
  registry.Register<RectTransform>();
  registry.Register<Image>();
  registry.Register<Text>();
  registry.Register<Button>();
  registry.Register<Dropdown>();
  registry.Register<CanvasGroup>();
  registry.Register<WorldText>();
  registry.Register<PointerDownHandler>();
}

}  // namespace engine
