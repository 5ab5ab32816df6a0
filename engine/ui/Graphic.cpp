/*
 * Works out the colour a graphic is drawn with: its own colour, times the tint of the nearest
 * selectable targeting it, with canvas group alphas applied last.
 */
#include "engine/ui/Graphic.h"

#include "engine/scene/GameObject.h"
#include "engine/scene/Reflection.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"

namespace engine {

Color Multiply(Color a, Color b) { return {a.r * b.r, a.g * b.g, a.b * b.b, a.a * b.a}; }

void Graphic::Reflect(FieldVisitor& v) {
  v.Field("color", color);
  v.Field("raycastTarget", raycastTarget);
}

RectTransform* Graphic::rectTransform() const { return gameObject().GetComponent<RectTransform>(); }

Color Graphic::EffectiveColor() const {
  Color result = color;
  for (Transform* t = &transform(); t; t = t->parent()) {
    const Selectable* selectable = t->gameObject().GetComponent<Selectable>();
    // A selectable aimed at another graphic is passed over, and the search goes on upwards.
    if (selectable && selectable->targetGraphic == this) {
      result = Multiply(result, selectable->CurrentTint());
      break;
    }
  }
  result.a *= EffectiveAlpha(gameObject());
  return result;
}

}  // namespace engine
