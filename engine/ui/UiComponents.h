#pragma once

#include "engine/scene/ComponentRegistry.h"

namespace engine {

// Registers the UI components for scene files: Canvas, RectTransform, Image, Text, Button,
// Dropdown, CanvasGroup, WorldText, PointerDownHandler.
void RegisterUiComponents(ComponentRegistry& registry);

}  // namespace engine
