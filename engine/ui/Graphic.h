#pragma once

#include "engine/core/Math.h"
#include "engine/scene/Component.h"

namespace engine {

class RectTransform;

// Something a canvas draws (an image, a text): its colour and whether it catches the pointer.
// A graphic catches the pointer inside its object's RectTransform, whatever its colour's alpha,
// so a clear image is a way to block taps.
class Graphic : public Component {
 public:
  static constexpr const char* kTypeName = "Graphic";

  Color color = Color::white;
  bool raycastTarget = true;

  void Reflect(FieldVisitor& v) override;

  RectTransform* rectTransform() const;

  // The colour to draw with: `color` tinted by the state of a button or drop-down that targets
  // this graphic (on its object or above it), with the alpha of every canvas group above.
  Color EffectiveColor() const;
};

// Channel-wise product.
Color Multiply(Color a, Color b);

}  // namespace engine
