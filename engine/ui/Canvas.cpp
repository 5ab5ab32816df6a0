#include "engine/ui/Canvas.h"

#include <cmath>

#include "engine/scene/World.h"
#include "engine/ui/UiSystem.h"

namespace engine {

void Canvas::Reflect(FieldVisitor& v) {
  v.Field("renderMode", renderMode);
  v.Field("sortOrder", sortOrder);
  v.Field("referenceResolution", referenceResolution);
  v.Field("matchWidthOrHeight", matchWidthOrHeight);
}

void Canvas::OnEnable() {
  // Canvases that come alive before the UI system joins the world are found by its first frame.
  if (UiSystem* ui = world().GetSystem<UiSystem>()) ui->RegisterCanvas(*this);
}

float Canvas::ScaleFactorFor(Vector2 screenSize, Vector2 reference, float match) {
  if (screenSize.x <= 0.0f || screenSize.y <= 0.0f || reference.x <= 0.0f || reference.y <= 0.0f)
    return 1.0f;
  const float byWidth = std::log2(screenSize.x / reference.x);
  const float byHeight = std::log2(screenSize.y / reference.y);
  return std::exp2(Mathf::Lerp(byWidth, byHeight, match));
}

}  // namespace engine
